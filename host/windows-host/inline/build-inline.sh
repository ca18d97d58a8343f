#!/bin/bash
# The host's own orbiter.exe with its inline DirectX 7 graphics (INLINEGRAPHICS:
# the core plus its renderer, OrbiterGraphics on the host's GDIClient), the
# executable the 2016 release and the 2024 release ship as orbiter.exe, built
# by build-core.sh --inline: the cores' toolchain, stand-ins, start-up code and
# core patches, with the graphics sources, the patches in patches/ here, the
# DirectX 7 SDK's D3DMATRIX in Wine's d3dtypes.h, Wine's ddraw and a link map.
# 32-bit only, as the host builds it.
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
RELEASE=${1:?RELEASE}; SRC_TAR=${2:?SOURCE_ARCHIVE}; EXTRA_TAR=${3:?EXTRA_ARCHIVE}
SHARED=$(realpath "${4:?SHARED_DIR}"); B=${5:?BUILD_DIR}
case $RELEASE in 2024|initial) ;; *) echo "RELEASE must be 2024 or initial" >&2; exit 2;; esac
for piece in "$SHARED/msstl/stl" "$SHARED/winhdr" "$SHARED/implib-i686/done"; do
  [ -e "$piece" ] || { echo "build-inline.sh: $piece missing (build-core.sh makes it)" >&2; exit 1; }
done
exec bash "$HERE/../build-core.sh" --inline "$EXTRA_TAR" "$RELEASE" i686 "$SRC_TAR" - "$SHARED" "$B"
