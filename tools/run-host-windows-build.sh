# ./run host-windows-build: the host's own Windows core, built from its source
# archives for Microsoft's C++ ABI (host/windows-host/build-core.sh) into
# build/windows-host/RELEASE-ARCH/, with our graphics client and the star's
# ephemeris module built against it, and a host folder laid out for flights
# (build/windows-host/RELEASE-ARCH/host/: Orbiter.exe, the modules, our world).
# Builds: the 2024 release 32- and 64-bit, the first import 32-bit (the 2016
# drawing-surface order), the development head 32-bit (its dialogs ImGui's).
# Beside them the host's inline-graphics orbiter.exe (its DirectX 7 renderer,
# which draws the displays through the host's own GDIClient), the executable
# the 2016 and 2024 releases ship, for the 2024 release and the first import,
# 32-bit as the host builds it (host/windows-host/inline/build-inline.sh) into
# build/windows-host/inline-RELEASE/.
# The 2024 release's 32-bit core also gets the host's own craft, the
# DeltaGlider and the ShuttleA (host/windows-host/build-craft.sh), from the
# release's vessel archive and the Linux port's source archive (its mesh tool
# and Lua); without those archives the core is built without them.
# A core is built again from empty only when its archive or our recipe
# changes; the modules when their sources change; the world is laid out anew
# each time. Without the archives it says where to put them and builds
# nothing: the flights in this host are then skipped.
# Sourced by ./run, which has already checked the packages.

HOST_WINDOWS_RECIPE="$ROOT/host/windows-host"

host_windows_build() {
  local sources
  sources=$(find_host_windows_sources) || {
    echo "host-windows-build: the host's Windows sources (orbiter-2024-src.tar.xz, ms-stl.tar.xz) not found;" >&2
    echo "  set TARVIK_HOST_WINDOWS_SOURCES to their folder, or place them at shared/host-windows/ in a folder above the checkout" >&2
    return 0
  }
  local builds="2024:i686 2024:x86_64 initial:i686 head:i686"
  # The pieces every core shares, made again when what makes them changes.
  local shared="$ROOT/build/windows-host/shared" shared_stamp
  shared_stamp=$(cd "$HOST_WINDOWS_RECIPE" && sha256sum "$sources/ms-stl.tar.xz" patches/wine-headers.diff import-libraries.sh |
                 cut -d' ' -f1)
  if [ "$(cat "$shared/stamp" 2>/dev/null)" != "$shared_stamp" ]; then
    rm -rf "$shared"; mkdir -p "$shared"; echo "$shared_stamp" > "$shared/stamp"
  fi
  local build
  for build in $builds; do
    host_windows_build_one "$sources" "${build%%:*}" "${build##*:}" || return 1
  done
  local release
  for release in 2024 initial; do
    host_windows_inline "$sources" "$release" || return 1
  done
}

host_windows_build_one() {
  local sources=$1 release=$2 arch=$3
  local archive
  case $release in
    2024) archive=$sources/orbiter-2024-src.tar.xz ;;
    initial) archive=$sources/orbiter-initial-src.tar.xz ;;
    head) archive=$sources/orbiter-src.tar.xz ;;
  esac
  [ -f "$archive" ] || { echo "host-windows-build: $archive not found; $release $arch not built" >&2; return 0; }
  local out="$ROOT/build/windows-host/$release-$arch"
  local stamp_text
  stamp_text=$( { sha256sum "$archive" "$sources/ms-stl.tar.xz" | cut -d' ' -f1
                  cd "$HOST_WINDOWS_RECIPE" &&
                    find . \( -path ./client -o -path ./world -o -path ./inline -o -name build-craft.sh -o -name 'craft-*.diff' \) \
                      -prune -o -type f -print | LC_ALL=C sort | xargs sha256sum; } )
  if [ -f "$out/out/Orbiter.exe" ] && [ "$(cat "$out/stamp" 2>/dev/null)" = "$stamp_text" ]; then
    echo "host-windows-build: the $release core ($arch) is up to date in $out"
  else
    echo "host-windows-build: building the $release core ($arch) from $archive"
    rm -rf "$out"
    mkdir -p "$out"
    bash "$HOST_WINDOWS_RECIPE/build-core.sh" "$release" "$arch" "$archive" "$sources/ms-stl.tar.xz" \
      "$ROOT/build/windows-host/shared" "$out" > "$out/build.log" 2>&1 || { tail -40 "$out/build.log" >&2; return 1; }
    echo "$stamp_text" > "$out/stamp"
  fi
  host_windows_modules "$out" || return 1
  [ "$release:$arch" = 2024:i686 ] && { host_windows_craft "$sources" "$out" || return 1; }
  host_windows_folder "$out"
}

