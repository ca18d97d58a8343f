#!/bin/bash
# The host's own orbiter.exe with its inline DirectX 7 graphics (INLINEGRAPHICS:
# the core plus its renderer, OrbiterGraphics on the host's GDIClient), the
# executable the 2016 release and the 2024 release ship as orbiter.exe. Built
# as build-core.sh builds the graphics-server core, with the same toolchain,
# stand-ins, start-up code and core patches, and these differences: the
# graphics sources and GDIClient.cpp compiled with -DINLINEGRAPHICS, Wine's
# d3dtypes.h given the DirectX 7 SDK's D3DMATRIX, the patches in patches/ here,
# Wine's ddraw in the link. 32-bit only, as the host builds it.
#
#   build-inline.sh RELEASE SOURCE_ARCHIVE EXTRA_ARCHIVE SHARED_DIR BUILD_DIR
#     RELEASE  2024 or initial (the repository's first import)
#     EXTRA_ARCHIVE  initial: orbiter-inline-extra-initial.tar.xz (the
#              project file of the inline executable and the GDIClient sources
#              that tag lacks), unpacked over the source; 2024: "-"
#     SHARED_DIR  the pieces build-core.sh made for every core (the C++
#              library, Wine's patched headers, the 32-bit import libraries)
#
# Result in BUILD_DIR/out/: Orbiter.exe, its link map Orbiter.map, Orbiter.lib,
# the start-up objects and flags.sh, as build-core.sh's (build-plugin.sh builds plug-ins against it).
set -euo pipefail
HERE=$(cd "$(dirname "$0")" && pwd)
CORE_RECIPE=$(cd "$HERE/.." && pwd)
RELEASE=${1:?RELEASE}; SRC_TAR=$(realpath "${2:?SOURCE_ARCHIVE}"); EXTRA_TAR=${3:?EXTRA_ARCHIVE}
SHARED=$(realpath "${4:?SHARED_DIR}"); B=$(realpath -m "${5:?BUILD_DIR}")
JOBS=${JOBS:-$(nproc)}
case $RELEASE in 2024|initial) ;; *) echo "RELEASE must be 2024 or initial" >&2; exit 2;; esac
TRIPLE=i686-pc-windows-msvc; LIBDIR=/usr/lib/i386-linux-gnu/wine/i386-windows; MINGW=i686-w64-mingw32
STL=$SHARED/msstl/stl; H=$SHARED/winhdr; IL=$SHARED/implib-i686
for piece in "$STL" "$H" "$IL/done"; do
  [ -e "$piece" ] || { echo "build-inline.sh: $piece missing (build-core.sh makes it)" >&2; exit 1; }
done
mkdir -p "$B"
O=$B/out; OBJ=$B/obj; mkdir -p "$O/gen" "$OBJ"
log() { echo "host-windows-build [inline $RELEASE] $*"; }
STAND_IN=$CORE_RECIPE/stand-in

# ---- the host's source, unpacked and patched ----
S=$B/src
if [ ! -d "$S" ]; then
  rm -rf "$S.tmp"; mkdir "$S.tmp"; tar -xJf "$SRC_TAR" -C "$S.tmp"
  if [ "$EXTRA_TAR" != - ]; then
    tar -xJf "$EXTRA_TAR" -C "$S.tmp" --exclude=SNAPSHOT --exclude=LICENSE
  fi
  # the core's own patches, then the inline graphics' (two template declarations clang
  # needs; at initial also GDIClient.h's forward declaration and the sky's world matrix)
  patch -d "$S.tmp" -s -p1 < "$CORE_RECIPE/patches/$RELEASE.diff"
  patch -d "$S.tmp" -s -p1 < "$HERE/patches/$RELEASE.diff"
  # the landing display out, as in the cores (its three lines in the display framework)
  file=$S.tmp/Src/Orbiter/Mfd.cpp
  [ "$(grep -c -e '^#include "MfdLanding.h"' -e 'Instrument_Landing' -e '"Launch", 6' "$file")" = 3 ] ||
    { echo "build-inline.sh: the landing display's three lines not found in $file" >&2; exit 1; }
  sed -i -e 's|^#include "MfdLanding.h"|// the landing display is left out of this build|' \
         -e 's|^\(\s*\)case MFD_LANDING:.*|\1// case MFD_LANDING: left out; Create() finds no mode|' \
         -e 's|^\(\s*\)else if (!_strnicmp (pc, "Launch", 6)).*|\1// TYPE Launch (the landing display) left out|' "$file"
  mv "$S.tmp" "$S"
