# ./run window [SCENARIO] [OPTIONS]: fly a landing in a window, from the
# demo's start or a saved scenario (F5 saves one). Options as for
# `tarvik-sim window --help` (--size, --scale, --paused, ...).
# Sourced by ./run, which has already checked the packages.

build_linux build/linux
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "window: no display to open a window on (DISPLAY is not set)" >&2
  exit 1
fi
SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy} build/linux/bin/tarvik-sim window "$@"
