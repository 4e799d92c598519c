#!/usr/bin/env bash
# One payroll step at a time. Starts two tolvar-cli programs at once for each pair of steps that
# must not interleave (update and update, checks and checks, calculation and checks, deleting a
# pre-paid check and posting the pre-paid checks) and checks that every check is printed once
# and posted once, or that the second program was refused. Then kills the calculation, the
# check printing and the update at random moments and runs each again to its end: the checks
# are numbered once (the numbers stored are the numbers on the pages), posted once, and the run
# lock of the killed program is taken over.
#   scripts/run-lock-check.sh [TOLVAR_CLI]     (default: build/cli/tolvar-cli)
# A small database keeps it within seconds; ctest runs it.
set -euo pipefail
source "$(dirname "$0")/trial-kit.sh" "$@"
command -v sqlite3 >/dev/null || { echo "sqlite3 is needed" >&2; exit 1; }
q() { sqlite3 "$1/tolvar.db" "$2"; }
tl() { "$cli" --data-folder "$@"; }

# --- The small run every trial starts from ---------------------------------------------------
calculated="$work/calculated" # step 3
tl "$calculated" init --demo --employees 80 >/dev/null
tl "$calculated" run start --period 2026-03-06 --check-date 2026-03-09 --week 1 --biweekly >/dev/null 2>&1
tl "$calculated" run calc >/dev/null 2>&1
q "$calculated" "PRAGMA wal_checkpoint(TRUNCATE);" >/dev/null
printed="$work/printed" # step 5
mkdir -p "$printed" && cp "$calculated/tolvar.db" "$printed/"
tl "$printed" run checks --out "$work/printed.txt" >/dev/null 2>&1
q "$printed" "PRAGMA wal_checkpoint(TRUNCATE);" >/dev/null
checks=$(q "$calculated" "SELECT count(*) FROM prChecks WHERE CheckGroup <> -1")
net=$(q "$calculated" "SELECT total(Net) FROM prChecks WHERE CheckGroup <> -1")
[ "$(q "$printed" "SELECT CycleStep FROM Control")" = 5 ] || { echo "the base run could not be printed" >&2; exit 1; }
echo "a run of $checks checks"

copy() { rm -rf "$2" && mkdir -p "$2" && cp "$1/tolvar.db" "$2/"; }

# The check numbers printed in a text file of checks (line 19 of each page), sorted.
printed_numbers() { [ -s "$1" ] && awk -v RS='\f' '{ split($0, l, "\n"); print l[19] }' "$1" | sort; }
# The numbers stored for the run's computer checks, as printed, sorted.
stored_numbers() {
    q "$1" "SELECT printf('%06d', CheckNumber) FROM prChecks WHERE CheckGroup <> -1 AND CheckNumber IS NOT NULL" |
        sort
}

