# ./run package: the add-on zips for users, one for each build of the host,
# in build/package/:
#   TarvikMFD-2016.zip       Orbiter 2016 (32-bit)
#   TarvikMFD-2024-x86.zip   Orbiter 2024, its 32-bit build
#   TarvikMFD-2024-x64.zip   Orbiter 2024, its 64-bit build
#   TarvikMFD-linux-port.zip Orbiter's Linux port, when its source archive is
#                            at hand (./run host-build): libTarvikMFD.so
# Each is laid out as the simulator's folder expects it:
#   Modules/Plugin/TarvikMFD.dll   the plug-in (the same 32-bit DLL serves 2016 and 2024)
#   Modules/Plugin/TarvikAutoland.dll  the automatic landing beside it, for the same host
#   Config/MFD/TarvikMFD.cfg       the settings file the module writes on its first start
#   Doc/TarvikMFD.md               the manual, when there is one
#   Doc/images/                    the manual's pictures
# Sourced by ./run, which has already checked the packages.

package_dir="$ROOT/build/package"
windows_dir="$ROOT/build/windows"
windows64_dir="$ROOT/build/windows64"

build_windows
epoch=$(git log -1 --format=%ct 2>/dev/null || date -u +%s)
rm -f "$package_dir"/TarvikMFD*.zip

# The default settings file: what the zip's own DLL writes when it starts
# with an empty configuration folder, in its own host (under Wine when it
# is there, else the same module's Linux build).
first_start() {
  local label=$1 release=$2 program=$3 dll=$4 prefix=$5 arch=$6
  local config="$package_dir/first-start-$label"
  rm -rf "$config"
  mkdir -p "$config"
  if command -v wine >/dev/null 2>&1; then
    (
      export WINEPREFIX="$prefix" WINEARCH="$arch" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
      unset DISPLAY WAYLAND_DISPLAY
      [ -f "$WINEPREFIX/system.reg" ] || { wineboot -i </dev/null >/dev/null 2>&1; wineserver -w; }
      cd "$package_dir"
      printf 'config first-start-%s\nstart\nstop\n' "$label" |
        wine "$program" run --release "$release" --module "$(winepath -w "$dll")" - >/dev/null
    )
  else
    build_linux
    (cd "$package_dir" && printf 'config first-start-%s\nstart\nstop\n' "$label" |
       "$ROOT/build/linux/bin/tarvik-sim" run - >/dev/null)
  fi
  [ -f "$config/MFD/TarvikMFD.cfg" ] || { echo "package: the module wrote no $config/MFD/TarvikMFD.cfg" >&2; exit 1; }
}

# make_zip LABEL RELEASE PROGRAM DLL PREFIX WINEARCH
make_zip() {
  local label=$1 dll=$4
  local stage="$package_dir/stage-$label" zip="$package_dir/TarvikMFD-$label.zip"
  [ -f "$dll" ] || { echo "package: $dll was not built" >&2; exit 1; }
  rm -rf "$stage"
  mkdir -p "$stage/Modules/Plugin" "$stage/Config" "$stage/Doc"
  # The DLL carries no symbols and a reproducible time stamp as linked.
  cp "$dll" "$stage/Modules/Plugin/TarvikMFD.dll"
  cp "$(dirname "$dll")/TarvikAutoland.dll" "$stage/Modules/Plugin/TarvikAutoland.dll"
  first_start "$@"
  cp -r "$package_dir/first-start-$label/MFD" "$stage/Config/"
  if [ -f docs/manual.md ]; then
    cp docs/manual.md "$stage/Doc/TarvikMFD.md"
    # The manual shows its pictures as images/NAME.png, beside it.
    [ -d docs/images ] && cp -r docs/images "$stage/Doc/images"
  else
    echo "package: docs/manual.md not written yet; the zip has no manual" >&2
    rmdir "$stage/Doc"
  fi
  write_zip "$stage" "$zip"
}

# write_zip STAGE ZIP: same revision, same zip: fixed times and order, no
# extra attributes.
write_zip() {
  local stage=$1 zip=$2
  find "$stage" -exec touch -d "@$epoch" {} +
  (cd "$stage" && find . -type f | LC_ALL=C sort | sed 's|^\./||' | TZ=UTC zip -X -q "$zip" -@)
  zip -sf "$zip"
  echo "package: $zip"
}

mkdir -p "$package_dir"
make_zip 2016 2016 "$windows_dir/bin/orbiter.exe" "$windows_dir/plugin/TarvikMFD.dll" \
  "$windows_dir/wine-prefix" win32
make_zip 2024-x86 2024 "$windows_dir/bin/orbiter.exe" "$windows_dir/plugin/TarvikMFD.dll" \
  "$windows_dir/wine-prefix" win32
make_zip 2024-x64 2024 "$windows64_dir/bin/orbiter.exe" "$windows_dir/plugin-x64/TarvikMFD.dll" \
  "$windows64_dir/wine-prefix" win64

# The Linux port's zip: the plug-in built against that port's own SDK, with
# the same settings file and manual.
. tools/run-host-build.sh
if [ -f "$ROOT/build/linux-port/host/Orbiter/Orbitersdk/lib/libOrbitersdk.a" ]; then
  build_linux
  stage="$package_dir/stage-linux-port" zip="$package_dir/TarvikMFD-linux-port.zip"
  rm -rf "$stage"
  mkdir -p "$stage/Modules/Plugin" "$stage/Config" "$stage/Doc"
  cp "$ROOT/build/linux/plugin-linux-port/libTarvikMFD.so" "$ROOT/build/linux/plugin-linux-port/libTarvikAutoland.so" \
    "$stage/Modules/Plugin/"
  strip --strip-debug "$stage/Modules/Plugin/libTarvikMFD.so" "$stage/Modules/Plugin/libTarvikAutoland.so"
  cp -r "$package_dir/first-start-2016/MFD" "$stage/Config/"
  cp docs/manual.md "$stage/Doc/TarvikMFD.md"
  cp -r docs/images "$stage/Doc/images"
  write_zip "$stage" "$zip"
else
  echo "package: no build of the host's Linux port, so no TarvikMFD-linux-port.zip" >&2
fi
