/* The floor of a payroll run: the SQLite work of `tolvar-cli run start` and `run calc` done by
 * plain C against the SQLite C API, every statement prepared once and bound by position, with
 * the same rows, the same transaction structure (the settings, then the start in one
 * transaction; the calculation in one transaction with a savepoint per phase; BEGIN IMMEDIATE
 * as Tolvar's units of work that write) and the same
 * durability settings (WAL, SQLite's default synchronous). Like Tolvar it reads in ordered
 * passes: the pay lines, the transactions and the standing adjustments by employee, the checks
 * with their employees, the year-to-date rows by employee.
 * Amounts are figured simply (the work is the statements, not the arithmetic); the benchmark
 * checks that the floor writes as many transactions, checks and check adjustments as Tolvar.
 *
 *   floor DB start PERIOD(YYYY-MM-DD) CHECKDATE WEEK BIWEEKLY(0|1)
 *   floor DB calc
 *   floor DB counts      the rows of prTrans, prChecks and prAdjustments
 */
#include <sqlite3.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static sqlite3* db;

static void die(const char* what) {
    fprintf(stderr, "floor: %s: %s\n", what, sqlite3_errmsg(db));
    exit(1);
}

static sqlite3_stmt* prepare(const char* sql) {
    sqlite3_stmt* s = NULL;
    if (sqlite3_prepare_v2(db, sql, -1, &s, NULL) != SQLITE_OK) die(sql);
    return s;
}

/* Runs a statement that returns no rows, then resets it for the next use. */
static void run(sqlite3_stmt* s) {
    int rc = sqlite3_step(s);
    if (rc != SQLITE_DONE && rc != SQLITE_ROW) die(sqlite3_sql(s));
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
}

static void exec(const char* sql) {
    if (sqlite3_exec(db, sql, NULL, NULL, NULL) != SQLITE_OK) die(sql);
}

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
    if (sqlite3_open_v2(path, &db, SQLITE_OPEN_READWRITE, NULL) != SQLITE_OK) die(path);
    sqlite3_busy_timeout(db, 5000);
    exec("PRAGMA journal_mode = WAL");
}

