#!/bin/bash
# The host's Windows core (Orbiter.exe, its graphics-server build) compiled on
# Debian for Microsoft's C++ ABI: clang for *-pc-windows-msvc, Microsoft's
# open-source C++ library (headers and three sources), Wine's C runtime and
# Windows headers and import libraries (libwine-dev), our stand-ins for the
# runtime headers that are not free, our patches to the host's source.
#
#   build-core.sh [--inline EXTRA_ARCHIVE] RELEASE ARCH SOURCE_ARCHIVE STL_ARCHIVE SHARED_DIR BUILD_DIR
#     --inline  the host's orbiter.exe with its inline DirectX 7 graphics in
#              place of the graphics-server core (inline/build-inline.sh)
#     RELEASE  2024 (the host's 2024 release), initial (the repository's first
#              import, the 2016-era source, 32-bit only) or head (the
#              development head)
#     ARCH     i686 or x86_64
#     STL_ARCHIVE  "-": SHARED_DIR already holds the C++ library
#     SHARED_DIR  pieces every build shares (the C++ library, Wine's patched
#              headers, import libraries); BUILD_DIR this build's own folder
#
# Result in BUILD_DIR/out/: Orbiter.exe, Orbiter.lib (the import library
# plug-ins link against), Orbitersdk.lib, the start-up objects and flags.sh
# (the compile flags, for build-plugin.sh). An object is compiled again only
# when its source is newer; the caller decides when to start from empty.
set -euo pipefail
HERE=$(cd "$(dirname "$0")" && pwd)
INLINE=; EXTRA_TAR=-
[ "${1:-}" = --inline ] && { INLINE=yes; EXTRA_TAR=${2:?EXTRA_ARCHIVE}; shift 2; }
RELEASE=${1:?RELEASE}; ARCH=${2:?ARCH}
SRC_TAR=$(realpath "${3:?SOURCE_ARCHIVE}"); STL_TAR=${4:?STL_ARCHIVE}
[ "$STL_TAR" = - ] || STL_TAR=$(realpath "$STL_TAR")
SHARED=$(realpath -m "${5:?SHARED_DIR}"); B=$(realpath -m "${6:?BUILD_DIR}")
JOBS=${JOBS:-$(nproc)}
case $RELEASE in 2024|initial|head) ;; *) echo "RELEASE must be 2024, initial or head" >&2; exit 2;; esac
case $ARCH in
  i686)   TRIPLE=i686-pc-windows-msvc;   MACH=i386;        LIBDIR=/usr/lib/i386-linux-gnu/wine/i386-windows;     MINGW=i686-w64-mingw32;;
  x86_64) TRIPLE=x86_64-pc-windows-msvc; MACH=i386:x86-64; LIBDIR=/usr/lib/x86_64-linux-gnu/wine/x86_64-windows; MINGW=x86_64-w64-mingw32;;
  *) echo "ARCH must be i686 or x86_64" >&2; exit 2;;
esac
[ "$RELEASE/$ARCH" = initial/x86_64 ] && { echo "the first import is 32-bit source only" >&2; exit 2; }
# The inline executable: 32-bit as the host builds it, of the releases that ship one
if [ -n "$INLINE" ]; then
  case $RELEASE/$ARCH in 2024/i686|initial/i686) ;; *) echo "the inline executable: 2024 or initial, i686" >&2; exit 2;; esac
  GRAPHICS=-DINLINEGRAPHICS; LABEL="inline $RELEASE"
else
  GRAPHICS=-DNOGRAPHICS; LABEL="$RELEASE $ARCH"
fi
mkdir -p "$SHARED" "$B"
O=$B/out; OBJ=$B/obj; mkdir -p "$O/gen" "$OBJ"
log() { echo "host-windows-build [$LABEL] $*"; }
STAND_IN=$HERE/stand-in

# The archives carry no landing display: its include, its case in the mode
# factory and its scenario type go from the display framework, the same in
# every release (its table entry, key L, stays, so mode ids are the SDK's).
leave_out_landing_display() {
  local file=$1
  [ "$(grep -c -e '^#include "MfdLanding.h"' -e 'Instrument_Landing' -e '"Launch", 6' "$file")" = 3 ] ||
    { echo "host-windows-build: the landing display's three lines not found in $file" >&2; return 1; }
  sed -i -e 's|^#include "MfdLanding.h"|// the landing display is left out of this build|' \
         -e 's|^\(\s*\)case MFD_LANDING:.*|\1// case MFD_LANDING: left out; Create() finds no mode|' \
         -e 's|^\(\s*\)else if (!_strnicmp (pc, "Launch", 6)).*|\1// TYPE Launch (the landing display) left out|' "$file"
}

