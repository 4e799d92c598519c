// tolvar-cli run: the cycle grid's guards and questions from the command line.
#include "engine/core/clsConnection.h"
#include "testkit/CliRunner.h"

#include <QFile>
#include <QRegularExpression>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
using Result = CliResult;
// Each call runs one tolvar-cli command against the database in dir. In these tests status 0 means
// done and status 2 means refused or a question left unanswered; out and err hold what the command
// printed.
Result Cli(const QTemporaryDir& dir, const QStringList& args) {
    return RunCli(dir, args);
}

// Runs sql on the command's payroll database, as another program would; returns the rows.
QList<QVariantList> Sql(const QTemporaryDir& dir, const QString& sql, const QVariantList& values = {}) {
    // A new connection is opened for each call and closed before the return, so each Sql call sees
    // what the last command left and holds nothing open while the next command runs.
    clsConnection connection;
    EXPECT_EQ(connection.OpenDB(QString(), CliDatabase(dir), clsConnection::ModeShareDenyNone), 0);
    QList<QVariantList> rows;
    {
        // The query lives in its own block so it is gone before CloseDB. Values bind to the '?'
        // marks in order.
        QSqlQuery q = Db::Exec(connection.cn(), sql, values);
        // Only a SELECT yields rows; an UPDATE or INSERT returns an empty list, which callers
        // ignore.
        while (q.isSelect() && Db::Next(q)) {
            QVariantList row;
            for (int i = 0; i < q.record().count(); ++i)
                row << q.value(i);
            rows << row;
        }
    }
    connection.CloseDB();
    return rows;
}

// A run of the demo payroll from start to printed checks, for the period and check date given.
void RunToPrintedChecks(const QTemporaryDir& dir, const QString& period, const QString& checkDate) {
    // --yes comes before the subcommand so a start over an earlier cycle does not stop at its
    // question. A failed ASSERT here returns from this helper only, and the calling test goes on.
    Result r = Cli(dir, {"--yes", "run", "start", "--period", period, "--check-date", checkDate});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    r = Cli(dir, {"run", "calc"});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    r = Cli(dir, {"run", "checks", "--out", dir.filePath("checks.txt")});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
}
} // namespace

// Walks the guards of start and calc, checking at each step both the exit status and the reason or
// question printed.
TEST(CliRun, StartAndCalculateBehindTheGuards) {
    QTemporaryDir dir;
    ASSERT_EQ(Cli(dir, {"init", "--demo"}).status, 0);
    // The same start arguments are reused below, unchanged or with flags appended.
    const QStringList start{"run", "start", "--period", "2026-03-06", "--check-date", "2026-03-09"};

    // A calc before any start is refused with the message naming the missing step.
    Result r = Cli(dir, {"run", "calc"});
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(r.err.contains("Start a new payroll cycle before running this step.")) << r.err.toStdString();

    r = Cli(dir, start);
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    // With no --week given, the start reports week 1.
    EXPECT_TRUE(r.out.contains("cycle week 1")) << r.out.toStdString();
    r = Cli(dir, {"run", "calc"});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains("Cycle step 3.")) << r.out.toStdString();

    // At step 3 a second calculation asks first: refused without --yes, done with it.
    r = Cli(dir, {"run", "calc"});
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(r.err.contains("Calculate the payroll again?")) << r.err.toStdString();
    r = Cli(dir, {"--yes", "run", "calc"});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains("Cycle step 3.")) << r.out.toStdString();
    // After the calculation a new start asks first: refused without --yes, done with it.
    r = Cli(dir, start);
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(r.err.contains("Do you want to continue?")) << r.err.toStdString();
    // Flags may follow the start arguments. Week 2 and bi-weekly show in the output, and status
    // shows the cycle back at step 1.
    r = Cli(dir, QStringList{"--yes"} + start + QStringList{"--week", "2", "--biweekly"});
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains("cycle week 2, bi-weekly")) << r.out.toStdString();
    EXPECT_TRUE(Cli(dir, {"status"}).out.contains("Cycle step: 1"));

    // 30 February is no date, so the start is refused.
    EXPECT_EQ(Cli(dir, {"run", "start", "--period", "2026-02-30", "--check-date", "2026-03-09"}).status, 2);
    // A check date before its period is refused with the reason, before any question.
    r = Cli(dir, {"--yes", "run", "start", "--period", "2026-03-13", "--check-date", "2026-03-12"});
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(r.err.contains("The check date 2026-03-12 is before the period ending date 2026-03-13"))
        << r.err.toStdString();
    // The refused starts left the cycle at step 1.
    EXPECT_TRUE(Cli(dir, {"status"}).out.contains("Cycle step: 1"));
    // Week 6 is refused.
    EXPECT_EQ(Cli(dir, QStringList(start) << "--week"
                                          << "6")
                  .status,
              2);
}

