#!/usr/bin/env bash
# Installs what is missing, checks the layers and the format, builds everything and runs every
# test on the payroll file; then starts a throwaway PostgreSQL server (scripts/pg-server.sh) and
# runs the engine's test executables, the tolvar-cli tests and the fault script a second time on
# it. A failure on either store fails the run; the server is stopped however the run ends.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
bash "$here/scripts/setup.sh"
bash "$here/scripts/check-layers.sh"
bash "$here/scripts/check-format.sh"
bash "$here/scripts/build.sh" "$here/build"
cd "$here/build"
failed=0
QT_QPA_PLATFORM=offscreen ctest --output-on-failure --timeout 600 || failed=1

# The second store. A build without the server side has nothing to run there.
if ! "$here/build/cli/tolvar-cli" --help 2>&1 | grep -q -- "--database"; then
    echo "skipped: the tests on a server database (this tolvar-cli has no --database)"
    exit $failed
fi
server=""
stop_server() {
    if [ -n "$server" ]; then
        bash "$here/scripts/pg-server.sh" stop "$server"
        server=""
    fi
}
trap stop_server EXIT
trap 'stop_server; exit 130' INT
trap 'stop_server; exit 143' TERM
started="$(bash "$here/scripts/pg-server.sh" start --fast)"
server="$(sed -n 1p <<<"$started")"
export TOLVAR_TEST_SERVER="$(sed -n 2p <<<"$started")"
echo "The tests again, on the server database $TOLVAR_TEST_SERVER"
QT_QPA_PLATFORM=offscreen ctest -L store --output-on-failure --timeout 600 || failed=1
exit $failed
