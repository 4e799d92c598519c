// tolvar-cli transfer --to FOLDER as an operator runs it.
#include "testkit/CliRunner.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(CliMovePayroll, TransferToFolderWritesAPayrollThatOpensAndRefusesASecondTime) {
    QTemporaryDir dir;
    ASSERT_EQ(RunCli(dir, {"init", "--demo"}).status, 0);
    // Into the data folder of a second tolvar-cli.
    QTemporaryDir other;
    const QString folder = other.filePath("payroll");
    const CliResult moved = RunCli(dir, {"transfer", "--to", folder});
    ASSERT_EQ(moved.status, 0) << moved.err.toStdString();
    EXPECT_TRUE(moved.out.contains("the row counts and money sums of each table agree"))
        << moved.out.toStdString();
    // The copy is a payroll tolvar-cli works on, with the same rows.
    for (const QString& table : {QStringLiteral("Employee"), QStringLiteral("PayToDate")}) {
        const CliResult original = RunCli(dir, {"export", table});
        const CliResult copy = RunCliOnFile(other, {"export", table});
        ASSERT_EQ(copy.status, 0) << copy.err.toStdString();
        EXPECT_EQ(copy.out, original.out) << table.toStdString();
    }
    EXPECT_EQ(QFileInfo(folder + "/tolvar.db").permissions() & (QFile::ReadGroup | QFile::ReadOther), 0);

    const CliResult again = RunCli(dir, {"transfer", "--to", folder});
    EXPECT_EQ(again.status, 2);
    EXPECT_TRUE(again.err.contains("exists already")) << again.err.toStdString();
    EXPECT_EQ(RunCli(dir, {"transfer"}).status, 2);
}
