#!/usr/bin/env bash
# Installs what is missing, builds Tolvar and starts the windowed program on the data folder's
# payroll database, creating the demo database first when there is none.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
bash "$here/scripts/setup.sh"
bash "$here/scripts/build.sh" "$here/build"
cli="$here/build/cli/tolvar-cli"
program="$here/build/tolvar"
if ! "$cli" status >/dev/null 2>&1; then
  # No usable database: make the demo one. A file that exists but does not open is left
  # alone; Tolvar then says why it cannot open it.
  "$cli" init --demo || true
fi
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "Tolvar is built, but there is no display to show its window on (DISPLAY is not set)."
  echo "Start it from a desktop session, or under a virtual display:"
  echo "    xvfb-run -a $program [user name]"
  echo "or run this script the same way: xvfb-run -a bash scripts/run.sh"
  exit 1
fi
exec "$program" "$@"
