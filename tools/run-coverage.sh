# ./run coverage: line and branch coverage of the module (host/, module/,
# storage/, text/, geometry/, display/; not the simulator) over the whole
# test suite, in build/coverage: the figures printed, the report in
# build/coverage/index.html.
# Sourced by ./run, which has already checked the packages.

coverage_dir="$ROOT/build/coverage"

cmake -S . -B "$coverage_dir" -G Ninja -DTARVIK_COVERAGE=ON -DCMAKE_BUILD_TYPE=Debug >/dev/null
cmake --build "$coverage_dir" -j "$JOBS"
find "$coverage_dir" -name '*.gcda' -delete
coverage_status=0
ctest --test-dir "$coverage_dir" --output-on-failure -j "$JOBS" || coverage_status=$?

coverage_filter="$ROOT/(host|module|storage|text|geometry|display)/"
gcovr --root "$ROOT" --object-directory "$coverage_dir" --filter "$coverage_filter" \
  --exclude-unreachable-branches --exclude-throw-branches \
  --html-details "$coverage_dir/index.html" --print-summary --txt "$coverage_dir/coverage.txt"
echo "coverage: report in $coverage_dir/index.html"
if [ "$coverage_status" -ne 0 ]; then
  echo "coverage: some tests failed (the figures count what ran)" >&2
  exit "$coverage_status"
fi
