#!/bin/bash
# The host's own craft for a Windows core built by build-core.sh: the
# DeltaGlider, the ShuttleA and the ShuttleA's payload, each a module DLL
# linked against the core's Orbiter.lib, Orbitersdk.lib and DlgCtrl.lib, as
# the release's own build links them.
#
#   build-craft.sh CORE_OUT_DIR VESSELS_ARCHIVE LINUX_PORT_ARCHIVE BUILD_DIR
#     VESSELS_ARCHIVE     the release's Src/Vessel (orbiter-2024-vessels.tar.xz)
#     LINUX_PORT_ARCHIVE  the Linux port's source (orbiter-linux-src.tar.xz): the
#                         host's mesh tool meshc and Lua 5.1, which the vessels'
#                         archive does not hold
#
# What their build takes from elsewhere: the scenario editor's header (not in
# the archives: stand-in/ScnEditorAPI.h); Lua 5.1, which their script
# interfaces (DGLua.cpp, ShuttleALua.cpp) link, compiled here as a static
# library for the core's target; the DeltaGlider's four mesh headers, written
# by meshc (built for Linux) from its meshes; their resource scripts, compiled
# with llvm-windres. The DeltaGlider's atmospheric autopilot would ask the core
# for a script interpreter, which needs the script module LuaInline (not in the
# archives): patches/craft-RELEASE.diff gives it none.
#
# Result in BUILD_DIR/out/: Modules/DeltaGlider.dll, ShuttleA.dll,
# ShuttleA_PL.dll, and Config/Vessels, Meshes, Textures as the release
# installs them.
set -euo pipefail
HERE=$(cd "$(dirname "$0")" && pwd)
CORE=$(cd "${1:?CORE_OUT_DIR}" && pwd)
VESSELS_TAR=$(realpath "${2:?VESSELS_ARCHIVE}"); LINUX_TAR=$(realpath "${3:?LINUX_PORT_ARCHIVE}")
B=$(realpath -m "${4:?BUILD_DIR}")
. "$CORE/flags.sh"
case $ARCH in i686) MINGW=i686-w64-mingw32;; x86_64) MINGW=x86_64-w64-mingw32;; esac
log() { echo "host-windows-build [craft $RELEASE $ARCH] $*"; }
rm -rf "$B"; mkdir -p "$B/gen" "$B/obj" "$B/out/Modules"

# ---- the sources: the craft, patched; meshc and Lua from the Linux port ----
S=$B/src; mkdir -p "$S"
tar -xJf "$VESSELS_TAR" -C "$S"
patch -d "$S" -s -p1 < "$HERE/patches/craft-$RELEASE.diff"
L=$B/linux; mkdir -p "$L"
tar -xJf "$LINUX_TAR" -C "$L" --strip-components=1 --wildcards '*/Utils/meshc/*' '*/Src/Orbiter/D3dmath.h' \
  '*/Src/Orbiter/Vecmat.h' '*/Extern/lua-5.1.5/src/*'
V=$S/Src/Vessel

# include spellings as Windows writes them ("orbitersdk.h")
python3 "$HERE/casefix.py" "$B/casefix" "$V/DeltaGlider" "$V/ShuttleA" "$V/Common" "$CORE/../src/Orbitersdk/include" \
  "$STAND_IN" >/dev/null
rm -rf "$B/casefix/lua"; ln -s "$CORE/../src/Orbitersdk/include/Lua" "$B/casefix/lua"  # <lua/lua.h>: the folder is Lua

# ---- meshc, for this machine; the craft's mesh headers ----
g++ -O1 -w -I"$L/Src/Orbiter" -o "$B/meshc" "$L/Utils/meshc/meshc.cpp" "$L/Utils/meshc/Mesh.cpp"
# (as their CMake files run it: mesh, the names' suffix, header)
mesh_header() {
  mkdir -p "$B/gen/$1"
  (cd "$B/gen/$1" && "$B/meshc" /I "$V/$2" /P "$3" /O "$4" > "$4.log")
  grep -q '^#define NGRP' "$B/gen/$1/$4" || { echo "meshc wrote no mesh groups to $1/$4" >&2; exit 1; }
}
mesh_header dg DeltaGlider/Meshes/deltaglider.msh - meshres.h
mesh_header dg DeltaGlider/Meshes/deltaglider_vc.msh _VC meshres_vc.h
mesh_header dg DeltaGlider/Meshes/dg_2dpanel0.msh _P0 meshres_p0.h
mesh_header dg DeltaGlider/Meshes/dg_2dpanel1.msh _P1 meshres_p1.h
mesh_header shuttlea ShuttleA/Meshes/ShuttleA.msh - meshres.h

