// tolvar-cli report with each report's own options, and labels.
#include "testkit/CliRunner.h"
#include "testkit/PdfText.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(CliReport, ReportOptionsAndLabels) {
    QTemporaryDir dir;
    ASSERT_EQ(RunCli(dir, {"init", "--demo"}).status, 0);
    CliResult r = RunCli(dir, {"report", "Roster", "--selection", "active"});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains("ACTIVE EMPLOYEES")) << r.out.toStdString();
    EXPECT_EQ(RunCli(dir, {"report", "Roster", "--selection", "some"}).status, 2);

    r = RunCli(dir, {"report", "CheckHistory", "--from-id", "1", "--to-id", "9", "--from", "2026-01-01",
                     "--to", "2026-12-31", "--by-department", "--totals-only"});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_EQ(RunCli(dir, {"report", "CheckHistory", "--from", "2026-02-30"}).status, 2);

    for (const char* name : {"UnionEarnings", "EmployeeList", "UnionList", "MtdQtdYtd"}) {
        r = RunCli(dir, {"report", name});
        EXPECT_EQ(r.status, 0) << name << r.err.toStdString();
    }
    EXPECT_TRUE(RunCli(dir, {"report", "EmployeeList"}).out.contains("EMPLOYEE MASTER LIST"));

    r = RunCli(dir, {"report", "941", "--quarter", "1", "--year", "2026", "--state-max", "7000"});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_EQ(RunCli(dir, {"report", "941", "--quarter", "5", "--year", "2026"}).status, 2);
    EXPECT_TRUE(RunCli(dir, {"export", "Control"}).out.contains("7000")); // the limit was stored

    const QString pdf = dir.filePath("labels.pdf");
    r = RunCli(dir, {"labels", "--shift-down", "1", "--shift-right", "2", "--pdf", pdf});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_FALSE(PdfText(pdf).trimmed().isEmpty());
    EXPECT_EQ(RunCli(dir, {"labels", "--pdf", pdf, "--shift-down", "x"}).status, 2);
}
