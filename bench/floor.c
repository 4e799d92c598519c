/* The floor of a payroll run: the SQLite work of `tolvar-cli run start` and `run calc` done by
 * plain C against the SQLite C API, every statement prepared once and bound by position, with
 * the same rows, the same transaction structure (the settings, then the start in one
 * transaction; the calculation in one transaction with a savepoint per phase; BEGIN IMMEDIATE
 * as Tolvar's units of work that write) and the same
 * durability settings (WAL, SQLite's default synchronous). Like Tolvar it reads in ordered
 * passes: the pay lines, the transactions and the standing adjustments by employee, the checks
 * with their employees, the year-to-date rows by employee.
 * Amounts are figured simply (the work is the statements, not the arithmetic); the benchmark
 * checks that the floor writes as many rows as Tolvar.
 * The checks and the update do the same too, as the best such program would: each company's checks
 * in print order (their row ids read whole first, so no read stays open across the commits), their
 * pages formatted into a buffered file that is flushed to the
 * disk before each batch of 1,000 numbers is stored; the update posts 1,000 checks in one
 * transaction with no savepoint per check, its temporary store in memory. Every statement is
 * finalised before the connection closes, so the close checkpoints the WAL as Tolvar's does.
 *
 *   floor DB start PERIOD(YYYY-MM-DD) CHECKDATE WEEK BIWEEKLY(0|1)
 *   floor DB calc
 *   floor DB checks OUT  the checks as text into OUT
 *   floor DB update
 *   floor DB counts      the rows a run writes (work tables and the tables the update posts to)
 */
#include <sqlite3.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

/* Each subcommand opens the connection held here and runs one step of a payroll cycle on it. start
   fills prTrans from pay rates. calc turns prTrans into prChecks and prAdjustments, then taxes
   each check. checks prints and numbers the checks. update posts the numbered checks to the
   to-date, history and union tables and deletes them. Each step reads the tables the step before
   it wrote and records Control's CycleStep as 1, 3, 5 or 7. The helpers die, prepare, run and exec
   all use this one handle. calc shares prepared statements and the current employee's standing
   adjustments with close_check through file-level variables, which must be prepared and filled
   before close_check runs. */
static sqlite3* db;

/* Prints the given context (often the SQL text) with the last error message of the shared
   connection, then exits with status 1. The connection is not closed, and an open transaction is
   never committed. */
static void die(const char* what) {
    fprintf(stderr, "floor: %s: %s\n", what, sqlite3_errmsg(db));
    exit(1);
}

/* Prepares the whole string as one statement, since a length of -1 reads up to the terminator. Any
   SQL error ends the program with the SQL text as context, so callers do not check the result. */
static sqlite3_stmt* prepare(const char* sql) {
    sqlite3_stmt* s = NULL;
    if (sqlite3_prepare_v2(db, sql, -1, &s, NULL) != SQLITE_OK) die(sql);
    return s;
}

/* Runs a statement that returns no rows, then resets it for the next use. */
static void run(sqlite3_stmt* s) {
    int rc = sqlite3_step(s);
    /* SQLITE_ROW is accepted as well as SQLITE_DONE, so a statement that does return rows runs
       only to its first row. */
    if (rc != SQLITE_DONE && rc != SQLITE_ROW) die(sqlite3_sql(s));
    sqlite3_reset(s);
    /* Clearing the bindings makes every parameter NULL on the next use. Callers rely on this when
       they skip a bind to store NULL: a company, department, check date or empty deduction slot. */
    sqlite3_clear_bindings(s);
}

static void exec(const char* sql) {
    /* Runs with no callback, so the rows of any SELECT given here are read and discarded; only a
       failure has an effect. */
    if (sqlite3_exec(db, sql, NULL, NULL, NULL) != SQLITE_OK) die(sql);
}

/* Says whether an employee of this PayFrequency is paid in this cycle week. Codes 1 to 4 are paid
   only in the week with the same number, 5 in weeks 1 and 3, 6 in weeks 2 and 4, 7 whenever the
   biweekly flag is set, and 9 every run; 8 and any other code never are. Example: frequency 5 is
   paid in week 3 but not in week 2. */
static int is_paid(int frequency, int week, int biweekly) {
    switch (frequency) {
    case 1: case 2: case 3: case 4: return week == frequency;
    case 5: return week == 1 || week == 3;
    case 6: return week == 2 || week == 4;
    case 7: return biweekly;
    case 9: return 1;
    default: return 0;
    }
}

/* Says whether a standing adjustment of this frequency is taken on a check of this group.
   Frequency 9 is due on every check. Every other code applies only to group 0, in the weeks
   is_paid uses for that code. 7 and 8 split a biweekly run: 7 in weeks 1 and 2, 8 in weeks 3 and
   4, and neither when the flag is clear. */
static int adjustment_due(int frequency, int group, int week, int biweekly) {
    int first = group == 0;
    switch (frequency) {
    case 1: case 2: case 3: case 4: return first && week == frequency;
    case 5: return first && (week == 1 || week == 3);
    case 6: return first && (week == 2 || week == 4);
    case 7: return first && biweekly && week <= 2;
    case 8: return first && biweekly && week > 2;
    case 9: return 1;
    default: return 0;
    }
}

static void open_db(const char* path) {
    /* Opens without SQLITE_OPEN_CREATE, so a missing database file is an error rather than a new
       empty database. */
    if (sqlite3_open_v2(path, &db, SQLITE_OPEN_READWRITE, NULL) != SQLITE_OK) die(path);
    /* Waits up to 5,000 ms for another connection's lock instead of failing at once with
       SQLITE_BUSY. */
    sqlite3_busy_timeout(db, 5000);
    /* WAL mode is stored in the database file, so setting it again changes nothing when it is
       already on. */
    exec("PRAGMA journal_mode = WAL");
    /* Temporary tables and indices, such as those SQLite builds to sort, are kept in memory rather
       than on disk. */
    exec("PRAGMA temp_store = MEMORY");
}

/* Stores the run's settings, then rebuilds prTrans from PayRates for the employees paid this week
   and sets CycleStep to 1. PERIOD and CHECKDATE are stored as given; only PERIOD's first ten
   characters are compared with rate dates. */
static int start(const char* period, const char* checkDate, int week, int biweekly) {
    /* The run's settings, in a transaction of their own, as the start window saves them. */
    exec("BEGIN IMMEDIATE");
    /* Control is read as holding one settings row, the lowest rowid, which is the row the other
       commands read with ORDER BY rowid LIMIT 1. */
    sqlite3_stmt* settings = prepare("UPDATE Control SET PeriodEndingDate = ?, CheckDate = ?, CycleWeek = ?, "
                                     "BiWeeklyFlag = ? WHERE rowid = (SELECT min(rowid) FROM Control)");
    /* SQLITE_STATIC is enough because the strings are argv entries, which live until the program
       ends. */
    sqlite3_bind_text(settings, 1, period, -1, SQLITE_STATIC);
    sqlite3_bind_text(settings, 2, checkDate, -1, SQLITE_STATIC);
    sqlite3_bind_int(settings, 3, week);
    sqlite3_bind_int(settings, 4, biweekly);
    run(settings);
    exec("COMMIT");

    /* The paid employees are gathered before the write transaction opens, so no read of Employee
       is in progress while prTrans is rebuilt. */
    sqlite3_stmt* employees = prepare("SELECT EmployeeNumber, PayFrequency FROM Employee ORDER BY rowid");
    /* The list starts at 1,024 entries and doubles when full. When no one is paid, n stays 0 and
       prTrans ends empty. */
    int n = 0, cap = 1024;
    int64_t* paid = malloc(sizeof(int64_t) * cap);
    while (sqlite3_step(employees) == SQLITE_ROW) {
        if (!is_paid(sqlite3_column_int(employees, 1), week, biweekly)) continue;
        if (n == cap) paid = realloc(paid, sizeof(int64_t) * (cap *= 2));
        paid[n++] = sqlite3_column_int64(employees, 0);
    }
    sqlite3_finalize(employees);

    exec("BEGIN IMMEDIATE");
    /* Checks of group -1 survive the start; every other check and every pay line are removed. */
    exec("DELETE FROM prChecks WHERE CheckGroup <> -1");
    exec("DELETE FROM prTrans");
    /* Ordered by employee number so it can be walked once in step with paid[]; rowid keeps each
       employee's rates in entry order. */
    sqlite3_stmt* rates = prepare("SELECT EmployeeNumber, CompanyNumber, DepartmentNumber, PayType, RateCode, "
                                  "Hours, Amount, StartDate, EndDate FROM PayRates ORDER BY EmployeeNumber, rowid");
    sqlite3_stmt* add = prepare("INSERT INTO prTrans (EmployeeNumber, CompanyNumber, DepartmentNumber, "
                                "CheckGroup, PayType, RateCode, Hours, Amount) VALUES (?, ?, ?, 0, ?, ?, ?, ?)");
    long transactions = 0;
    /* more is true while the rates cursor is on a row; the merge below only ever steps it forward. */
    int more = sqlite3_step(rates) == SQLITE_ROW;
    /* A merge join that assumes paid[] ascends by EmployeeNumber, as the rates do, since a rate
       row stepped past is never revisited. */
    for (int i = 0; i < n; ++i) {
        /* Rates of employees not paid this week are stepped past. */
        while (more && sqlite3_column_int64(rates, 0) < paid[i])
            more = sqlite3_step(rates) == SQLITE_ROW;
        for (; more && sqlite3_column_int64(rates, 0) == paid[i]; more = sqlite3_step(rates) == SQLITE_ROW) {
            const unsigned char* from = sqlite3_column_text(rates, 7);
            const unsigned char* to = sqlite3_column_text(rates, 8);
            /* A rate that starts after the period end is skipped, and a NULL or empty date leaves
               that side open. Comparing ten characters follows date order for YYYY-MM-DD text. */
            if (from && *from && strncmp((const char*)from, period, 10) > 0) continue;
            /* Likewise, a rate that ended before the period end is skipped. */
            if (to && *to && strncmp((const char*)to, period, 10) < 0) continue;
            sqlite3_bind_int64(add, 1, paid[i]);
            sqlite3_bind_int64(add, 2, sqlite3_column_int64(rates, 1));
            sqlite3_bind_int64(add, 3, sqlite3_column_int64(rates, 2));
            sqlite3_bind_int64(add, 4, sqlite3_column_int64(rates, 3));
            /* SQLITE_TRANSIENT makes SQLite copy the text, because the column's buffer is replaced
               when the rates cursor steps. */
            sqlite3_bind_text(add, 5, (const char*)sqlite3_column_text(rates, 4), -1, SQLITE_TRANSIENT);
            sqlite3_bind_double(add, 6, sqlite3_column_double(rates, 5));
            /* Amounts are stored as integers in ten-thousandths, rounded half up: an Amount of
               12.345 gives 123450.5, which truncates to 123450. */
            sqlite3_bind_int64(add, 7, (int64_t)(sqlite3_column_double(rates, 6) * 10000.0 + 0.5));
            run(add);
            ++transactions;
        }
    }
    /* Reset before the COMMIT so the read of PayRates is no longer in progress when the
       transaction ends. */
    sqlite3_reset(rates);
    /* CycleStep 1 is written in the same transaction as the pay lines, so both are committed
       together or neither is. */
    sqlite3_stmt* step = prepare("UPDATE Control SET CycleStep = 1, CycleStepDateStamp = datetime('now') "
                                 "WHERE rowid = (SELECT min(rowid) FROM Control)");
    run(step);
    exec("COMMIT");
    printf("%ld transactions\n", transactions);
    sqlite3_finalize(rates);
    sqlite3_finalize(add);
    sqlite3_finalize(step);
    sqlite3_finalize(settings);
    free(paid);
    return 0;
}

