#!/usr/bin/env bash
# Runs the same payrolls on a payroll file and on a throwaway PostgreSQL server and compares all
# they put out: the whole cycle (start, calculation, checks, update) of a March and an April run,
# pre-paid checks posted on their own, every report as text and every table exported after each
# step (scripts/golden-output.sh), for the demo database and a generated employer. Prints each
# file that differs and how; exits 1 on any difference.
#   scripts/compare-stores.sh [CLI] [EMPLOYEES]   (default build/cli/tolvar-cli, 10000 employees)
#   KEEP=folder   keeps both outputs there (file/ and server/) instead of throwing them away
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
cli="$(realpath "${1:-$here/build/cli/tolvar-cli}")"
employees="${2:-10000}"
work="${KEEP:-$(mktemp -d)}"
mkdir -p "$work"
server=""
finish() {
    [ -z "$server" ] || bash "$here/scripts/pg-server.sh" stop "$server"
    [ -n "${KEEP:-}" ] || rm -rf "$work"
}
trap finish EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
started="$(bash "$here/scripts/pg-server.sh" start --fast)"
server="$(sed -n 1p <<<"$started")"
uri="$(sed -n 2p <<<"$started")"

SECONDS=0
bash "$here/scripts/golden-output.sh" --prepaid "$cli" "$work/file" "$employees" >/dev/null
echo "on the file: ${SECONDS} s"
SECONDS=0
bash "$here/scripts/golden-output.sh" --server "$uri" --prepaid "$cli" "$work/server" "$employees" >/dev/null
echo "on the server: ${SECONDS} s"

# Where a message names the database, the two name their own.
find "$work/file" "$work/server" -type f \( -name '*.out' -o -name '*.err' \) -print0 |
    xargs -0 sed -i -E -e "s|$server|SERVER|g" -e 's|WORK/[a-z]+/tolvar\.db|DATABASE|g'

files=$(find "$work/file" -type f | wc -l)
if diff -rq "$work/file" "$work/server" >"$work/differs"; then
    echo "The file and the server give the same output: $files files, the demo and $employees employees."
    exit 0
fi
echo "The file and the server differ in $(wc -l <"$work/differs") of $files files:"
while read -r line; do
    echo "  $line"
    if [[ $line =~ ^Files\ (.*)\ and\ (.*)\ differ$ ]]; then
        diff "${BASH_REMATCH[1]}" "${BASH_REMATCH[2]}" | head -n 12 | sed 's/^/      /'
    fi
done <"$work/differs"
exit 1