// Covers the order from checks to update, the check-number limits, the reprint question and the
// double-update guard.
TEST(CliRun, ChecksAndUpdateFinishTheCycle) {
    QTemporaryDir dir;
    ASSERT_EQ(Cli(dir, {"init", "--demo"}).status, 0);
    ASSERT_EQ(Cli(dir, {"run", "start", "--period", "2026-03-06", "--check-date", "2026-03-09"}).status, 0);
    Result r = Cli(dir, {"run", "checks", "--out", dir.filePath("early.txt")});
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(r.err.contains("Checks cannot be printed until the payroll has been calculated."))
        << r.err.toStdString();
    ASSERT_EQ(Cli(dir, {"run", "calc"}).status, 0);

    // Numbers past the form's six digits are refused with the reason; numbers used before
    // (the demo company's last check is 10250) only with --yes. Nothing printed either way.
    r = Cli(dir, {"--yes", "run", "checks", "--company", "1:2147483647", "--out", dir.filePath("big.txt")});
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(r.err.contains("The first check number of company 1 must be from 1 to 999999: 2147483647"))
        << r.err.toStdString();
    // The demo's five checks from 999998 would take 999998 to 1000002, so the run is refused
    // before printing.
    r = Cli(dir, {"--yes", "run", "checks", "--company", "1:999998", "--out", dir.filePath("big.txt")});
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(r.err.contains("would run to 1000002, past 999999")) << r.err.toStdString();
    // Without --yes, a first number at or below the last used one (10250) is put as a question
    // naming the reused range.
    r = Cli(dir, {"run", "checks", "--company", "1:706", "--out", dir.filePath("again.txt")});
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(r.err.contains("Check numbers 706 to 10250 were used before. Number from 706 anyway?"))
        << r.err.toStdString();
    // Neither refused run created its output file.
    EXPECT_FALSE(QFile::exists(dir.filePath("big.txt")) || QFile::exists(dir.filePath("again.txt")));

    // With no --company number, numbering continues from the last used check: 10250 + 1 = 10251,
    // through 10255 for five checks.
    r = Cli(dir, {"run", "checks", "--out", dir.filePath("checks.txt")});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains("Company 1: 5 checks, numbers 10251 to 10255.")) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains("Cycle step 5."));
    QFile text(dir.filePath("checks.txt"));
    ASSERT_TRUE(text.open(QIODevice::ReadOnly));
    const QString pages = QString::fromUtf8(text.readAll());
    // Pages are separated by form feeds, so five pages hold four.
    EXPECT_EQ(pages.count(QLatin1Char('\f')), 4); // five pages
    // The last page carries its number zero-padded to six digits.
    EXPECT_TRUE(pages.split(QLatin1Char('\f')).last().contains("\n010255\n"));

    // A reprint asks first and continues the numbers from a given first number.
    r = Cli(dir, {"run", "checks", "--company", "1"});
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(r.err.contains("Do you want to re-print them?"));
    // The reprint starts at the given 20000 and runs to 20004 for the same five checks, written as
    // PDF this time.
    r = Cli(dir, {"--yes", "run", "checks", "--company", "1:20000", "--pdf", dir.filePath("checks.pdf")});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains("numbers 20000 to 20004")) << r.out.toStdString();
    // Company 9 is refused.
    EXPECT_EQ(Cli(dir, {"run", "checks", "--company", "9"}).status, 2);

    r = Cli(dir, {"--yes", "run", "update"});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains("5 checks posted. Cycle step 7.")) << r.out.toStdString();
    // A second update at step 7 is refused even with --yes.
    r = Cli(dir, {"--yes", "run", "update"});
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(r.err.contains("Payroll files have already been updated."));
}

