#!/usr/bin/env bash
# Times the whole payroll cycle (start, calculation, the checks printed to a text file, the
# update) for generated demo employers, by default 10,000 and 100,000 employees, with a Release
# build of tolvar-cli, against the floor: the plain C program bench/floor.c doing the same SQLite
# work (the same statements and rows, each statement prepared once, no savepoint per check, its
# temporary store in memory). Tolvar and the floor run on copies of one database, taking turns
# (Tolvar first in one round, the floor first in the next), so other work on the machine weighs on
# both alike. Each step's time is the median of the rounds, its peak memory (resident set) the
# largest; each step's ratio to the floor is printed, and the floor must have written the rows
# Tolvar wrote.
#   scripts/benchmark-run.sh [--rounds R] [--quick] [N ...]
#   --rounds R        rounds per size (default 3 below 50,000 employees, 1 from 50,000 on)
#   --quick           10,000 employees (or the sizes given), one round
#   BUILD=folder      the Release build folder (default build-release)
#   BASELINE=cli      another tolvar-cli (an earlier build): a cycle of its own on the same
#                     database must give byte-identical checks, reports and posted tables
#   --no-server       leaves out the server: without it the whole cycle also runs on a payroll in
#                     a throwaway PostgreSQL server (scripts/pg-server.sh, the disk waited for as
#                     a real server does) at 10,000 employees (or the first size given), timed
#                     the same way, with each step's ratio to Tolvar on the file; the checks
#                     printed must be the file's
# The run is cycle week 1 with bi-weekly pay, so the weekly, bi-weekly, semi-monthly 1st/3rd
# and monthly 1st-week employees are paid (about two in three of the generated employees).
# Target: the whole cycle for 100,000 employees within 10 s, within 1.5 times the floor, and the
# peak memory of every step the same at 10,000 and 100,000.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
rounds=""
sizes=()
while [ $# -gt 0 ]; do
    case "$1" in
    --rounds) rounds="$2"; shift 2 ;;
    --quick) rounds="${rounds:-1}"; quick=1; shift ;;
    --no-server) noserver=1; shift ;;
    -h | --help) sed -n '2,27p' "$0"; exit 0 ;;
    *) sizes+=("$1"); shift ;;
    esac
done
[ ${#sizes[@]} -gt 0 ] || { [ -n "${quick:-}" ] && sizes=(10000); } || sizes=(10000 100000)
build="${BUILD:-$here/build-release}"
if [ -z "${BUILD:-}" ]; then
    cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
    cmake --build "$build" --target tolvar-cli -j2 >/dev/null
fi
cli="$build/cli/tolvar-cli"
# The program's settings go to a throwaway folder, not the user's; so does the floor.
scratch="$(mktemp -d)"
pgdir=""
trap '[ -z "$pgdir" ] || bash "$here/scripts/pg-server.sh" stop "$pgdir"; rm -rf "$scratch"' EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
export XDG_CONFIG_HOME="$scratch/config" XDG_DATA_HOME="$scratch/data"
unset TOLVAR_DATABASE
floor="$scratch/floor"
cc -O2 -o "$floor" "$here/bench/floor.c" -lsqlite3
period=2026-03-06
checkdate=2026-03-09
steps=(start calc checks update)

median() { printf '%s\n' "$@" | sort -g | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR+1)/2] : (a[NR/2] + a[NR/2+1]) / 2}'; }
largest() { printf '%s\n' "$@" | sort -g | tail -n 1; }

