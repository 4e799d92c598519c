#!/usr/bin/env bash
# Installs what is missing, checks the layers and the format, builds everything and runs every test.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
bash "$here/scripts/setup.sh"
bash "$here/scripts/check-layers.sh"
bash "$here/scripts/check-format.sh"
bash "$here/scripts/build.sh" "$here/build"
cd "$here/build"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure --timeout 600
