#!/usr/bin/env bash
# Installs what building and testing Tolvar needs on Debian 12, when it is missing.
set -euo pipefail
packages=(cmake g++ make qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite libgtest-dev libgmock-dev
          xvfb xauth fonts-dejavu-core clang-format ccache poppler-utils libsqlite3-dev bc sqlite3
          help2man desktop-file-utils appstream dpkg-dev file libpq-dev libqt6sql6-psql postgresql)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y "${missing[@]}"
fi
