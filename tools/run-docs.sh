# ./run docs: renders every picture of the manual into docs/images with
# tarvik-sim (docs/scripts/*.tsim, each `png` command one picture), then
# checks that the manual shows no picture that is missing.
# Sourced by ./run, which has already checked the packages.

docs_build="$ROOT/build/linux"
cmake -S . -B "$docs_build" -G Ninja -DTARVIK_WINDOWS_BUILD_DIR="$ROOT/build/windows" >/dev/null
cmake --build "$docs_build" --target tarvik-sim TarvikMFD -j "$JOBS"
cmake -DSIM="$docs_build/bin/tarvik-sim" -DMODULE="$docs_build/plugin/TarvikMFD.so" -DOUT="$ROOT/docs/images" \
  -DMANUAL="$ROOT/docs/manual.md" -P docs/scripts/render.cmake
echo "docs: pictures in $ROOT/docs/images"