# timed OUT COMMAND...: runs the command, appends "seconds peak-KB" to OUT
timed() {
    local out="$1"
    shift
    /usr/bin/time -f '%e %M' -o "$out.t" "$@" >/dev/null 2>&1 || { echo "failed: $*" >&2; return 1; }
    cat "$out.t" >>"$out"
}
# tolvar DIR [URI]: the whole cycle (on the payroll in DIR, or on the server database URI), a line
# of "seconds peak-KB" per step into DIR/times
tolvar() {
    local d="$1" where=(--data-folder "$1")
    [ -z "${2:-}" ] || where=(--database "$2")
    : >"$d/times"
    timed "$d/times" "$cli" "${where[@]}" run start --period $period --check-date $checkdate --week 1 --biweekly
    timed "$d/times" "$cli" "${where[@]}" run calc
    timed "$d/times" "$cli" "${where[@]}" run checks --out "$d/checks.txt"
    timed "$d/times" "$cli" "${where[@]}" --yes run update
}
floorrun() {
    local d="$1"
    : >"$d/times"
    timed "$d/times" "$floor" "$d/tolvar.db" start $period $checkdate 1 1
    timed "$d/times" "$floor" "$d/tolvar.db" calc
    timed "$d/times" "$floor" "$d/tolvar.db" checks "$d/checks.txt"
    timed "$d/times" "$floor" "$d/tolvar.db" update
}
# results CLI DIR: a cycle whose reports, checks and posted tables are kept for comparison
results() {
    local c="$1" d="$2" r t
    "$c" --data-folder "$d" run start --period $period --check-date $checkdate --week 1 --biweekly >/dev/null 2>&1
    "$c" --data-folder "$d" run calc >/dev/null 2>&1
    for r in PayrollTransactions PayrollFinal; do "$c" --data-folder "$d" report $r --out "$d/$r.txt" >/dev/null; done
    "$c" --data-folder "$d" run checks --out "$d/checks.txt" >/dev/null 2>&1
    "$c" --data-folder "$d" --yes run update >/dev/null 2>&1
    for t in CheckHistory PayToDate AdjToDate Adjustments UnionEarnings Company; do
        "$c" --data-folder "$d" export $t "$d/$t.csv" >/dev/null
    done
}

failed=0
servern=""
if [ -z "${noserver:-}" ] && ! "$cli" --help 2>&1 | grep -q -- "--database"; then
    echo "skipped: the server (this tolvar-cli has no --database)"
elif [ -z "${noserver:-}" ]; then
    servern="${sizes[0]}"
    for n in "${sizes[@]}"; do [ "$n" != 10000 ] || servern=10000; done
fi
declare -A onfile=()
for n in "${sizes[@]}"; do
    r="${rounds:-$([ "$n" -ge 50000 ] && echo 1 || echo 3)}"
    work="$(mktemp -d)"
    mkdir "$work/template"
    "$cli" --data-folder "$work/template" init --demo --employees "$n" >/dev/null
    declare -A ts=() tm=() fs=() fm=()
    for ((i = 0; i < r; i++)); do
        rm -rf "$work/t" "$work/f"
        cp -r "$work/template" "$work/t"
        cp -r "$work/template" "$work/f"
        if ((i % 2 == 0)); then tolvar "$work/t"; floorrun "$work/f"; else floorrun "$work/f"; tolvar "$work/t"; fi
        for k in 0 1 2 3; do
            read -r a b < <(sed -n "$((k + 1))p" "$work/t/times")
            read -r c d < <(sed -n "$((k + 1))p" "$work/f/times")
            ts[$k]+="$a " tm[$k]+="$b " fs[$k]+="$c " fm[$k]+="$d "
        done
    done
    # The floor must have written what Tolvar wrote.
    mine="$("$floor" "$work/t/tolvar.db" counts)"
    theirs="$("$floor" "$work/f/tolvar.db" counts)"
    if [ "$mine" != "$theirs" ]; then
        echo "rows differ for $n employees: Tolvar $mine, floor $theirs" >&2
        failed=1
    fi
    echo "$n employees, $r round(s):"
    printf '  %-7s %9s %9s %7s %10s %10s\n' step "Tolvar s" "floor s" ratio "Tolvar MB" "floor MB"
    tt=0 ft=0
    for k in 0 1 2 3; do
        # shellcheck disable=SC2086
        a=$(median ${ts[$k]}) c=$(median ${fs[$k]}) b=$(largest ${tm[$k]}) d=$(largest ${fm[$k]})
        tt=$(echo "$tt + $a" | bc -l) ft=$(echo "$ft + $c" | bc -l)
        [ "$n" != "$servern" ] || onfile[$k]="$a"
        printf '  %-7s %9.2f %9.2f %7.2f %10.1f %10.1f\n' "${steps[$k]}" "$a" "$c" \
            "$(echo "$a / ($c + 0.0001)" | bc -l)" "$(echo "$b / 1024" | bc -l)" "$(echo "$d / 1024" | bc -l)"
    done
    printf '  %-7s %9.2f %9.2f %7.2f\n' total "$tt" "$ft" "$(echo "$tt / $ft" | bc -l)"
    echo "  rows: $mine"
    if [ -n "${BASELINE:-}" ]; then
        rm -rf "$work/a" "$work/b"
        cp -r "$work/template" "$work/a"
        cp -r "$work/template" "$work/b"
        results "$cli" "$work/a"
        results "$BASELINE" "$work/b"
        for f in PayrollTransactions.txt PayrollFinal.txt checks.txt CheckHistory.csv PayToDate.csv AdjToDate.csv \
            Adjustments.csv UnionEarnings.csv Company.csv; do
            if cmp -s "$work/a/$f" "$work/b/$f"; then
                echo "  $f: identical to the baseline's"
            else
                echo "  $f: DIFFERS from the baseline's" >&2
                failed=1
            fi
        done
    fi
    [ "$n" != "$servern" ] || cp "$work/t/checks.txt" "$scratch/file-checks.txt"
    unset ts tm fs fm
    rm -rf "$work"
