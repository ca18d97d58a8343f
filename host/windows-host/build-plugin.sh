#!/bin/bash
# A plug-in DLL for the host's Windows core, built by build-core.sh: compiled
# with the core's own flags and linked against its Orbiter.lib, Orbitersdk.lib
# and start-up code. Objects, libraries and compiled resources (.obj, .lib,
# .res) among the sources go to the link as they are; the sources compile in
# parallel (JOBS, default all cores).
#   build-plugin.sh CORE_OUT_DIR OUTPUT.dll SOURCE.cpp... [-- extra clang flags]
set -euo pipefail
O=$(cd "${1:?CORE_OUT_DIR}" && pwd); DLL=$(realpath -m "${2:?OUTPUT.dll}"); shift 2
SOURCES=(); EXTRA=()
while [ $# -gt 0 ]; do if [ "$1" = -- ]; then shift; EXTRA=("$@"); break; fi; SOURCES+=("$1"); shift; done
. "$O/flags.sh"
T=$(mktemp -d); trap 'rm -rf "$T"' EXIT
OBJECTS=(); COMPILE=()
for s in "${SOURCES[@]}"; do
  case $s in
    *.obj|*.lib|*.res) OBJECTS+=("$s") ;;
    *) OBJECTS+=("$T/$(basename "${s%.*}").obj"); COMPILE+=("$s") ;;
  esac
done
compile_one() { clang $CXXF $INC -include "$STAND_IN/win_extra.h" "${EXTRA[@]}" -c "$1" -o "$T/$(basename "${1%.*}").obj"; }
running=0
for s in "${COMPILE[@]}"; do
  compile_one "$s" &
  running=$((running + 1))
  if [ "$running" -ge "${JOBS:-$(nproc)}" ]; then wait -n; running=$((running - 1)); fi
done
while [ "$running" -gt 0 ]; do wait -n; running=$((running - 1)); done
for o in "${OBJECTS[@]}"; do [ -f "$o" ] || { echo "build-plugin.sh: $o not made" >&2; exit 1; }; done
LIBS=(); for l in kernel32 user32 gdi32 advapi32 shell32 imm32 ole32 oleaut32 uuid comctl32 comdlg32 winmm version; do
  LIBS+=("$WLIB/lib$l.a"); done
lld-link-14 /nologo /dll /out:"$DLL" /implib:"${DLL%.*}.lib" /entry:_DllMainCRTStartup /nodefaultlib /safeseh:no \
  "$O/crt_dll.obj" "${OBJECTS[@]}" "$O/crtstub.lib" "$O/Orbitersdk.lib" "$O/Orbiter.lib" \
  "$IL/msvcp140.lib" "$IL/vcruntime140.lib" "$IL/ucrtbase.lib" "$IL/ntdllhelpers.lib" "${LIBS[@]}" 2>&1 |
  { grep -v -e LNK4217 -e "locally defined symbol imported" || true; }
[ -f "$DLL" ]