# ---- the host's source, unpacked and patched ----
S=$B/src
if [ ! -d "$S" ]; then
  rm -rf "$S.tmp"; mkdir "$S.tmp"; tar -xJf "$SRC_TAR" -C "$S.tmp"
  # initial's inline executable: its project file and the GDIClient sources that tag lacks
  [ "$EXTRA_TAR" = - ] || tar -xJf "$EXTRA_TAR" -C "$S.tmp" --exclude=SNAPSHOT --exclude=LICENSE
  # landing display out; constructs only Microsoft's compiler accepts made standard
  patch -d "$S.tmp" -s -p1 < "$HERE/patches/$RELEASE.diff"
  # the inline graphics' own (two template declarations clang needs; at initial
  # also GDIClient.h's forward declaration and the sky's world matrix)
  [ -n "$INLINE" ] && patch -d "$S.tmp" -s -p1 < "$HERE/inline/patches/$RELEASE.diff"
  leave_out_landing_display "$S.tmp/Src/Orbiter/Mfd.cpp"
  # as the host's own build does: its imconfig.h replaces ImGui's (GImGui exported)
  [ "$RELEASE" = head ] && cp "$S.tmp/Extern/imgui/imconfig.h" "$S.tmp/Extern/deps/imgui/imconfig.h"
  mv "$S.tmp" "$S"
fi

# ---- shared: Microsoft's C++ library, Wine's headers (five patched), import libraries ----
STL=$SHARED/msstl/stl
if [ ! -d "$SHARED/msstl" ]; then
  [ "$STL_TAR" != - ] || { echo "host-windows-build: $SHARED/msstl missing and no STL_ARCHIVE given" >&2; exit 1; }
  rm -rf "$SHARED/msstl.tmp"; mkdir "$SHARED/msstl.tmp"; tar -xJf "$STL_TAR" -C "$SHARED/msstl.tmp"
  mv "$SHARED/msstl.tmp" "$SHARED/msstl"
fi
W=/usr/include/wine/wine
H=$SHARED/winhdr
if [ ! -d "$H" ]; then
  rm -rf "$H.tmp"; mkdir -p "$H.tmp/msvcrt" "$H.tmp/windows"
  cp "$W"/msvcrt/{eh.h,stdlib.h,wchar.h} "$H.tmp/msvcrt/"; cp "$W"/windows/{windef.h,winnt.h} "$H.tmp/windows/"
  patch -d "$H.tmp" -s -p1 < "$HERE/patches/wine-headers.diff"
  mv "$H.tmp" "$H"
fi
# Wine's own DLLs' export tables, as import libraries (Wine's libucrtbase.a and
# the like are MinGW's and lack the C++ names)
IL=$SHARED/implib-$ARCH
if [ ! -f "$IL/done" ]; then
  MACH=$MACH WDLL=$LIBDIR bash "$HERE/import-libraries.sh" "$IL"; touch "$IL/done"
fi

# ---- the inline renderer: Wine's d3dtypes.h with the DirectX 7 SDK's D3DMATRIX
# (it builds matrices from sixteen values and indexes m[i][j]); ahead of the shared headers ----
DX_ROOTS=(); DX_SYS=
if [ -n "$INLINE" ]; then
  DX=$B/dxhdr; DX_ROOTS=("$DX"); DX_SYS="-isystem $DX"
  if [ ! -f "$DX/d3dtypes.h" ]; then
    rm -rf "$DX.tmp"; mkdir -p "$DX.tmp/windows"
    cp "$W/windows/d3dtypes.h" "$DX.tmp/windows/"
    patch -d "$DX.tmp" -s -p1 < "$HERE/inline/patches/wine-d3dtypes.diff"
    mv "$DX.tmp/windows" "$DX"; rmdir "$DX.tmp"
  fi
fi

# ---- include spellings as Windows writes them (<Windows.h>, "RigidBody.h") ----
CF=$B/casefix
if [ ! -d "$CF" ]; then
  case $RELEASE in
    head)    EXTRA_ROOTS=("$S/Extern/deps/imgui" "$S/Extern/deps/implot");;
    2024)    EXTRA_ROOTS=("$S/OVP/GDIClient");;
    initial) EXTRA_ROOTS=("$STL/src")
             [ -n "$INLINE" ] && EXTRA_ROOTS=("$S/OVP/GDIClient" "$STL/src");;
  esac
  python3 "$HERE/casefix.py" "$CF" "$STAND_IN" "$S/Src/Orbiter" "$S/Src/Orbitersdk" "$S/Src/DlgCtrl" \
    "$S/Orbitersdk/include" "$S/Extern/Htmlhelp/include" "${EXTRA_ROOTS[@]}" "$S/Extern/deps/zlib" \
    "${DX_ROOTS[@]}" "$W/windows" "$W/msvcrt" >/dev/null
  # OrbiterAPI.h includes <lua/lua.h>; the folder is spelled Lua
  rm -rf "$CF/lua"; ln -s "$S/Orbitersdk/include/Lua" "$CF/lua"
