#!/usr/bin/env bash
# Kills `tolvar-cli run update` with SIGKILL at random moments of a generated payroll run
# (10,000 employees by default), twenty times. After each kill the update is run again to its
# end, and the run must be posted exactly once: as many new check-history rows as checks, the
# history's net and gross equal to the checks', the year-to-date net and gross grown by the
# same amounts, and no computer check left in prChecks.
#   scripts/kill-update.sh [EMPLOYEES [TRIALS]]        BUILD=folder to choose the build folder
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD:-$here/build-release}"
employees="${1:-10000}"
trials="${2:-20}"
cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target tolvar-cli -j2 >/dev/null
cli="$build/cli/tolvar-cli"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

base="$work/base"
"$cli" --data-folder "$base" init --demo --employees "$employees" >/dev/null
"$cli" --data-folder "$base" run start --period 2026-03-06 --check-date 2026-03-09 --week 1 --biweekly \
    >/dev/null 2>&1
"$cli" --data-folder "$base" run calc >/dev/null 2>&1
"$cli" --data-folder "$base" run checks --out "$work/checks.txt" >/dev/null 2>&1
sqlite3 "$base/tolvar.db" "PRAGMA wal_checkpoint(TRUNCATE);" >/dev/null

q() { sqlite3 "$1/tolvar.db" "$2"; }
checks=$(q "$base" "SELECT count(*) FROM prChecks WHERE CheckGroup <> -1")
check_sums=$(q "$base" "SELECT printf('%.0f|%.0f', total(Net), total(GrossRegular)) FROM prChecks
                         WHERE CheckGroup <> -1")
history_before=$(q "$base" "SELECT count(*) FROM CheckHistory")
history_last=$(q "$base" "SELECT coalesce(max(rowid), 0) FROM CheckHistory")
todate_before=$(q "$base" "SELECT printf('%.0f|%.0f', total(ytdNet), total(ytdGrossRegular)) FROM PayToDate")
expected_todate=$(echo "$todate_before|$check_sums" |
    awk -F'|' '{ printf "%.0f|%.0f", $1 + $3, $2 + $4 }')

# How long an update takes undisturbed, to spread the kills over it.
cp "$base/tolvar.db" "$work/timing.db"
mkdir -p "$work/timing" && mv "$work/timing.db" "$work/timing/tolvar.db"
t0=$(date +%s.%N)
"$cli" --data-folder "$work/timing" --yes run update >/dev/null 2>&1
full=$(echo "$(date +%s.%N) - $t0" | bc -l)
printf 'employees %s, checks %s, an undisturbed update takes %.2f s\n' "$employees" "$checks" "$full"

good=0
for i in $(seq 1 "$trials"); do
    trial="$work/trial"
    rm -rf "$trial" && mkdir -p "$trial" && cp "$base/tolvar.db" "$trial/tolvar.db"
    delay=$(awk -v f="$full" -v r="$RANDOM" 'BEGIN { printf "%.3f", f * r / 32767 }')
    "$cli" --data-folder "$trial" --yes run update >/dev/null 2>&1 &
    pid=$!
    sleep "$delay"
    kill -9 "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    posted_at_kill=$(q "$trial" "SELECT count(*) - $history_before FROM CheckHistory")
    "$cli" --data-folder "$trial" --yes run update >/dev/null 2>&1 || true
    history=$(q "$trial" "SELECT count(*) - $history_before FROM CheckHistory")
    history_sums=$(q "$trial" "SELECT printf('%.0f|%.0f', total(Net), total(GrossRegular)) FROM CheckHistory
                               WHERE rowid > $history_last")
    todate=$(q "$trial" "SELECT printf('%.0f|%.0f', total(ytdNet), total(ytdGrossRegular)) FROM PayToDate")
    left=$(q "$trial" "SELECT count(*) FROM prChecks WHERE CheckGroup <> -1")
    step=$(q "$trial" "SELECT CycleStep FROM Control")
    if [ "$history" = "$checks" ] && [ "$history_sums" = "$check_sums" ] && [ "$todate" = "$expected_todate" ] &&
        [ "$left" = 0 ] && [ "$step" = 7 ]; then
        verdict=ok
        good=$((good + 1))
    else
        verdict="WRONG (history $history of $checks, sums $history_sums vs $check_sums, to date $todate vs $expected_todate, left $left, step $step)"
    fi
    printf 'trial %2d: killed after %ss with %s checks posted: %s\n' "$i" "$delay" "$posted_at_kill" "$verdict"
done
echo "$good of $trials killed updates posted every check exactly once"
[ "$good" = "$trials" ]
