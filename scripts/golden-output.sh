#!/usr/bin/env bash
# Writes everything a payroll cycle puts out, through tolvar-cli, into one folder, so two builds can
# be compared file by file (diff -r): every report as text before and after the update, the checks,
# the messages of each step and every table exported after each cycle (the error log and the run
# lock, which hold times, left out). Two cycles run on the demo database and on a generated
# employer: a March run, then an April run that rolls the month.
#   scripts/golden-output.sh [--server URI] [--prepaid] CLI OUTDIR [EMPLOYEES]
#   EMPLOYEES      the generated employer (default 2000)
#   --server URI   the payrolls on a PostgreSQL server instead of files: URI names a database in
#                  which a schema of each payroll is made afresh (golden_demo, golden_generated)
#   --prepaid      then pre-paid checks entered and posted on their own (run update --prepaid)
# Compare two builds:  scripts/golden-output.sh old/tolvar-cli /tmp/a && \
#                      scripts/golden-output.sh build/cli/tolvar-cli /tmp/b && diff -r /tmp/a /tmp/b
set -euo pipefail
server=""
prepaid=""
while [ $# -gt 0 ]; do
    case "$1" in
    --server) server="$2"; shift 2 ;;
    --prepaid) prepaid=1; shift ;;
    *) break ;;
    esac
done
cli="$(realpath "$1")"
out="$2"
employees="${3:-2000}"
rm -rf "$out"
mkdir -p "$out"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data"
unset TOLVAR_DATABASE
# where NAME: the options that point tolvar-cli at payroll NAME (its folder; on a server its schema)
database=()
where() {
    database=(--data-folder "$work/$1")
    if [ -n "$server" ]; then
        # libpq hands "options" to the server: the session's search path is the payroll's schema.
        database=(--database "$server$([[ $server == *\?* ]] && echo '&' || echo '?')options=-csearch_path%3Dgolden_$1")
    fi
}

tables=(Company Department Employee PayRates AdjustmentNames Adjustments UnionName States TaxControl
    TaxTables Control PayToDate AdjToDate CheckHistory UnionEarnings prTrans prChecks prAdjustments adjWork)
reports=(PayrollTransactions PayrollFinal MtdQtdYtd CheckHistory UnionEarnings EmployeeList Roster
    UnionList PrePaid)

# step DIR NAME ARGS... : runs a command and keeps its messages and exit status
step() {
    local dir="$1" name="$2"
    shift 2
    local rc=0
    "$cli" "${database[@]}" --yes "$@" >"$dest/$name.out" 2>"$dest/$name.err" || rc=$?
    echo "$rc" >"$dest/$name.rc"
}
reports() {
    local dir="$1" tag="$2" r
    for r in "${reports[@]}"; do step "$dir" "report-$r-$tag" report "$r" --out "$dest/report-$r-$tag.txt"; done
    local q
    for q in 1 2; do
        step "$dir" "report-941-q$q-$tag" report 941 --quarter $q --year 2026 --out "$dest/report-941-q$q-$tag.txt"
    done
    step "$dir" "report-CheckHistory-dept-$tag" report CheckHistory --by-department \
        --out "$dest/report-CheckHistory-dept-$tag.txt"
}
exports() {
    local dir="$1" tag="$2" t
    for t in "${tables[@]}"; do step "$dir" "export-$t-$tag" export "$t" "$dest/export-$t-$tag.csv"; done
}
cycle() {
    local dir="$1" tag="$2" period="$3" checkdate="$4" week="$5"
    step "$dir" "start-$tag" run start --period "$period" --check-date "$checkdate" --week "$week" --biweekly
    step "$dir" "calc-$tag" run calc
    reports "$dir" "calc-$tag"
    step "$dir" "checks-$tag" run checks --out "$dest/checks-$tag.txt"
    step "$dir" "update-$tag" run update
    reports "$dir" "posted-$tag"
    exports "$dir" "posted-$tag"
}

# Hand-written checks of two employees, entered after the April run and posted on their own.
prepaid_checks() {
    local dir="$1"
    printf '%s\n' "EmployeeID,CompanyNumber,CheckNumber,CheckDate,GrossRegular,Net" \
        "101,1,900001,2026-04-17,1250,1003.75" "102,1,900002,2026-04-17,600,512.4" >"$work/prepaid.csv"
    step "$dir" prepaid-add prepaid add "$work/prepaid.csv"
    step "$dir" prepaid-list prepaid list
    step "$dir" update-prepaid run update --prepaid
    reports "$dir" prepaid-posted
    exports "$dir" prepaid-posted
}

for db in demo generated; do
    dest="$out/$db"
    mkdir -p "$dest"
    dir="$work/$db"
    mkdir -p "$dir"
    where "$db"
    if [ -n "$server" ]; then
        psql -qX -v ON_ERROR_STOP=1 "$server" \
            -c "SET client_min_messages = warning" -c "DROP SCHEMA IF EXISTS golden_$db CASCADE" -c "CREATE SCHEMA golden_$db" >/dev/null
    fi
    if [ "$db" = demo ]; then
        "$cli" "${database[@]}" init --demo >/dev/null
    else
        "$cli" "${database[@]}" init --demo --employees "$employees" >/dev/null
    fi
    reports "$dir" fresh
    cycle "$dir" march 2026-03-06 2026-03-09 1
    cycle "$dir" april 2026-04-03 2026-04-06 1
    [ -z "$prepaid" ] || prepaid_checks "$dir"
    [ -z "$server" ] || psql -qX "$server" -c "SET client_min_messages = warning" -c "DROP SCHEMA golden_$db CASCADE" >/dev/null
done
# Times and the program's own paths vary from run to run; the rest must not.
find "$out" -type f \( -name '*.out' -o -name '*.err' \) -print0 | xargs -0 sed -i -e "s|$work|WORK|g" -e "s|$out|OUT|g"
sed -i -E 's/[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}/STAMP/g' "$out"/*/export-Control-*.csv
echo "written to $out"