fi

# ---- compile flags ----
OPT=${OPT:--O1}
RES=$(echo /usr/lib/llvm-14/lib/clang/14.*)
SYS="-nostdinc -isystem $RES/include -isystem $STL/inc -isystem $STAND_IN -isystem $CF $DX_SYS -isystem $H/windows
 -isystem $H/msvcrt -isystem $W/windows -isystem $W/msvcrt"
# The 2016-era code uses windows.h's min and max.
NOMINMAX=-DNOMINMAX; [ "$RELEASE" = initial ] && NOMINMAX=
BASE="--target=$TRIPLE -fms-extensions -fms-compatibility -fms-compatibility-version=19.33 -fdelayed-template-parsing
 -fexceptions $OPT -DWINE_UNICODE_NATIVE -D_CRT_SECURE_NO_WARNINGS $NOMINMAX -DWIN32 -D_WINDOWS -D_MT -D_DLL -DNDEBUG
 -Wno-everything -fno-threadsafe-statics -include $STAND_IN/sal_extra.h"
CXXF="$BASE -std=c++17 -fcxx-exceptions $SYS -include $STAND_IN/ucrt_compat.h"
CF_C="$BASE -x c -std=c11 $SYS"
INC="-I$S/Src/Orbiter -I$S/Orbitersdk/include -I$O/gen -I$S/Extern/Htmlhelp/include -I$S/Extern/deps/zlib -I$S/Src/DlgCtrl"
# the host's GDIClient: the 2024 core's, and the inline executable's in both releases
[ "$RELEASE" = 2024 ] || [ -n "$INLINE" ] && INC="$INC -I$S/OVP -I$S/OVP/GDIClient"
case $RELEASE in
  head) INC="$INC -I$S/Extern/deps/imgui -I$S/Extern/deps/imgui/backends -I$S/Extern/deps/implot"
        HOSTDEF="$GRAPHICS -DDIRECTINPUT_VERSION=0x0800";;
  2024) HOSTDEF="$GRAPHICS -DDIRECTINPUT_VERSION=0x0800";;
  # The first import: its project's defines; DirectInput 7 (Wine refuses its
  # DirectInput 7 call under 0x0800); ucrtbase exports only the suffixed
  # _findfirst names, and Wine's headers make time_t 32-bit on i386.
  initial) INC="-I$S $INC"
        HOSTDEF="$GRAPHICS -D_WINSOCKAPI_ -D_findfirst=_findfirst32 -D_findnext=_findnext32 -DXPCTRL
 -D_CRT_SECURE_NO_DEPRECATE -DDIRECTINPUT_VERSION=0x0700";;
esac
HOSTDEF="$HOSTDEF -include $STAND_IN/win_extra.h"
# Written down for the plug-ins built against this core (build-plugin.sh).
cat > "$O/flags.sh" <<EOF
RELEASE="$RELEASE"
ARCH="$ARCH"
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
  # the project's own generator steps: the obfuscated strings and the splash checksum
  python3 "$HERE/scramble.py" "$S/Src/Orbiter/cryptstring.h.in" "$O/gen/cryptstring.h"
  python3 "$HERE/splashsum.py" "$S/Src/Orbiter/Bitmaps/Splash2016.jpg" "$O/gen/splash_cs.dat"
else
  # about.hpp: the build's date and version as YYMMDD (what oapiGetOrbiterVersion answers)
  sed -e "s/@DATE@/$(date '+%d %b %Y')/g" -e "s/@VERSION@/$(date +%y%m%d)/g" \
    "$S/Src/Orbiter/about.hpp.in" > "$O/gen/about.hpp.new"
  cmp -s "$O/gen/about.hpp.new" "$O/gen/about.hpp" 2>/dev/null && rm "$O/gen/about.hpp.new" || mv "$O/gen/about.hpp.new" "$O/gen/about.hpp"
fi

