# ./run host-build: the host's own Linux port, built from its source archive
# with our patches (host/linux-port/patches) into build/linux-port/, then our
# world (the scenarios and lander of host/world, this host's bodies and
# configuration of host/linux-port/world) and its textures installed in the host's
# folder, build/linux-port/host/Orbiter. The host's own craft (the DeltaGlider
# and the ShuttleA) come from the port's vessels archive, unpacked over the
# source tree and built with it, with their own patches (patches/vessels) and
# the one header they need from a part of the port the archives leave out
# (stand-in/). Built once: again only when an archive, a patch or the stand-in
# changes, the build folder kept so that only what changed is compiled; the
# world is copied in anew each time, its textures made again when their script
# changes; the Moon's terrain archives (tools/terrain-tiles.sh) copied in
# each time. Without the source archive it says where to put it and builds
# nothing; the real-host tests are then skipped. Without the vessels archive
# it builds the host without the craft, and their flights are skipped.
# Sourced by ./run, which has already checked the packages.

linux_port_build() {
  local archive
  archive=$(find_linux_port_archive) || {
    echo "host-build: the host's Linux port source (orbiter-linux-src.tar.xz) not found;" >&2
    echo "  set TARVIK_LINUX_PORT_SOURCE to it, or place it at shared/host-linux/ in a folder above the checkout" >&2
    return 0
  }
  local vessels
  vessels=$(find_linux_port_vessels) ||
    echo "host-build: the host's craft (orbiter-linux-vessels.tar.xz) not found (TARVIK_LINUX_PORT_VESSELS, or beside the source archive): building without them" >&2
  local out="$ROOT/build/linux-port"
  local stamp_text
  stamp_text=$( { sha256sum "$archive" | cut -d' ' -f1
                  [ -z "$vessels" ] || sha256sum "$vessels" | cut -d' ' -f1
                  cd "$ROOT/host/linux-port" && sha256sum patches/*.patch
                  [ -z "$vessels" ] || sha256sum patches/vessels/*.patch stand-in/*; } )
  if [ -x "$out/host/Orbiter/Orbiter" ] && [ -f "$out/stamp" ] && [ "$(cat "$out/stamp")" = "$stamp_text" ]; then
    echo "host-build: the host's Linux port is up to date in $out/host/Orbiter"
  else
    linux_port_compile "$archive" "$out" "$vessels" || return 1
    echo "$stamp_text" > "$out/stamp"
  fi
  linux_port_world "$out/host/Orbiter"
}

linux_port_compile() {
  local archive=$1 out=$2 vessels=$3
  echo "host-build: building the host's Linux port from $archive${vessels:+ with its craft from $vessels}"
  rm -rf "$out/src" "$out/host" "$out/stamp"
  mkdir -p "$out/src" "$out/build"
  tar -xJf "$archive" -C "$out/src"
  local patches=("$ROOT"/host/linux-port/patches/*.patch)
  if [ -n "$vessels" ]; then
    tar -xJf "$vessels" -C "$out/src"
    mkdir -p "$out/src/orbiter-linux/Src/Plugin/ScnEditor"
    cp "$ROOT/host/linux-port/stand-in/ScnEditorAPI.h" "$out/src/orbiter-linux/Src/Plugin/ScnEditor/"
    patches+=("$ROOT"/host/linux-port/patches/vessels/*.patch)
  fi
  local p
  for p in "${patches[@]}"; do
    patch -d "$out/src/orbiter-linux" -p1 --no-backup-if-mismatch -s < "$p"
  done
  cmake -S "$out/src/orbiter-linux" -B "$out/build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DORBITER_MAKE_TESTS=OFF -DORBITER_MAKE_DOC=OFF >"$out/configure.log" 2>&1 ||
    { cat "$out/configure.log" >&2; return 1; }
  cmake --build "$out/build" -j "$JOBS" >"$out/build.log" 2>&1 || { tail -40 "$out/build.log" >&2; return 1; }
  cmake --install "$out/build" --prefix "$out/host" >"$out/install.log" 2>&1 || { tail -20 "$out/install.log" >&2; return 1; }
}

# Our world over the host's folder, with the folders it must have.
linux_port_world() {
  local folder=$1
  cp -r "$ROOT/host/world/." "$ROOT/host/linux-port/world/." "$folder/"
  mkdir -p "$folder/Config/Tarvik/Marker" "$folder/Config/TarvikFlat/Marker" "$folder/Config/MFD"
  local textures_stamp
  textures_stamp=$(sha256sum "$ROOT/host/linux-port/textures.sh" | cut -d' ' -f1)
  if [ ! -f "$folder/Textures/Moon.tex" ] || [ "$(cat "$folder/Textures/.tarvik-stamp" 2>/dev/null)" != "$textures_stamp" ]; then
    sh "$ROOT/host/linux-port/textures.sh" "$folder/Textures"
    echo "$textures_stamp" > "$folder/Textures/.tarvik-stamp"
  fi
  . "$ROOT/tools/terrain-tiles.sh"
  terrain_archives "$folder" || return 1
  echo "host-build: the host, with Tarvik's world, is in $folder"
}

# The port's source archive: TARVIK_LINUX_PORT_SOURCE, or shared/host-linux/
# in a folder above the checkout.
find_linux_port_archive() {
  if [ -n "${TARVIK_LINUX_PORT_SOURCE:-}" ]; then
    [ -f "$TARVIK_LINUX_PORT_SOURCE" ] && { echo "$TARVIK_LINUX_PORT_SOURCE"; return 0; }
    return 1
  fi
  find_above_checkout shared/host-linux/orbiter-linux-src.tar.xz
}

# The port's craft: TARVIK_LINUX_PORT_VESSELS, or orbiter-linux-vessels.tar.xz
# beside the source archive.
find_linux_port_vessels() {
  local vessels=${TARVIK_LINUX_PORT_VESSELS:-$(dirname "$archive")/orbiter-linux-vessels.tar.xz}
  [ -f "$vessels" ] && echo "$vessels"
}

linux_port_build
