# ./run bench [FLAGS]: builds the benchmarks in build/bench (Release) and
# runs them; a short table at the end sums up what each page, entry and frame
# costs. FLAGS go to the benchmark program after the defaults below, so they
# can override them (e.g. --benchmark_filter=Draw).
# Sourced by ./run, which has already checked the packages.

bench_dir="$ROOT/build/bench"
# Functions, loops and jump targets on fixed boundaries: otherwise where the
# linker happens to place the module's code (which moves whenever anything
# before it in the program grows or shrinks) changes a draw's time, and its
# floor's, by up to a fifth, and with them the ratio of the two.
cmake -S "$ROOT" -B "$bench_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTARVIK_BENCH=ON \
  "-DCMAKE_CXX_FLAGS=-falign-functions=64 -falign-loops=64 -falign-jumps=16" >/dev/null
cmake --build "$bench_dir" -j "$JOBS" --target tarvik-bench

# Ten short repetitions in random order, so that a moment of load elsewhere
# on the machine falls on all benchmarks alike; the table takes the fastest
# repetition of each.
"$bench_dir/bin/tarvik-bench" --benchmark_repetitions=10 --benchmark_enable_random_interleaving=true \
  --benchmark_min_time=0.05 "$@"
