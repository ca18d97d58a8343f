# ./run host [SCENARIO]: Tarvik in the host's own Linux build, in a window on
# this desktop, for a person to fly: the host built (./run host-build), the
# plug-in built for it, both in a fresh copy of the host's folder in
# build/linux-port/flying/, with TarvikAutoland beside Tarvik. SCENARIO is a
# scenario of Tarvik's world: Tarvik/Landing (the default), Tarvik/TwoDisplays,
# or the autoland's Tarvik/Autoland and Tarvik/AutolandFar, and its starts of
# the host's own craft, Tarvik/AutolandDeltaGlider and Tarvik/AutolandShuttleA
# (each also with Ahead, Far and Empty after it). The host starts
# paused: Ctrl+P runs it; left Shift with a key is a key of the left display,
# right Shift of the right one (the autoland's, E to engage it).
# Sourced by ./run, which has already checked the packages.

. tools/run-host-build.sh
if [ ! -x "$ROOT/build/linux-port/host/Orbiter/Orbiter" ]; then
  echo "host: the host's Linux build is not there (see above)" >&2
  exit 1
fi
if [ -z "${DISPLAY:-}" ]; then
  echo "host: no display to open a window on (DISPLAY is not set)" >&2
  exit 1
fi
build_linux build/linux
flying="$ROOT/build/linux-port/flying"
rm -rf "$flying"
cp -a "$ROOT/build/linux-port/host/Orbiter" "$flying"
cp "$ROOT/build/linux/plugin-linux-port/libTarvikMFD.so" "$ROOT/build/linux/plugin-linux-port/libTarvikAutoland.so" \
  "$flying/Modules/Plugin/"
sed -i 's/^  TarvikMFD$/  TarvikMFD\n  TarvikAutoland/' "$flying/Orbiter_NG.cfg"
cd "$flying"
exec ./Orbiter -s "${1:-Tarvik/Landing}"
