# ./run sanitize: the whole test suite built with AddressSanitizer and UBSan
# (float-cast-overflow included, no recovery: the first fault fails its
# test), in build/sanitize.
# Sourced by ./run, which has already checked the packages.

sanitize_dir="$ROOT/build/sanitize"
# Leaks count as faults too; a fault ends its program at once.
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:strict_string_checks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$ROOT/tools/lsan-suppressions.txt:print_suppressions=0}"

cmake -S . -B "$sanitize_dir" -G Ninja -DTARVIK_SANITIZE=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$sanitize_dir" -j "$JOBS"
ctest --test-dir "$sanitize_dir" --output-on-failure -j "$JOBS"
