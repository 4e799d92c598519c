// tolvar-cli transfer --to FOLDER as an operator runs it.
#include "testkit/CliRunner.h"

#include "engine/core/clsConnection.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(CliMovePayroll, TransferToFolderWritesAPayrollThatOpensAndRefusesASecondTime) {
    QTemporaryDir dir;
    ASSERT_EQ(RunCli(dir, {"init", "--demo"}).status, 0);
    // Into a folder of its own, whichever store the payroll is on.
    QTemporaryDir other;
    const QString folder = other.filePath("payroll");
    const CliResult moved = RunCli(dir, {"transfer", "--to", folder});
    ASSERT_EQ(moved.status, 0) << moved.err.toStdString();
    EXPECT_TRUE(moved.out.contains("the row counts and money sums of each table agree"))
        << moved.out.toStdString();
    // The copy opens as a payroll with the rows the payroll exports (each after a header line).
    clsConnection copy;
    ASSERT_EQ(copy.OpenDB(QString(), folder + "/tolvar.db", clsConnection::ModeRead), 0);
    for (const QString& table : {QStringLiteral("Employee"), QStringLiteral("PayToDate")}) {
        const CliResult original = RunCli(dir, {"export", table});
        ASSERT_EQ(original.status, 0) << original.err.toStdString();
        EXPECT_EQ(Db::Scalar(copy.cn(), "SELECT count(*) FROM " + table).toInt(),
                  original.out.count('\n') - 1)
            << table.toStdString();
    }
    copy.CloseDB();
    EXPECT_EQ(QFileInfo(folder + "/tolvar.db").permissions() & (QFile::ReadGroup | QFile::ReadOther), 0);

    const CliResult again = RunCli(dir, {"transfer", "--to", folder});
    EXPECT_EQ(again.status, 2);
    EXPECT_TRUE(again.err.contains("exists already")) << again.err.toStdString();
    EXPECT_EQ(RunCli(dir, {"transfer"}).status, 2);
}