# The inline-graphics orbiter.exe of a release, built again from empty when an
# archive or the recipe (the core's pieces it shares, inline/) changes; then
# the star's ephemeris module against it and its folder for flights.
host_windows_inline() {
  local sources=$1 release=$2 archive extra=- data stamp_text
  local out="$ROOT/build/windows-host/inline-$release"
  case $release in
    2024) archive=$sources/orbiter-2024-src.tar.xz ;;
    initial) archive=$sources/orbiter-initial-src.tar.xz; extra=$sources/orbiter-inline-extra-initial.tar.xz ;;
  esac
  data=$sources/orbiter-inline-data-$release.tar.xz
  local needed
  for needed in "$archive" "$data" $([ "$extra" = - ] || echo "$extra"); do
    [ -f "$needed" ] || { echo "host-windows-build: $needed not found; the $release inline executable not built" >&2
                          rm -rf "$out"; return 0; }
  done
  stamp_text=$( { sha256sum "$archive" "$data" "$sources/ms-stl.tar.xz" $([ "$extra" = - ] || echo "$extra") |
                    cut -d' ' -f1
                  cd "$HOST_WINDOWS_RECIPE" &&
                    find . \( -path ./client -o -path ./world -o -path ./inline/world -o -name build-craft.sh \
                              -o -name 'craft-*.diff' \) -prune -o -type f -print | LC_ALL=C sort | xargs sha256sum; } )
  if [ -f "$out/out/Orbiter.exe" ] && [ "$(cat "$out/stamp" 2>/dev/null)" = "$stamp_text" ]; then
    echo "host-windows-build: the $release inline executable is up to date in $out"
  else
    echo "host-windows-build: building the $release inline executable from $archive"
    rm -rf "$out"; mkdir -p "$out"
    bash "$HOST_WINDOWS_RECIPE/inline/build-inline.sh" "$release" "$archive" "$extra" \
      "$ROOT/build/windows-host/shared" "$out" > "$out/build.log" 2>&1 || { tail -40 "$out/build.log" >&2; return 1; }
    mkdir -p "$out/hostdata.tmp"; tar -xJf "$data" -C "$out/hostdata.tmp" --exclude=SNAPSHOT
    mv "$out/hostdata.tmp" "$out/hostdata"
    echo "$stamp_text" > "$out/stamp"
  fi
  local star=$out/modules/FixedStar.dll
  mkdir -p "$out/modules"
  if [ ! -f "$star" ] || [ "$HOST_WINDOWS_RECIPE/fixedstar/fixedstar.cpp" -nt "$star" ] || [ "$out/out/Orbiter.exe" -nt "$star" ]; then
    bash "$HOST_WINDOWS_RECIPE/build-plugin.sh" "$out/out" "$star" "$HOST_WINDOWS_RECIPE/fixedstar/fixedstar.cpp" \
      > "$out/modules/FixedStar.log" 2>&1 || { cat "$out/modules/FixedStar.log" >&2; return 1; }
  fi
  # The folder: the executable, the host's run-time data (its textures and sky, without
  # which the renderer faults at its start), the glass cockpit's files, our world with
  # the inline executable's master configuration in place of the cores'.
  local folder=$out/host src=$out/src
  rm -rf "$folder"
  mkdir -p "$folder/Modules/Plugin" "$folder/Modules/Startup" "$folder/Modules/Celbody" "$folder/Config/MFD" \
    "$folder/Images" "$folder/Scenarios/Quicksave" "$folder/Textures/Cockpit" "$folder/Fonts" "$folder/Meshes"
  cp "$out/out/Orbiter.exe" "$out/out/Orbiter.map" "$folder/"
  cp "$star" "$folder/Modules/Celbody/"
  cp -r "$out/hostdata/." "$folder/"
  cp "$src/Textures/Cockpit/Glasspit.dds" "$folder/Textures/Cockpit/"
  cp "$src/Textures/transp.dds" "$folder/Textures/"
  cp "$src/Config/MFD/Default.cfg" "$folder/Config/MFD/"
  cp -r "$ROOT/host/world/." "$HOST_WINDOWS_RECIPE/world/." "$HOST_WINDOWS_RECIPE/inline/world/." "$folder/"
  { . "$ROOT/tools/terrain-tiles.sh" && terrain_archives "$folder"; } || return 1  # the Moon's terrain
  rm -f "$folder/Orbiter_NG.cfg"
  echo "host-windows-build: the $release inline executable, with Tarvik's world, is in $folder"
}

# The host's own craft for a core, built again when an archive, the craft's
# recipe or the core changes.
host_windows_craft() {
  local sources=$1 out=$2 linux stamp_text
  local vessels=$sources/orbiter-2024-vessels.tar.xz
  linux=$(host_windows_linux_archive) || linux=
  if [ ! -f "$vessels" ] || [ -z "$linux" ]; then
    echo "host-windows-build: no craft for this core: orbiter-2024-vessels.tar.xz and the Linux port's" \
      "orbiter-linux-src.tar.xz are both needed" >&2
    rm -rf "$out/craft"
    return 0
  fi
  stamp_text=$(sha256sum "$vessels" "$linux" "$out/out/Orbiter.lib" "$HOST_WINDOWS_RECIPE/build-craft.sh" \
                 "$HOST_WINDOWS_RECIPE/build-plugin.sh" "$HOST_WINDOWS_RECIPE"/patches/craft-*.diff |
               cut -d' ' -f1)
  if [ -f "$out/craft/out/Modules/DeltaGlider.dll" ] && [ "$(cat "$out/craft/stamp" 2>/dev/null)" = "$stamp_text" ]; then
    echo "host-windows-build: the craft for this core are up to date in $out/craft"
    return 0
  fi
  echo "host-windows-build: building the DeltaGlider and the ShuttleA from $vessels"
  rm -rf "$out/craft"; mkdir -p "$out/craft"
  bash "$HOST_WINDOWS_RECIPE/build-craft.sh" "$out/out" "$vessels" "$linux" "$out/craft" > "$out/craft.log" 2>&1 ||
    { tail -40 "$out/craft.log" >&2; return 1; }
  echo "$stamp_text" > "$out/craft/stamp"
}

