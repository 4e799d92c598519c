#!/usr/bin/env bash
# Installs what is missing, builds Tolvar and starts it on the data folder's payroll
# database, creating the demo database first when there is none.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
bash "$here/scripts/setup.sh"
bash "$here/scripts/build.sh" "$here/build"
cli="$here/build/cli/tolvar-cli"
if ! "$cli" status >/dev/null 2>&1; then
  "$cli" init --demo || "$cli" init
fi
"$cli" status