done

# The same cycle on a server database: a new payroll (the same generated employer) each round.
if [ -n "$servern" ]; then
    r="${rounds:-$([ "$servern" -ge 50000 ] && echo 1 || echo 3)}"
    started="$(bash "$here/scripts/pg-server.sh" start)"
    pgdir="$(sed -n 1p <<<"$started")"
    uri="$(sed -n 2p <<<"$started")"
    declare -A ss=() sm=()
    for ((i = 0; i < r; i++)); do
        rm -rf "$scratch/s" && mkdir "$scratch/s"
        psql -qX -v ON_ERROR_STOP=1 "$uri" -c "SET client_min_messages = warning" -c "DROP SCHEMA IF EXISTS bench CASCADE" -c "CREATE SCHEMA bench" >/dev/null
        payroll="$uri&options=-csearch_path%3Dbench"
        "$cli" --database "$payroll" init --demo --employees "$servern" >/dev/null
        tolvar "$scratch/s" "$payroll"
        for k in 0 1 2 3; do
            read -r a b < <(sed -n "$((k + 1))p" "$scratch/s/times")
            ss[$k]+="$a " sm[$k]+="$b "
        done
    done
    echo "$servern employees on a PostgreSQL server, $r round(s):"
    printf '  %-7s %9s %9s %7s %10s\n' step "server s" "file s" ratio "Tolvar MB"
    st=0 ft=0
    for k in 0 1 2 3; do
        # shellcheck disable=SC2086
        a=$(median ${ss[$k]}) b=$(largest ${sm[$k]}) c="${onfile[$k]}"
        st=$(echo "$st + $a" | bc -l) ft=$(echo "$ft + $c" | bc -l)
        printf '  %-7s %9.2f %9.2f %7.2f %10.1f\n' "${steps[$k]}" "$a" "$c" "$(echo "$a / ($c + 0.0001)" | bc -l)" \
            "$(echo "$b / 1024" | bc -l)"
    done
    printf '  %-7s %9.2f %9.2f %7.2f\n' total "$st" "$ft" "$(echo "$st / $ft" | bc -l)"
    if cmp -s "$scratch/s/checks.txt" "$scratch/file-checks.txt"; then
        echo "  checks: identical to the file's"
    else
        echo "  checks: DIFFER from the file's" >&2
        failed=1
    fi
fi
exit $failed