# The Linux port's source archive (its mesh tool and Lua, for the craft):
# TARVIK_LINUX_PORT_SOURCE, or shared/host-linux/ in a folder above the checkout.
host_windows_linux_archive() {
  if [ -n "${TARVIK_LINUX_PORT_SOURCE:-}" ]; then
    [ -f "$TARVIK_LINUX_PORT_SOURCE" ] && { echo "$TARVIK_LINUX_PORT_SOURCE"; return 0; }
    return 1
  fi
  find_above_checkout shared/host-linux/orbiter-linux-src.tar.xz
}

# Our modules for this core: the graphics client (client/build.sh) and the star's ephemeris.
host_windows_modules() {
  local out=$1 name source
  mkdir -p "$out/modules"
  for name in TarvikClient FixedStar; do
    case $name in
      TarvikClient) source=$HOST_WINDOWS_RECIPE/client ;;
      FixedStar) source=$HOST_WINDOWS_RECIPE/fixedstar/fixedstar.cpp ;;
    esac
    [ -e "$source" ] || continue
    if [ ! -f "$out/modules/$name.dll" ] || [ -n "$(find "$source" -newer "$out/modules/$name.dll")" ] ||
       [ "$out/out/Orbiter.exe" -nt "$out/modules/$name.dll" ]; then
      case $name in
        TarvikClient) bash "$source/build.sh" "$out/out" "$out/modules/$name.dll" ;;
        *) bash "$HOST_WINDOWS_RECIPE/build-plugin.sh" "$out/out" "$out/modules/$name.dll" "$source" ;;
      esac > "$out/modules/$name.log" 2>&1 || { cat "$out/modules/$name.log" >&2; return 1; }
    fi
  done
}

# The host's folder: the core, our modules, the glass cockpit's files from the
# archive, our world, the folders the core lists at its start.
host_windows_folder() {
  local out=$1 folder=$1/host
  rm -rf "$folder"
  mkdir -p "$folder/Modules/Plugin" "$folder/Modules/Startup" "$folder/Modules/Celbody" "$folder/Config/MFD" \
    "$folder/Images" "$folder/Scenarios/Quicksave" "$folder/Textures/Cockpit" "$folder/Fonts"
  cp "$out/out/Orbiter.exe" "$folder/"
  [ -f "$out/modules/TarvikClient.dll" ] && cp "$out/modules/TarvikClient.dll" "$folder/Modules/Plugin/"
  cp "$out/modules/FixedStar.dll" "$folder/Modules/Celbody/"
  local src=$out/src
  cp "$src/Textures/Cockpit/Glasspit.dds" "$folder/Textures/Cockpit/"
  cp "$src/Textures/transp.dds" "$folder/Textures/"
  cp "$src/Config/MFD/Default.cfg" "$folder/Config/MFD/"
  # the development head's dialogs are ImGui's, with the fonts its core loads
  if [ -d "$src/Extern/deps/imgui" ]; then
    cp "$src/Extern/deps/imgui/misc/fonts/Roboto-Medium.ttf" "$src/Extern/deps/imgui/misc/fonts/Cousine-Regular.ttf" \
      "$src/Extern/imgui/fa-solid-900.ttf" "$src/Extern/imgui/Lekton-Bold.ttf" "$src/Extern/imgui/architext.regular.ttf" \
      "$folder/Fonts/"
  fi
  # the host's own craft, where built, with what the release installs beside them
  [ -f "$out/craft/out/Modules/DeltaGlider.dll" ] && cp -r "$out/craft/out/." "$folder/"
  cp -r "$ROOT/host/world/." "$HOST_WINDOWS_RECIPE/world/." "$folder/"
  { . "$ROOT/tools/terrain-tiles.sh" && terrain_archives "$folder"; } || return 1  # the Moon's terrain
  echo "host-windows-build: the host, with Tarvik's world, is in $folder"
}

# The archives' folder: TARVIK_HOST_WINDOWS_SOURCES, or shared/host-windows/
# in a folder above the checkout.
find_host_windows_sources() {
  local stl
  if [ -n "${TARVIK_HOST_WINDOWS_SOURCES:-}" ]; then
    [ -f "$TARVIK_HOST_WINDOWS_SOURCES/ms-stl.tar.xz" ] && { echo "$TARVIK_HOST_WINDOWS_SOURCES"; return 0; }
    return 1
  fi
  stl=$(find_above_checkout shared/host-windows/ms-stl.tar.xz) && dirname "$stl"
}

host_windows_build