fi

# ---- Wine's d3dtypes.h with the DirectX 7 SDK's D3DMATRIX (the renderer builds matrices
# from sixteen values and indexes m[i][j]); ahead of the shared headers ----
DX=$B/dxhdr
if [ ! -f "$DX/d3dtypes.h" ]; then
  rm -rf "$DX.tmp"; mkdir -p "$DX.tmp/windows"
  cp /usr/include/wine/wine/windows/d3dtypes.h "$DX.tmp/windows/"
  patch -d "$DX.tmp" -s -p1 < "$HERE/patches/wine-d3dtypes.diff"
  mv "$DX.tmp/windows" "$DX"; rmdir "$DX.tmp"
fi

# ---- include spellings as Windows writes them ----
W=/usr/include/wine/wine
CF=$B/casefix
if [ ! -d "$CF" ]; then
  EXTRA_ROOTS=("$S/OVP/GDIClient"); [ "$RELEASE" = initial ] && EXTRA_ROOTS+=("$STL/src")
  python3 "$CORE_RECIPE/casefix.py" "$CF" "$STAND_IN" "$S/Src/Orbiter" "$S/Src/Orbitersdk" "$S/Src/DlgCtrl" \
    "$S/Orbitersdk/include" "$S/Extern/Htmlhelp/include" "${EXTRA_ROOTS[@]}" "$S/Extern/deps/zlib" \
    "$DX" "$W/windows" "$W/msvcrt" >/dev/null
  rm -rf "$CF/lua"; ln -s "$S/Orbitersdk/include/Lua" "$CF/lua"
fi

# ---- compile flags: build-core.sh's, with INLINEGRAPHICS ----
OPT=${OPT:--O1}
RES=$(echo /usr/lib/llvm-14/lib/clang/14.*)
SYS="-nostdinc -isystem $RES/include -isystem $STL/inc -isystem $STAND_IN -isystem $CF -isystem $DX -isystem $H/windows
 -isystem $H/msvcrt -isystem $W/windows -isystem $W/msvcrt"
NOMINMAX=-DNOMINMAX; [ "$RELEASE" = initial ] && NOMINMAX=
BASE="--target=$TRIPLE -fms-extensions -fms-compatibility -fms-compatibility-version=19.33 -fdelayed-template-parsing
 -fexceptions $OPT -DWINE_UNICODE_NATIVE -D_CRT_SECURE_NO_WARNINGS $NOMINMAX -DWIN32 -D_WINDOWS -D_MT -D_DLL -DNDEBUG
 -Wno-everything -fno-threadsafe-statics -include $STAND_IN/sal_extra.h"
CXXF="$BASE -std=c++17 -fcxx-exceptions $SYS -include $STAND_IN/ucrt_compat.h"
CF_C="$BASE -x c -std=c11 $SYS"
INC="-I$S/Src/Orbiter -I$S/Orbitersdk/include -I$O/gen -I$S/Extern/Htmlhelp/include -I$S/Extern/deps/zlib -I$S/Src/DlgCtrl
 -I$S/OVP -I$S/OVP/GDIClient"
case $RELEASE in
  2024) HOSTDEF="-DINLINEGRAPHICS -DDIRECTINPUT_VERSION=0x0800";;
  initial) INC="-I$S $INC"
        HOSTDEF="-DINLINEGRAPHICS -D_WINSOCKAPI_ -D_findfirst=_findfirst32 -D_findnext=_findnext32 -DXPCTRL
 -D_CRT_SECURE_NO_DEPRECATE -DDIRECTINPUT_VERSION=0x0700";;
esac
HOSTDEF="$HOSTDEF -include $STAND_IN/win_extra.h"
cat > "$O/flags.sh" <<EOF
RELEASE="$RELEASE"
ARCH="i686"
TRIPLE="$TRIPLE"
CXXF="$(echo $CXXF)"
CF_C="$(echo $CF_C)"
INC="$(echo $INC)"
IL="$IL"
WLIB="$LIBDIR"
STAND_IN="$STAND_IN"
EOF

