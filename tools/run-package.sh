# ./run package: the add-on zip for users, build/package/TarvikMFD.zip, laid
# out as the simulator's folder expects it:
#   Modules/Plugin/TarvikMFD.dll   the plug-in for the host's 2016 release, 32-bit
#   Config/MFD/TarvikMFD.cfg       the settings file the module writes on its first start
#   Doc/TarvikMFD.md               the manual, when there is one
#   Doc/images/                    the manual's pictures
# Sourced by ./run, which has already checked the packages.

package_dir="$ROOT/build/package"
stage="$package_dir/stage"
windows_dir="$ROOT/build/windows"

build_windows
dll="$windows_dir/plugin/TarvikMFD.dll"
[ -f "$dll" ] || { echo "package: $dll was not built" >&2; exit 1; }

rm -rf "$stage"
mkdir -p "$stage/Modules/Plugin" "$stage/Config" "$stage/Doc"
# The DLL carries no symbols and a reproducible time stamp as linked.
epoch=$(git log -1 --format=%ct 2>/dev/null || date -u +%s)
cp "$dll" "$stage/Modules/Plugin/TarvikMFD.dll"

# The default settings file: what the shipped DLL itself writes when it
# starts with an empty configuration folder (under Wine when it is there,
# else the same module's Linux build).
config="$package_dir/first-start"
rm -rf "$config"
mkdir -p "$config"
if command -v wine >/dev/null 2>&1; then
  (
    export WINEPREFIX="$windows_dir/wine-prefix" WINEARCH=win32 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
    unset DISPLAY WAYLAND_DISPLAY
    [ -f "$WINEPREFIX/system.reg" ] || { wineboot -i </dev/null >/dev/null 2>&1; wineserver -w; }
    cd "$package_dir"
    printf 'config first-start\nstart\nstop\n' | wine "$windows_dir/bin/orbiter.exe" run - >/dev/null
  )
else
  build_linux
  (cd "$package_dir" && printf 'config first-start\nstart\nstop\n' | "$ROOT/build/linux/bin/tarvik-sim" run - >/dev/null)
fi
[ -f "$config/MFD/TarvikMFD.cfg" ] || { echo "package: the module wrote no $config/MFD/TarvikMFD.cfg" >&2; exit 1; }
cp -r "$config/MFD" "$stage/Config/"

if [ -f docs/manual.md ]; then
  cp docs/manual.md "$stage/Doc/TarvikMFD.md"
  # The manual shows its pictures as images/NAME.png, beside it.
  [ -d docs/images ] && cp -r docs/images "$stage/Doc/images"
else
  echo "package: docs/manual.md not written yet; the zip has no manual" >&2
  rmdir "$stage/Doc"
fi

# Same revision, same zip: fixed times and order, no extra attributes.
find "$stage" -exec touch -d "@$epoch" {} +
rm -f "$package_dir/TarvikMFD.zip"
(cd "$stage" && find . -type f | LC_ALL=C sort | sed 's|^\./||' | TZ=UTC zip -X -q "$package_dir/TarvikMFD.zip" -@)
zip -sf "$package_dir/TarvikMFD.zip"
echo "package: $package_dir/TarvikMFD.zip"