# ---- Lua 5.1 as a static library for the core's target ----
LUA_SOURCES="lapi lauxlib lbaselib lcode ldblib ldebug ldo ldump lfunc lgc linit liolib llex lmathlib lmem loadlib
 lobject lopcodes loslib lparser lstate lstring lstrlib ltable ltablib ltm lundump lvm lzio"
PIDS=()
for f in $LUA_SOURCES; do
  clang $CF_C -c "$L/Extern/lua-5.1.5/src/$f.c" -o "$B/obj/lua_$f.obj" & PIDS+=($!)
done
for pid in "${PIDS[@]}"; do wait "$pid"; done
llvm-lib-14 /out:"$B/obj/lua.lib" "$B/obj"/lua_*.obj

# ---- resources: backslash paths made Linux's; MFC's afxres.h, which one includes ----
RCINC=$B/rcinc; mkdir -p "$RCINC"
printf '#include <windows.h>\n#ifndef IDC_STATIC\n#define IDC_STATIC (-1)\n#endif\n' > "$RCINC/afxres.h"
resources() {
  local dir=$1 script=$2
  sed 's#\\\\#/#g' "$dir/$script.rc" > "$dir/$script.linux.rc"
  (cd "$dir" && llvm-windres-14 --target=$MINGW -I. -I"$RCINC" -I/usr/share/mingw-w64/include -DRC_INVOKED \
     -O res "$script.linux.rc" -o "$B/obj/$script.res")
}
resources "$V/DeltaGlider" DeltaGlider
resources "$V/ShuttleA" ShuttleA

# ---- the modules ----
PLUGIN=$HERE/build-plugin.sh
COMMON="$CORE/DlgCtrl.lib -- -I$V/Common -I$B/casefix"
DG_SOURCES=$(sed -n '/^add_library(DeltaGlider/,/^)/p' "$V/DeltaGlider/CMakeLists.txt" | grep -oE '^\s+[A-Za-z]+\.cpp' |
             sed "s#^\s*#$V/DeltaGlider/#")
SA_SOURCES=$(sed -n '/^add_library(ShuttleA /,/^)/p' "$V/ShuttleA/CMakeLists.txt" | grep -oE '^\s+[A-Za-z]+\.cpp' |
             sed "s#^\s*#$V/ShuttleA/#")
bash "$PLUGIN" "$CORE" "$B/out/Modules/DeltaGlider.dll" $DG_SOURCES "$V/Common/Instrument.cpp" \
  "$B/obj/DeltaGlider.res" "$B/obj/lua.lib" $COMMON -I"$B/gen/dg"
bash "$PLUGIN" "$CORE" "$B/out/Modules/ShuttleA.dll" $SA_SOURCES "$V/Common/Instrument.cpp" \
  "$B/obj/ShuttleA.res" "$B/obj/lua.lib" $COMMON -I"$B/gen/shuttlea"
bash "$PLUGIN" "$CORE" "$B/out/Modules/ShuttleA_PL.dll" "$V/ShuttleA/ShuttleA_PL/ShuttleA_pl.cpp" -- -I"$B/casefix"
rm -f "$B/out/Modules"/*.lib
log "built $(cd "$B/out/Modules" && echo *.dll)"

# ---- what the release installs beside them ----
O=$B/out
mkdir -p "$O/Config/Vessels" "$O/Meshes/DG" "$O/Meshes/ShuttleA" "$O/Textures/DG" "$O/Textures2/DG" \
  "$O/Textures/ShuttleA" "$O/Script/DG" "$O/Script/ShuttleA"
cp -r "$V/DeltaGlider/Config/." "$V/ShuttleA/Config/." "$V/ShuttleA/ShuttleA_PL/Config/." "$O/Config/Vessels/"
cp -r "$V/DeltaGlider/Meshes/." "$O/Meshes/DG/"
cp -r "$V/ShuttleA/Meshes/." "$V/ShuttleA/ShuttleA_PL/Meshes/." "$O/Meshes/ShuttleA/"
cp -r "$V/DeltaGlider/Textures/." "$O/Textures/DG/"
cp -r "$V/DeltaGlider/Textures2/." "$O/Textures2/DG/"
cp -r "$V/ShuttleA/Textures/." "$V/ShuttleA/ShuttleA_PL/Textures/." "$O/Textures/ShuttleA/"
cp -r "$V/DeltaGlider/Script/." "$O/Script/DG/"
cp -r "$V/ShuttleA/Script/." "$O/Script/ShuttleA/"
log "installed in $O"
