# The project's Moon for the real hosts: its elevation and surface archives
# (Elev.tree, Surf.tree), made from terrain/ by apps/tarvik-terrain into
# build/terrain/Moon/Archive, again only when terrain/ or the maker changes,
# and copied into a host folder's Textures/Moon/Archive. Sourced by the host
# builds (tools/run-host-build.sh, tools/run-host-windows-build.sh), which
# run before the project's own build: the maker is a small CMake project of
# its own (also part of the project's build, for the flights' heights).
#   terrain_archives HOST_FOLDER

terrain_archives() {
  local folder=$1 tools="$ROOT/build/terrain" stamp
  local out="$tools/Moon/Archive"
  stamp=$(cd "$ROOT" && cat terrain/* apps/tarvik-terrain/* | sha256sum | cut -d' ' -f1)
  if [ ! -f "$out/Elev.tree" ] || [ "$(cat "$out/stamp" 2>/dev/null)" != "$stamp" ]; then
    mkdir -p "$out"
    { cmake -S "$ROOT/apps/tarvik-terrain" -B "$tools" -G Ninja && cmake --build "$tools" -j "$JOBS"; } \
      >"$tools/build.log" 2>&1 || { tail -40 "$tools/build.log" >&2; return 1; }
    "$tools/bin/tarvik-terrain" tiles "$out" || return 1
    echo "$stamp" > "$out/stamp"
  fi
  mkdir -p "$folder/Textures/Moon/Archive"
  cp "$out/Elev.tree" "$out/Surf.tree" "$folder/Textures/Moon/Archive/"
}
