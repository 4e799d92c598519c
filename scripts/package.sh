#!/usr/bin/env bash
# Builds Tolvar's Debian package with CPack: scripts/package.sh [BUILD_DIR [OUT_DIR]]
# (default build and build/package). Builds first unless --no-build comes first; prints the
# package's path on its last line.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build_first=1
if [ "${1:-}" = "--no-build" ]; then
  build_first=0
  shift
fi
build="${1:-$here/build}"
out="${2:-$build/package}"
if [ "$build_first" = 1 ]; then
  bash "$here/scripts/setup.sh"
  bash "$here/scripts/build.sh" "$build" >&2
fi
[ -f "$build/CPackConfig.cmake" ] || { echo "No CPack configuration in $build: build Tolvar first." >&2; exit 1; }
mkdir -p "$out"
rm -f "$out"/tolvar_*.deb
# CPack's own work folder goes under the output folder, so that packaging never writes into the
# build folder while tests run from it.
(cd "$out" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$out" >&2)
deb=$(ls "$out"/tolvar_*.deb)
echo "$deb"
