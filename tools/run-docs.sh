# ./run docs: renders every picture of the manual into docs/images with
# tarvik-sim: the display's pages from docs/scripts/*.tsim (each `png`
# command one picture), the window's picture with tools/window-screenshot.sh,
# the pictures in the host's own Linux build and Windows core with their
# flight tests;
# then checks that the manual shows no picture that is missing.
# Sourced by ./run, which has already checked the packages.

docs_build="$ROOT/build/linux"

# Our client's display and the host's, each cut from its cockpit picture
# (the flight tests' left displays, in the pictures cut from window row 300
# on), ours brought to the host's size, side by side with a third picture of
# the pixels in which they differ by more than a quarter of full scale
# (white), and how many those are.
OUR_DISPLAY=385x385+48+78
HOST_DISPLAY=372x372+47+67
docs_compare() {
  local ours=$1 host=$2 out=$3 differ size=${HOST_DISPLAY%%+*}
  [ -f "$ours" ] && [ -f "$host" ] || return 0
  convert "$ours" -crop "$OUR_DISPLAY" +repage -resize "$size!" "$out.ours.png"
  convert "$host" -crop "$HOST_DISPLAY" +repage "$out.host.png"
  differ=$(compare -metric AE -fuzz 25% "$out.ours.png" "$out.host.png" -compose src -highlight-color white \
             -lowlight-color black "$out.diff.png" 2>&1 >/dev/null) || true
  convert "$out.ours.png" "$out.host.png" "$out.diff.png" +append "$out"
  echo "docs: $(basename "$out"): $differ of $(identify -format '%[fx:w*h]' "$out.host.png") pixels differ"
  rm -f "$out.ours.png" "$out.host.png" "$out.diff.png"
}
# The host's own Linux build first: the configure below finds its SDK.
. tools/run-host-build.sh
. tools/run-host-windows-build.sh
cmake -S . -B "$docs_build" -G Ninja -DTARVIK_WINDOWS_BUILD_DIR="$ROOT/build/windows" \
  -DTARVIK_LINUX_PORT_DIR="$ROOT/build/linux-port/host/Orbiter" -DTARVIK_HOST_WINDOWS_DIR="$ROOT/build/windows-host" \
  >/dev/null
cmake --build "$docs_build" --target tarvik-sim TarvikMFD TarvikAutoland -j "$JOBS"
# The window's picture needs a virtual X server.
if command -v xvfb-run >/dev/null 2>&1; then
  tools/window-screenshot.sh "$docs_build/bin/tarvik-sim" "$ROOT/docs/images/window-landing.png"
else
  echo "docs: no xvfb-run; docs/images/window-landing.png left as it is" >&2
fi
# Tarvik in the cockpit of the host's own Linux build, and the autoland's
# landing there: the picture and the animation its flight test takes.
if cmake --build "$docs_build" --target TarvikMFD-linux-port TarvikAutoland-linux-port -j "$JOBS" 2>/dev/null &&
   ctest --test-dir "$docs_build" -R '^linux-port\.flight$' --output-on-failure >/dev/null; then
  cp "$docs_build/linux-port/linux-port-cockpit.png" "$ROOT/docs/images/linux-port-cockpit.png"
  cp "$docs_build/linux-port/autoland-landing.webp" "$ROOT/docs/images/autoland-landing.webp"
else
  echo "docs: the host's Linux build did not fly; docs/images/linux-port-cockpit.png and" \
    "docs/images/autoland-landing.webp left as they are" >&2
fi
# A landing over the project's terrain in the host's own Linux build, where
# the relief is drawn: the picture its terrain flights take.
terrain_picture="$docs_build/linux-port/terrain/flights/TerrainHill/terrain-landing.png"
if ctest --test-dir "$docs_build" -R '^linux-port\.terrain$' --output-on-failure >/dev/null &&
   [ -f "$terrain_picture" ]; then
  cp "$terrain_picture" "$ROOT/docs/images/terrain-landing.png"
else
  echo "docs: the host's Linux build did not fly over the terrain; docs/images/terrain-landing.png left as it is" >&2
fi
# Tarvik in the host's own Windows core (its 2024 release, 32-bit, the
# 2024-x86 zip's DLL), drawn through our graphics client.
[ -f windows/mingw-i686.cmake ] && build_windows
if ctest --test-dir "$docs_build" -R '^windows-host\.flight-2024-x86$' --output-on-failure >/dev/null; then
  cp "$docs_build/windows-host/2024-x86/windows-host-cockpit.png" "$ROOT/docs/images/windows-host-cockpit.png"
else
  echo "docs: the host's Windows core did not fly; docs/images/windows-host-cockpit.png left as it is" >&2
fi
# Tarvik in the cockpit of the host's own inline-graphics orbiter.exe, the
# 2024 release's and the first import's (the 2016 one), drawn by the host
# itself (its GDIPad); and our client's drawing of the same moment (the
# paused start of Tarvik/Landing) beside the 2024 one's, with the pixels that
# differ in white.
for release in 2024 initial; do
  picture=inline-$release-cockpit.png; [ "$release" = initial ] && picture=inline-2016-cockpit.png
  if ctest --test-dir "$docs_build" -R "^windows-host\.inline-$release\$" --output-on-failure >/dev/null &&
     [ -f "$docs_build/windows-host/inline-$release/windows-host-cockpit.png" ]; then
    cp "$docs_build/windows-host/inline-$release/windows-host-cockpit.png" "$ROOT/docs/images/$picture"
  else
    echo "docs: the host's inline-graphics $release executable did not fly; docs/images/$picture left as it is" >&2
  fi
done
docs_compare "$ROOT/docs/images/windows-host-cockpit.png" "$ROOT/docs/images/inline-2024-cockpit.png" \
  "$ROOT/docs/images/inline-2024-compare.png"
cmake -DSIM="$docs_build/bin/tarvik-sim" -DMODULE="$docs_build/plugin/TarvikMFD.so" -DOUT="$ROOT/docs/images" \
  -DMANUAL="$ROOT/docs/manual.md" -P docs/scripts/render.cmake
echo "docs: pictures in $ROOT/docs/images"
