#!/usr/bin/env bash
# Times starting a payroll run and calculating it for generated demo employers (default 1,000,
# 10,000 and 50,000 employees) with a Release build of tolvar-cli, against the floor: the plain
# C program bench/floor.c doing the same SQLite work (same statements, rows and transactions,
# each statement prepared once). Tolvar and the floor run on copies of one database, taking
# turns (Tolvar first in one round, the floor first in the next), so other work on the machine
# weighs on both alike; the median of the rounds is shown.
#   scripts/benchmark-run.sh [N ...]
#   BUILD=folder      the Release build folder (default build-release)
#   ROUNDS=r          rounds per size (default 3; 1 for 50,000 and more unless given)
#   BASELINE=cli      another tolvar-cli (an earlier build): its run on the same database must give
#                     byte-identical checks, check adjustments and both reports
# Then, once per size, the whole cycle is timed on a copy of its own: start, calculate, the checks
# printed to a text file and the update (target: under 10 s for 10,000 employees, and ten times
# the employees at most eleven times the time).
# The run is cycle week 1 with bi-weekly pay, so the weekly, bi-weekly, semi-monthly 1st/3rd
# and monthly 1st-week employees are paid (about two in three of the generated employees).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD:-$here/build-release}"
cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target tolvar-cli -j2 >/dev/null
cli="$build/cli/tolvar-cli"
floor="$build/bench-floor"
cc -O2 -o "$floor" "$here/bench/floor.c" -lsqlite3
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(1000 10000 50000)
period=2026-03-06
checkdate=2026-03-09

now() { date +%s.%N; }
median() { printf '%s\n' "$@" | sort -g | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR+1)/2] : (a[NR/2] + a[NR/2+1]) / 2}'; }

# tolvar DIR -> "start calc" seconds
tolvar() {
    local t0 t1 t2
    t0=$(now)
    "$cli" --data-folder "$1" run start --period $period --check-date $checkdate --week 1 --biweekly \
        >"$1/start.txt" 2>/dev/null
    t1=$(now)
    "$cli" --data-folder "$1" run calc >"$1/calc.txt" 2>/dev/null
    t2=$(now)
    echo "$(echo "$t1 - $t0" | bc -l) $(echo "$t2 - $t1" | bc -l)"
}
floorrun() {
    local t0 t1 t2
    t0=$(now)
    "$floor" "$1/tolvar.db" start $period $checkdate 1 1 >/dev/null
    t1=$(now)
    "$floor" "$1/tolvar.db" calc >/dev/null
    t2=$(now)
    echo "$(echo "$t1 - $t0" | bc -l) $(echo "$t2 - $t1" | bc -l)"
}
# The results a run leaves: checks, check adjustments and the two reports.
results() {
    "$cli" --data-folder "$1" export prChecks >"$1/checks.csv"
    "$cli" --data-folder "$1" export prAdjustments >"$1/adjustments.csv"
    "$cli" --data-folder "$1" report PayrollTransactions --out "$1/transactions.txt" >/dev/null
    "$cli" --data-folder "$1" report PayrollFinal --out "$1/register.txt" >/dev/null
}

# cycle DIR -> "start calc checks update" seconds
cycle() {
    local t0 t1 t2 t3 t4
    t0=$(now)
    "$cli" --data-folder "$1" run start --period $period --check-date $checkdate --week 1 --biweekly \
        >/dev/null 2>&1
    t1=$(now)
    "$cli" --data-folder "$1" run calc >/dev/null 2>&1
    t2=$(now)
    "$cli" --data-folder "$1" run checks --out "$1/checks.txt" >"$1/print.txt" 2>&1
    t3=$(now)
    "$cli" --data-folder "$1" --yes run update >"$1/update.txt" 2>&1
    t4=$(now)
    echo "$(echo "$t1 - $t0" | bc -l) $(echo "$t2 - $t1" | bc -l) $(echo "$t3 - $t2" | bc -l) $(echo "$t4 - $t3" | bc -l)"
}

declare -A total whole
failed=0
printf '%9s %6s | %8s %8s %8s | %8s %8s %8s | %6s %6s %6s\n' employees rounds "start s" "calc s" "total s" \
    "floor st" "floor ca" "floor" "start" "calc" "ratio"
