# ./run docs: renders every picture of the manual into docs/images with
# tarvik-sim: the display's pages from docs/scripts/*.tsim (each `png`
# command one picture), the window's picture with tools/window-screenshot.sh;
# then checks that the manual shows no picture that is missing.
# Sourced by ./run, which has already checked the packages.

docs_build="$ROOT/build/linux"
cmake -S . -B "$docs_build" -G Ninja -DTARVIK_WINDOWS_BUILD_DIR="$ROOT/build/windows" >/dev/null
cmake --build "$docs_build" --target tarvik-sim TarvikMFD -j "$JOBS"
# The window's picture needs a virtual X server.
if command -v xvfb-run >/dev/null 2>&1; then
  tools/window-screenshot.sh "$docs_build/bin/tarvik-sim" "$ROOT/docs/images/window-landing.png"
else
  echo "docs: no xvfb-run; docs/images/window-landing.png left as it is" >&2
fi
cmake -DSIM="$docs_build/bin/tarvik-sim" -DMODULE="$docs_build/plugin/TarvikMFD.so" -DOUT="$ROOT/docs/images" \
  -DMANUAL="$ROOT/docs/manual.md" -P docs/scripts/render.cmake
echo "docs: pictures in $ROOT/docs/images"