# compile one source: compile KIND SOURCE OBJECT_NAME
compile() {
  local kind=$1 src=$2 obj=$OBJ/$3.obj
  [ -f "$obj" ] && [ "$obj" -nt "$src" ] && return 0
  case $kind in
    cxx)   clang $CXXF $INC -include $STAND_IN/win_extra.h -c "$src" -o "$obj" ;;
    host)  clang $CXXF $INC $HOSTDEF -c "$src" -o "$obj" ;;
    hostc) clang $CF_C $INC $GRAPHICS -c "$src" -o "$obj" ;;
    c)     clang $CF_C $INC -c "$src" -o "$obj" ;;
    # vector_algorithms.cpp needs -mavx2 for clang 14 to declare its intrinsics;
    # its AVX2 paths are not taken (__isa_enabled is 1)
    stl)   clang $CXXF -include $STAND_IN/sdk_extra.h $([ "$3" = stl_vector_algorithms ] && echo -mavx2) -c "$src" -o "$obj" ;;
    crt)   clang --target=$TRIPLE -fms-extensions -fms-compatibility $OPT -c "$src" -o "$obj" ;;
  esac 2> "$OBJ/$3.log" || { echo "host-windows-build: $src failed (log $OBJ/$3.log):" >&2; head -20 "$OBJ/$3.log" >&2; return 1; }
}
export -f compile; export CXXF CF_C INC HOSTDEF GRAPHICS OBJ TRIPLE OPT STAND_IN

# ---- the job list ----
L=$B/jobs.txt; : > "$L"
job() { echo "$1 $2 $3" >> "$L"; }
# our start-up code, and the three library sources Microsoft ships as static code
job cxx "$HERE/crt/crt_common.cpp" crt_common
job crt "$HERE/crt/crt_exe.cpp" crt_exe
job crt "$HERE/crt/crt_dll.cpp" crt_dll
for f in filesystem syserror_import_lib vector_algorithms; do job stl "$STL/src/$f.cpp" "stl_$f"; done
for f in adler32 compress crc32 deflate gzclose gzlib gzread gzwrite infback inffast inflate inftrees trees uncompr zutil; do
  job c "$S/Extern/deps/zlib/$f.c" "z_$f"; done
# Orbitersdk.lib: the module entry point (with ImGui and ImPlot in the head)
job cxx "$S/Src/Orbitersdk/Orbitersdk.cpp" sdk_Orbitersdk
if [ "$RELEASE" = head ]; then
  for f in imgui imgui_demo imgui_draw imgui_tables imgui_widgets; do job cxx "$S/Extern/deps/imgui/$f.cpp" "sdk_$f"; done
  for f in implot implot_items implot_demo; do job cxx "$S/Extern/deps/implot/$f.cpp" "sdk_$f"; done
fi
for f in DlgCtrl DlgCtrlPropertyList DlgCtrlSwitch; do job cxx "$S/Src/DlgCtrl/$f.cpp" "dc_$f"; done
# The core's own sources, as its build lists them, without the landing display;
# the inline executable's: at 2024 also graphics_src of the CMake file, at
# initial the inline project's Release|Win32 entries
case $INLINE$RELEASE in
  initial) CORE=$(python3 "$HERE/corelist.py" "$S/Src/Orbiter/VS2015/Orbiter_server.vcxproj");;
  yesinitial) CORE=$(python3 "$HERE/inline/sources-initial.py" "$S/Src/Orbiter/VS2015/Orbiter.vcxproj");;
  *) CMAKE_LISTS=(-e '/^set(common_src/,/^)/p'); [ -n "$INLINE" ] && CMAKE_LISTS+=(-e '/^set(graphics_src/,/^)/p')
     CORE=$(sed -n "${CMAKE_LISTS[@]}" "$S/Src/Orbiter/CMakeLists.txt" | grep -v GDICLIENT_DIR |
            grep -oE '[A-Za-z0-9_]+\.(cpp|c)' | grep -v -e '^MfdLanding' -e '^imgui_impl_win32');;
esac
for f in $CORE; do
  case $f in *.c) job hostc "$S/Src/Orbiter/$f" "o_${f%.*}";; *) job host "$S/Src/Orbiter/$f" "o_${f%.*}";; esac
done
case $INLINE$RELEASE in
  head) job host "$S/Extern/deps/imgui/backends/imgui_impl_win32.cpp" o_imgui_impl_win32;;
  2024|yes*) job host "$S/OVP/GDIClient/GDIClient.cpp" o_GDIClient;;
esac
log "compiling $(wc -l < "$L") sources with $JOBS jobs"
xargs -P "$JOBS" -L 1 bash -c 'compile "$0" "$1" "$2"' < "$L"