# ---- generated headers ----
if [ "$RELEASE" = initial ]; then
  python3 "$CORE_RECIPE/scramble.py" "$S/Src/Orbiter/cryptstring.h.in" "$O/gen/cryptstring.h"
  python3 "$CORE_RECIPE/splashsum.py" "$S/Src/Orbiter/Bitmaps/Splash2016.jpg" "$O/gen/splash_cs.dat"
else
  sed -e "s/@DATE@/$(date '+%d %b %Y')/g" -e "s/@VERSION@/$(date +%y%m%d)/g" \
    "$S/Src/Orbiter/about.hpp.in" > "$O/gen/about.hpp.new"
  cmp -s "$O/gen/about.hpp.new" "$O/gen/about.hpp" 2>/dev/null && rm "$O/gen/about.hpp.new" || mv "$O/gen/about.hpp.new" "$O/gen/about.hpp"
fi

compile() {
  local kind=$1 src=$2 obj=$OBJ/$3.obj
  [ -f "$obj" ] && [ "$obj" -nt "$src" ] && return 0
  case $kind in
    cxx)   clang $CXXF $INC -include $STAND_IN/win_extra.h -c "$src" -o "$obj" ;;
    host)  clang $CXXF $INC $HOSTDEF -c "$src" -o "$obj" ;;
    hostc) clang $CF_C $INC -DINLINEGRAPHICS -c "$src" -o "$obj" ;;
    c)     clang $CF_C $INC -c "$src" -o "$obj" ;;
    stl)   clang $CXXF -include $STAND_IN/sdk_extra.h $([ "$3" = stl_vector_algorithms ] && echo -mavx2) -c "$src" -o "$obj" ;;
    crt)   clang --target=$TRIPLE -fms-extensions -fms-compatibility $OPT -c "$src" -o "$obj" ;;
  esac 2> "$OBJ/$3.log" || { echo "build-inline.sh: $src failed (log $OBJ/$3.log):" >&2; head -20 "$OBJ/$3.log" >&2; return 1; }
}
export -f compile; export CXXF CF_C INC HOSTDEF OBJ TRIPLE OPT STAND_IN

# ---- the job list ----
L=$B/jobs.txt; : > "$L"
job() { echo "$1 $2 $3" >> "$L"; }
job cxx "$CORE_RECIPE/crt/crt_common.cpp" crt_common
job crt "$CORE_RECIPE/crt/crt_exe.cpp" crt_exe
job crt "$CORE_RECIPE/crt/crt_dll.cpp" crt_dll
for f in filesystem syserror_import_lib vector_algorithms; do job stl "$STL/src/$f.cpp" "stl_$f"; done
for f in adler32 compress crc32 deflate gzclose gzlib gzread gzwrite infback inffast inflate inftrees trees uncompr zutil; do
  job c "$S/Extern/deps/zlib/$f.c" "z_$f"; done
job cxx "$S/Src/Orbitersdk/Orbitersdk.cpp" sdk_Orbitersdk
for f in DlgCtrl DlgCtrlPropertyList DlgCtrlSwitch; do job cxx "$S/Src/DlgCtrl/$f.cpp" "dc_$f"; done
# The inline executable's sources as the host's build lists them, without the landing display:
# at 2024 common_src and graphics_src of the CMake file, at initial the inline project's
# Release|Win32 entries; GDIClient.cpp in both.
case $RELEASE in
  initial) CORE=$(python3 "$HERE/sources-initial.py" "$S/Src/Orbiter/VS2015/Orbiter.vcxproj");;
  2024) CORE=$(sed -n -e '/^set(common_src/,/^)/p' -e '/^set(graphics_src/,/^)/p' "$S/Src/Orbiter/CMakeLists.txt" |
               grep -v GDICLIENT_DIR | grep -oE '[A-Za-z0-9_]+\.(cpp|c)' | grep -v -e '^MfdLanding' -e '^imgui_impl_win32');;
esac
for f in $CORE; do
  case $f in *.c) job hostc "$S/Src/Orbiter/$f" "o_${f%.*}";; *) job host "$S/Src/Orbiter/$f" "o_${f%.*}";; esac
done
job host "$S/OVP/GDIClient/GDIClient.cpp" o_GDIClient
log "compiling $(wc -l < "$L") sources with $JOBS jobs"
xargs -P "$JOBS" -L 1 bash -c 'compile "$0" "$1" "$2"' < "$L"