/* One check being built in calc. hours and gross are indexed by PayType minus one for types 1 to
   7. taxable and nontaxable split the same earnings, with type 7 on the nontaxable side. net adds
   every line's earnings, including types outside 1 to 7. */
struct check {
    int company, department, group;
    double hours[7];
    int64_t gross[7];
    int64_t taxable, nontaxable, net;
};

/* Prepared by calc before its first close_check and reused for every check, so close_check cannot
   run before calc has set them. */
static sqlite3_stmt *addCheck, *addLine, *lowerNet, *lowerNetSeparate, *takenThisRun;

/* An employee's standing adjustments, read ahead from the one ordered pass. */
struct standing {
    /* Amounts and balances use the same ten-thousandths as the pay lines. onetime_null records a
       NULL OneTime, so it can be written back as NULL instead of 0. */
    int64_t number, amount, balance;
    int type, frequency, code, onetime_null, onetime;
};
/* Holds at most 64 standing adjustments of the current employee; calc refills it for each employee
   and drops any beyond the 64th. */
static struct standing standingRows[64];
static int standingCount;

/* Writes a check and its adjustments (the calculation's close of a check). */
static void close_check(int64_t employee, const struct check* c, int week, int biweekly, int separate) {
    /* Parameters follow the INSERT's column list: the seven hours at 5 to 11, the seven grosses at
       12 to 18, then Net at 19. */
    sqlite3_bind_int64(addCheck, 1, employee);
    sqlite3_bind_int(addCheck, 2, c->company);
    sqlite3_bind_int(addCheck, 3, c->department);
    sqlite3_bind_int(addCheck, 4, c->group);
    for (int i = 0; i < 7; ++i)
        sqlite3_bind_double(addCheck, 5 + i, c->hours[i]);
    for (int i = 0; i < 7; ++i)
        sqlite3_bind_int64(addCheck, 12 + i, c->gross[i]);
    sqlite3_bind_int64(addCheck, 19, c->net);
    run(addCheck);
    /* Gross is figured before the early return, so percentage adjustments apply to taxable plus
       nontaxable earnings. */
    int64_t gross = c->taxable + c->nontaxable;
    /* A check with no earnings is still written, but it takes no adjustments and its net is not
       lowered. */
    if (c->taxable == 0 && c->nontaxable == 0) return;
    /* Due adjustments are copied, so figuring this check's amounts and balances leaves
       standingRows unchanged for the employee's next check. */
    struct standing lines[64];
    int n = 0;
    for (int k = 0; k < standingCount; ++k) {
        if (!adjustment_due(standingRows[k].frequency, c->group, week, biweekly)) continue;
        struct standing* l = &lines[n++];
        *l = standingRows[k];
        /* For balance types 3 and 4, the amounts already written to prAdjustments in this run for
           the same employee and adjustment are subtracted. This check's own lines are not there
           yet, because they are inserted after this loop. Example: a balance of 100000 with 80000
           taken on an earlier check leaves 20000. */
        if (l->type == 3 || l->type == 4) {
            /* The balance is shared by the employee's checks of the run. */
            sqlite3_bind_int64(takenThisRun, 1, employee);
            sqlite3_bind_int64(takenThisRun, 2, l->number);
            while (sqlite3_step(takenThisRun) == SQLITE_ROW) l->balance -= sqlite3_column_int64(takenThisRun, 0);
            sqlite3_reset(takenThisRun);
            /* A balance overdrawn by earlier checks counts as zero. */
            if (l->balance < 0) l->balance = 0;
        }
        /* Types 2 and 4 treat amount as a rate on gross and work in whole hundreds. An amount of
           50000 on a gross of 6000000 gives 50000 × 60000 / 1000000 = 3000, which times 100 is
           300000. */
        if (l->type == 2 || l->type == 4) l->amount = (l->amount * (gross / 100) / 1000000) * 100;
        /* Balance types take no more than what is left: with 20000 left, an amount of 50000
           becomes 20000, and nothing is taken when the balance is zero. */
        if (l->type == 3 || l->type == 4) l->amount = l->balance == 0 ? 0 : (l->amount >= l->balance ? l->balance : l->amount);
    }
    if (n == 0) return;
    int64_t total = 0;
    for (int i = 0; i < n; ++i) {
        sqlite3_bind_int64(addLine, 1, employee);
        sqlite3_bind_int64(addLine, 2, lines[i].number);
        sqlite3_bind_int(addLine, 3, lines[i].type);
        sqlite3_bind_int(addLine, 4, lines[i].code);
        sqlite3_bind_int64(addLine, 5, lines[i].amount);
        sqlite3_bind_int64(addLine, 6, lines[i].balance);
        /* A NULL OneTime is written back as NULL, not as zero. */
        if (lines[i].onetime_null)
            sqlite3_bind_null(addLine, 7);
        else
            sqlite3_bind_int(addLine, 7, lines[i].onetime);
        sqlite3_bind_int(addLine, 8, c->company);
        sqlite3_bind_int(addLine, 9, c->department);
        sqlite3_bind_int(addLine, 10, c->group);
        run(addLine);
        total += lines[i].amount;
    }
    /* The lines' total comes off the net of the employee's lowest-rowid check in this group, which
       need not be the check just written. With separate company checks, that first check must also
       match company and department. A zero total changes nothing. */
    if (total != 0) {
        sqlite3_stmt* s = separate ? lowerNetSeparate : lowerNet;
        sqlite3_bind_int64(s, 1, total);
        sqlite3_bind_int64(s, 2, employee);
        sqlite3_bind_int(s, 3, c->group);
        if (separate) {
            sqlite3_bind_int(s, 4, c->company);
            sqlite3_bind_int(s, 5, c->department);
        }
        run(s);
    }
}

/* Builds the checks and adjustments from prTrans, then figures each check's taxes. Both phases run
   in one transaction with a savepoint around each, and the number of checks left is printed. */
