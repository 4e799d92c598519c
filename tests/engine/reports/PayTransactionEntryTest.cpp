/*
 * Tests PayTransactionEntry on the ReportFixture data: Caption, Load and Save of one employee's
 * pay and adjustment lines. Load leaves out the pre-paid adjustment. Save replaces that employee's
 * prTrans rows with the edited pay lines, dropping zero-amount lines and lines for department 99.
 * It keeps the pre-paid adjustment and leaves other employees alone. An unknown or deleted
 * employee loads as number 0 with no lines, and saving that writes nothing.
 */
#include "engine/reports/PayTransactionEntry.h"
#include "testkit/ReportFixture.h"

#include <gtest/gtest.h>

namespace {
using namespace PayTransactionEntry;

TEST(PayTransactionEntry, SaveReplacesTheEmployeesLinesAndKeepsPrePaidAdjustments) {
    TestDatabase db;
    ReportFixture run(db);
    // Gives Jones's adjustments distinct Type, Balance and OneTime values, so the later count can
    // show that Save rewrote them with those fields intact.
    db.Exec(QStringLiteral(
                "UPDATE prAdjustments SET Type = 2, Balance = 5000000, OneTime = 1 WHERE EmployeeNumber = ?"),
            {run.jones});
    Transactions t = Load(db.Connection(), run.jones);
    EXPECT_EQ(Caption(db.Connection(), run.jones), QStringLiteral("PR Transactions for: Jones, Mary"));
    ASSERT_EQ(t.pay.size(), 1);
    ASSERT_EQ(t.adjustments.size(), 3); // the pre-paid one is not shown
    for (const AdjustmentLine& a : t.adjustments)
        EXPECT_EQ(a.description, db.Scalar(QStringLiteral("SELECT Description FROM AdjustmentNames WHERE "
                                                          "AdjustmentNumber = ?"),
                                           {a.adjustmentNumber})
                                     .toString()
                                     .trimmed());
    t.pay[0].hours = Hours::Parse("12.5").value();
    t.pay << PayLine{1,
                     7,
                     1,
                     2,
                     QStringLiteral("H"),
                     Hours::FromWhole(3),
                     *Money::Parse(QStringLiteral("20"))};                           // a second check
    t.pay << PayLine{1, 5, 0, 1, QStringLiteral("H"), Hours::FromWhole(3), Money()}; // zero: dropped
    t.pay << PayLine{1,
                     99,
                     0,
                     1,
                     QStringLiteral("H"),
                     Hours::FromWhole(3),
                     *Money::Parse(QStringLiteral("1"))}; // no department
    // Only two rows come back: the edited first line, and the check-group 1 line with 20 stored as
    // 200000. The zero-amount line and the department 99 line are not written.
    Save(db.Connection(), t);
    EXPECT_EQ(db.Rows(QStringLiteral(
                          "SELECT CompanyNumber, DepartmentNumber, CheckGroup, PayType, RateCode, Hours, "
                          "Amount FROM prTrans WHERE EmployeeNumber = ? ORDER BY rowid"),
                      {run.jones}),
              (QList<QVariantList>{{1, 5, 0, 1, "S", 12.5, 10000000}, {1, 7, 1, 2, "H", 3.0, 200000}}));
    // The adjustments went through unchanged, with what the calculation wrote; the pre-paid one stayed.
    EXPECT_EQ(db.Scalar(QStringLiteral(
                            "SELECT COUNT(*) FROM prAdjustments WHERE EmployeeNumber = ? AND Type = 2 AND "
                            "Balance = 5000000 AND OneTime = 1 AND CheckGroup = 0"),
                        {run.jones})
                  .toInt(),
              2); // the zero-amount one is dropped
    EXPECT_EQ(
        db.Scalar(QStringLiteral(
                      "SELECT COUNT(*) FROM prAdjustments WHERE EmployeeNumber = ? AND CheckGroup = -1"),
                  {run.jones})
            .toInt(),
        1);
    // Other employees are untouched.
    EXPECT_EQ(db.Scalar(QStringLiteral("SELECT COUNT(*) FROM prTrans WHERE EmployeeNumber = ?"), {run.smith})
                  .toInt(),
              4);
}

// Employee 0 gets the bare caption and empty lines, and its Save is expected to leave prTrans as
// it was.
TEST(PayTransactionEntry, UnknownEmployeeIsAnEmptyWindowThatSavesNothing) {
    TestDatabase db;
    ReportFixture run(db);
    EXPECT_EQ(Caption(db.Connection(), 0), QStringLiteral("PR Transactions for:"));
    Transactions t = Load(db.Connection(), 0);
    EXPECT_TRUE(t.pay.isEmpty());
    Save(db.Connection(), t);
    // A number whose employee is gone loads as no employee, even with transactions left behind.
    db.Exec(QStringLiteral("DELETE FROM Employee WHERE EmployeeNumber = ?"), {run.jones});
    t = Load(db.Connection(), run.jones);
    EXPECT_EQ(t.employeeNumber, 0);
    EXPECT_TRUE(t.pay.isEmpty());
    Save(db.Connection(), t);
    // Saving the record that loaded as employee 0 deleted none of the rows still stored under
    // Jones's old number, so all 9 remain.
    EXPECT_EQ(db.Scalar(QStringLiteral("SELECT COUNT(*) FROM prTrans")).toInt(), 9);
}
} // namespace
