#!/bin/bash
# TarvikClient.dll for a core built by build-core.sh: the client's sources, and where the core's source has
# the host's own GDI client (OVP/GDIClient, the 2024 release) its GDIClient.cpp, compiled from that source
# into the client (the client derives from GDIClient and draws through its GDIPad).
#   build.sh CORE_OUT_DIR OUTPUT.dll
set -euo pipefail
HERE=$(cd "$(dirname "$0")" && pwd)
O=$(cd "${1:?CORE_OUT_DIR}" && pwd); DLL=${2:?OUTPUT.dll}
SOURCES=("$HERE"/*.cpp)
HOST_GDI=$O/../src/OVP/GDIClient/GDIClient.cpp
[ -f "$HOST_GDI" ] && SOURCES+=("$HOST_GDI")
# -I the client's folder: the sources include each other's headers by name
bash "$HERE/../build-plugin.sh" "$O" "$DLL" "${SOURCES[@]}" -- -I"$HERE"
