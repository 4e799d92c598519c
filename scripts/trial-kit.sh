# The set-up that the trial scripts (fault-check.sh, run-lock-check.sh) share, sourced with the
# script's arguments: the tolvar-cli to try (first argument, default build/cli/tolvar-cli), a
# throwaway folder with its own settings store removed on exit, and the failure count.
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cli="${1:-$here/build/cli/tolvar-cli}"
[ -x "$cli" ] || { echo "no tolvar-cli at $cli" >&2; exit 1; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data"

failures=0
trials=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}