# ---- libraries ----
rm -f "$O"/*.lib
llvm-lib-14 /out:"$O/Orbitersdk.lib" "$OBJ"/sdk_*.obj
llvm-lib-14 /out:"$O/DlgCtrl.lib" "$OBJ"/dc_*.obj
llvm-lib-14 /out:"$O/zlib.lib" "$OBJ"/z_*.obj
llvm-mc-14 --triple=$TRIPLE -filetype=obj "$CORE_RECIPE/crt/tivt_i686.s" -o "$OBJ/tivt.obj"
llvm-lib-14 /out:"$O/crtstub.lib" "$OBJ/crt_common.obj" "$OBJ/tivt.obj" "$OBJ"/stl_*.obj
cp "$OBJ/crt_exe.obj" "$OBJ/crt_dll.obj" "$O/"

# ---- resources (the inline executable's banner and caption) ----
RC=$O/gen/rc; rm -rf "$RC"; mkdir -p "$RC/inc"
sed 's#\\\\#/#g' "$S/Src/Orbiter/Orbiter.rc" > "$RC/Orbiter.rc"
ln -s "$S/Src/Orbiter/Bitmaps" "$RC/Bitmaps"; ln -s "$S/Src/Orbiter/Bitmaps" "$RC/bitmaps"
ln -s "$S/Src/Orbiter/Orbiter.ico" "$RC/Orbiter.ico"
ln -s /usr/share/mingw-w64/include/windows.h "$RC/inc/Windows.h"; ln -s /usr/share/mingw-w64/include/commctrl.h "$RC/inc/CommCtrl.h"
if [ "$RELEASE" = initial ]; then
  ln -s "$S/Src/Orbiter/Disclaimer.txt" "$RC/Disclaimer.txt"
  sed 's#\\\\#/#g' "$S/Src/Orbiter/Orbiter.rc2" > "$RC/orbiter.rc2"
  printf '#include <windows.h>\n#ifndef IDC_STATIC\n#define IDC_STATIC (-1)\n#endif\n' > "$RC/inc/afxres.h"
fi
(cd "$RC" && llvm-windres-14 --target=$MINGW -I. -I"$RC/inc" -I"$S/Src/Orbiter" -I"$S/Orbitersdk/include" \
   -I/usr/share/mingw-w64/include -DRC_INVOKED -DINLINEGRAPHICS -O res Orbiter.rc -o "$OBJ/Orbiter.res" 2> "$OBJ/Orbiter.res.log")

# ---- link: the cores' libraries and Wine's ddraw ----
WINLIBS="kernel32 user32 gdi32 advapi32 comctl32 comdlg32 shell32 ole32 oleaut32 uuid uxtheme version winmm dinput8
 dxguid ddraw htmlhelp psapi imm32 dwmapi shlwapi windowscodecs"
[ "$RELEASE" = initial ] && WINLIBS="$WINLIBS dinput"
WL=""; for l in $WINLIBS; do [ -f "$LIBDIR/lib$l.a" ] && WL="$WL $LIBDIR/lib$l.a"; done
# Orbiter.map names the function at a relay trace's ret= address: which calls are GDIPad's
lld-link-14 /nologo /out:"$O/Orbiter.exe" /implib:"$O/Orbiter.lib" /subsystem:windows /entry:WinMainCRTStartup \
  /nodefaultlib /safeseh:no /manifest:embed /map:"$O/Orbiter.map" \
  /manifestdependency:"type='win32' name='Microsoft.Windows.Common-Controls' version='6.0.0.0' processorArchitecture='*' publicKeyToken='6595b64144ccf1df' language='*'" \
  /stack:4194304 "$OBJ/crt_exe.obj" "$OBJ/crt_common.obj" "$OBJ/tivt.obj" "$OBJ"/o_*.obj "$OBJ/Orbiter.res" \
  "$O/Orbitersdk.lib" "$O/DlgCtrl.lib" "$O/zlib.lib" "$OBJ"/stl_*.obj \
  "$IL/msvcp140.lib" "$IL/vcruntime140.lib" "$IL/ucrtbase.lib" "$IL/ntdllhelpers.lib" $WL \
  > "$O/link.log" 2>&1 || { grep -v LNK4217 "$O/link.log" | head -40 >&2; exit 1; }
if grep -v -e LNK4217 -e "locally defined symbol imported" "$O/link.log" | grep -q .; then
  grep -v -e LNK4217 -e "locally defined symbol imported" "$O/link.log" | head -20
fi
log "linked $O/Orbiter.exe"
