/*
 * Tests the tax table maintenance functions against a fresh TestDatabase per test: saving,
 * loading, listing and deleting TaxControl rows, and saving and loading the bracket sets kept in
 * TaxTables. The fixture's Federal() record and B() brackets feed every test, and the checks read
 * back through both the maintenance functions and raw SQL. Codes are trimmed and compared without
 * case. Duplicate, blank and missing codes throw TolvarError. A bracket save replaces the stored
 * set, and a failed save leaves the old set in place.
 */
#include "engine/masters/TaxTableMaintenance.h"
#include "testkit/TestDatabase.h"

#include <gtest/gtest.h>

using namespace TaxTableMaintenance;

namespace {
class TaxTables : public ::testing::Test {
  protected:
    clsConnection& cn() { return db.Connection(); }
    // Every period gets different amounts that grow with its index, so a value stored in the wrong
    // period column would show up. For example, index 3 (monthly) gets a married deduction of 2000
    // × 4 = 8000 cents, which is 80.00.
    static TaxControlRecord Federal() {
        TaxControlRecord r;
        r.taxCode = "FD";
        r.description = "Federal";
        r.separateTables = true;
        r.disabilityRate = 0.009;
        r.disabilityMax = Money::FromDollars(90);
        r.disabilityBasis = "W";
        for (int p = 0; p < PeriodCount; ++p) {
            r.exemption[p] = Money::FromCents(100 * (p + 1));
            r.deductionSingle[p] = Money::FromCents(1000 * (p + 1));
            r.deductionMarried[p] = Money::FromCents(2000 * (p + 1));
        }
        return r;
    }
    // Takes whole dollars and defaults to a 10 percent rate. The fifth field gets the same value
    // as over.
    static TaxBracket B(qint64 over, qint64 notOver, qint64 amount = 0, double pct = 10) {
        return {Money::FromDollars(over), Money::FromDollars(notOver), Money::FromDollars(amount), pct,
                Money::FromDollars(over)};
    }
    TestDatabase db;
};
} // namespace

TEST_F(TaxTables, ControlRowIsAddedLoadedAndUpdated) {
    TaxControlRecord r = Federal();
    // The padded code is saved, yet the load under "FD" matches, so the save trims the code.
    r.taxCode = " FD ";
    SaveTaxControl(cn(), r, true);
    r.taxCode = "FD";
    EXPECT_EQ(LoadTaxControl(cn(), "FD"), r);
    // The stored form keeps four decimals, so 80.00 reads back as 800000.
    EXPECT_EQ(db.Scalar("SELECT DeductionMarriedMonthly FROM TaxControl").toLongLong(), 800000); // 80.00
    r.description = "Federal 2024";
    r.disabilityBasis = "M";
    SaveTaxControl(cn(), r, false);
    EXPECT_EQ(LoadTaxControl(cn(), "FD")->description, "Federal 2024");
    EXPECT_EQ(LoadTaxControl(cn(), "FD")->disabilityBasis, "M");
    EXPECT_FALSE(LoadTaxControl(cn(), "XX").has_value());
    EXPECT_EQ(LoadTaxControl(cn(), "fd")->description, "Federal 2024"); // codes compare without case
    EXPECT_EQ(ListTaxTables(cn()).size(), 1);
}

// One add succeeds, then a second add with the same code must throw DuplicateKey. A blank code on
// add and an unknown code on update also throw, and the count shows neither wrote a row.
TEST_F(TaxTables, DuplicateBlankAndMissingCodesAreRefused) {
    SaveTaxControl(cn(), Federal(), true);
    try {
        SaveTaxControl(cn(), Federal(), true);
        FAIL() << "duplicate stored";
    } catch (const TolvarError& e) {
        EXPECT_EQ(e.Number(), ErrorNumber::DuplicateKey);
    }
    TaxControlRecord blank = Federal();
    blank.taxCode = "  ";
    EXPECT_THROW(SaveTaxControl(cn(), blank, true), TolvarError);
    TaxControlRecord missing = Federal();
    missing.taxCode = "ZZ";
    EXPECT_THROW(SaveTaxControl(cn(), missing, false), TolvarError);
    EXPECT_EQ(db.Scalar("SELECT count(*) FROM TaxControl").toInt(), 1);
}

