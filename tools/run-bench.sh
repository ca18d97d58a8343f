# ./run bench [FLAGS]: builds the benchmarks in build/bench (Release) and
# runs them; a short table at the end sums up what each page, entry and frame
# costs. FLAGS go to the benchmark program after the defaults below, so they
# can override them (e.g. --benchmark_filter=Draw). Then the landing draw in
# each build of the stand-in host, the Linux one and the Windows ones under
# Wine (bench/stand_in_builds.py, on the builds ./run build makes), and, when
# the host's Linux port is built (./run host-build), Tarvik in that host
# beside the host's own display (bench/linux-port/host_bench.py;
# TARVIK_HOST_BENCH_FRAMES and TARVIK_HOST_BENCH_RUNS change its length, 0
# runs leave it out).
# Sourced by ./run, which has already checked the packages.

bench_dir="$ROOT/build/bench"
. "$ROOT/tools/run-host-build.sh" >/dev/null
port_dir="$ROOT/build/linux-port/host/Orbiter"
# Functions, loops and jump targets on fixed boundaries: otherwise where the
# linker happens to place the module's code (which moves whenever anything
# before it in the program grows or shrinks) changes a draw's time, and its
# floor's, by up to a fifth, and with them the ratio of the two.
cmake -S "$ROOT" -B "$bench_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTARVIK_BENCH=ON \
  -DTARVIK_LINUX_PORT_DIR="$port_dir" \
  "-DCMAKE_CXX_FLAGS=-falign-functions=64 -falign-loops=64 -falign-jumps=16" >/dev/null
bench_targets=(tarvik-bench)
if [ -f "$port_dir/Orbitersdk/lib/libOrbitersdk.a" ]; then
  bench_targets+=(TarvikMFD-linux-port-timed TarvikFrameClock)
fi
cmake --build "$bench_dir" -j "$JOBS" --target "${bench_targets[@]}"

# Ten short repetitions in random order, so that a moment of load elsewhere
# on the machine falls on all benchmarks alike; the table takes the fastest
# repetition of each.
"$bench_dir/bin/tarvik-bench" --benchmark_repetitions=10 --benchmark_enable_random_interleaving=true \
  --benchmark_min_time=0.05 "$@"

# The builds as ./run build makes them: the Windows ones, and the Linux one
# built the same way (not the benchmarks' Release build), so that the rows
# compare the builds' code, not their settings.
[ -f "$ROOT/windows/mingw-i686.cmake" ] && build_windows >/dev/null
build_linux build/linux >/dev/null
/usr/bin/python3 "$ROOT/bench/stand_in_builds.py" --linux "$ROOT/build/linux" --windows "$ROOT/build/windows" \
  --windows64 "$ROOT/build/windows64" --work "$bench_dir/stand-in"

host_runs=${TARVIK_HOST_BENCH_RUNS:-3}
if [ "$host_runs" -gt 0 ]; then
  if [ -f "$bench_dir/plugin-linux-port-timed/libTarvikMFD.so" ]; then
    /usr/bin/python3 "$ROOT/bench/linux-port/host_bench.py" --host "$port_dir" \
      --plugins "$bench_dir/plugin-linux-port-timed" --work "$bench_dir/linux-port" \
      --frames "${TARVIK_HOST_BENCH_FRAMES:-2000}" --runs "$host_runs"
  else
    echo "the host's Linux port is not built: no rows for it (./run host-build needs its source archive)"
  fi
fi