# ---- libraries ----
rm -f "$O"/*.lib
llvm-lib-14 /out:"$O/Orbitersdk.lib" "$OBJ"/sdk_*.obj
llvm-lib-14 /out:"$O/DlgCtrl.lib" "$OBJ"/dc_*.obj
llvm-lib-14 /out:"$O/zlib.lib" "$OBJ"/z_*.obj
llvm-mc-14 --triple=$TRIPLE -filetype=obj "$HERE/crt/tivt_$ARCH.s" -o "$OBJ/tivt.obj"
llvm-lib-14 /out:"$O/crtstub.lib" "$OBJ/crt_common.obj" "$OBJ/tivt.obj" "$OBJ"/stl_*.obj
cp "$OBJ/crt_exe.obj" "$OBJ/crt_dll.obj" "$O/"

# ---- resources: backslash paths and mixed-case names made Linux's ----
RC=$O/gen/rc; rm -rf "$RC"; mkdir -p "$RC/inc"
sed 's#\\\\#/#g' "$S/Src/Orbiter/Orbiter.rc" > "$RC/Orbiter.rc"
ln -s "$S/Src/Orbiter/Bitmaps" "$RC/Bitmaps"; ln -s "$S/Src/Orbiter/Bitmaps" "$RC/bitmaps"
ln -s "$S/Src/Orbiter/Orbiter.ico" "$RC/Orbiter.ico"
ln -s /usr/share/mingw-w64/include/windows.h "$RC/inc/Windows.h"; ln -s /usr/share/mingw-w64/include/commctrl.h "$RC/inc/CommCtrl.h"
if [ "$RELEASE" = initial ]; then
  ln -s "$S/Src/Orbiter/Disclaimer.txt" "$RC/Disclaimer.txt"
  sed 's#\\\\#/#g' "$S/Src/Orbiter/Orbiter.rc2" > "$RC/orbiter.rc2"
  # its resource script includes MFC's afxres.h
  printf '#include <windows.h>\n#ifndef IDC_STATIC\n#define IDC_STATIC (-1)\n#endif\n' > "$RC/inc/afxres.h"
fi
(cd "$RC" && llvm-windres-14 --target=$MINGW -I. -I"$RC/inc" -I"$S/Src/Orbiter" -I"$S/Orbitersdk/include" \
   -I/usr/share/mingw-w64/include -DRC_INVOKED ${INLINE:+-DINLINEGRAPHICS} -O res Orbiter.rc -o "$OBJ/Orbiter.res" 2> "$OBJ/Orbiter.res.log")

# ---- link (the inline renderer with Wine's ddraw; its link map names the
# function at a relay trace's ret= address: which calls are GDIPad's) ----
WINLIBS="kernel32 user32 gdi32 advapi32 comctl32 comdlg32 shell32 ole32 oleaut32 uuid uxtheme version winmm dinput8
 dxguid ${INLINE:+ddraw} htmlhelp psapi imm32 dwmapi shlwapi windowscodecs"
[ "$RELEASE" = initial ] && WINLIBS="$WINLIBS dinput"
WL=""; for l in $WINLIBS; do [ -f "$LIBDIR/lib$l.a" ] && WL="$WL $LIBDIR/lib$l.a"; done
lld-link-14 /nologo /out:"$O/Orbiter.exe" /implib:"$O/Orbiter.lib" /subsystem:windows /entry:WinMainCRTStartup \
  /nodefaultlib /safeseh:no /manifest:embed ${INLINE:+/map:"$O/Orbiter.map"} \
  /manifestdependency:"type='win32' name='Microsoft.Windows.Common-Controls' version='6.0.0.0' processorArchitecture='*' publicKeyToken='6595b64144ccf1df' language='*'" \
  /stack:4194304 "$OBJ/crt_exe.obj" "$OBJ/crt_common.obj" "$OBJ/tivt.obj" "$OBJ"/o_*.obj "$OBJ/Orbiter.res" \
  "$O/Orbitersdk.lib" "$O/DlgCtrl.lib" "$O/zlib.lib" "$OBJ"/stl_*.obj \
  "$IL/msvcp140.lib" "$IL/vcruntime140.lib" "$IL/ucrtbase.lib" "$IL/ntdllhelpers.lib" $WL \
  > "$O/link.log" 2>&1 || { grep -v LNK4217 "$O/link.log" | head -40 >&2; exit 1; }
# LNK4217 ("locally defined symbol imported"): the host's own exported functions, harmless
if grep -v -e LNK4217 -e "locally defined symbol imported" "$O/link.log" | grep -q .; then
  grep -v -e LNK4217 -e "locally defined symbol imported" "$O/link.log" | head -20
fi
log "linked $O/Orbiter.exe"