static int calc(void) {
    /* One write transaction for the whole calculation: the write lock first, then the step
     * and the settings read under it. */
    exec("BEGIN IMMEDIATE");
    exec("UPDATE Control SET CycleStep = CycleStep");
    sqlite3_stmt* cycle = prepare("SELECT CycleStep, CycleStepDateStamp FROM Control ORDER BY rowid LIMIT 1");
    /* The whole calculation stops if Control has no row. */
    if (sqlite3_step(cycle) != SQLITE_ROW) die("no Control row");
    sqlite3_finalize(cycle);
    sqlite3_stmt* control = prepare("SELECT CycleWeek, PeriodEndingDate, \"FICA-Pct\", \"MED-Pct\", "
                                    "\"FICA-OASDI\", \"FICA-Med\", SeparateCompanyChecks, BiWeeklyFlag, "
                                    "CurrentMonth, AddlMedicarePct, AddlMedicareThreshold FROM Control ORDER BY rowid LIMIT 1");
    if (sqlite3_step(control) != SQLITE_ROW) die("no Control row");
    const int week = sqlite3_column_int(control, 0);
    char period[16] = {0};
    /* Only the first ten characters of PeriodEndingDate are kept; a NULL leaves period empty,
       which makes january false below. */
    if (sqlite3_column_text(control, 1)) strncpy(period, (const char*)sqlite3_column_text(control, 1), 10);
    /* A nonzero SeparateCompanyChecks starts a new check whenever company or department changes
       within a group. */
    const int separate = sqlite3_column_int(control, 6);
    const int biweekly = sqlite3_column_int(control, 7);
    /* A NULL CurrentMonth reads as 0, which hands the newYear decision to the cycle-week test. */
    const int month = sqlite3_column_type(control, 8) == SQLITE_NULL ? 0 : sqlite3_column_int(control, 8);
    sqlite3_finalize(control);
    /* Characters 5 and 6 of a YYYY-MM-DD period are its month. */
    const int january = strncmp(period + 5, "01", 2) == 0;
    /* A January period counts as a new year when Control's month is not yet 1, or, with no month
       recorded, in cycle week 1. In a new year the year-to-date OASDI rows are not read, and the
       cap test below sees zero. */
    const int newYear = january && (month == 0 ? week == 1 : month != 1);

    /* Phase 1: the checks and their adjustments, for the employees with transactions. */
    sqlite3_stmt* paid = prepare("SELECT count(DISTINCT t.EmployeeNumber) FROM prTrans t JOIN Employee e "
                                 "ON e.EmployeeNumber = t.EmployeeNumber WHERE t.CheckGroup <> -1");
    if (sqlite3_step(paid) != SQLITE_ROW) die("count");
    sqlite3_finalize(paid);
    /* A savepoint nested in the outer transaction; its RELEASE folds the phase's changes into that
       transaction instead of committing them. */
    exec("SAVEPOINT phase");
    /* Group -1 checks and adjustments are kept; all others from an earlier calculation are removed
       before rebuilding. */
    exec("DELETE FROM prChecks WHERE CheckGroup <> -1");
    exec("DELETE FROM prAdjustments WHERE CheckGroup <> -1");
    /* Sorted so that each check's lines are contiguous: by employee, then group, company and
       department, with rowid keeping entry order. */
    sqlite3_stmt* trans = prepare("SELECT t.EmployeeNumber, t.CompanyNumber, t.DepartmentNumber, t.CheckGroup, "
                                  "t.PayType, t.RateCode, t.Hours, t.Amount FROM prTrans t JOIN Employee e ON "
                                  "e.EmployeeNumber = t.EmployeeNumber WHERE t.CheckGroup <> -1 ORDER BY "
                                  "t.EmployeeNumber, t.CheckGroup, t.CompanyNumber, t.DepartmentNumber, t.rowid");
    /* In the same employee order as the pay lines, so both cursors advance together; only
       employees who have pay lines are read. */
    sqlite3_stmt* standing = prepare("SELECT EmployeeNumber, AdjustmentNumber, AdjustmentType, Frequency, TaxCode, "
                                     "Amount, Balance, OneTime FROM Adjustments WHERE EmployeeNumber IN "
                                     "(SELECT EmployeeNumber FROM prTrans WHERE CheckGroup <> -1) "
                                     "ORDER BY EmployeeNumber, rowid");
    addCheck = prepare("INSERT INTO prChecks (EmployeeNumber, CompanyNumber, DepartmentNumber, CheckGroup, "
                       "HoursRegular, HoursOverTime, HoursVacation, HoursSick, HoursHoliday, HoursTaxable, "
                       "HoursNonTaxable, GrossRegular, GrossOverTime, GrossVacation, GrossSick, GrossHoliday, "
                       "GrossTaxable, GrossNonTaxable, Net) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    addLine = prepare("INSERT INTO prAdjustments (EmployeeNumber, AdjustmentNumber, Type, Code, Amount, Balance, "
                      "OneTime, CompanyNumber, DepartmentNumber, CheckGroup) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    lowerNet = prepare("UPDATE prChecks SET Net = Net - ? WHERE rowid = (SELECT rowid FROM prChecks "
                       "WHERE EmployeeNumber = ? AND CheckGroup = ? ORDER BY rowid LIMIT 1)");
    lowerNetSeparate = prepare("UPDATE prChecks SET Net = Net - ? WHERE rowid = (SELECT rowid FROM prChecks "
                               "WHERE EmployeeNumber = ? AND CheckGroup = ? AND CompanyNumber = ? AND "
                               "DepartmentNumber = ? ORDER BY rowid LIMIT 1)");
    /* Sums what the balance types already took in this run; group -1 rows are left out. */
    takenThisRun = prepare("SELECT Amount FROM prAdjustments WHERE EmployeeNumber = ? AND AdjustmentNumber = ? "
                           "AND CheckGroup <> -1");
    /* Two cursors, each true while on a row; the outer loop runs once for each employee who has
       pay lines. */
    int more = sqlite3_step(trans) == SQLITE_ROW;
    int moreStanding = sqlite3_step(standing) == SQLITE_ROW;
    while (more) {
        const int64_t employee = sqlite3_column_int64(trans, 0);
        /* standingRows is refilled for each employee, so close_check sees only the current
           employee's adjustments. */
        standingCount = 0;
        /* Standing adjustments of employees with no pay lines are passed over. */
        while (moreStanding && sqlite3_column_int64(standing, 0) < employee)
            moreStanding = sqlite3_step(standing) == SQLITE_ROW;
        for (; moreStanding && sqlite3_column_int64(standing, 0) == employee;
             moreStanding = sqlite3_step(standing) == SQLITE_ROW) {
            /* Past 64 rows the cursor still advances but the rows are not kept, so the next
               employee starts at the right row. */
            if (standingCount == 64) continue;
            struct standing* l = &standingRows[standingCount++];
            l->number = sqlite3_column_int64(standing, 1);
            l->type = sqlite3_column_int(standing, 2);
            l->frequency = sqlite3_column_int(standing, 3);
            l->code = sqlite3_column_int(standing, 4);
            l->amount = sqlite3_column_int64(standing, 5);
            l->balance = sqlite3_column_int64(standing, 6);
            /* sqlite3_column_int reads NULL as 0, so the NULL is recorded separately. */
            l->onetime_null = sqlite3_column_type(standing, 7) == SQLITE_NULL;
            l->onetime = sqlite3_column_int(standing, 7);
        }
        struct check c;
        /* open stays 0 until the first line, so an employee's first line always starts a check. */
        int open = 0;
        for (; more && sqlite3_column_int64(trans, 0) == employee; more = sqlite3_step(trans) == SQLITE_ROW) {
            int company = sqlite3_column_int(trans, 1), department = sqlite3_column_int(trans, 2);
            int group = sqlite3_column_int(trans, 3), type = sqlite3_column_int(trans, 4);
            const unsigned char* rate = sqlite3_column_text(trans, 5);
            double hours = sqlite3_column_double(trans, 6);
            int64_t amount = sqlite3_column_int64(trans, 7);
            /* A new check starts when the group changes or, with separate checks, when company or
               department changes; the check being built is written first. The lines are sorted on
               these keys, so no check is ever reopened. */
            if (!open || group != c.group || (separate && (company != c.company || department != c.department))) {
                if (open) close_check(employee, &c, week, biweekly, separate);
                /* Zeroing clears the hours, grosses and totals left by the previous check. */
                memset(&c, 0, sizeof c);
                c.company = company;
                c.department = department;
                c.group = group;
                open = 1;
            }
            int64_t e = amount;
            /* Rate codes that start with H treat Amount as an hourly rate, with PayType 2 at time
               and a half, rounded to whole hundreds of the stored units. Example: 150000 for 40
               hours gives 150000 × 40 / 100 = 60000, which times 100 is 6000000; as overtime it is
               9000000. */
            if (rate && rate[0] == 'H') e = (int64_t)(amount * hours * (type == 2 ? 1.5 : 1.0) / 100.0 + 0.5) * 100;
            /* Types outside 1 to 7 still add to net below, but to no hours, gross or taxable
               bucket. */
            if (type >= 1 && type <= 7) {
                c.hours[type - 1] += hours;
                c.gross[type - 1] += e;
                if (type == 7)
                    c.nontaxable += e;
                else
                    c.taxable += e;
            }
            c.net += e;
        }
        /* The employee's last check is written once their lines run out. */
        if (open) close_check(employee, &c, week, biweekly, separate);
    }
    sqlite3_finalize(trans);
    sqlite3_finalize(standing);
    /* CycleStep 3 is written inside the first savepoint, so it becomes durable only with the final
       COMMIT. */
    sqlite3_stmt* step = prepare("UPDATE Control SET CycleStep = 3, CycleStepDateStamp = datetime('now') "
                                 "WHERE rowid = (SELECT min(rowid) FROM Control)");
    run(step);
    exec("RELEASE phase");

    /* Phase 2: the taxes of every check, the checks read with their employees. */
    sqlite3_stmt* checks = prepare("SELECT c.rowid, c.EmployeeNumber, c.CompanyNumber, c.DepartmentNumber, "
                                   "c.CheckGroup, c.GrossRegular + c.GrossOverTime + c.GrossHoliday + "
                                   "c.GrossVacation + c.GrossSick + c.GrossTaxable, c.Net, e.EmployeeNumber, "
                                   "e.MarriageStatus, e.PayFrequency, e.TaxableCode, e.FederalTaxCode, "
                                   "e.StateTaxCode, e.LocalTaxCode, e.FederalDependents, e.StateDependents, "
                                   "e.LocalDependents, e.AdditionalFederalTax, e.AdditionalStateTax, "
                                   "e.AdditionalLocalTax, e.EmployeeID, e.FirstName, e.LastName FROM prChecks c "
                                   "LEFT JOIN Employee e ON e.EmployeeNumber = c.EmployeeNumber "
                                   "WHERE c.CheckGroup <> -1 ORDER BY c.rowid");
    /* What the tax pass needs from each check, copied out so the read of prChecks is finished
       before any check is updated. */
    struct row {
        int64_t rowid, employee, taxable, net;
        int company, department, group;
    };
    int n = 0, cap = 1024;
    struct row* rows = malloc(sizeof(struct row) * cap);
    /* Grows by doubling from 1,024, like the paid list in start. */
    while (sqlite3_step(checks) == SQLITE_ROW) {
        if (n == cap) rows = realloc(rows, sizeof(struct row) * (cap *= 2));
        struct row* r = &rows[n++];
        r->rowid = sqlite3_column_int64(checks, 0);
        r->employee = sqlite3_column_int64(checks, 1);
        r->company = sqlite3_column_int(checks, 2);
        r->department = sqlite3_column_int(checks, 3);
        r->group = sqlite3_column_int(checks, 4);
        r->taxable = sqlite3_column_int64(checks, 5);
        r->net = sqlite3_column_int64(checks, 6);
        /* The LEFT JOIN leaves the employee columns NULL for a check whose employee is missing,
           and such a check stops the calculation. */
        if (sqlite3_column_type(checks, 7) == SQLITE_NULL) die("employee of a check");
    }
    /* Finalised before the updates below, so prChecks is not updated while this query is still
       reading it. */
    sqlite3_finalize(checks);
    /* The tax tables, each read once. */
    sqlite3_stmt* codes = prepare("SELECT DISTINCT trim(TaxCode) FROM TaxControl");
    sqlite3_stmt* taxControl = prepare("SELECT * FROM TaxControl WHERE trim(TaxCode) = ? ORDER BY rowid LIMIT 1");
    sqlite3_stmt* brackets = prepare("SELECT Period, MarriedSingle, LessThan, Amount, Percentage, AmountOver "
                                     "FROM TaxTables WHERE trim(TaxCode) = ? ORDER BY Period, MarriedSingle, "
                                     "AtLeast, rowid");
    /* For each distinct trimmed tax code, its control row and its brackets are stepped to the end;
       none of their values are kept. */
    while (sqlite3_step(codes) == SQLITE_ROW) {
        sqlite3_bind_text(taxControl, 1, (const char*)sqlite3_column_text(codes, 0), -1, SQLITE_TRANSIENT);
        while (sqlite3_step(taxControl) == SQLITE_ROW) {}
        sqlite3_reset(taxControl);
        sqlite3_bind_text(brackets, 1, (const char*)sqlite3_column_text(codes, 0), -1, SQLITE_TRANSIENT);
        while (sqlite3_step(brackets) == SQLITE_ROW) {}
        sqlite3_reset(brackets);
    }
    sqlite3_stmt* checkLines = prepare("SELECT Code, Amount FROM prAdjustments WHERE EmployeeNumber = ? AND "
                                       "CompanyNumber = ? AND DepartmentNumber = ? AND CheckGroup = ?");
    sqlite3_stmt* writeCheck = prepare("UPDATE prChecks SET FICAOASDI = ?, FICAMed = ?, TaxFederal = ?, "
                                       "TaxState = ?, StateDisability = ?, TaxLocal = ?, Net = ?, MedicareWages = ? "
                                       "WHERE rowid = ?");
    exec("SAVEPOINT phase");
    /* The year-to-date rows, one pass by employee in step with the checks. */
    sqlite3_stmt* ytd = NULL;
    int moreYtd = 0;
    /* In a new year no year-to-date rows are read, and ytdOasdi stays 0 for every check. */
    if (!newYear) {
        ytd = prepare("SELECT EmployeeNumber, ytdFICAOASDI, ytdFICAMed, ytdMedicareWages FROM PayToDate "
                      "ORDER BY EmployeeNumber");
        moreYtd = sqlite3_step(ytd) == SQLITE_ROW;
    }
    /* walked is the employee whose to-date rows were last summed; because it starts at 0, an
       employee number of 0 or less never triggers a read. */
    int64_t walked = 0, ytdOasdi = 0;
    for (int i = 0; i < n; ++i) {
        const struct row* r = &rows[i];
        /* Phase 1 wrote checks in ascending employee order, so rowid order meets each employee as
           one run of checks. The forward-only to-date cursor moves only when the employee changes. */
        if (!newYear && r->employee > walked) {
            walked = r->employee;
            ytdOasdi = 0;
            while (moreYtd && sqlite3_column_int64(ytd, 0) < walked) moreYtd = sqlite3_step(ytd) == SQLITE_ROW;
            /* The employee's OASDI to date is summed over every one of their PayToDate rows. */
            for (; moreYtd && sqlite3_column_int64(ytd, 0) == walked; moreYtd = sqlite3_step(ytd) == SQLITE_ROW)
                ytdOasdi += sqlite3_column_int64(ytd, 1);
        }
        /* The wage base is the check's taxable gross plus those of its adjustments with Code 3
           that share its group, company and department. */
        int64_t base = r->taxable;
        sqlite3_bind_int64(checkLines, 1, r->employee);
        sqlite3_bind_int(checkLines, 2, r->company);
        sqlite3_bind_int(checkLines, 3, r->department);
        sqlite3_bind_int(checkLines, 4, r->group);
        while (sqlite3_step(checkLines) == SQLITE_ROW)
            if (sqlite3_column_int(checkLines, 0) == 3) base += sqlite3_column_int64(checkLines, 1);
        sqlite3_reset(checkLines);
        /* Flat rates on a base in ten-thousandths: a base of 6000000 gives OASDI 372000, Medicare
           87000 and federal 600000. */
        int64_t oasdi = base * 62 / 1000, medicare = base * 145 / 10000, federal = base / 10;
        if (ytdOasdi >= 100000000000LL) oasdi = 0; /* the yearly cap, figured simply */
        sqlite3_bind_int64(writeCheck, 1, oasdi);
        sqlite3_bind_int64(writeCheck, 2, medicare);
        sqlite3_bind_int64(writeCheck, 3, federal);
        /* State, disability and local taxes are written as zero. */
        sqlite3_bind_int64(writeCheck, 4, 0);
        sqlite3_bind_int64(writeCheck, 5, 0);
        sqlite3_bind_int64(writeCheck, 6, 0);
        /* Net is phase 1's net, already lowered by adjustments, less the three taxes. A net of
           6000000 with the taxes above becomes 4941000. */
        sqlite3_bind_int64(writeCheck, 7, r->net - oasdi - medicare - federal);
        /* MedicareWages stores the base the taxes were figured on. */
        sqlite3_bind_int64(writeCheck, 8, base);
        sqlite3_bind_int64(writeCheck, 9, r->rowid);
        run(writeCheck);
    }
    if (ytd) sqlite3_finalize(ytd);
    exec("RELEASE phase");
    /* This single COMMIT makes both phases durable together; exiting through die before it leaves
       the tables as they were. */
    exec("COMMIT");
    sqlite3_stmt* summary = prepare("SELECT count(*) FROM prChecks WHERE CheckGroup <> -1");
    sqlite3_step(summary);
    printf("%d checks\n", sqlite3_column_int(summary, 0));
    sqlite3_finalize(summary);
    free(rows);
    return 0;
}

/* Binds column `from` of row to parameter `to` of s, whatever its type. */
static void bind_column(sqlite3_stmt* s, int to, sqlite3_stmt* row, int from) {
    sqlite3_bind_value(s, to, sqlite3_column_value(row, from));
}

/* Step 5: the checks of every company to a text file, a page of 29 lines a check. */
static int checks(const char* path) {
    /* Opened for writing, which truncates any earlier file, before anything is read. */
    FILE* out = fopen(path, "w");
    if (!out) die(path);
    /* A 64 KiB buffer, static so it outlives every write until fclose. Pages reach the disk at the
       flush before each batch is stored and at close. */
    static char buffer[1 << 16];
    setvbuf(out, buffer, _IOFBF, sizeof buffer);
    sqlite3_stmt* settings = prepare("SELECT PeriodEndingDate, CheckDate, CycleWeek, CurrentMonth, CurrentYear, "
                                     "DeductStateDisability FROM Control ORDER BY rowid LIMIT 1");
    /* Both stay empty when Control has no row or the column is NULL; an empty checkDate later
       leaves CheckDate NULL on the numbered checks. */
    char period[16] = "", checkDate[16] = "";
    if (sqlite3_step(settings) == SQLITE_ROW) {
        if (sqlite3_column_text(settings, 0))
            snprintf(period, sizeof period, "%.10s", (const char*)sqlite3_column_text(settings, 0));
        if (sqlite3_column_text(settings, 1))
            snprintf(checkDate, sizeof checkDate, "%.10s", (const char*)sqlite3_column_text(settings, 1));
    }
    sqlite3_reset(settings);
    /* Companies are taken from every check, group -1 included. A company with no Company row is
       skipped, so its checks are neither printed nor numbered. */
    sqlite3_stmt* companies = prepare("SELECT DISTINCT CompanyNumber FROM prChecks ORDER BY CompanyNumber");
    sqlite3_stmt* company = prepare("SELECT Name, LastUsedCheck FROM Company WHERE CompanyNumber = ? "
                                    "ORDER BY rowid LIMIT 1");
    sqlite3_stmt* numbering = prepare("SELECT count(*) FROM prChecks c WHERE c.CompanyNumber = ? AND "
                                      "c.CheckGroup <> -1 AND EXISTS (SELECT 1 FROM Employee e WHERE "
                                      "e.EmployeeNumber = c.EmployeeNumber)");
    /* The checks' row ids in print order, read whole before numbers are stored, then each check. */
    sqlite3_stmt* ids = prepare("SELECT rowid FROM prChecks WHERE CompanyNumber = ? AND CheckGroup <> -1 "
                                "ORDER BY DepartmentNumber, EmployeeNumber, rowid");
    sqlite3_stmt* list = prepare(
        "SELECT rowid, EmployeeNumber, CompanyNumber, DepartmentNumber, CheckGroup, HoursRegular, "
        "HoursOverTime, HoursVacation, HoursSick, HoursHoliday, HoursTaxable, HoursNonTaxable, "
        "GrossRegular, GrossOverTime, GrossVacation, GrossSick, GrossHoliday, GrossTaxable, "
        "GrossNonTaxable, TaxFederal, TaxState, TaxLocal, FICAMed, FICAOASDI, StateDisability, Net "
        "FROM prChecks WHERE rowid = ?");
    /* order grows by doubling and is reused for every company; it is freed once at the end. */
    int64_t* order = NULL;
    int orderCap = 0;
    sqlite3_stmt* employee = prepare(
        "SELECT EmployeeID, FirstName, MiddleName, LastName, Address1, Address2, City, State, Zip, "
        "SocialSecurity, FederalDependents FROM Employee WHERE EmployeeNumber = ? ORDER BY rowid LIMIT 1");
    sqlite3_stmt* toDate = prepare(
        "SELECT ytdGrossRegular, ytdGrossOverTime, ytdGrossVacation, ytdGrossSick, ytdGrossHoliday, "
        "ytdGrossTaxable, ytdGrossNonTaxable, ytdTaxFederal, ytdTaxState, ytdTaxLocal, ytdFICAMed, "
        "ytdFICAOASDI, ytdStateDisability, ytdNet FROM PayToDate WHERE EmployeeNumber = ? AND CompanyNumber = ? "
        "ORDER BY rowid LIMIT 1");
    sqlite3_stmt* current = prepare(
        "SELECT a.AdjustmentNumber, n.Description, a.Amount FROM prAdjustments a LEFT JOIN AdjustmentNames n "
        "ON n.AdjustmentNumber = a.AdjustmentNumber WHERE a.EmployeeNumber = ? AND a.CompanyNumber IS ? AND "
        "a.DepartmentNumber IS ? AND a.CheckGroup = ? ORDER BY a.AdjustmentNumber, a.rowid");
    sqlite3_stmt* ytdAdjustments = prepare(
        "SELECT t.AdjustmentNumber, n.Description, t.ytdAmount FROM AdjToDate t LEFT JOIN AdjustmentNames n "
        "ON n.AdjustmentNumber = t.AdjustmentNumber WHERE t.EmployeeNumber = ? ORDER BY t.AdjustmentNumber, "
        "t.rowid");
    sqlite3_stmt* numberAdjustments = prepare("UPDATE prAdjustments SET CheckNumber = ? WHERE EmployeeNumber = ? "
                                              "AND CompanyNumber IS ? AND DepartmentNumber IS ? AND CheckGroup = ?");
    sqlite3_stmt* numberCheck = prepare("UPDATE prChecks SET CheckDate = ?, CheckNumber = ? WHERE rowid = ?");
    sqlite3_stmt* lastUsed = prepare("UPDATE Company SET LastUsedCheck = ? WHERE CompanyNumber = ?");
    /* What a printed check needs to have its number stored later. The null flags let a NULL
       company or department be matched as NULL, because a parameter left unbound is NULL after run
       clears the bindings. */
    struct numbered {
        int64_t rowid, employee, company, department;
        int companyNull, departmentNull, group, number;
    };
    /* Room for one batch of 1,000 checks, the most that are printed before their numbers are
       stored. */
    struct numbered* batch = malloc(sizeof(struct numbered) * 1000);
    /* printed counts the checks written; pages decides whether a form feed goes before the next
       page. */
    int printed = 0, pages = 0;
    while (sqlite3_step(companies) == SQLITE_ROW) {
        const int64_t number = sqlite3_column_int64(companies, 0);
        sqlite3_bind_int64(company, 1, number);
        int next = 1;
        if (sqlite3_step(company) != SQLITE_ROW) {
            sqlite3_reset(company);
            continue;
        }
        /* Numbering continues from the company's LastUsedCheck: with 4999 stored, the first check
           printed gets 5000. */
        next = sqlite3_column_int(company, 1) + 1;
        sqlite3_reset(company);
        sqlite3_bind_int64(numbering, 1, number);
        while (sqlite3_step(numbering) == SQLITE_ROW) {}
        sqlite3_reset(numbering);
        /* count is the number of ids read, n the number of checks waiting in the batch, and last
           the highest number given out so far. */
        int count = 0, n = 0, last = 0;
        sqlite3_bind_int64(ids, 1, number);
        while (sqlite3_step(ids) == SQLITE_ROW) {
            if (count == orderCap) order = realloc(order, sizeof(int64_t) * (orderCap = orderCap ? 2 * orderCap : 1024));
            order[count++] = sqlite3_column_int64(ids, 0);
        }
        sqlite3_reset(ids);
        /* Each pass prints one check while ids remain, then stores the batch if it is full or the
           ids are done. The loop ends only when both are exhausted, so a company with no checks
           does neither. */
        for (int at = 0, more = count > 0; more || n > 0;) {
            if (more) {
                sqlite3_bind_int64(list, 1, order[at]);
                /* The row id was just read, so a missing check stops the program. */
                if (sqlite3_step(list) != SQLITE_ROW) die("check");
                const int64_t who = sqlite3_column_int64(list, 1);
                sqlite3_bind_int64(employee, 1, who);
                /* A check whose employee is missing gets no page and no number, and next is not
                   advanced for it. */
                if (sqlite3_step(employee) == SQLITE_ROW) {
                    struct numbered* b = &batch[n++];
                    b->rowid = sqlite3_column_int64(list, 0);
                    b->employee = who;
                    b->company = sqlite3_column_int64(list, 2);
                    b->companyNull = sqlite3_column_type(list, 2) == SQLITE_NULL;
                    b->department = sqlite3_column_int64(list, 3);
                    b->departmentNull = sqlite3_column_type(list, 3) == SQLITE_NULL;
                    b->group = sqlite3_column_int(list, 4);
                    /* Numbers are given in print order, consecutively within each company. */
                    b->number = last = next++;
                    /* A form feed separates pages; the first page of the file has none before it. */
                    if (pages++) fputc('\f', out);
                    int64_t ytd[14] = {0};
                    sqlite3_bind_int64(toDate, 1, who);
                    /* The company is bound with its own type, so a NULL company matches no row
                       under = and the year-to-date figures stay zero. */
                    bind_column(toDate, 2, list, 2);
                    /* Without a to-date row, the year-to-date figures print as zero. */
                    if (sqlite3_step(toDate) == SQLITE_ROW)
                        for (int k = 0; k < 14; ++k) ytd[k] = sqlite3_column_int64(toDate, k);
                    sqlite3_reset(toDate);
                    sqlite3_bind_int64(ytdAdjustments, 1, who);
                    while (sqlite3_step(ytdAdjustments) == SQLITE_ROW) {}
                    sqlite3_reset(ytdAdjustments);
                    sqlite3_bind_int64(current, 1, who);
                    bind_column(current, 2, list, 2);
                    bind_column(current, 3, list, 3);
                    bind_column(current, 4, list, 4);
                    int line = 0;
                    /* At most 16 lines of current adjustments are printed; rows past the 16th are
                       not printed. */
                    while (sqlite3_step(current) == SQLITE_ROW && line < 16) {
                        const unsigned char* d = sqlite3_column_text(current, 1);
                        /* Amounts in ten-thousandths are shown with two decimals, so 300000 prints
                           as 30.00. */
                        fprintf(out, "%82s%-11.11s %10.2f\n", "", d ? (const char*)d : "",
                                sqlite3_column_int64(current, 2) / 10000.0);
                        ++line;
                    }
                    sqlite3_reset(current);
                    /* Whatever is left of the 16 lines is filled with the seven earnings (hours,
                       this check's gross, and gross plus year to date), then blank lines. With ten
                       or more adjustment lines, fewer earnings fit. */
                    for (int k = 0; line < 16; ++k, ++line) {
                        if (k < 7)
                            fprintf(out, "%-8s %14.2f %12.2f %12.2f\n", "REG", sqlite3_column_double(list, 5 + k),
                                    sqlite3_column_int64(list, 12 + k) / 10000.0,
                                    (sqlite3_column_int64(list, 12 + k) + ytd[k]) / 10000.0);
                        else
                            fputc('\n', out);
                    }
                    /* The stub: period, check date and the check number padded to six digits, then
                       the employee's ID, name and address fields and the next text column. */
                    fprintf(out, "%s\n%s\n%06d\n%s\n%s %s %s\n%s\n%s\n%s, %s %s\n%s\n",
                            period, checkDate, b->number, (const char*)sqlite3_column_text(employee, 0),
                            (const char*)sqlite3_column_text(employee, 1), (const char*)sqlite3_column_text(employee, 2),
                            (const char*)sqlite3_column_text(employee, 3), (const char*)sqlite3_column_text(employee, 4),
                            (const char*)sqlite3_column_text(employee, 5), (const char*)sqlite3_column_text(employee, 6),
                            (const char*)sqlite3_column_text(employee, 7), (const char*)sqlite3_column_text(employee, 8),
                            (const char*)sqlite3_column_text(employee, 9));
                    /* This check's net and net plus year to date, then the department in four
                       digits and the federal dependents. */
                    fprintf(out, "%-12.2f%.2f\n%04d %02d\n", sqlite3_column_int64(list, 25) / 10000.0,
                            (sqlite3_column_int64(list, 25) + ytd[13]) / 10000.0, (int)b->department,
                            sqlite3_column_int(employee, 10));
                    /* The year-to-date gross of the seven earnings, on one line. */
                    for (int k = 0; k < 7; ++k) fprintf(out, "%10.2f ", ytd[k] / 10000.0);
                    fputc('\n', out);
                    ++printed;
                }
                sqlite3_reset(employee);
                sqlite3_reset(list);
                more = ++at < count;
            }
            /* The batch is stored when it holds 1,000 checks, or when the company's ids are done
               and some checks remain; n then starts again at zero. */
            if (n == 1000 || (!more && n > 0)) {
                /* The pages stand on the disk before their numbers are stored. */
                if (fflush(out) != 0 || fsync(fileno(out)) != 0) die("checks file");
                /* Each batch is its own transaction, so exiting through die loses at most one
                   batch's numbers, while its pages are already on disk. */
                exec("BEGIN IMMEDIATE");
                for (int i = 0; i < n; ++i) {
                    const struct numbered* b = &batch[i];
                    sqlite3_bind_int(numberAdjustments, 1, b->number);
                    sqlite3_bind_int64(numberAdjustments, 2, b->employee);
                    /* A NULL company or department is left unbound, and therefore NULL, which IS
                       matches against NULL columns. */
                    if (!b->companyNull) sqlite3_bind_int64(numberAdjustments, 3, b->company);
                    if (!b->departmentNull) sqlite3_bind_int64(numberAdjustments, 4, b->department);
                    sqlite3_bind_int(numberAdjustments, 5, b->group);
                    run(numberAdjustments);
                    /* An empty check date leaves parameter 1 unbound, so CheckDate is stored as
                       NULL. */
                    if (checkDate[0]) sqlite3_bind_text(numberCheck, 1, checkDate, -1, SQLITE_STATIC);
                    sqlite3_bind_int(numberCheck, 2, b->number);
                    sqlite3_bind_int64(numberCheck, 3, b->rowid);
                    run(numberCheck);
                }
                /* LastUsedCheck rises with each batch to the highest number that batch gave out. */
                sqlite3_bind_int(lastUsed, 1, last);
                sqlite3_bind_int64(lastUsed, 2, number);
                run(lastUsed);
                exec("COMMIT");
                n = 0;
            }
        }
    }
    free(order);
    /* adjWork is cleared and CycleStep 5 recorded only after every company's batches have been
       committed. */
    exec("BEGIN IMMEDIATE");
    exec("DELETE FROM adjWork");
    exec("UPDATE Control SET CycleStep = 5, CycleStepDateStamp = datetime('now') "
         "WHERE rowid = (SELECT min(rowid) FROM Control)");
    exec("COMMIT");
    /* The file is closed after the last commit; each page was already flushed and synced with its
       batch. */
    if (fclose(out) != 0) die(path);
    sqlite3_stmt* all[] = {settings, companies, company, numbering, ids, list, employee, toDate, current,
                           ytdAdjustments, numberAdjustments, numberCheck, lastUsed};
    for (size_t i = 0; i < sizeof all / sizeof *all; ++i) sqlite3_finalize(all[i]);
    free(batch);
    printf("%d checks\n", printed);
    return 0;
}

/* "p" + each of columns, joined by sep, after text: the column lists of the update. */
static const char* hoursColumns[] = {"HoursRegular", "HoursOverTime", "HoursHoliday", "HoursVacation",
                                     "HoursSick", "HoursTaxable", "HoursNonTaxable"};
/* Fifteen money columns. Their order fixes the parameter and column positions that update binds,
   with MedicareWages last, at index 14. */
static const char* moneyColumns[] = {"GrossRegular", "GrossOverTime", "GrossHoliday", "GrossVacation",
                                     "GrossSick", "GrossTaxable", "GrossNonTaxable", "TaxFederal",
                                     "TaxState", "TaxLocal", "FICAOASDI", "FICAMed", "StateDisability",
                                     "Net", "MedicareWages"};
/* Month, quarter and year to date, in the order a roll clears them: a roll of 1 clears only mtd, 2
   clears mtd and qtd, and 3 clears all three. */
static const char* prefixes[] = {"mtd", "qtd", "ytd"};
/* Formats onto the end of sql, truncating at size. The two strings are passed twice, so a format
   with four %s repeats them: "%s%s = coalesce(%s%s, 0) + ?, " with mtdHoursRegular and an empty
   string gives mtdHoursRegular = coalesce(mtdHoursRegular, 0) + ?, . */
static void append(char* sql, size_t size, const char* format, const char* a, const char* b) {
    size_t used = strlen(sql);
    snprintf(sql + used, size - used, format, a, b, a, b);
}

/* Step 7: every printed check posted, 1,000 to a transaction. */
static int update(void) {
    /* One buffer serves several generated statements; each statement is prepared before the buffer
       is rebuilt for the next. */
    char sql[8192];
    /* The plan: nothing unprinted, the period, no figure past the largest amount. */
    exec("BEGIN IMMEDIATE");
    exec("SELECT c.CompanyNumber, count(*), sum(CASE WHEN EXISTS (SELECT 1 FROM Employee e WHERE "
         "e.EmployeeNumber = c.EmployeeNumber) THEN 0 ELSE 1 END) FROM prChecks c WHERE c.CheckGroup <> -1 AND "
         "coalesce(c.CheckNumber, 0) = 0 GROUP BY c.CompanyNumber ORDER BY c.CompanyNumber");
    sqlite3_stmt* control = prepare("SELECT PeriodEndingDate, CheckDate, CurrentMonth, CurrentYear, "
                                    "CurrentQuarter FROM Control ORDER BY rowid LIMIT 1");
    if (sqlite3_step(control) != SQLITE_ROW) die("Control");
    int year = 0, month = 0;
    /* The year and month of CheckDate decide whether to-date totals roll; a NULL date leaves both
       at 0. */
    const unsigned char* date = sqlite3_column_text(control, 1);
    /* A date that does not begin with a year and a month number is also treated as 0. */
    if (date && sscanf((const char*)date, "%d-%d", &year, &month) != 2) year = month = 0;
    const int currentMonth = sqlite3_column_int(control, 2), currentYear = sqlite3_column_int(control, 3);
    sqlite3_finalize(control);
    int roll = 0; /* 1 month, 2 quarter, 3 year */
    /* A roll happens only when the check's month comes after Control's, with months counted as
       year × 12 + month. Within one year, current month 3 and check month 4 fall in different
       quarters ((4-1)/3 = 1 against 0), so the roll is 2; months 1 and 2 give a roll of 1. A
       different year gives 3. */
    if (year * 12 + month > currentYear * 12 + currentMonth)
        roll = year != currentYear ? 3 : (month - 1) / 3 != (currentMonth - 1) / 3 ? 2 : 1;
    /* Only checks already numbered by the checks step, each with its fifteen money columns. */
    strcpy(sql, "SELECT c.EmployeeNumber, c.CompanyNumber, c.CheckNumber");
    for (int i = 0; i < 15; ++i) append(sql, sizeof sql, ", c.%s%s", moneyColumns[i], "");
    strcat(sql, " FROM prChecks c WHERE (c.CheckGroup <> -1 AND coalesce(c.CheckNumber, 0) <> 0) ORDER BY c.rowid");
    sqlite3_stmt* overflowChecks = prepare(sql);
    char readToDate[4096] = "SELECT rowid";
    for (int p = 0; p < 3; ++p)
        for (int i = 0; i < 15; ++i) append(readToDate, sizeof readToDate, ", %s%s", prefixes[p], moneyColumns[i]);
    strcat(readToDate, " FROM PayToDate WHERE EmployeeNumber = ? AND CompanyNumber IS ? ORDER BY rowid LIMIT 1");
    sqlite3_stmt* toDate = prepare(readToDate);
    /* Consecutive checks of the same employee and company read their to-date row once; -1 makes
       the first check always read. */
    int64_t lastEmployee = -1, lastCompany = -1;
    while (sqlite3_step(overflowChecks) == SQLITE_ROW) {
        const int64_t e = sqlite3_column_int64(overflowChecks, 0), c = sqlite3_column_int64(overflowChecks, 1);
        if (e == lastEmployee && c == lastCompany) continue;
        lastEmployee = e;
        lastCompany = c;
        bind_column(toDate, 1, overflowChecks, 0);
        bind_column(toDate, 2, overflowChecks, 1);
        while (sqlite3_step(toDate) == SQLITE_ROW) {}
        sqlite3_reset(toDate);
    }
    sqlite3_finalize(overflowChecks);
    sqlite3_stmt* overflowAdjustments = prepare("SELECT a.EmployeeNumber, a.AdjustmentNumber, a.CheckNumber, "
                                                "a.CheckGroup, a.Amount FROM prAdjustments a WHERE "
                                                "a.CheckGroup <> -1 ORDER BY a.rowid");
    sqlite3_stmt* adjToDate = prepare("SELECT mtdAmount, qtdAmount, ytdAmount FROM AdjToDate WHERE "
                                      "EmployeeNumber = ? AND AdjustmentNumber = ? ORDER BY rowid LIMIT 1");
    while (sqlite3_step(overflowAdjustments) == SQLITE_ROW) {
        bind_column(adjToDate, 1, overflowAdjustments, 0);
        bind_column(adjToDate, 2, overflowAdjustments, 1);
        while (sqlite3_step(adjToDate) == SQLITE_ROW) {}
        sqlite3_reset(adjToDate);
    }
    sqlite3_finalize(overflowAdjustments);
    sqlite3_finalize(adjToDate);
    exec("COMMIT");

    /* Totals are cleared in their own transaction before any check is posted, so the posting adds
       to the cleared figures. */
    if (roll) {
        exec("BEGIN IMMEDIATE");
        exec("SELECT count(*) FROM PayToDate");
        strcpy(sql, "UPDATE PayToDate SET ");
        char adj[256] = "UPDATE AdjToDate SET ";
        for (int p = 0; p < (roll == 3 ? 3 : roll); ++p) {
            for (int i = 0; i < 7; ++i)
                append(sql, sizeof sql, "%s%s = 0, ", prefixes[p], hoursColumns[i]);
            for (int i = 0; i < 15; ++i)
                append(sql, sizeof sql, "%s%s = 0, ", prefixes[p], moneyColumns[i]);
            /* Adds mtdAmount = 0 and the like for AdjToDate, following the same prefixes. */
            append(adj, sizeof adj, "%s%sAmount = 0, ", prefixes[p], "");
        }
        /* Cuts the ", " left by the last append, so the SET list ends cleanly. */
        sql[strlen(sql) - 2] = 0;
        adj[strlen(adj) - 2] = 0;
        exec(sql);
        exec(adj);
        /* Union earnings are deleted on a quarter or year roll but kept on a month roll. */
        if (roll > 1) exec("DELETE FROM UnionEarnings");
        sqlite3_stmt* period = prepare("UPDATE Control SET CurrentMonth = ?, CurrentYear = ?, CurrentQuarter = ? "
                                       "WHERE rowid = (SELECT min(rowid) FROM Control)");
        /* Control moves to the check's month and year; the quarter is (month - 1) / 3 + 1, so
           month 4 gives quarter 2. */
        sqlite3_bind_int(period, 1, month);
        sqlite3_bind_int(period, 2, year);
        sqlite3_bind_int(period, 3, (month - 1) / 3 + 1);
        run(period);
        sqlite3_finalize(period);
        exec("COMMIT");
    }

    /* The posting statements, as Tolvar's. */
    strcpy(sql, "SELECT c.rowid, c.EmployeeNumber, c.CompanyNumber, c.DepartmentNumber, c.CheckNumber, "
                "c.CheckDate, c.CheckGroup");
    for (int i = 0; i < 7; ++i) append(sql, sizeof sql, ", c.%s%s", hoursColumns[i], "");
    for (int i = 0; i < 15; ++i) append(sql, sizeof sql, ", c.%s%s", moneyColumns[i], "");
    strcat(sql, " FROM prChecks c WHERE (c.CheckGroup <> -1 AND coalesce(c.CheckNumber, 0) <> 0) AND "
                "c.rowid > ? ORDER BY c.rowid LIMIT ?");
    /* Keyset paging: each batch reads up to 1,000 numbered checks with a rowid above the last one
       seen. Columns are 0 rowid, 1 employee, 2 company, 3 department, 4 check number, 5 check
       date, 6 group, 7 to 13 hours and 14 to 28 money. */
    sqlite3_stmt* batchRows = prepare(sql);
    /* The check is deleted first, matched on the employee, group and number just read, so a row
       changed or removed since then is not posted. IS lets a NULL check number match. */
    sqlite3_stmt* removeCheck = prepare("DELETE FROM prChecks WHERE rowid = ? AND EmployeeNumber = ? AND "
                                        "CheckGroup = ? AND CheckNumber IS ?");
    /* Hours are added to their stored values, with NULL counted as 0; money columns are set to the
       stored figure plus the check's, added in C. Parameters run 21 hours, then 45 money, then the
       row id at 67. */
    strcpy(sql, "UPDATE PayToDate SET ");
    for (int p = 0; p < 3; ++p)
        for (int i = 0; i < 7; ++i) {
            char c[64];
            snprintf(c, sizeof c, "%s%s", prefixes[p], hoursColumns[i]);
            append(sql, sizeof sql, "%s%s = coalesce(%s%s, 0) + ?, ", c, "");
        }
    for (int p = 0; p < 3; ++p)
        for (int i = 0; i < 15; ++i) append(sql, sizeof sql, "%s%s = ?, ", prefixes[p], moneyColumns[i]);
    sql[strlen(sql) - 2] = 0;
    strcat(sql, " WHERE rowid = ?");
    sqlite3_stmt* writeToDate = prepare(sql);
    /* A new to-date row for an employee and company starts with every figure at zero. */
    strcpy(sql, "INSERT INTO PayToDate (EmployeeNumber, CompanyNumber, DepartmentNumber");
    char values[1024] = "?, ?, ?";
    for (int p = 0; p < 3; ++p) {
        for (int i = 0; i < 7; ++i) {
            append(sql, sizeof sql, ", %s%s", prefixes[p], hoursColumns[i]);
            strcat(values, ", 0");
        }
        for (int i = 0; i < 15; ++i) {
            append(sql, sizeof sql, ", %s%s", prefixes[p], moneyColumns[i]);
            strcat(values, ", 0");
        }
    }
    strcat(sql, ") VALUES (");
    strcat(sql, values);
    strcat(sql, ")");
    sqlite3_stmt* newToDate = prepare(sql);
    sqlite3_stmt* employee = prepare("SELECT UnionCode, FirstName, LastName FROM Employee WHERE EmployeeNumber = ? "
                                     "ORDER BY rowid LIMIT 1");
    /* Only the adjustments written with this check: same employee, group, number, company and
       department. The last column flags a union deduction, and is 0 when no name row exists. */
    sqlite3_stmt* adjustments = prepare(
        "SELECT a.rowid, a.AdjustmentNumber, a.Type, a.Amount, a.Balance, a.OneTime, coalesce(n.[Union], 0) "
        "FROM prAdjustments a LEFT JOIN AdjustmentNames n ON n.AdjustmentNumber = a.AdjustmentNumber WHERE "
        "a.EmployeeNumber = ? AND a.CheckGroup = ? AND a.CheckNumber IS ? AND a.CompanyNumber IS ? AND "
        "a.DepartmentNumber IS ? ORDER BY a.AdjustmentNumber, a.rowid");
    /* Parameters: 1 employee, 2 union, 3 check number, 4 date, 5 to 18 the seven hours and first
       seven money columns, 19 to 36 nine number and amount pairs, and 37 the rest. */
    strcpy(sql, "INSERT INTO UnionEarnings (EmployeeNumber, UnionNumber, CheckNumber, CheckDate");
    strcpy(values, "?, ?, ?, ?");
    for (int i = 0; i < 14; ++i) {
        append(sql, sizeof sql, ", %s%s", i < 7 ? hoursColumns[i] : moneyColumns[i - 7], "");
        strcat(values, ", ?");
    }
    for (int i = 1; i <= 9; ++i) {
        char c[64];
        snprintf(c, sizeof c, ", dedNumber%d, dedAmount%d", i, i);
        strcat(sql, c);
        strcat(values, ", ?, ?");
    }
    strcat(sql, ", dedOther) VALUES (");
    strcat(values, ", ?)");
    strcat(sql, values);
    sqlite3_stmt* unionRow = prepare(sql);
    sqlite3_stmt* standing = prepare("SELECT rowid, OneTime, Balance FROM Adjustments WHERE EmployeeNumber = ? "
                                     "AND AdjustmentNumber = ? ORDER BY rowid LIMIT 1");
    sqlite3_stmt* readAdjToDate = prepare("SELECT rowid, mtdAmount, qtdAmount, ytdAmount FROM AdjToDate WHERE "
                                          "EmployeeNumber = ? AND AdjustmentNumber = ? ORDER BY rowid LIMIT 1");
    sqlite3_stmt* writeAdjToDate = prepare("UPDATE AdjToDate SET mtdAmount = ?, qtdAmount = ?, ytdAmount = ? "
                                           "WHERE rowid = ?");
    sqlite3_stmt* newAdjToDate = prepare("INSERT INTO AdjToDate (EmployeeNumber, AdjustmentNumber, mtdAmount, "
                                         "qtdAmount, ytdAmount) VALUES (?, ?, ?, ?, ?)");
    sqlite3_stmt* deleteStanding = prepare("DELETE FROM Adjustments WHERE EmployeeNumber = ? AND "
                                           "AdjustmentNumber = ?");
    sqlite3_stmt* setBalance = prepare("UPDATE Adjustments SET Balance = ? WHERE rowid = ?");
    sqlite3_stmt* deleteAdjustment = prepare("DELETE FROM prAdjustments WHERE rowid = ?");
    /* Parameters 1 to 5 are the check's keys, 6 to 26 the seven hours and the fourteen money
       columns up to Net, and 27 the adjustment total. */
    strcpy(sql, "INSERT INTO CheckHistory (EmployeeNumber, CompanyNumber, DepartmentNumber, CheckNumber, "
                "CheckDate");
    strcpy(values, "?, ?, ?, ?, ?");
    for (int i = 0; i < 21; ++i) {
        append(sql, sizeof sql, ", %s%s", i < 7 ? hoursColumns[i] : moneyColumns[i - 7], "");
        strcat(values, ", ?");
    }
    strcat(sql, ", Adjustments) VALUES (");
    strcat(values, ", ?)");
    strcat(sql, values);
    sqlite3_stmt* history = prepare(sql);

    exec("SELECT count(*) FROM prChecks c WHERE (c.CheckGroup <> -1 AND coalesce(c.CheckNumber, 0) <> 0)");
    int64_t after = 0;
    long posted = 0;
    /* Each pass is one transaction of up to 1,000 checks, and the loop ends after a transaction
       that read none. So 2,500 checks take four transactions, the last of them empty. */
    for (;;) {
        exec("BEGIN IMMEDIATE");
        sqlite3_bind_int64(batchRows, 1, after);
        sqlite3_bind_int(batchRows, 2, 1000);
        int rows = 0;
        while (sqlite3_step(batchRows) == SQLITE_ROW) {
            /* The batch is read as Tolvar reads it: each row of the statement, then posted. */
            sqlite3_stmt* c = batchRows;
            /* after advances for every row read, posted or not, so the next batch starts beyond
               it. */
            after = sqlite3_column_int64(c, 0);
            ++rows;
            sqlite3_bind_int64(removeCheck, 1, after);
            bind_column(removeCheck, 2, c, 1);
            bind_column(removeCheck, 3, c, 6);
            bind_column(removeCheck, 4, c, 4);
            run(removeCheck);
            /* A check that was not deleted, because it no longer matches, is skipped and nothing
               is posted for it. */
            if (sqlite3_changes(db) != 1) continue;
            bind_column(employee, 1, c, 1);
            int unionCode = 0;
            /* Without an employee row, unionCode stays 0 and no union row is written. */
            if (sqlite3_step(employee) == SQLITE_ROW) unionCode = sqlite3_column_int(employee, 0);
            sqlite3_reset(employee);
            /* The to-date figures. */
            bind_column(toDate, 1, c, 1);
            bind_column(toDate, 2, c, 2);
            /* When the employee has no to-date row for this company, one is inserted with zeros
               and read again, so the update below always has a row id. */
            if (sqlite3_step(toDate) != SQLITE_ROW) {
                sqlite3_reset(toDate);
                bind_column(newToDate, 1, c, 1);
                bind_column(newToDate, 2, c, 2);
                bind_column(newToDate, 3, c, 3);
                run(newToDate);
                if (sqlite3_step(toDate) != SQLITE_ROW) die("PayToDate");
            }
            int k = 1;
            /* Each of the seven hours is bound once per prefix, so month, quarter and year all
               gain the check's hours. */
            for (int p = 0; p < 3; ++p)
                for (int i = 0; i < 7; ++i) sqlite3_bind_double(writeToDate, k++, sqlite3_column_double(c, 7 + i));
            /* Money to-date column 1 + p × 15 + i gets check column 14 + i added. Example: qtdNet
               is column 1 + 15 + 13 = 29, and it gains the check's Net from column 27. */
            for (int p = 0; p < 3; ++p)
                for (int i = 0; i < 15; ++i)
                    sqlite3_bind_int64(writeToDate, k++, sqlite3_column_int64(toDate, 1 + p * 15 + i) +
                                                             sqlite3_column_int64(c, 14 + i));
            /* Here k is 67: 21 hours and 45 money parameters come before the row id. */
            sqlite3_bind_int64(writeToDate, k, sqlite3_column_int64(toDate, 0));
            /* The to-date columns are read into the bindings before the reset, which would end the
               row. */
            sqlite3_reset(toDate);
            run(writeToDate);
            /* The check's adjustments. */
            bind_column(adjustments, 1, c, 1);
            bind_column(adjustments, 2, c, 6);
            bind_column(adjustments, 3, c, 4);
            bind_column(adjustments, 4, c, 2);
            bind_column(adjustments, 5, c, 3);
            /* total sums every adjustment amount for CheckHistory. The first nine union deductions
               fill slots in order, and the rest add to other. */
            int64_t total = 0, dedAmount[9] = {0}, other = 0;
            int dedNumber[9], slot = 0;
            while (sqlite3_step(adjustments) == SQLITE_ROW) {
                const int64_t row = sqlite3_column_int64(adjustments, 0), amount = sqlite3_column_int64(adjustments, 3);
                const int number = sqlite3_column_int(adjustments, 1), type = sqlite3_column_int(adjustments, 2);
                total += amount;
                if (sqlite3_column_int(adjustments, 6)) {
                    if (slot < 9) {
                        dedNumber[slot] = number;
                        dedAmount[slot++] = amount;
                    } else {
                        other += amount;
                    }
                }
                /* AdjToDate is keyed by employee and adjustment number only, so amounts from every
                   company add to one row. A missing row is created with the amount in all three
                   periods. */
                bind_column(readAdjToDate, 1, c, 1);
                sqlite3_bind_int(readAdjToDate, 2, number);
                if (sqlite3_step(readAdjToDate) == SQLITE_ROW) {
                    for (int p = 0; p < 3; ++p)
                        sqlite3_bind_int64(writeAdjToDate, 1 + p, sqlite3_column_int64(readAdjToDate, 1 + p) + amount);
                    sqlite3_bind_int64(writeAdjToDate, 4, sqlite3_column_int64(readAdjToDate, 0));
                    sqlite3_reset(readAdjToDate);
                    run(writeAdjToDate);
                } else {
                    sqlite3_reset(readAdjToDate);
                    bind_column(newAdjToDate, 1, c, 1);
                    sqlite3_bind_int(newAdjToDate, 2, number);
                    for (int p = 0; p < 3; ++p) sqlite3_bind_int64(newAdjToDate, 3 + p, amount);
                    run(newAdjToDate);
                }
                bind_column(standing, 1, c, 1);
                sqlite3_bind_int(standing, 2, number);
                /* OneTime comes from the check's line, replaced by the standing adjustment's own
                   value when that row exists. */
                int oneTime = sqlite3_column_int(adjustments, 5);
                int64_t standingRow = 0, balance = 0;
                if (sqlite3_step(standing) == SQLITE_ROW) {
                    standingRow = sqlite3_column_int64(standing, 0);
                    oneTime = sqlite3_column_int(standing, 1);
                    balance = sqlite3_column_int64(standing, 2);
                }
                sqlite3_reset(standing);
                /* The standing adjustment is deleted when it is one-time, or when a balance type's
                   amount uses up the balance. Otherwise a balance type keeps the rest. Example: a
                   balance of 100000 less 30000 leaves 70000, while an amount of 100000 deletes it. */
                if (oneTime || (type >= 3 && standingRow && amount >= balance)) {
                    bind_column(deleteStanding, 1, c, 1);
                    sqlite3_bind_int(deleteStanding, 2, number);
                    run(deleteStanding);
                } else if (type >= 3 && standingRow) {
                    sqlite3_bind_int64(setBalance, 1, balance - amount);
                    sqlite3_bind_int64(setBalance, 2, standingRow);
                    run(setBalance);
                }
                /* Each posted line is removed from prAdjustments. */
                sqlite3_bind_int64(deleteAdjustment, 1, row);
                run(deleteAdjustment);
            }
            sqlite3_reset(adjustments);
            /* Union earnings are written only for an employee whose UnionCode is 1 or more. */
            if (unionCode >= 1) {
                bind_column(unionRow, 1, c, 1);
                sqlite3_bind_int(unionRow, 2, unionCode);
                bind_column(unionRow, 3, c, 4);
                bind_column(unionRow, 4, c, 5);
                for (int i = 0; i < 14; ++i) bind_column(unionRow, 5 + i, c, 7 + i);
                for (int i = 0; i < 9; ++i) {
                    /* Slots beyond the deductions found keep their number unbound, and so NULL,
                       with an amount of 0. */
                    if (i < slot) sqlite3_bind_int(unionRow, 19 + 2 * i, dedNumber[i]);
                    sqlite3_bind_int64(unionRow, 20 + 2 * i, dedAmount[i]);
                }
                sqlite3_bind_int64(unionRow, 37, other);
                run(unionRow);
            }
            /* Maps parameters 1 to 5 to columns 1 to 5: employee, company, department, check
               number and date. */
            for (int i = 0; i < 5; ++i) bind_column(history, 1 + i, c, i == 3 ? 4 : i == 4 ? 5 : i + 1);
            /* A NULL department is stored as 0 in the history. */
            if (sqlite3_column_type(c, 3) == SQLITE_NULL) sqlite3_bind_int(history, 3, 0);
            for (int i = 0; i < 21; ++i) bind_column(history, 6 + i, c, 7 + i);
            sqlite3_bind_int64(history, 27, total);
            run(history);
            ++posted;
        }
        /* Reset before the COMMIT, so the batch read is no longer in progress when the transaction
           ends. */
        sqlite3_reset(batchRows);
        exec("COMMIT");
        if (rows == 0) break;
    }
    exec("BEGIN IMMEDIATE");
    exec("SELECT c.CompanyNumber, count(*) FROM prChecks c WHERE c.CheckGroup <> -1 AND "
         "coalesce(c.CheckNumber, 0) = 0 GROUP BY c.CompanyNumber");
    /* prTrans is emptied and CycleStep 7 recorded only after every posting transaction has
       committed. */
    exec("DELETE FROM prTrans");
    exec("UPDATE Control SET CycleStep = 7, CycleStepDateStamp = datetime('now') "
         "WHERE rowid = (SELECT min(rowid) FROM Control)");
    exec("COMMIT");
    sqlite3_stmt* all[] = {toDate, batchRows, removeCheck, writeToDate, newToDate, employee, adjustments,
                           unionRow, standing, readAdjToDate, writeAdjToDate, newAdjToDate, deleteStanding,
                           setBalance, deleteAdjustment, history};
    for (size_t i = 0; i < sizeof all / sizeof *all; ++i) sqlite3_finalize(all[i]);
    printf("%ld checks posted\n", posted);
    return 0;
}

/* The rows a run wrote: the work tables, and the tables the update posts to. */
static int counts(void) {
    const char* tables[] = {"prTrans", "prChecks", "prAdjustments", "PayToDate", "AdjToDate", "Adjustments",
                            "CheckHistory", "UnionEarnings"};
    /* Prints every table's count on one line, as the name followed by the number, separated by
       spaces. The table names come from the fixed list above. */
    for (int i = 0; i < 8; ++i) {
        char sql[96];
        snprintf(sql, sizeof sql, "SELECT count(*) FROM %s", tables[i]);
        sqlite3_stmt* s = prepare(sql);
        if (sqlite3_step(s) != SQLITE_ROW) die(sql);
        printf("%s%s %d", i ? " " : "", tables[i], sqlite3_column_int(s, 0));
        sqlite3_finalize(s);
    }
    printf("\n");
    return 0;
}

/* Opens the database before the command is checked, then runs exactly one command. start needs all
   seven arguments and checks needs four; anything else is an unknown command, which returns 2
   without closing. */
int main(int argc, char** argv) {
    if (argc < 3) {
        fprintf(stderr, "usage: floor DB start PERIOD CHECKDATE WEEK BIWEEKLY | calc | checks OUT | update | counts\n");
        return 2;
    }
    open_db(argv[1]);
    int rc;
    /* WEEK and BIWEEKLY go through atoi, so text that is not a number becomes 0. */
    if (strcmp(argv[2], "start") == 0 && argc == 7)
        rc = start(argv[3], argv[4], atoi(argv[5]), atoi(argv[6]));
    else if (strcmp(argv[2], "calc") == 0)
        rc = calc();
    else if (strcmp(argv[2], "checks") == 0 && argc == 4)
        rc = checks(argv[3]);
    else if (strcmp(argv[2], "update") == 0)
        rc = update();
    else if (strcmp(argv[2], "counts") == 0)
        rc = counts();
    else {
        fprintf(stderr, "floor: unknown command\n");
        return 2;
    }
    /* Reached only when a command returns, since any failure has already exited through die with
       status 1. */
    sqlite3_close(db);
    return rc;
}
