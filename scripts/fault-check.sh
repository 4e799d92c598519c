#!/usr/bin/env bash
# Runs tolvar-cli against the faults a careful operator meets: a damaged file, a full disk (a
# file size limit stands in for it), two programs at once, an empty or read-only database,
# hostile CSV files, impossible dates, a backup restored over a database with its log beside
# it. Each command must either succeed with the right result or fail with a clear message
# (non-zero status) and leave the database as it was: PRAGMA integrity_check, the row count of
# every table and a checksum of the whole content are compared.
#   scripts/fault-check.sh [TOLVAR_CLI]     (default: build/cli/tolvar-cli)
# A small database (a few dozen employees) keeps the run within seconds; ctest runs it.
# With TOLVAR_TEST_SERVER (the URI of a PostgreSQL database to make schemas in) each payroll is a
# schema there instead, and the trials of what only a file meets (a full disk under the database,
# a file that blocks or misleads, backup and restore of the file, its permissions, a damaged page)
# are left out.
set -euo pipefail
source "$(dirname "$0")/trial-kit.sh" "$@"
server="${TOLVAR_TEST_SERVER:-}"

# The server schema of the payroll in folder DIR, and a URI whose sessions work in it.
schema() { echo "fault_$(basename "$1" | tr -c 'a-z0-9\n' '_')"; }
uri() { echo "$server$([[ $server == *\?* ]] && echo '&' || echo '?')options=-csearch_path%3D$(schema "$1")"; }
# at DIR: the options that point tolvar-cli at the payroll of DIR, used unquoted (no blanks in them)
at() { if [ -n "$server" ]; then echo "--database $(uri "$1")"; else echo "--data-folder $1"; fi; }
sql() { psql -qAtX -v ON_ERROR_STOP=1 "$(uri "$1")" -c "$2"; }