// With separateTables off, an update leaves the stored married deductions as they were instead of
// copying the single ones over them.
TEST_F(TaxTables, WithoutSeparateTablesTheStoredMarriedDeductionsStay) {
    SaveTaxControl(cn(), Federal(), true);
    TaxControlRecord r = Federal();
    r.separateTables = false;
    r.deductionMarried = r.deductionSingle; // what the window shows after clearing the box
    SaveTaxControl(cn(), r, false);
    const TaxControlRecord stored = *LoadTaxControl(cn(), "FD");
    EXPECT_FALSE(stored.separateTables);
    EXPECT_EQ(stored.deductionMarried, Federal().deductionMarried);
    // A new table without separate tables starts its married deductions at 0, never NULL.
    r.taxCode = "CA";
    SaveTaxControl(cn(), r, true);
    EXPECT_EQ(db.Scalar("SELECT DeductionMarriedWeekly FROM TaxControl WHERE TaxCode = 'CA'"), QVariant(0));
}

TEST_F(TaxTables, BracketsGoToTheirPeriodAndStatusAndComeBackSortedByOver) {
    BracketSets sets;
    // The set index is (period − 1) × 2, plus 1 for married. So index 0 is period 1 single, index
    // 1 is period 1 married, and index 7 is period 4 married. A bracket whose notOver is 0 is not
    // stored, so 3 + 1 + 1 = 5 rows.
    sets[0] = {B(100, 500, 0, 10), B(0, 100, 0, 0), B(500, 99999, 40, 20)}; // weekly single, out of order
    sets[1] = {B(0, 200)};                                                  // weekly married
    sets[7] = {B(0, 1000), B(1000, 0, 5, 5)};                               // monthly married, 2nd not stored
    EXPECT_EQ(SaveBrackets(cn(), "FD", sets), 5);
    EXPECT_EQ(db.Rows("SELECT Period, MarriedSingle, count(*) FROM TaxTables WHERE TaxCode = 'FD' "
                      "GROUP BY 1, 2 ORDER BY 1, 2"),
              (QList<QVariantList>{{1, "M", 1}, {1, "S", 3}, {4, "M", 1}}));
    const BracketSets loaded = LoadBrackets(cn(), "FD");
    EXPECT_EQ(loaded[0], (QList<TaxBracket>{B(0, 100, 0, 0), B(100, 500, 0, 10), B(500, 99999, 40, 20)}));
    EXPECT_EQ(loaded[1], sets[1]);
    EXPECT_EQ(loaded[7], (QList<TaxBracket>{B(0, 1000)}));
    EXPECT_TRUE(loaded[2].isEmpty());
    // Saving again replaces, it does not add.
    EXPECT_EQ(SaveBrackets(cn(), "FD", {}), 0);
    EXPECT_EQ(db.Scalar("SELECT count(*) FROM TaxTables").toInt(), 0);
}

TEST_F(TaxTables, AFailingBracketSaveLeavesTheStoredBrackets) {
    BracketSets sets;
    sets[0] = {B(0, 100), B(100, 200)};
    SaveBrackets(cn(), "FD", sets);
    // Index 4 is period 3 single, so the insert for changed[4] fails after changed[0] was written.
    // Matching the old sets then shows that the delete and the inserts are undone together.
    db.FailWrites("refuse", "BEFORE INSERT", "TaxTables", "NEW.Period = 3");
    BracketSets changed;
    changed[0] = {B(0, 300)};
    changed[4] = {B(0, 300)};
    EXPECT_THROW(SaveBrackets(cn(), "FD", changed), TolvarError);
    EXPECT_EQ(LoadBrackets(cn(), "FD"), sets);
}

TEST_F(TaxTables, DeletingATableRemovesItsRowAndBracketsOnly) {
    SaveTaxControl(cn(), Federal(), true);
    TaxControlRecord ca = Federal();
    ca.taxCode = "CA";
    SaveTaxControl(cn(), ca, true);
    BracketSets sets;
    sets[0] = {B(0, 100)};
    SaveBrackets(cn(), "FD", sets);
    SaveBrackets(cn(), "CA", sets);
    db.Insert("Employee", {{"EmployeeID", "1"}, {"FederalTaxCode", "FD"}, {"StateTaxCode", "CA"}});
    db.Insert("Employee", {{"EmployeeID", "2"}, {"FederalTaxCode", "FD"}, {"StateTaxCode", "0"}});
    // The use count counts employees naming the code as either their federal or their state code.
    // So FD counts 2 and CA counts 1.
    EXPECT_EQ(TaxTableUseCount(cn(), "FD"), 2);
    EXPECT_EQ(TaxTableUseCount(cn(), "CA"), 1);
    DeleteTaxTable(cn(), "FD");
    EXPECT_FALSE(LoadTaxControl(cn(), "FD").has_value());
    EXPECT_EQ(db.Rows("SELECT DISTINCT TaxCode FROM TaxTables"), (QList<QVariantList>{{"CA"}}));
    EXPECT_TRUE(LoadTaxControl(cn(), "CA").has_value());
}