// Pre-paid checks come in from a CSV file; a bad line refuses the whole file, while a net-pay
// mismatch is only a warning.
TEST(CliRun, PrePaidChecksFromAFile) {
    QTemporaryDir dir;
    ASSERT_EQ(Cli(dir, {"init", "--demo"}).status, 0);
    // Writes text to a file in dir and returns its path; the open result is not checked.
    auto write = [&dir](const char* name, const char* text) {
        QFile f(dir.filePath(name));
        f.open(QIODevice::WriteOnly);
        f.write(text);
        return dir.filePath(name);
    };
    const QString bad = write("bad.csv", "EmployeeID,CompanyNumber,CheckNumber,CheckDate,GrossRegular,Net\n"
                                         "101,1,900001,2026-03-02,100,100\n"
                                         "101,1,,2026-03-02,100,100\n");
    Result r = Cli(dir, {"prepaid", "add", bad});
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(r.err.contains("Checks, line 3: The check cannot be saved without a check number."))
        << r.err.toStdString();
    EXPECT_TRUE(Cli(dir, {"prepaid", "list"}).out.contains("0 pre-paid checks."));

    const QString good = write("good.csv", "EmployeeID,CompanyNumber,CheckNumber,CheckDate,GrossRegular,Net\n"
                                           "101,1,900001,2026-03-02,100,100\n"
                                           "102,1,900002,2026-03-02,50,40\n");
    r = Cli(dir, {"prepaid", "add", good});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    // The net-pay note goes to err while the import still succeeds with status 0.
    EXPECT_TRUE(r.err.contains("line 3: The net pay 40.00 differs")) << r.err.toStdString();
    r = Cli(dir, {"prepaid", "list"});
    EXPECT_TRUE(r.out.contains("check 900001, 2026-03-02, net 100.00")) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains("2 pre-paid checks."));
    r = Cli(dir, {"report", "PrePaid"});
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains("900002")) << r.out.toStdString();

    // Takes the word after the second "Employee " in the listing, that is, the employee of the
    // second check listed.
    const QString second = Cli(dir, {"prepaid", "list"}).out.section("Employee ", 2, 2).section(' ', 0, 0);
    // Deleting a check number that employee does not have is refused.
    EXPECT_EQ(Cli(dir, {"prepaid", "delete", "--employee", second, "--check", "1"}).status, 2);
    r = Cli(dir, {"prepaid", "delete", "--employee", second, "--check", "900002"});
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    // Pre-paid only: posted without a run and without touching the cycle.
    r = Cli(dir, {"--yes", "run", "update", "--prepaid"});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains("1 checks posted. Cycle step 0.")) << r.out.toStdString();
}