for n in "${sizes[@]}"; do
    rounds="${ROUNDS:-$([ "$n" -ge 50000 ] && echo 1 || echo 3)}"
    work="$(mktemp -d)"
    mkdir "$work/template"
    "$cli" --data-folder "$work/template" init --demo --employees "$n" >/dev/null
    ts=() tc=() fs=() fc=()
    for ((r = 0; r < rounds; r++)); do
        rm -rf "$work/t" "$work/f"
        cp -r "$work/template" "$work/t"
        cp -r "$work/template" "$work/f"
        if ((r % 2 == 0)); then
            read -r a b < <(tolvar "$work/t"); read -r c d < <(floorrun "$work/f")
        else
            read -r c d < <(floorrun "$work/f"); read -r a b < <(tolvar "$work/t")
        fi
        ts+=("$a") tc+=("$b") fs+=("$c") fc+=("$d")
    done
    # The floor must have written what Tolvar wrote.
    mine="$("$floor" "$work/t/tolvar.db" counts)"
    theirs="$("$floor" "$work/f/tolvar.db" counts)"
    if [ "$mine" != "$theirs" ]; then
        echo "rows differ for $n employees: Tolvar $mine, floor $theirs" >&2
        failed=1
    fi
    s=$(median "${ts[@]}") c=$(median "${tc[@]}") S=$(median "${fs[@]}") C=$(median "${fc[@]}")
    total[$n]=$(echo "$s + $c" | bc -l)
    floortotal=$(echo "$S + $C" | bc -l)
    printf '%9s %6s | %8.3f %8.3f %8.3f | %8.3f %8.3f %8.3f | %6.2f %6.2f %6.2f\n' "$n" "$rounds" "$s" "$c" \
        "${total[$n]}" "$S" "$C" "$floortotal" "$(echo "$s / $S" | bc -l)" "$(echo "$c / $C" | bc -l)" \
        "$(echo "${total[$n]} / $floortotal" | bc -l)"
    echo "          $(cat "$work/t/calc.txt")  [$mine]"
    if [ -n "${BASELINE:-}" ]; then
        rm -rf "$work/b"
        cp -r "$work/template" "$work/b"
        "$BASELINE" --data-folder "$work/b" run start --period $period --check-date $checkdate --week 1 \
            --biweekly >/dev/null 2>&1
        "$BASELINE" --data-folder "$work/b" run calc >/dev/null 2>&1
        results "$work/t"
        results "$work/b"
        for f in checks.csv adjustments.csv transactions.txt register.txt; do
            if cmp -s "$work/t/$f" "$work/b/$f"; then
                echo "          $f: identical to the baseline's"
            else
                echo "          $f: DIFFERS from the baseline's" >&2
                failed=1
            fi
        done
    fi
    rm -rf "$work/w"
    cp -r "$work/template" "$work/w"
    read -r a b c d < <(cycle "$work/w")
    whole[$n]=$(echo "$a + $b + $c + $d" | bc -l)
    printf '          whole cycle: start %.3f, calc %.3f, checks %.3f, update %.3f, total %.3f s  (%s; %s)\n' \
        "$a" "$b" "$c" "$d" "${whole[$n]}" "$(tail -n 1 "$work/w/print.txt")" "$(cat "$work/w/update.txt")"
    rm -rf "$work"
done
if [ -n "${total[1000]:-}" ] && [ -n "${total[10000]:-}" ]; then
    printf 'ten times the employees (1,000 -> 10,000) took %.1f times the time (target: at most 11)\n' \
        "$(echo "${total[10000]} / ${total[1000]}" | bc -l)"
fi
if [ -n "${whole[1000]:-}" ] && [ -n "${whole[10000]:-}" ]; then
    printf 'whole cycle: ten times the employees took %.1f times the time (target: at most 11); 10,000 in %.2f s (target: under 10)\n' \
        "$(echo "${whole[10000]} / ${whole[1000]}" | bc -l)" "${whole[10000]}"
fi
if [ -n "${total[10000]:-}" ] && [ -n "${total[50000]:-}" ]; then
    printf 'five times the employees (10,000 -> 50,000) took %.1f times the time\n' \
        "$(echo "${total[50000]} / ${total[10000]}" | bc -l)"
fi
exit $failed
