// tolvar-cli run: the cycle grid's guards and questions from the command line.
#include "testkit/CliRunner.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
using Result = CliResult;
Result Cli(const QTemporaryDir& dir, const QStringList& args) {
    return RunCli(dir, args);
}
} // namespace

TEST(CliRun, StartAndCalculateBehindTheGuards) {
    QTemporaryDir dir;
    ASSERT_EQ(Cli(dir, {"init", "--demo"}).status, 0);
    const QStringList start{"run", "start", "--period", "2026-03-06", "--check-date", "2026-03-09"};

    Result r = Cli(dir, {"run", "calc"});
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(r.err.contains("Start a new payroll cycle before running this step.")) << r.err.toStdString();

    r = Cli(dir, start);
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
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
    r = Cli(dir, QStringList{"--yes"} + start + QStringList{"--week", "2", "--biweekly"});
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains("cycle week 2, bi-weekly")) << r.out.toStdString();
    EXPECT_TRUE(Cli(dir, {"status"}).out.contains("Cycle step: 1"));

    EXPECT_EQ(Cli(dir, {"run", "start", "--period", "2026-02-30", "--check-date", "2026-03-09"}).status, 2);
    // A check date before its period is refused with the reason, before any question.
    r = Cli(dir, {"--yes", "run", "start", "--period", "2026-03-13", "--check-date", "2026-03-12"});
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(r.err.contains("The check date 2026-03-12 is before the period ending date 2026-03-13"))
        << r.err.toStdString();
    EXPECT_TRUE(Cli(dir, {"status"}).out.contains("Cycle step: 1"));
    EXPECT_EQ(Cli(dir, QStringList(start) << "--week"
                                          << "6")
                  .status,
              2);
}

TEST(CliRun, ChecksAndUpdateFinishTheCycle) {
    QTemporaryDir dir;
    ASSERT_EQ(Cli(dir, {"init", "--demo"}).status, 0);
    ASSERT_EQ(Cli(dir, {"run", "start", "--period", "2026-03-06", "--check-date", "2026-03-09"}).status, 0);
    Result r = Cli(dir, {"run", "checks", "--out", dir.filePath("early.txt")});
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(r.err.contains("Checks cannot be printed until the payroll has been calculated."))
        << r.err.toStdString();
    ASSERT_EQ(Cli(dir, {"run", "calc"}).status, 0);

    r = Cli(dir, {"run", "checks", "--out", dir.filePath("checks.txt")});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains("Company 1: 5 checks, numbers 10251 to 10255.")) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains("Cycle step 5."));
    QFile text(dir.filePath("checks.txt"));
    ASSERT_TRUE(text.open(QIODevice::ReadOnly));
    const QString pages = QString::fromUtf8(text.readAll());
    EXPECT_EQ(pages.count(QLatin1Char('\f')), 4); // five pages
    EXPECT_TRUE(pages.split(QLatin1Char('\f')).last().contains("\n010255\n"));

    // A reprint asks first and continues the numbers from a given first number.
    r = Cli(dir, {"run", "checks", "--company", "1"});
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(r.err.contains("Do you want to re-print them?"));
    r = Cli(dir, {"--yes", "run", "checks", "--company", "1:20000", "--pdf", dir.filePath("checks.pdf")});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains("numbers 20000 to 20004")) << r.out.toStdString();
    EXPECT_EQ(Cli(dir, {"run", "checks", "--company", "9"}).status, 2);

    r = Cli(dir, {"--yes", "run", "update"});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains("5 checks posted. Cycle step 7.")) << r.out.toStdString();
    r = Cli(dir, {"--yes", "run", "update"});
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(r.err.contains("Payroll files have already been updated."));
}

TEST(CliRun, PrePaidChecksFromAFile) {
    QTemporaryDir dir;
    ASSERT_EQ(Cli(dir, {"init", "--demo"}).status, 0);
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
    EXPECT_TRUE(r.err.contains("line 3: The net pay 40.00 differs")) << r.err.toStdString();
    r = Cli(dir, {"prepaid", "list"});
    EXPECT_TRUE(r.out.contains("check 900001, 2026-03-02, net 100.00")) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains("2 pre-paid checks."));
    r = Cli(dir, {"report", "PrePaid"});
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains("900002")) << r.out.toStdString();

    const QString second = Cli(dir, {"prepaid", "list"}).out.section("Employee ", 2, 2).section(' ', 0, 0);
    EXPECT_EQ(Cli(dir, {"prepaid", "delete", "--employee", second, "--check", "1"}).status, 2);
    r = Cli(dir, {"prepaid", "delete", "--employee", second, "--check", "900002"});
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    // Pre-paid only: posted without a run and without touching the cycle.
    r = Cli(dir, {"--yes", "run", "update", "--prepaid"});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains("1 checks posted. Cycle step 0.")) << r.out.toStdString();
}