static int start(const char* period, const char* checkDate, int week, int biweekly) {
    /* The run's settings, in a transaction of their own, as the start window saves them. */
    exec("BEGIN IMMEDIATE");
    sqlite3_stmt* settings = prepare("UPDATE Control SET PeriodEndingDate = ?, CheckDate = ?, CycleWeek = ?, "
                                     "BiWeeklyFlag = ? WHERE rowid = (SELECT min(rowid) FROM Control)");
    sqlite3_bind_text(settings, 1, period, -1, SQLITE_STATIC);
    sqlite3_bind_text(settings, 2, checkDate, -1, SQLITE_STATIC);
    sqlite3_bind_int(settings, 3, week);
    sqlite3_bind_int(settings, 4, biweekly);
    run(settings);
    exec("COMMIT");

    sqlite3_stmt* employees = prepare("SELECT EmployeeNumber, PayFrequency FROM Employee ORDER BY rowid");
    int n = 0, cap = 1024;
    int64_t* paid = malloc(sizeof(int64_t) * cap);
    while (sqlite3_step(employees) == SQLITE_ROW) {
        if (!is_paid(sqlite3_column_int(employees, 1), week, biweekly)) continue;
        if (n == cap) paid = realloc(paid, sizeof(int64_t) * (cap *= 2));
        paid[n++] = sqlite3_column_int64(employees, 0);
    }
    sqlite3_finalize(employees);

    exec("BEGIN IMMEDIATE");
    exec("DELETE FROM prChecks WHERE CheckGroup <> -1");
    exec("DELETE FROM prTrans");
    sqlite3_stmt* rates = prepare("SELECT EmployeeNumber, CompanyNumber, DepartmentNumber, PayType, RateCode, "
                                  "Hours, Amount, StartDate, EndDate FROM PayRates ORDER BY EmployeeNumber, rowid");
    sqlite3_stmt* add = prepare("INSERT INTO prTrans (EmployeeNumber, CompanyNumber, DepartmentNumber, "
                                "CheckGroup, PayType, RateCode, Hours, Amount) VALUES (?, ?, ?, 0, ?, ?, ?, ?)");
    long transactions = 0;
    int more = sqlite3_step(rates) == SQLITE_ROW;
    for (int i = 0; i < n; ++i) {
        while (more && sqlite3_column_int64(rates, 0) < paid[i])
            more = sqlite3_step(rates) == SQLITE_ROW;
        for (; more && sqlite3_column_int64(rates, 0) == paid[i]; more = sqlite3_step(rates) == SQLITE_ROW) {
            const unsigned char* from = sqlite3_column_text(rates, 7);
            const unsigned char* to = sqlite3_column_text(rates, 8);
            if (from && *from && strncmp((const char*)from, period, 10) > 0) continue;
            if (to && *to && strncmp((const char*)to, period, 10) < 0) continue;
            sqlite3_bind_int64(add, 1, paid[i]);
            sqlite3_bind_int64(add, 2, sqlite3_column_int64(rates, 1));
            sqlite3_bind_int64(add, 3, sqlite3_column_int64(rates, 2));
            sqlite3_bind_int64(add, 4, sqlite3_column_int64(rates, 3));
            sqlite3_bind_text(add, 5, (const char*)sqlite3_column_text(rates, 4), -1, SQLITE_TRANSIENT);
            sqlite3_bind_double(add, 6, sqlite3_column_double(rates, 5));
            sqlite3_bind_int64(add, 7, (int64_t)(sqlite3_column_double(rates, 6) * 10000.0 + 0.5));
            run(add);
            ++transactions;
        }
    }
    sqlite3_reset(rates);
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

struct check {
    int company, department, group;
    double hours[7];
    int64_t gross[7];
    int64_t taxable, nontaxable, net;
};

static sqlite3_stmt *addCheck, *addLine, *lowerNet, *lowerNetSeparate, *takenThisRun;

/* An employee's standing adjustments, read ahead from the one ordered pass. */
struct standing {
    int64_t number, amount, balance;
    int type, frequency, code, onetime_null, onetime;
};
static struct standing standingRows[64];
static int standingCount;

/* Writes a check and its adjustments (the calculation's close of a check). */
static void close_check(int64_t employee, const struct check* c, int week, int biweekly, int separate) {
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
    int64_t gross = c->taxable + c->nontaxable;
    if (c->taxable == 0 && c->nontaxable == 0) return;
    struct standing lines[64];
    int n = 0;
    for (int k = 0; k < standingCount; ++k) {
        if (!adjustment_due(standingRows[k].frequency, c->group, week, biweekly)) continue;
        struct standing* l = &lines[n++];
        *l = standingRows[k];
        if (l->type == 3 || l->type == 4) {
            /* The balance is shared by the employee's checks of the run. */
            sqlite3_bind_int64(takenThisRun, 1, employee);
            sqlite3_bind_int64(takenThisRun, 2, l->number);
            while (sqlite3_step(takenThisRun) == SQLITE_ROW) l->balance -= sqlite3_column_int64(takenThisRun, 0);
            sqlite3_reset(takenThisRun);
            if (l->balance < 0) l->balance = 0;
        }
        if (l->type == 2 || l->type == 4) l->amount = (l->amount * (gross / 100) / 1000000) * 100;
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

static int calc(void) {
    /* One write transaction for the whole calculation: the write lock first, then the step
     * and the settings read under it. */
    exec("BEGIN IMMEDIATE");
    exec("UPDATE Control SET CycleStep = CycleStep");
    sqlite3_stmt* cycle = prepare("SELECT CycleStep, CycleStepDateStamp FROM Control ORDER BY rowid LIMIT 1");
    if (sqlite3_step(cycle) != SQLITE_ROW) die("no Control row");
    sqlite3_finalize(cycle);
    sqlite3_stmt* control = prepare("SELECT CycleWeek, PeriodEndingDate, \"FICA-Pct\", \"MED-Pct\", "
                                    "\"FICA-OASDI\", \"FICA-Med\", SeparateCompanyChecks, BiWeeklyFlag, "
                                    "CurrentMonth, AddlMedicarePct, AddlMedicareThreshold FROM Control ORDER BY rowid LIMIT 1");
    if (sqlite3_step(control) != SQLITE_ROW) die("no Control row");
    const int week = sqlite3_column_int(control, 0);
    char period[16] = {0};
    if (sqlite3_column_text(control, 1)) strncpy(period, (const char*)sqlite3_column_text(control, 1), 10);
    const int separate = sqlite3_column_int(control, 6);
    const int biweekly = sqlite3_column_int(control, 7);
    const int month = sqlite3_column_type(control, 8) == SQLITE_NULL ? 0 : sqlite3_column_int(control, 8);
    sqlite3_finalize(control);
    const int january = strncmp(period + 5, "01", 2) == 0;
    const int newYear = january && (month == 0 ? week == 1 : month != 1);

    /* Phase 1: the checks and their adjustments, for the employees with transactions. */
    sqlite3_stmt* paid = prepare("SELECT count(DISTINCT t.EmployeeNumber) FROM prTrans t JOIN Employee e "
                                 "ON e.EmployeeNumber = t.EmployeeNumber WHERE t.CheckGroup <> -1");
    if (sqlite3_step(paid) != SQLITE_ROW) die("count");
    sqlite3_finalize(paid);
    exec("SAVEPOINT phase");
    exec("DELETE FROM prChecks WHERE CheckGroup <> -1");
    exec("DELETE FROM prAdjustments WHERE CheckGroup <> -1");
    sqlite3_stmt* trans = prepare("SELECT t.EmployeeNumber, t.CompanyNumber, t.DepartmentNumber, t.CheckGroup, "
                                  "t.PayType, t.RateCode, t.Hours, t.Amount FROM prTrans t JOIN Employee e ON "
                                  "e.EmployeeNumber = t.EmployeeNumber WHERE t.CheckGroup <> -1 ORDER BY "
                                  "t.EmployeeNumber, t.CheckGroup, t.CompanyNumber, t.DepartmentNumber, t.rowid");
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
    takenThisRun = prepare("SELECT Amount FROM prAdjustments WHERE EmployeeNumber = ? AND AdjustmentNumber = ? "
                           "AND CheckGroup <> -1");
    int more = sqlite3_step(trans) == SQLITE_ROW;
    int moreStanding = sqlite3_step(standing) == SQLITE_ROW;
    while (more) {
        const int64_t employee = sqlite3_column_int64(trans, 0);
        standingCount = 0;
        while (moreStanding && sqlite3_column_int64(standing, 0) < employee)
            moreStanding = sqlite3_step(standing) == SQLITE_ROW;
        for (; moreStanding && sqlite3_column_int64(standing, 0) == employee;
             moreStanding = sqlite3_step(standing) == SQLITE_ROW) {
            if (standingCount == 64) continue;
            struct standing* l = &standingRows[standingCount++];
            l->number = sqlite3_column_int64(standing, 1);
            l->type = sqlite3_column_int(standing, 2);
            l->frequency = sqlite3_column_int(standing, 3);
            l->code = sqlite3_column_int(standing, 4);
            l->amount = sqlite3_column_int64(standing, 5);
            l->balance = sqlite3_column_int64(standing, 6);
            l->onetime_null = sqlite3_column_type(standing, 7) == SQLITE_NULL;
            l->onetime = sqlite3_column_int(standing, 7);
        }
        struct check c;
        int open = 0;
        for (; more && sqlite3_column_int64(trans, 0) == employee; more = sqlite3_step(trans) == SQLITE_ROW) {
            int company = sqlite3_column_int(trans, 1), department = sqlite3_column_int(trans, 2);
            int group = sqlite3_column_int(trans, 3), type = sqlite3_column_int(trans, 4);
            const unsigned char* rate = sqlite3_column_text(trans, 5);
            double hours = sqlite3_column_double(trans, 6);
            int64_t amount = sqlite3_column_int64(trans, 7);
            if (!open || group != c.group || (separate && (company != c.company || department != c.department))) {
                if (open) close_check(employee, &c, week, biweekly, separate);
                memset(&c, 0, sizeof c);
                c.company = company;
                c.department = department;
                c.group = group;
                open = 1;
            }
            int64_t e = amount;
            if (rate && rate[0] == 'H') e = (int64_t)(amount * hours * (type == 2 ? 1.5 : 1.0) / 100.0 + 0.5) * 100;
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
        if (open) close_check(employee, &c, week, biweekly, separate);
    }
    sqlite3_finalize(trans);
    sqlite3_finalize(standing);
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
    struct row {
        int64_t rowid, employee, taxable, net;
        int company, department, group;
    };
    int n = 0, cap = 1024;
    struct row* rows = malloc(sizeof(struct row) * cap);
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
        if (sqlite3_column_type(checks, 7) == SQLITE_NULL) die("employee of a check");
    }
    sqlite3_finalize(checks);
    /* The tax tables, each read once. */
    sqlite3_stmt* codes = prepare("SELECT DISTINCT trim(TaxCode) FROM TaxControl");
    sqlite3_stmt* taxControl = prepare("SELECT * FROM TaxControl WHERE trim(TaxCode) = ? ORDER BY rowid LIMIT 1");
    sqlite3_stmt* brackets = prepare("SELECT Period, MarriedSingle, LessThan, Amount, Percentage, AmountOver "
                                     "FROM TaxTables WHERE trim(TaxCode) = ? ORDER BY Period, MarriedSingle, "
                                     "AtLeast, rowid");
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
    if (!newYear) {
        ytd = prepare("SELECT EmployeeNumber, ytdFICAOASDI, ytdFICAMed, ytdMedicareWages FROM PayToDate "
                      "ORDER BY EmployeeNumber");
        moreYtd = sqlite3_step(ytd) == SQLITE_ROW;
    }
    int64_t walked = 0, ytdOasdi = 0;
    for (int i = 0; i < n; ++i) {
        const struct row* r = &rows[i];
        if (!newYear && r->employee > walked) {
            walked = r->employee;
            ytdOasdi = 0;
            while (moreYtd && sqlite3_column_int64(ytd, 0) < walked) moreYtd = sqlite3_step(ytd) == SQLITE_ROW;
            for (; moreYtd && sqlite3_column_int64(ytd, 0) == walked; moreYtd = sqlite3_step(ytd) == SQLITE_ROW)
                ytdOasdi += sqlite3_column_int64(ytd, 1);
        }
        int64_t base = r->taxable;
        sqlite3_bind_int64(checkLines, 1, r->employee);
        sqlite3_bind_int(checkLines, 2, r->company);
        sqlite3_bind_int(checkLines, 3, r->department);
        sqlite3_bind_int(checkLines, 4, r->group);
        while (sqlite3_step(checkLines) == SQLITE_ROW)
            if (sqlite3_column_int(checkLines, 0) == 3) base += sqlite3_column_int64(checkLines, 1);
        sqlite3_reset(checkLines);
        int64_t oasdi = base * 62 / 1000, medicare = base * 145 / 10000, federal = base / 10;
        if (ytdOasdi >= 100000000000LL) oasdi = 0; /* the yearly cap, figured simply */
        sqlite3_bind_int64(writeCheck, 1, oasdi);
        sqlite3_bind_int64(writeCheck, 2, medicare);
        sqlite3_bind_int64(writeCheck, 3, federal);
        sqlite3_bind_int64(writeCheck, 4, 0);
        sqlite3_bind_int64(writeCheck, 5, 0);
        sqlite3_bind_int64(writeCheck, 6, 0);
        sqlite3_bind_int64(writeCheck, 7, r->net - oasdi - medicare - federal);
        sqlite3_bind_int64(writeCheck, 8, base);
        sqlite3_bind_int64(writeCheck, 9, r->rowid);
        run(writeCheck);
    }
    if (ytd) sqlite3_finalize(ytd);
    exec("RELEASE phase");
    exec("COMMIT");
    sqlite3_stmt* summary = prepare("SELECT count(*) FROM prChecks WHERE CheckGroup <> -1");
    sqlite3_step(summary);
    printf("%d checks\n", sqlite3_column_int(summary, 0));
    sqlite3_finalize(summary);
    free(rows);
    return 0;
}

/* The rows a run wrote: transactions, checks, check adjustments. */
static int counts(void) {
    const char* tables[] = {"prTrans", "prChecks", "prAdjustments"};
    for (int i = 0; i < 3; ++i) {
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

int main(int argc, char** argv) {
    if (argc < 3) {
        fprintf(stderr, "usage: floor DB start PERIOD CHECKDATE WEEK BIWEEKLY | floor DB calc\n");
        return 2;
    }
    open_db(argv[1]);
    int rc;
    if (strcmp(argv[2], "start") == 0 && argc == 7)
        rc = start(argv[3], argv[4], atoi(argv[5]), atoi(argv[6]));
    else if (strcmp(argv[2], "calc") == 0)
        rc = calc();
    else if (strcmp(argv[2], "counts") == 0)
        rc = counts();
    else {
        fprintf(stderr, "floor: unknown command\n");
        return 2;
    }
    sqlite3_close(db);
    return rc;
}
