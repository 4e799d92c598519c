#!/usr/bin/env bash
# Kills `tolvar-cli run calc` with kill -9 at random moments of a run of generated employees
# (default 10,000) a number of times (default 20) and counts the trials that left step 3 with
# an untaxed check (a check of an employee who takes FICA, with pay and no Medicare). A sound
# calculation leaves either every check taxed with step 3, or the run as it was (step 1).
#   scripts/kill-calc.sh [TRIALS] [EMPLOYEES]      BUILD=folder to choose the build folder
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD:-$here/build}"
trials="${1:-20}"
employees="${2:-10000}"
cli="$build/cli/tolvar-cli"
[ -x "$cli" ] || { echo "no $cli: build first (scripts/build.sh)"; exit 2; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
"$cli" --data-folder "$work/base" init --demo --employees "$employees" >/dev/null
"$cli" --data-folder "$work/base" run start --period 2026-03-06 --check-date 2026-03-09 --week 1 --biweekly >/dev/null
# How long an uninterrupted calculation takes, to spread the kills over it.
cp -r "$work/base" "$work/timed"
t0=$(date +%s%N)
"$cli" --data-folder "$work/timed" run calc >/dev/null 2>&1
full_ms=$(( ($(date +%s%N) - t0) / 1000000 ))
echo "uninterrupted calculation: ${full_ms} ms"

untaxed_sql="SELECT count(*) FROM prChecks c JOIN Employee e ON e.EmployeeNumber = c.EmployeeNumber
  WHERE c.CheckGroup <> -1 AND trim(e.TaxableCode) IN ('1', '3', '4') AND c.FICAMed = 0
  AND c.GrossRegular + c.GrossOverTime + c.GrossVacation + c.GrossSick + c.GrossHoliday + c.GrossTaxable > 0"
bad=0 calculated=0 untouched=0
for i in $(seq 1 "$trials"); do
    rm -rf "$work/try"
    cp -r "$work/base" "$work/try"
    delay_ms=$(( RANDOM % (full_ms + 1) ))
    "$cli" --data-folder "$work/try" run calc >/dev/null 2>&1 &
    pid=$!
    sleep "$(printf '%d.%03d' $((delay_ms / 1000)) $((delay_ms % 1000)))"
    kill -9 "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    db="$work/try/tolvar.db"
    step=$(sqlite3 "$db" "SELECT CycleStep FROM Control")
    untaxed=$(sqlite3 "$db" "$untaxed_sql")
    checks=$(sqlite3 "$db" "SELECT count(*) FROM prChecks WHERE CheckGroup <> -1")
    if [ "$step" = 3 ] && [ "$untaxed" != 0 ]; then
        bad=$((bad + 1)); verdict="UNTAXED"
    elif [ "$step" = 3 ]; then
        calculated=$((calculated + 1)); verdict="calculated"
    elif [ "$checks" != 0 ]; then
        bad=$((bad + 1)); verdict="CHECKS LEFT WITHOUT STEP 3"
    else
        untouched=$((untouched + 1)); verdict="as before"
    fi
    printf 'trial %2d: killed after %5d ms: step %s, %s checks, %s untaxed: %s\n' \
        "$i" "$delay_ms" "$step" "$checks" "$untaxed" "$verdict"
done
echo "$trials trials: $bad left step 3 with an untaxed check (or checks without step 3); $calculated calculated whole; $untouched left as before"
[ "$bad" = 0 ]