# numbered_as_printed NAME DIR FILE: every computer check has a number of its own, the numbers
# stored are the numbers on the pages of FILE, and each company's LastUsedCheck is its last.
numbered_as_printed() {
    local name="$1" dir="$2" file="$3"
    local numbered distinct behind
    numbered=$(q "$dir" "SELECT count(CheckNumber) FROM prChecks WHERE CheckGroup <> -1")
    distinct=$(q "$dir" "SELECT count(DISTINCT CompanyNumber || '-' || CheckNumber) FROM prChecks
                         WHERE CheckGroup <> -1")
    [ "$numbered" = "$checks" ] || fail "$name: $numbered of $checks checks numbered"
    [ "$distinct" = "$checks" ] || fail "$name: $distinct different numbers for $checks checks"
    [ "$(printed_numbers "$file")" = "$(stored_numbers "$dir")" ] ||
        fail "$name: the numbers stored are not the numbers printed in $(basename "$file")"
    behind=$(q "$dir" "SELECT count(*) FROM Company c WHERE c.LastUsedCheck <>
                        (SELECT max(CheckNumber) FROM prChecks p WHERE p.CompanyNumber = c.CompanyNumber
                         AND p.CheckGroup <> -1)")
    [ "$behind" = 0 ] || fail "$name: LastUsedCheck is not the last number printed"
}

# posted_once NAME DIR: every check of the printed run is in check history once, the to-date
# net grew by the run's net, no computer check is left and the run is at step 7.
history_before=$(q "$printed" "SELECT count(*) FROM CheckHistory")
todate_before=$(q "$printed" "SELECT total(ytdNet) FROM PayToDate")
posted_once() {
    local name="$1" dir="$2"
    local history left todate step
    history=$(q "$dir" "SELECT count(*) - $history_before FROM CheckHistory")
    left=$(q "$dir" "SELECT count(*) FROM prChecks WHERE CheckGroup <> -1")
    todate=$(q "$dir" "SELECT total(ytdNet) - $todate_before - $net FROM PayToDate")
    step=$(q "$dir" "SELECT CycleStep FROM Control")
    [ "$history" = "$checks" ] || fail "$name: $history history rows for $checks checks"
    [ "$left" = 0 ] || fail "$name: $left checks not posted"
    awk -v d="$todate" 'BEGIN { exit !(d < 0.5 && d > -0.5) }' || fail "$name: to-date net off by $todate"
    [ "$step" = 7 ] || fail "$name: step $step after the update"
}

lock_free() {
    [ "$(q "$2" "SELECT count(*) FROM RunLock")" = 0 ] || fail "$1: the run lock was left behind"
}

# together DIR ARGS_A -- ARGS_B: starts both programs at once (the second a few milliseconds
# later, varied); sets sa, sb (statuses) and ea, eb (messages).
together() {
    local dir="$1"
    shift
    local a=() b=()
    while [ "$1" != -- ]; do a+=("$1"); shift; done
    shift
    b=("$@")
    set +e
    tl "$dir" "${a[@]}" >"$work/oa" 2>"$work/ea" &
    local pa=$!
    sleep "0.0$((RANDOM % 4))"
    tl "$dir" "${b[@]}" >"$work/ob" 2>"$work/eb" &
    local pb=$!
    wait "$pa"
    sa=$?
    wait "$pb"
    sb=$?
    set -e
    ea=$(cat "$work/ea")
    eb=$(cat "$work/eb")
    trials=$((trials + 1))
}

# A refusal is status 2 with its reason; a failure (status 1) is never right here.
no_failure() {
    [ "$sa" != 1 ] || fail "$1: the first program failed: $ea"
    [ "$sb" != 1 ] || fail "$1: the second program failed: $eb"
}

# --- Two programs at once ------------------------------------------------------------------------
for i in 1 2 3; do
    # Checks and checks: one prints every check, the other is refused and prints nothing.
    d="$work/cc$i"
    copy "$calculated" "$d"
    together "$d" run checks --out "$d/a.txt" -- run checks --out "$d/b.txt"
    no_failure "checks+checks $i"
    if [ "$sa" = 0 ] && [ "$sb" = 2 ]; then
        numbered_as_printed "checks+checks $i" "$d" "$d/a.txt"
        [ ! -s "$d/b.txt" ] || fail "checks+checks $i: the refused program printed"
    elif [ "$sa" = 2 ] && [ "$sb" = 0 ]; then
        numbered_as_printed "checks+checks $i" "$d" "$d/b.txt"
        [ ! -s "$d/a.txt" ] || fail "checks+checks $i: the refused program printed"
    else
        fail "checks+checks $i: statuses $sa and $sb ($ea / $eb)"
    fi
    lock_free "checks+checks $i" "$d"

    # Calculation and checks: either the checks of the calculation that stands are printed and
    # numbered as printed, or the checks were refused and no check has a number.
    d="$work/kc$i"
    copy "$calculated" "$d"
    together "$d" --yes run calc -- run checks --out "$d/c.txt"
    no_failure "calc+checks $i"
    step=$(q "$d" "SELECT CycleStep FROM Control")
    if [ "$step" = 5 ]; then
        [ "$sb" = 0 ] || fail "calc+checks $i: step 5 but the checks said $sb ($eb)"
        numbered_as_printed "calc+checks $i" "$d" "$d/c.txt"
    elif [ "$step" = 3 ]; then
        [ "$sb" = 2 ] || fail "calc+checks $i: step 3 but the checks said $sb ($eb)"
        [ "$(q "$d" "SELECT count(CheckNumber) FROM prChecks WHERE CheckGroup <> -1")" = 0 ] ||
            fail "calc+checks $i: numbers stored for checks that were not printed"
        [ ! -s "$d/c.txt" ] || fail "calc+checks $i: the refused program printed"
    else
        fail "calc+checks $i: step $step"
    fi
    lock_free "calc+checks $i" "$d"

    # Update and update: every check posted once.
    d="$work/uu$i"
    copy "$printed" "$d"
    together "$d" --yes run update -- --yes run update
    no_failure "update+update $i"
    [ "$sa" = 0 ] || [ "$sb" = 0 ] || fail "update+update $i: neither posted ($ea / $eb)"
    posted_once "update+update $i" "$d"
    lock_free "update+update $i" "$d"

    # Deleting a pre-paid check while the pre-paid checks are posted: it is posted, or it is
    # deleted, never both and never neither.
    d="$work/pp$i"
    copy "$printed" "$d"
    printf 'EmployeeID,CompanyNumber,CheckNumber,CheckDate,GrossRegular,Net\n101,1,900001,2026-03-02,100,100\n' \
        >"$work/prepaid.csv"
    tl "$d" prepaid add "$work/prepaid.csv" >/dev/null 2>&1 || fail "prepaid add $i"
    employee=$(q "$d" "SELECT EmployeeNumber FROM Employee WHERE trim(EmployeeID) = '101'")
    together "$d" prepaid delete --employee "$employee" --check 900001 -- --yes run update --prepaid
    no_failure "prepaid delete+posting $i"
    posted=$(q "$d" "SELECT count(*) FROM CheckHistory WHERE CheckNumber = 900001")
    deleted=$([ "$sa" = 0 ] && echo 1 || echo 0)
    [ $((posted + deleted)) = 1 ] || fail "prepaid delete+posting $i: posted $posted times, deleted $deleted ($ea)"
    [ "$(q "$d" "SELECT count(*) FROM prChecks WHERE CheckGroup = -1")" = 0 ] ||
        fail "prepaid delete+posting $i: the pre-paid check is still there"
    lock_free "prepaid delete+posting $i" "$d"
done

# --- Steps killed at random moments and run again to their end --------------------------------
# undisturbed DIR ARGS: how long the step takes when left alone, in seconds.
undisturbed() {
    local from="$1"
    shift
    copy "$from" "$work/timing"
    local t0
    t0=$(date +%s.%N)
    tl "$work/timing" "$@" >/dev/null 2>&1 || true
    awk -v a="$t0" -v b="$(date +%s.%N)" 'BEGIN { printf "%.3f", b - a }'
}

# killed FROM DIR ARGS: copies FROM to DIR, starts the step, kills it at a random moment of its
# usual time, then runs the step again (with --yes) to its end.
killed() {
    local from="$1" dir="$2" full="$3"
    shift 3
    copy "$from" "$dir"
    local delay pid
    delay=$(awk -v f="$full" -v r="$RANDOM" 'BEGIN { printf "%.3f", f * r / 32767 }')
    # The program itself in the background (not a function, whose shell would be killed instead).
    "$cli" --data-folder "$dir" --yes "$@" >/dev/null 2>&1 &
    pid=$!
    sleep "$delay"
    kill -9 "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    trials=$((trials + 1))
    [ -z "$after_kill" ] || eval "$after_kill"
    set +e
    tl "$dir" --yes "$@" >"$work/out" 2>"$work/err"
    local status=$?
    set -e
    # An update that had finished before the kill is refused again by the cycle, rightly.
    [ "$status" = 0 ] || grep -q "have already been updated" "$work/err" ||
        fail "$(basename "$dir") killed after ${delay}s: the step run again ended with $status: $(cat "$work/err")"
}

# stored_within NAME DIR FILE: every number the killed printing stored is on a page of FILE
# (the pages it wrote before the kill).
stored_within() {
    local missing
    missing=$(comm -23 <(stored_numbers "$2") <(printed_numbers "$3" || true) | wc -l)
    [ "$missing" = 0 ] || fail "$1: $missing numbers stored for pages never written"
}
after_kill=""

full_calc=$(undisturbed "$calculated" --yes run calc)
full_checks=$(undisturbed "$calculated" run checks --out "$work/timing.txt")
full_update=$(undisturbed "$printed" --yes run update)
printf 'undisturbed: calculation %.2f s, checks %.2f s, update %.2f s\n' "$full_calc" "$full_checks" "$full_update"
for i in 1 2 3 4 5; do
    d="$work/kill-calc$i"
    killed "$calculated" "$d" "$full_calc" run calc
    [ "$(q "$d" "SELECT CycleStep FROM Control")" = 3 ] || fail "kill-calc$i: not at step 3"
    [ "$(q "$d" "SELECT count(*) FROM prChecks WHERE CheckGroup <> -1")" = "$checks" ] ||
        fail "kill-calc$i: the checks are not all there"
    [ "$(q "$d" "SELECT total(Net) FROM prChecks WHERE CheckGroup <> -1")" = "$net" ] || fail "kill-calc$i: net differs"
    lock_free "kill-calc$i" "$d"

    d="$work/kill-checks$i"
    after_kill="stored_within kill-checks$i $d $d/checks.txt"
    killed "$calculated" "$d" "$full_checks" run checks --out "$d/checks.txt"
    after_kill=""
    numbered_as_printed "kill-checks$i" "$d" "$d/checks.txt"
    lock_free "kill-checks$i" "$d"

    d="$work/kill-update$i"
    killed "$printed" "$d" "$full_update" run update
    posted_once "kill-update$i" "$d"
    lock_free "kill-update$i" "$d"
done

echo "$trials trials, $failures failures"
[ "$failures" = 0 ]