# The content of a payroll database: integrity, every table's row count, a checksum of the dump.
state() {
    if [ -n "$server" ]; then
        local t
        echo "integrity: ok" # the server keeps its own pages whole
        for t in $(sql "$1" "SELECT table_name FROM information_schema.tables
                             WHERE table_schema = current_schema() ORDER BY 1"); do
            sql "$1" "SELECT '$t', count(*), md5(coalesce(string_agg(r::text, ',' ORDER BY r::text), ''))
                      FROM \"$t\" r"
        done
        return
    fi
    local db="$1/tolvar.db"
    local counts
    echo "integrity: $(sqlite3 "$db" "PRAGMA integrity_check;" 2>&1 | tr '\n' ' ')"
    counts=$(sqlite3 "$db" "SELECT group_concat(printf('SELECT %Q, count(*) FROM \"%w\"', name, name), ' UNION ALL ')
                           FROM sqlite_master WHERE type = 'table';")
    sqlite3 "$db" "$counts;"
    echo "content: $(sqlite3 "$db" .dump | sha256sum | cut -c1-16)"
}

# run DIR ARGS...: runs tolvar-cli on DIR; keeps status, stdout and stderr.
out="" err="" status=0
run() {
    local dir="$1"
    shift
    set +e
    # shellcheck disable=SC2046
    "$cli" $(at "$dir") "$@" >"$work/out" 2>"$work/err"
    status=$?
    set -e
    out=$(cat "$work/out")
    err=$(cat "$work/err")
}

# refused NAME DIR STATUS PATTERN ARGS...: the command ends with STATUS, says PATTERN on
# standard error, and the database is unchanged.
refused() {
    local name="$1" dir="$2" want="$3" pattern="$4"
    shift 4
    trials=$((trials + 1))
    local before after
    before=$(state "$dir")
    run "$dir" "$@"
    after=$(state "$dir")
    [ "$status" -eq "$want" ] || fail "$name: status $status, not $want ($err)"
    grep -qF -- "$pattern" <<<"$err" || fail "$name: message lacks '$pattern': $err"
    [ "$before" = "$after" ] || fail "$name: the database changed: $(diff <(echo "$before") <(echo "$after") | head -5)"
    grep -q "integrity: ok" <<<"$after" || fail "$name: integrity: $after"
}

# succeeds NAME DIR ARGS...: the command ends with status 0 and the database is sound.
succeeds() {
    local name="$1" dir="$2"
    shift 2
    trials=$((trials + 1))
    run "$dir" "$@"
    [ "$status" -eq 0 ] || fail "$name: status $status: $err"
    grep -q "integrity: ok" <<<"$(state "$dir")" || fail "$name: integrity lost"
}

count() { if [ -n "$server" ]; then sql "$1" "$2"; else sqlite3 "$1/tolvar.db" "$2"; fi; }

base="$work/base"
if [ -z "$server" ]; then
    "$cli" --data-folder "$base" init --demo --employees 40 >/dev/null
    sqlite3 "$base/tolvar.db" "PRAGMA wal_checkpoint(TRUNCATE);" >/dev/null
fi
# fresh DIR: a payroll of its own for the trials in DIR (the same demo employer each time)
fresh() {
    rm -rf "$1" && mkdir -p "$1"
    if [ -n "$server" ]; then
        psql -qX -v ON_ERROR_STOP=1 "$server" -c "SET client_min_messages = warning" -c "DROP SCHEMA IF EXISTS $(schema "$1") CASCADE" \
            -c "CREATE SCHEMA $(schema "$1")" >/dev/null
        # shellcheck disable=SC2046
        "$cli" $(at "$1") init --demo --employees 40 >/dev/null
    else
        cp "$base/tolvar.db" "$1/tolvar.db"
    fi
}

# --- Dates that cannot be right ---------------------------------------------------------------
d="$work/dates"
fresh "$d"
refused "check date before the period" "$d" 2 "is before the period ending date" \
    run start --period 2026-03-06 --check-date 2026-03-05
refused "check date in year 9999" "$d" 2 "more than a year after" \
    run start --period 2026-03-06 --check-date 9999-12-31
succeeds "run start" "$d" run start --period 2026-03-06 --check-date 2026-03-09
[ "$(count "$d" "SELECT CycleStep FROM Control")" = 1 ] || fail "run start did not reach step 1"

# --- Two programs at once ---------------------------------------------------------------------
# Two imports and a calculation run together; each waits for the other's write (busy timeout)
# and all of their rows arrive.
d="$work/together"
fresh "$d"
"$cli" $(at "$d") run start --period 2026-03-06 --check-date 2026-03-09 >/dev/null 2>&1
{
    echo "Name"
    for i in $(seq 1 300); do printf "Union %d\n" "$i"; done
} >"$work/unions.csv"
{
    echo "Description"
    for i in $(seq 1 300); do printf 'Adjustment %d\n' "$i"; done
} >"$work/names.csv"
unions_before=$(count "$d" "SELECT count(*) FROM UnionName")
names_before=$(count "$d" "SELECT count(*) FROM AdjustmentNames")
pids=()
"$cli" $(at "$d") import UnionName "$work/unions.csv" >"$work/p1" 2>&1 & pids+=($!)
"$cli" $(at "$d") import AdjustmentNames "$work/names.csv" >"$work/p2" 2>&1 & pids+=($!)
"$cli" $(at "$d") run calc >"$work/p3" 2>&1 & pids+=($!)
for i in 0 1 2; do
    trials=$((trials + 1))
    wait "${pids[$i]}" || fail "program $((i + 1)) of three at once: $(cat "$work/p$((i + 1))")"
done
[ "$(count "$d" "SELECT count(*) FROM UnionName")" = $((unions_before + 300)) ] || fail "UnionName rows lost"
[ "$(count "$d" "SELECT count(*) FROM AdjustmentNames")" = $((names_before + 300)) ] ||
    fail "AdjustmentNames rows lost"
[ "$(count "$d" "SELECT CycleStep FROM Control")" = 3 ] || fail "the calculation did not finish"
grep -q "integrity: ok" <<<"$(state "$d")" || fail "integrity lost with three programs at once"

# --- Hostile imports ---------------------------------------------------------------------------
d="$work/hostile"
fresh "$d"
printf 'EmployeeID,LastName\nH1,M\xfcller\n' >"$work/latin1.csv"
printf 'EmployeeID,AdditionalFederalTax\nH2,\xd9\xa1\xd9\xa2\xd9\xa3\n' >"$work/arabic.csv"
printf 'EmployeeID,AdditionalFederalTax\nH3,99999999999999999999\n' >"$work/huge.csv"
{ head -c 1048576 /dev/zero | tr '\0' 'x'; printf ',EmployeeID\n1,H4\n'; } >"$work/longname.csv"
printf 'EmployeeNumber,PayType,Amount\n1,1,10\n' >"$work/trans.csv"
refused "invalid UTF-8" "$d" 2 "Line 2, column 2 (LastName): the text is not UTF-8" import Employee "$work/latin1.csv"
refused "Arabic-Indic digits as money" "$d" 2 "Line 2, column AdditionalFederalTax" import Employee "$work/arabic.csv"
refused "money beyond the largest amount" "$d" 2 "beyond the largest amount" import Employee "$work/huge.csv"
refused "1 MB header name" "$d" 2 "has no such column" import Employee "$work/longname.csv"
[ "${#err}" -lt 300 ] || fail "1 MB header name: a message of ${#err} characters"
refused "transactions without a run" "$d" 2 "No payroll run is in progress" import prTrans "$work/trans.csv"
"$cli" $(at "$d") run start --period 2026-03-06 --check-date 2026-03-09 >/dev/null 2>&1
"$cli" $(at "$d") run calc >/dev/null 2>&1
refused "transactions after the calculation" "$d" 2 "once the payroll has been calculated" \
    import prTrans "$work/trans.csv"

# --- Writes that fail: standard output and a full disk ------------------------------------------
# A file size limit stands in for a full disk (SIGXFSZ ignored, so a write fails with EFBIG).
limited() {
    local blocks="$1"
    shift
    (trap '' XFSZ; ulimit -f "$blocks"; "$@")
}
d="$work/full"
fresh "$d"
trials=$((trials + 1))
set +e
"$cli" $(at "$d") export Employee >/dev/full 2>"$work/err"
status=$?
set -e
[ "$status" -ne 0 ] || fail "export to /dev/full reported success"
grep -q "No space left on device" "$work/err" || fail "export to /dev/full: $(cat "$work/err")"
{
    echo "EmployeeID,LastName,FirstName,Address1,City"
    for i in $(seq 1 4000); do printf 'F%d,Lastname %d,Firstname %d,%d Long Street Name,Somewhere City\n' "$i" "$i" "$i" "$i"; done
} >"$work/many.csv"
d="$work/full-export"
fresh "$d"
"$cli" $(at "$d") import Employee "$work/many.csv" >/dev/null
echo "an earlier export" >"$work/export.csv"
trials=$((trials + 1))
set +e
limited 64 "$cli" $(at "$d") export Employee "$work/export.csv" >/dev/null 2>"$work/err"
status=$?
set -e
[ "$status" -ne 0 ] || fail "export onto a full disk reported success"
[ "$(cat "$work/export.csv")" = "an earlier export" ] || fail "a failed export changed the earlier file"
grep -qi "too large\|no space" "$work/err" || fail "export onto a full disk: $(cat "$work/err")"
for kind in --out --pdf; do
    echo "an earlier report" >"$work/report"
    trials=$((trials + 1))
    set +e
    limited 64 "$cli" $(at "$d") report EmployeeList "$kind" "$work/report" >/dev/null 2>"$work/err"
    status=$?
    set -e
    [ "$status" -ne 0 ] || fail "report $kind onto a full disk reported success"
    [ "$(cat "$work/report")" = "an earlier report" ] || fail "a failed report $kind changed the earlier file"
    grep -qi "too large\|no space" "$work/err" || fail "report $kind onto a full disk: $(cat "$work/err")"
done
if [ -n "$server" ]; then
    for t in $(psql -qAtX "$server" -c "SELECT nspname FROM pg_namespace WHERE nspname LIKE 'fault\_%'"); do
        psql -qX "$server" -c "SET client_min_messages = warning" -c "DROP SCHEMA $t CASCADE" >/dev/null
    done
    echo "left out on the server: a full disk under the database, files that block or mislead," \
        "backup and restore of the file, its permissions, a damaged page"
    echo "fault check on the server: $trials trials, $failures failures"
    [ "$failures" -eq 0 ]
    exit
fi
d="$work/full"
before=$(state "$d")
trials=$((trials + 1))
set +e
limited 200 "$cli" --data-folder "$d" import Employee "$work/many.csv" >/dev/null 2>"$work/err"
status=$?
set -e
[ "$status" -ne 0 ] || fail "an import onto a full disk reported success"
[ -s "$work/err" ] || fail "an import onto a full disk said nothing"
[ "$before" = "$(state "$d")" ] || fail "an import onto a full disk changed the database"
trials=$((trials + 1))
set +e
limited 200 "$cli" --data-folder "$d" backup "$work/full-backup.db" >/dev/null 2>"$work/err"
status=$?
set -e
[ "$status" -ne 0 ] || fail "a backup onto a full disk reported success"
[ ! -e "$work/full-backup.db" ] || fail "a failed backup left a file"
d="$work/full-init"
rm -rf "$d" && mkdir -p "$d"
trials=$((trials + 1))
set +e
limited 100 "$cli" --data-folder "$d" init --demo --employees 200 >/dev/null 2>"$work/err"
status=$?
set -e
[ "$status" -ne 0 ] || fail "init onto a full disk reported success"
[ ! -e "$d/tolvar.db" ] || fail "a failed init left $(ls "$d")"
succeeds "init after a failed init" "$d" init

# --- Files that block or mislead ----------------------------------------------------------------
d="$work/empty"
rm -rf "$d" && mkdir -p "$d" && : >"$d/tolvar.db"
trials=$((trials + 1))
run "$d" status
[ "$status" -ne 0 ] || fail "status on an empty file reported success"
grep -q "empty" <<<"$err" || fail "status on an empty file: $err"
[ ! -s "$d/tolvar.db" ] || fail "status wrote into the empty file"
succeeds "init over an empty file" "$d" init
# The read-only trials run the program as another user, who needs a copy of it that it can
# reach: the build may lie in a folder only this user may enter (a clone under /root).
nobody_cli=""
if [ "$(id -u)" -eq 0 ] && command -v setpriv >/dev/null; then
    mkdir -p "$work/program" && cp "$cli" "$work/program/tolvar-cli"
    chmod 755 "$work" "$work/program" "$work/program/tolvar-cli"
    if setpriv --reuid=nobody --regid=nogroup --clear-groups "$work/program/tolvar-cli" --help >/dev/null 2>&1; then
        nobody_cli="$work/program/tolvar-cli"
    else
        echo "skipped: the read-only trials (user nobody cannot run a copy of tolvar-cli in $work)"
    fi
else
    echo "skipped: the read-only trials (they need root and setpriv to act as another user)"
fi
if [ -n "$nobody_cli" ]; then
    # A folder this user can only read: reads work, writes say the database is read-only.
    d="$work/readonly"
    fresh "$d"
    chmod 755 "$work" "$d"
    chmod 644 "$d/tolvar.db"
    mkdir -p "$work/nobody-config" && chmod 777 "$work/nobody-config"
    chmod 555 "$d"
    as_nobody() {
        setpriv --reuid=nobody --regid=nogroup --clear-groups env XDG_CONFIG_HOME="$work/nobody-config" \
            XDG_DATA_HOME="$work/nobody-config" "$nobody_cli" --data-folder "$d" "$@"
    }
    before=$(state "$d")
    for args in "status" "export Employee" "report EmployeeList"; do
        trials=$((trials + 1))
        # shellcheck disable=SC2086
        as_nobody $args >/dev/null 2>"$work/err" || fail "read-only folder: $args: $(cat "$work/err")"
    done
    trials=$((trials + 1))
    set +e
    as_nobody import UnionName "$work/unions.csv" >/dev/null 2>"$work/err"
    status=$?
    set -e
    [ "$status" -ne 0 ] || fail "read-only folder: an import reported success"
    grep -q "read-only" "$work/err" || fail "read-only folder: import: $(cat "$work/err")"
    [ "$before" = "$(state "$d")" ] || fail "read-only folder: the database changed"
    chmod 755 "$d"
fi

# --- Backup and restore -------------------------------------------------------------------------
d="$work/restore"
fresh "$d"
# Another program holds the database open (a read transaction) while the backup is taken.
mkfifo "$work/hold"
sqlite3 "$d/tolvar.db" <"$work/hold" >/dev/null &
holder=$!
exec 9>"$work/hold"
echo "BEGIN; SELECT count(*) FROM Employee;" >&9
sleep 0.3
succeeds "backup while another program reads" "$d" backup "$work/backup.db"
backup_state=$(state "$d")
refused "restore while another program has it open" "$d" 2 "Another program has the payroll database open" \
    restore "$work/backup.db"
"$cli" --data-folder "$d" import UnionName "$work/unions.csv" >/dev/null 2>&1
# The other program stops without closing: its log stays beside the database, and must not
# reach the restored file.
kill -9 "$holder" 2>/dev/null || true
wait "$holder" 2>/dev/null || true
exec 9>&-
succeeds "restore" "$d" restore "$work/backup.db"
[ "$backup_state" = "$(state "$d")" ] || fail "the restored database is not the backup"
kept=("$d"/tolvar.db.before-restore-*)
[ -e "${kept[0]}" ] || fail "the replaced database was not kept"
# A second restore keeps the database it replaces beside the first one: none is lost.
succeeds "restore again" "$d" restore "$work/backup.db"
kept=("$d"/tolvar.db.before-restore-*)
[ "${#kept[@]}" -eq 2 ] || fail "two restores kept ${#kept[@]} databases"
# Killed between keeping the database and putting the copy in its place: the next command
# finishes the restore, and init refuses while kept databases lie in the folder.
mv "$d/tolvar.db" "$d/tolvar.db.before-restore-2000-01-01T000000"
cp "$work/backup.db" "$d/tolvar.db.restore-ready"
succeeds "status after an interrupted restore" "$d" status
grep -q "interrupted restore was finished" <<<"$err" || fail "an interrupted restore was not reported: $err"
[ ! -e "$d/tolvar.db.restore-ready" ] || fail "an interrupted restore was not finished"
rm "$d/tolvar.db"
refused_init() {
    trials=$((trials + 1))
    run "$d" init
    [ "$status" -eq 2 ] || fail "init beside kept databases: status $status"
    grep -q "before-restore-2000-01-01T000000" <<<"$err" || fail "init did not name the kept databases: $err"
    [ ! -e "$d/tolvar.db" ] || fail "init made a database beside kept ones"
}
refused_init
cp "$work/backup.db" "$d/tolvar.db"
refused "restore of a file that is no payroll database" "$d" 2 "cannot be restored" restore "$work/unions.csv"

# --- Payroll files are private ------------------------------------------------------------------
d="$work/private"
rm -rf "$d"
trials=$((trials + 1))
(
    umask 022
    "$cli" --data-folder "$d/folder" init >/dev/null
    "$cli" --data-folder "$d/folder" backup "$d/backup.db" >/dev/null
    "$cli" --data-folder "$d/folder" export Company "$d/company.csv" >/dev/null
    "$cli" --data-folder "$d/folder" report EmployeeList --out "$d/report.txt" >/dev/null
    "$cli" --data-folder "$d/folder" restore "$d/backup.db" >/dev/null
)
for f in "$d/folder/tolvar.db" "$d/backup.db" "$d/company.csv" "$d/report.txt"; do
    [ "$(stat -c %a "$f")" = 600 ] || fail "$f is $(stat -c %a "$f"), not 600"
done
[ "$(stat -c %a "$d/folder")" = 700 ] || fail "the data folder is $(stat -c %a "$d/folder"), not 700"

# --- A damaged page ----------------------------------------------------------------------------
d="$work/damaged"
fresh "$d"
root=$(count "$d" "SELECT rootpage FROM sqlite_master WHERE name = 'Employee'")
size=$(count "$d" "PRAGMA page_size")
head -c 1000 /dev/urandom | dd of="$d/tolvar.db" bs=1 seek=$(((root - 1) * size)) conv=notrunc status=none
sum_before=$(sha256sum <"$d/tolvar.db")
trials=$((trials + 1))
run "$d" export Employee
[ "$status" -ne 0 ] || fail "damaged file: export reported success"
grep -q "malformed" <<<"$err" || fail "damaged file: export: $err"
[ "$sum_before" = "$(sha256sum <"$d/tolvar.db")" ] || fail "the damaged file was written into by an export"
trials=$((trials + 1))
run "$d" run start --period 2026-03-06 --check-date 2026-03-09
[ "$status" -ne 0 ] || fail "damaged file: run start reported success"
grep -q "malformed" <<<"$err" || fail "damaged file: run start: $err"
[ "$(count "$d" "SELECT count(*) FROM prTrans")" = 0 ] || fail "damaged file: a run was built on a partial read"
[ "$(count "$d" "SELECT CycleStep FROM Control")" = 0 ] || fail "damaged file: the run's step moved"
trials=$((trials + 1))
run "$d" status
[ "$status" -eq 1 ] || fail "damaged file: status $status"
grep -q "is damaged" <<<"$err" || fail "damaged file: status says nothing of the damage: $err"

echo "fault check: $trials trials, $failures failures"
[ "$failures" -eq 0 ]
