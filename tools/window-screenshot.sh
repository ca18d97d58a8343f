#!/usr/bin/env bash
# The manual's picture of the window: a landing in progress on the Moon,
# drawn by `tarvik-sim window --screenshot` under a virtual X server.
#   tools/window-screenshot.sh [TARVIK_SIM] [OUT.png]
# Defaults: build/linux/bin/tarvik-sim (built when missing) and
# docs/images/window-landing.png. Needs Xvfb (xvfb-run).
set -euo pipefail
cd "$(dirname "$0")/.."
sim=${1:-build/linux/bin/tarvik-sim}
out=${2:-docs/images/window-landing.png}
if [ ! -x "$sim" ]; then
  cmake -S . -B build/linux -G Ninja >/dev/null
  cmake --build build/linux --target tarvik-sim TarvikMFD
  sim=build/linux/bin/tarvik-sim
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# 64 m short of memory position 1 (Brighton/Moon), 45 m up, flying at it at
# 4 m/s and braking, sinking at 2 m/s; the target taken with GET.
cat >"$work/landing.tsim" <<SCRIPT
start
vessel Lander body=Moon lon=-33.4355 lat=41.1169 alt=45 cog=2 ve=-2.8 vu=-2 vn=2.8 heading=315 ae=0.2 au=1.62 an=-0.2
open 512 512 Lander
key 6
save $work/landing.scn
stop
SCRIPT
"$sim" run "$work/landing.tsim" >/dev/null

mkdir -p "$(dirname "$out")"
# 90 frames: 1.5 s of flight, the same on every run.
SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy xvfb-run -a -s "-screen 0 1280x1024x24" \
  "$sim" window "$work/landing.scn" --frames 90 --screenshot "$out" >/dev/null
echo "window screenshot: $out"
