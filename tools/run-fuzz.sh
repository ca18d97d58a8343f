# ./run fuzz [SECONDS]: every fuzz target for SECONDS (default 60), all at
# once, in build/fuzz (clang, libFuzzer, AddressSanitizer, UBSan).
#   seeds:     fuzz/corpus/<target>/ (in git; only read here)
#   work copy: build/fuzz/corpus/<target>/ (grows with what the runs find)
#   findings:  build/fuzz/findings/<target>/ (inputs that broke a rule)
#   logs:      build/fuzz/logs/<target>.log
# Fails when any target found something. Keep a finding's input in
# fuzz/corpus/<target>/ once it is mended.
# Sourced by ./run, which has already checked the packages.

fuzz_seconds=${1:-60}
case "$fuzz_seconds" in
  '' | *[!0-9]*) echo "fuzz: SECONDS must be a whole number, not '$fuzz_seconds'" >&2; exit 2 ;;
esac
fuzz_dir="$ROOT/build/fuzz"

cmake -S . -B "$fuzz_dir" -G Ninja -DTARVIK_FUZZ=ON -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$fuzz_dir" --target fuzzers -j "$JOBS"

fuzz_targets=()
for fuzz_program in "$fuzz_dir"/fuzz/fuzz-*; do
  [ -x "$fuzz_program" ] && fuzz_targets+=("$(basename "$fuzz_program" | sed 's/^fuzz-//')")
done
[ ${#fuzz_targets[@]} -gt 0 ] || { echo "fuzz: no fuzz targets were built" >&2; exit 1; }

mkdir -p "$fuzz_dir/logs"
fuzz_pids=()
for fuzz_target in "${fuzz_targets[@]}"; do
  mkdir -p "$fuzz_dir/corpus/$fuzz_target" "$fuzz_dir/findings/$fuzz_target" "fuzz/corpus/$fuzz_target"
  # New inputs go into the first folder only: the work copy.
  # Leaks are looked for at the end of a run, not after every input: the
  # host keeps a record of every file opened, which looks like a leak.
  "$fuzz_dir/fuzz/fuzz-$fuzz_target" -max_total_time="$fuzz_seconds" -timeout=10 -rss_limit_mb=2048 -detect_leaks=0 \
    -print_final_stats=1 -artifact_prefix="$fuzz_dir/findings/$fuzz_target/" \
    "$fuzz_dir/corpus/$fuzz_target" "fuzz/corpus/$fuzz_target" >"$fuzz_dir/logs/$fuzz_target.log" 2>&1 &
  fuzz_pids+=($!)
done
echo "fuzz: ${#fuzz_targets[@]} targets, ${fuzz_seconds} s each, at once"

fuzz_failed=0
for i in "${!fuzz_targets[@]}"; do
  fuzz_target=${fuzz_targets[$i]}
  fuzz_status=0
  wait "${fuzz_pids[$i]}" || fuzz_status=$?
  fuzz_runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$fuzz_dir/logs/$fuzz_target.log" | tail -1)
  fuzz_cov=$(grep -o 'cov: [0-9]*' "$fuzz_dir/logs/$fuzz_target.log" | tail -1)
  if [ "$fuzz_status" -eq 0 ]; then
    echo "fuzz: $fuzz_target clean (${fuzz_runs:-?} runs, ${fuzz_cov:-cov: ?})"
  else
    fuzz_failed=1
    echo "fuzz: $fuzz_target FAILED (exit $fuzz_status); log $fuzz_dir/logs/$fuzz_target.log" >&2
    grep -E 'ERROR|broken|runtime error' "$fuzz_dir/logs/$fuzz_target.log" | head -5 >&2 || true
    ls "$fuzz_dir/findings/$fuzz_target/" >&2 || true
  fi
done
[ "$fuzz_failed" -eq 0 ] || exit 1