// The check date, not the period end, decides the month the update posts into. Each case also
// checks which to-date figures roll over.
TEST(CliRun, TheCheckDateDecidesThePeriodAcrossAYearAndAQuarterEnd) {
    const struct {
        int heldYear, heldMonth;
        const char *period, *checkDate;
        // The expected sentence from the update, matched as a substring.
        const char* said; // what the update says of the period
        int yearAfter, monthAfter, quarterAfter;
    } cases[] = {
        {2026, 12, "2026-12-26", "2027-01-02",
         "The check date 01/02/2027 decides the period: the checks are posted into January 2027, a new year.",
         2027, 1, 1},
        {2026, 12, "2027-02-05", "2027-02-08",
         "The check date 02/08/2027 decides the period: the checks are posted into February 2027, a new "
         "year.",
         2027, 2, 1},
        {2027, 3, "2027-03-26", "2027-04-02",
         "The check date 04/02/2027 decides the period: the checks are posted into April 2027, a new "
         "quarter.",
         2027, 4, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.period) + " paid " + c.checkDate);
        QTemporaryDir dir;
        ASSERT_EQ(Cli(dir, {"init", "--demo"}).status, 0);
        // Last period's figures: every employee has some in each of month, quarter and year.
        Sql(dir, "UPDATE Control SET CurrentYear = ?, CurrentMonth = ?, CurrentQuarter = ?",
            {c.heldYear, c.heldMonth, (c.heldMonth - 1) / 3 + 1});
        // Month, quarter and year get distinct sums, so any roll shows as equal values afterwards.
        Sql(dir, "INSERT INTO PayToDate (EmployeeNumber, CompanyNumber, mtdNet, qtdNet, ytdNet) "
                 "SELECT EmployeeNumber, 1, 10000000, 20000000, 30000000 FROM Employee");
        // The second case jumps from December 2026 to February 2027, skipping January, and is
        // still posted as a new year.
        RunToPrintedChecks(dir, c.period, c.checkDate);
        const int checks = Sql(dir, "SELECT count(*) FROM prChecks")[0][0].toInt();
        ASSERT_GT(checks, 0);
        const Result r = Cli(dir, {"--yes", "run", "update"});
        ASSERT_EQ(r.status, 0) << r.err.toStdString();
        EXPECT_TRUE(r.out.contains(QString::fromLatin1(c.said))) << r.out.toStdString();
        // The count reported must equal the rows in prChecks before the update.
        EXPECT_TRUE(r.out.contains(QStringLiteral("Rolled the to-date figures into the new period. %1 checks "
                                                  "posted. Cycle step 7.")
                                       .arg(checks)))
            << r.out.toStdString();
        EXPECT_EQ(Sql(dir, "SELECT CurrentYear, CurrentMonth, CurrentQuarter FROM Control"),
                  (QList<QVariantList>{{c.yearAfter, c.monthAfter, c.quarterAfter}}));
        // The new period's figures hold this run alone; a new quarter keeps the year's.
        const bool year = c.yearAfter != c.heldYear;
        // Counts rows breaking the rule. The month must always equal the quarter. The year equals
        // the quarter exactly when a year was crossed; after a quarter only, the year still holds
        // the earlier 30000000 on top of this run.
        EXPECT_EQ(Sql(dir,
                      "SELECT count(*) FROM PayToDate WHERE mtdNet <> qtdNet OR "
                      "CASE WHEN ytdNet = qtdNet THEN 1 ELSE 0 END <> ?",
                      {year ? 1 : 0})[0][0]
                      .toInt(),
                  0);
        // Every posted check carries the case's check date, compared as text.
        EXPECT_EQ(Sql(dir, "SELECT DISTINCT CAST(CheckDate AS TEXT) FROM CheckHistory"),
                  (QList<QVariantList>{{QString::fromLatin1(c.checkDate)}}));
    }
}

// Blanks the check numbers of the first two rows by rowid whose CheckGroup is not -1. The update
// must then refuse with that count and post nothing.
TEST(CliRun, AnUpdateRefusesChecksThatWereNeverPrinted) {
    QTemporaryDir dir;
    ASSERT_EQ(Cli(dir, {"init", "--demo"}).status, 0);
    RunToPrintedChecks(dir, "2026-03-06", "2026-03-09");
    Sql(dir, "UPDATE prChecks SET CheckNumber = NULL WHERE rowid IN (SELECT rowid FROM prChecks "
             "WHERE CheckGroup <> -1 ORDER BY rowid LIMIT 2)");
    const Result r = Cli(dir, {"--yes", "run", "update"});
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(r.err.contains("Company 1 has 2 checks that were not printed. Print them before the update."))
        << r.err.toStdString();
    EXPECT_EQ(Sql(dir, "SELECT count(*) FROM CheckHistory")[0][0].toInt(), 0);
    // The refused update left the cycle at step 5, where printing put it.
    EXPECT_TRUE(Cli(dir, {"status"}).out.contains("Cycle step: 5"));
}

