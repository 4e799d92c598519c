/*
 * Tests saving and loading an employee's pay rate lines. SavePayRates replaces all of one
 * employee's lines with the grid rows given, skipping and naming rows that fail its checks. Its
 * deletes and inserts succeed or fail together, so a failed insert leaves the earlier lines.
 * LoadPayRates reads them back in stored order, and the fixture seeds the companies and
 * departments every test uses.
 */
#include "engine/masters/PayRateMaintenance.h"
#include "engine/core/TolvarGlobal.h"
#include "testkit/TestDatabase.h"

#include <gtest/gtest.h>

using namespace PayRateMaintenance;

namespace {
// Two companies, each with a department named "Shop" (numbers 10 and 20) and company 1 also
// with "Office" (11).
class PayRates : public ::testing::Test {
  protected:
    // The two "Shop" departments differ only in number and company, so a line must keep its
    // department by number, not by name.
    void SetUp() override {
        db.Insert("Company", {{"CompanyNumber", 1}, {"Name", "Acme"}});
        db.Insert("Company", {{"CompanyNumber", 2}, {"Name", "Brill"}});
        db.Insert("Department", {{"Department Number", 10}, {"Company Number", 1}, {"Name", "Shop"}});
        db.Insert("Department", {{"Department Number", 11}, {"Company Number", 1}, {"Name", "Office"}});
        db.Insert("Department", {{"Department Number", 20}, {"Company Number", 2}, {"Name", "Shop"}});
    }
    // Builds one grid line with 40 whole hours; the amount comes from a double, so test amounts
    // are kept exact in cents or four decimals.
    static PayRateRow Row(int company, int department, double amount, int payType = 1, QString code = "H") {
        PayRateRow r;
        r.companyNumber = company;
        r.departmentNumber = department;
        r.amount = Money::FromDouble(amount);
        r.payType = payType;
        r.rateCode = code;
        r.hours = Hours::FromWhole(40);
        return r;
    }
    clsConnection& cn() { return db.Connection(); }
    TestDatabase db;
};
} // namespace

TEST_F(PayRates, SavedLinesLoadBackAsEntered) {
    PayRateRow a = Row(1, 10, 18.5, 1, "H");
    a.startDate = QDate(2024, 1, 15);
    PayRateRow b = Row(2, 20, 2500.1234, 6, "S");
    b.endDate = QDate(2024, 12, 31);
    b.hours = Hours::Parse("80.25").value();
    // Employee 7's lines; the result counts the stored lines and lists the skipped rows.
    const SaveResult r = SavePayRates(cn(), 7, {a, b});
    EXPECT_EQ(r.stored, 2);
    EXPECT_TRUE(r.skipped.isEmpty());
    // The whole rows must compare equal, so the amount 2500.1234, the hours 80.25 and both dates
    // come back unrounded.
    EXPECT_EQ(LoadPayRates(cn(), 7), (QList<PayRateRow>{a, b}));
    // Dates are ISO text, a missing date NULL.
    const auto stored = db.Rows("SELECT StartDate, EndDate, RateCode FROM PayRates ORDER BY rowid");
    EXPECT_EQ(stored[0][0].toString(), "2024-01-15");
    EXPECT_TRUE(stored[0][1].isNull());
    EXPECT_EQ(stored[1][2].toString(), "S");
}

TEST_F(PayRates, IncompleteRowsAreSkippedAndNamedWhileTheRowsBelowAreStored) {
    // The first save stores three lines; the second replaces all of them.
    SavePayRates(cn(), 7, {Row(1, 10, 10), Row(1, 11, 11), Row(2, 20, 12)});
    PayRateRow blank;
    // Skipped rows are named by their 1-based grid position. The blank sixth row gets no message,
    // so seven rows give two stored and four skipped.
    const SaveResult r = SavePayRates(cn(), 7,
                                      {Row(1, 10, 15),           // stored
                                       Row(1, 11, 0),            // amount 0
                                       Row(9, 10, 16),           // unknown company
                                       Row(2, 0, 17),            // no department
                                       Row(1, 20, 18),           // department of company 2
                                       blank,                    // passed over silently
                                       Row(2, 20, 19, 7, "S")}); // stored
    EXPECT_EQ(r.stored, 2);
    ASSERT_EQ(r.skipped.size(), 4);
    EXPECT_EQ(r.skipped[0].row, 2);
    EXPECT_EQ(r.skipped[0].reason, "the amount is 0.");
    EXPECT_EQ(r.skipped[1].row, 3);
    EXPECT_EQ(r.skipped[1].reason, "company 9 does not exist.");
    EXPECT_EQ(r.skipped[2].row, 4);
    EXPECT_EQ(r.skipped[3].row, 5);
    EXPECT_EQ(r.skipped[3].reason, "department 20 does not belong to company 1.");
    // Describe joins "Row n: reason" entries with single spaces.
    EXPECT_TRUE(r.Describe().startsWith("Row 2: the amount is 0. Row 3: "));
    // Only the first and last rows were stored, and the amounts read back as REAL (15.0).
    EXPECT_EQ(db.Rows("SELECT CompanyNumber, DepartmentNumber, Amount FROM PayRates WHERE EmployeeNumber = 7 "
                      "ORDER BY rowid"),
              (QList<QVariantList>{{1, 10, 15.0}, {2, 20, 19.0}}));
}

// Lines load in the order saved, and each keeps its own Shop department number.
TEST_F(PayRates, DepartmentsWithTheSameNameKeepTheirCompany) {
    SavePayRates(cn(), 7, {Row(2, 20, 12), Row(1, 10, 11)});
    const QList<PayRateRow> loaded = LoadPayRates(cn(), 7);
    ASSERT_EQ(loaded.size(), 2);
    EXPECT_EQ(loaded[0].departmentNumber, 20);
    EXPECT_EQ(loaded[1].departmentNumber, 10);
}

// Saving an empty list deletes employee 7's lines and stores none, while employee 8's line is
// untouched.
TEST_F(PayRates, OnlyThisEmployeesLinesAreReplacedAndAnEmptyGridRemovesThem) {
    SavePayRates(cn(), 7, {Row(1, 10, 10)});
    SavePayRates(cn(), 8, {Row(1, 10, 20)});
    EXPECT_EQ(SavePayRates(cn(), 7, {}).stored, 0);
    EXPECT_TRUE(LoadPayRates(cn(), 7).isEmpty());
    EXPECT_EQ(LoadPayRates(cn(), 8).size(), 1);
}

TEST_F(PayRates, AFailingInsertLeavesTheStoredLinesAsTheyWere) {
    SavePayRates(cn(), 7, {Row(1, 10, 10), Row(2, 20, 20)});
    // Adds a trigger that refuses any PayRates insert with Amount 99, so the second new row fails
    // after the first went in.
    db.FailWrites("refuse", "BEFORE INSERT", "PayRates", "NEW.Amount = 99");
    EXPECT_THROW(SavePayRates(cn(), 7, {Row(1, 11, 5), Row(1, 10, 99)}), TolvarError);
    EXPECT_EQ(db.Rows("SELECT Amount FROM PayRates WHERE EmployeeNumber = 7 ORDER BY rowid"),
              (QList<QVariantList>{{10.0}, {20.0}}));
    // The stored lines are the old two, and depth 0 shows the transaction was closed after the
    // throw.
    EXPECT_EQ(cn().TransactionDepth(), 0);
}
