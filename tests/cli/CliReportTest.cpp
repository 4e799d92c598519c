// tolvar-cli report with each report's own options, and labels.
#include "engine/core/clsConnection.h"
#include "testkit/CliRunner.h"
#include "testkit/PdfText.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Each report takes its own options: good values exit 0, while a value the report does not accept
// exits 2. The unaccepted values here are an unknown selection, a date that does not exist,
// quarter 5 and a shift that is not a number.
TEST(CliReport, ReportOptionsAndLabels) {
    QTemporaryDir dir;
    ASSERT_EQ(RunCli(dir, {"init", "--demo"}).status, 0);
    // The Roster title names the selection it printed; "some" is not one of the selections, so the
    // command is refused with status 2.
    CliResult r = RunCli(dir, {"report", "Roster", "--selection", "active"});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains("ACTIVE EMPLOYEES")) << r.out.toStdString();
    EXPECT_EQ(RunCli(dir, {"report", "Roster", "--selection", "some"}).status, 2);

    // The id range, the date range and both flags can be given together. 2026-02-30 is refused
    // because February has no 30th day, not because of the range.
    r = RunCli(dir, {"report", "CheckHistory", "--from-id", "1", "--to-id", "9", "--from", "2026-01-01",
                     "--to", "2026-12-31", "--by-department", "--totals-only"});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_EQ(RunCli(dir, {"report", "CheckHistory", "--from", "2026-02-30"}).status, 2);

    // These reports need no options at all; the name goes into the failure message so a failing
    // report can be told apart.
    for (const char* name : {"UnionEarnings", "EmployeeList", "UnionList", "MtdQtdYtd"}) {
        r = RunCli(dir, {"report", name});
        EXPECT_EQ(r.status, 0) << name << r.err.toStdString();
    }
    EXPECT_TRUE(RunCli(dir, {"report", "EmployeeList"}).out.contains("EMPLOYEE MASTER LIST"));

    // The --state-max value is kept: it is written into the Control table, which the export below
    // checks by finding 7000 in its text.
    r = RunCli(dir, {"report", "941", "--quarter", "1", "--year", "2026", "--state-max", "7000"});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_EQ(RunCli(dir, {"report", "941", "--quarter", "5", "--year", "2026"}).status, 2);
    EXPECT_TRUE(RunCli(dir, {"export", "Control"}).out.contains("7000")); // the limit was stored

    // The shifts move the labels on the page; the PDF is read back as text to show it has
    // something printed on it.
    const QString pdf = dir.filePath("labels.pdf");
    r = RunCli(dir, {"labels", "--shift-down", "1", "--shift-right", "2", "--pdf", pdf});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_FALSE(PdfText(pdf).trimmed().isEmpty());
    EXPECT_EQ(RunCli(dir, {"labels", "--pdf", pdf, "--shift-down", "x"}).status, 2);
}

// The 941 report of a quarter the to-date figures have rolled past: after the April payroll the
// first quarter prints what it printed at the end of March, from the checks dated in it.
TEST(CliReport, Report941OfAPastQuarterAfterAnAprilPayroll) {
    QTemporaryDir dir;
    ASSERT_EQ(RunCli(dir, {"init", "--demo"}).status, 0);
    {
        clsConnection db;
        ASSERT_EQ(db.OpenDB(QString(), CliDatabase(dir), clsConnection::ModeShareDenyNone), 0);
        // This sets the payroll at the second month of the first quarter of 2026 with CycleStep 0,
        // so the March payroll below starts from a known point.
        Db::Exec(
            db.cn(),
            "UPDATE Control SET CurrentMonth = 2, CurrentQuarter = 1, CurrentYear = 2026, CycleStep = 0");
        db.CloseDB();
    }
    // The four steps run in order: start, calc, checks, update, with --yes given to start and
    // update. An ASSERT inside the lambda returns only from the lambda, so the test goes on after
    // a failed step.
    const auto payroll = [&](const char* period, const char* checkDate) {
        for (const QStringList& step :
             {QStringList{"--yes", "run", "start", "--period", period, "--check-date", checkDate},
              QStringList{"run", "calc"}, QStringList{"run", "checks", "--out", dir.filePath("checks.txt")},
              QStringList{"--yes", "run", "update"}}) {
            const CliResult r = RunCli(dir, step);
            ASSERT_EQ(r.status, 0) << step.join(' ').toStdString() << r.err.toStdString();
        }
    };
    // Only the first-quarter command passes --state-max; both are rerun unchanged after each
    // payroll.
    const QStringList first{"report", "941", "--quarter", "1", "--year", "2026", "--state-max", "7000"};
    const QStringList second{"report", "941", "--quarter", "2", "--year", "2026"};
    payroll("2026-03-27", "2026-03-27");
    const CliResult march = RunCli(dir, first);
    ASSERT_EQ(march.status, 0) << march.err.toStdString();
    EXPECT_TRUE(march.out.contains("1ST QUARTER 2026")) << march.out.toStdString();
    EXPECT_TRUE(march.out.contains("GRAND TOTALS")) << march.out.toStdString();

    payroll("2026-04-10", "2026-04-10");
    const CliResult after = RunCli(dir, first);
    ASSERT_EQ(after.status, 0) << after.err.toStdString();
    // The April payroll moved the to-date figures into the second quarter, yet the first quarter's
    // report is rebuilt from the checks dated in it and matches the March output exactly.
    EXPECT_EQ(after.out, march.out);
    // The second quarter holds April: its year to date is larger than its quarter.
    const QString april = RunCli(dir, second).out;
    // This takes the first GRAND TOTALS line, collapses its spaces and splits the amounts after
    // the arrow. If there is no such line, value(0) is empty and the size check below fails,
    // printing the report.
    const QString grand = april.split('\n').filter("GRAND TOTALS").value(0).simplified();
    const QStringList amounts = grand.section("=====>", 1).split(' ', Qt::SkipEmptyParts);
    ASSERT_GE(amounts.size(), 2) << april.toStdString();
    // The test reads the first amount as the year to date and the second as the quarter. With only
    // April in the quarter and March in the year, the first must be larger.
    EXPECT_GT(amounts[0].toDouble(), amounts[1].toDouble()) << grand.toStdString();
    // No checks are dated July to September, so the report prints its notice instead of totals.
    const QString third = RunCli(dir, {"report", "941", "--quarter", "3", "--year", "2026"}).out;
    EXPECT_TRUE(third.contains("No checks were posted in this quarter.")) << third.toStdString();
}