// 1500 employees give enough checks (over 600) for two updates run at once to overlap.
TEST(CliRun, TwoUpdatesAtOncePostEveryCheckOnce) {
    QTemporaryDir dir;
    ASSERT_EQ(Cli(dir, {"init", "--demo", "--employees", "1500"}).status, 0);
    RunToPrintedChecks(dir, "2026-03-06", "2026-03-09");
    // The held period is set to March 2026, the month of the check date.
    Sql(dir, "UPDATE Control SET CurrentYear = 2026, CurrentMonth = 3");
    const int checks = Sql(dir, "SELECT count(*) FROM prChecks")[0][0].toInt();
    ASSERT_GT(checks, 600);
    const QList<CliResult> results =
        RunCliTogether(dir, {{"--yes", "run", "update"}, {"--yes", "run", "update"}});
    int posted = 0;
    for (const CliResult& r : results) {
        // Each either posts (some of) the checks or is refused without posting any.
        EXPECT_TRUE(r.status == 0 || r.status == 2) << r.status << r.err.toStdString();
        const QRegularExpressionMatch m = QRegularExpression("(\\d+) checks posted").match(r.out);
        if (m.hasMatch()) posted += m.captured(1).toInt();
    }
    // The counts posted by both add up to exactly the checks there were: none lost, none posted
    // twice.
    EXPECT_EQ(posted, checks);
    // Each company and check number pair appears once in the history.
    EXPECT_EQ(
        Sql(dir, "SELECT count(*), count(DISTINCT CompanyNumber || '/' || CheckNumber) FROM CheckHistory"),
        (QList<QVariantList>{{checks, checks}}));
    // The year-to-date net matches the net posted; COALESCE makes two empty sums compare as 0 = 0.
    EXPECT_EQ(Sql(dir, "SELECT CASE WHEN (SELECT COALESCE(sum(ytdNet), 0) FROM PayToDate) = "
                       "(SELECT COALESCE(sum(Net), 0) FROM CheckHistory) THEN 1 ELSE 0 END"),
              (QList<QVariantList>{{1}}));
    // Posted checks leave prChecks empty.
    EXPECT_EQ(Sql(dir, "SELECT count(*) FROM prChecks")[0][0].toInt(), 0);
}

// Covers the ACH file's guards: numbered checks, bank details, and a question before a second file
// for the same run.
TEST(CliRun, TheDirectDepositFileIsAskedForAgainBeforeASecondOne) {
    QTemporaryDir dir;
    ASSERT_EQ(Cli(dir, {"init", "--demo"}).status, 0);
    ASSERT_EQ(Cli(dir, {"run", "start", "--period", "2026-03-06", "--check-date", "2026-03-09"}).status, 0);
    ASSERT_EQ(Cli(dir, {"run", "calc"}).status, 0);
    const QString ach = dir.filePath("payroll.ach");
    // Before checks are printed the file is refused as not numbered yet.
    Result r = Cli(dir, {"run", "ach", "--out", ach});
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(r.err.contains("not numbered yet")) << r.err.toStdString();

    // Picks the lowest-numbered employee with positive net pay to receive the deposit.
    const int employee =
        Sql(dir, "SELECT EmployeeNumber FROM prChecks WHERE Net > 0 ORDER BY EmployeeNumber LIMIT 1")[0][0]
            .toInt();
    QFile csv(dir.filePath("accounts.csv"));
    ASSERT_TRUE(csv.open(QIODevice::WriteOnly));
    // One checking account for that employee, with Amount and Percent left blank and Prenote 0.
    csv.write(QStringLiteral(
                  "EmployeeNumber,Sequence,RoutingNumber,AccountNumber,AccountType,Amount,Percent,Prenote\n"
                  "%1,1,011000015,12-3456,C,,,0\n")
                  .arg(employee)
                  .toUtf8());
    csv.close();
    r = Cli(dir, {"import", "DirectDeposit", csv.fileName()});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    ASSERT_EQ(Cli(dir, {"run", "checks", "--out", dir.filePath("checks.txt")}).status, 0);
    // The file is refused while the company lacks bank details, and no file is written.
    r = Cli(dir, {"run", "ach", "--out", ach});
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(r.err.contains("has no bank details")) << r.err.toStdString();
    EXPECT_FALSE(QFile::exists(ach));

    // Fills the company fields the previous refusal asked for.
    Sql(dir,
        "UPDATE Company SET BankRouting = '021000021', BankName = 'First Bank', FederalID = '12-3456789'");
    r = Cli(dir, {"run", "ach", "--out", ach});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    // The first file made is given file ID A.
    EXPECT_TRUE(r.out.contains("(file ID A): 1 batch, 1 entry, credits ")) << r.out.toStdString();
    // The same run again: asked, so refused without --yes and the file left as it was.
    r = Cli(dir, {"run", "ach", "--out", ach});
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(r.err.contains("The bank must not receive the deposits twice. Make the file again?"))
        << r.err.toStdString();
    // With --yes the file is made again, and its file ID moves on to B.
    r = Cli(dir, {"--yes", "run", "ach", "--out", ach});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains("(file ID B)")) << r.out.toStdString();
}
