/*
 * Tests of AdjustmentMaintenance: the fixed lists of code names, saving and loading the
 * AdjustmentNames table, and replacing one employee's rows in Adjustments. The Adjustments fixture
 * gives each test its own TestDatabase. Its Name helper inserts a name row directly and returns
 * the new number, so names exist without going through the save under test. Adj builds an employee
 * row whose balance is ten times its amount, so a row compares equal after a save and load only if
 * both money columns went through intact.
 */
#include "engine/masters/AdjustmentMaintenance.h"
#include "testkit/TestDatabase.h"

#include <gtest/gtest.h>

using namespace AdjustmentMaintenance;

namespace {
class Adjustments : public ::testing::Test {
  protected:
    clsConnection& cn() { return db.Connection(); }
    qint64 Name(const QString& description, qint64 account = 0, bool isUnion = false) {
        return db.Insert("AdjustmentNames",
                         {{"Description", description}, {"Account", account}, {"Union", isUnion}});
    }
    TestDatabase db;
};
EmployeeAdjustmentRow Adj(qint64 number, int type, int frequency, int taxCode, qint64 cents = 0) {
    EmployeeAdjustmentRow r;
    r.adjustmentNumber = number;
    r.adjustmentType = type;
    r.frequency = frequency;
    r.taxCode = taxCode;
    r.amount = Money::FromCents(cents);
    r.balance = Money::FromCents(cents * 10);
    return r;
}
} // namespace

TEST(AdjustmentCodes, CodeTablesHaveTheirTexts) {
    EXPECT_EQ(AdjustmentTypeNames().size(), 4);
    EXPECT_EQ(AdjustmentTypeNames()[3], "Declining %");
    EXPECT_EQ(FrequencyNames().size(), 9);
    EXPECT_EQ(FrequencyNames()[8], "Each Check");
    EXPECT_EQ(TaxCodeNames(),
              (QStringList{"Taxable", "Non-Taxable", "Add/Tax/Deduct", "Pre-Tax (income tax only)"}));
}

TEST_F(Adjustments, NamesAreAddedUpdatedAndBlankRowsLeftAlone) {
    const qint64 dues = Name("Union dues", 4000, true);
    const qint64 loan = Name("Loan", 0);
    QList<AdjustmentNameRow> rows = LoadAdjustmentNames(cn());
    ASSERT_EQ(rows.size(), 2);
    // Loading orders rows by description, so Loan comes before Union dues even though it was added
    // later.
    EXPECT_EQ(rows[0].description, "Loan"); // by description
    rows[1].description = "  Union Dues  ";
    rows[1].account = 4100;
    rows << AdjustmentNameRow{0, "Garnishment", false, 0} << AdjustmentNameRow{0, "   ", true, 0};
    // The blanked Loan row is neither saved nor deleted, and the blank new row is not added, so
    // the save returns only the two rows it wrote.
    rows[0].description = ""; // blank: neither saved nor deleted
    const QList<AdjustmentNameRow> saved = SaveAdjustmentNames(cn(), rows);
    ASSERT_EQ(saved.size(), 2);
    EXPECT_EQ(saved[0].adjustmentNumber, dues);
    EXPECT_GT(saved[1].adjustmentNumber, loan);
    // Descriptions are trimmed before they are stored, and the blanked Loan row keeps its stored
    // values.
    EXPECT_EQ(
        db.Rows("SELECT AdjustmentNumber, Description, \"Union\", Account FROM AdjustmentNames ORDER BY 1"),
        (QList<QVariantList>{{dues, "Union Dues", 1, 4100},
                             {loan, "Loan", 0, 0},
                             {saved[1].adjustmentNumber, "Garnishment", 0, 0}}));
}

TEST_F(Adjustments, WithoutLedgerAccountsTheStoredAccountStays) {
    const qint64 dues = Name("Dues", 4000);
    // An account of nullopt means no ledger value was given: the existing row keeps 4000, and the
    // new one gets 0.
    const QList<AdjustmentNameRow> rows{{dues, "Dues", true, std::nullopt}, {0, "New", false, std::nullopt}};
    SaveAdjustmentNames(cn(), rows);
    EXPECT_EQ(db.Rows("SELECT Description, Account FROM AdjustmentNames ORDER BY AdjustmentNumber"),
              (QList<QVariantList>{{"Dues", 4000}, {"New", 0}}));
}

TEST_F(Adjustments, DeletingANameCountsItsUsers) {
    const qint64 dues = Name("Dues");
    const qint64 loan = Name("Loan");
    SaveEmployeeAdjustments(cn(), 1, {Adj(dues, 1, 9, 1, 500)});
    SaveEmployeeAdjustments(cn(), 2, {Adj(dues, 1, 9, 1, 500)});
    // Two employees each holding a dues row give a count of 2.
    EXPECT_EQ(AdjustmentNameUseCount(cn(), dues), 2);
    EXPECT_EQ(AdjustmentNameUseCount(cn(), loan), 0);
    DeleteAdjustmentName(cn(), loan);
    EXPECT_EQ(db.Scalar("SELECT count(*) FROM AdjustmentNames").toInt(), 1);
}

TEST_F(Adjustments, CodesAreStoredAsTheirPositionsAndLoadBack) {
    const qint64 a = Name("A");
    QList<EmployeeAdjustmentRow> rows;
    // Every frequency once, with the types and tax codes going round.
    for (int f = 1; f <= 9; ++f)
        rows << Adj(a, (f - 1) % 4 + 1, f, (f - 1) % 3 + 1, f * 125);
    rows[2].oneTime = true;
    EXPECT_EQ(SaveEmployeeAdjustments(cn(), 5, rows).stored, 9);
    EXPECT_EQ(LoadEmployeeAdjustments(cn(), 5), rows);
    const auto stored = db.Rows("SELECT AdjustmentType, Frequency, TaxCode, Amount, Balance, OneTime "
                                "FROM Adjustments ORDER BY rowid");
    EXPECT_EQ(stored[3], (QVariantList{4, 4, 1, 50000, 500000, 0}));
    EXPECT_EQ(stored[2][5].toInt(), 1);
}

TEST_F(Adjustments, EmployeeSaveReplacesRowsAndNamesTheOnesItSkips) {
    const qint64 a = Name("A");
    const qint64 b = Name("B");
    SaveEmployeeAdjustments(cn(), 5, {Adj(a, 1, 9, 1, 100), Adj(b, 2, 9, 1, 200)});
    SaveEmployeeAdjustments(cn(), 6, {Adj(a, 1, 9, 1, 100)});
    // Rows are numbered from 1, and a row with no kind chosen gets no entry. So the 999 row,
    // second in the list, is reported as row 2, and the tax-code-0 row, fifth, as row 5.
    const auto r = SaveEmployeeAdjustments(cn(), 5,
                                           {Adj(0, 1, 9, 1),   // no kind chosen: passed over
                                            Adj(999, 1, 9, 1), // unknown kind
                                            Adj(b, 5, 9, 1),   // type out of range
                                            Adj(b, 3, 10, 1),  // frequency out of range
                                            Adj(b, 3, 9, 0),   // tax code out of range
                                            Adj(b, 3, 1, 3, 300)});
    EXPECT_EQ(r.stored, 1);
    ASSERT_EQ(r.skipped.size(), 4);
    EXPECT_EQ(r.skipped[0].row, 2);
    EXPECT_EQ(r.skipped[0].reason, "adjustment 999 does not exist.");
    EXPECT_EQ(r.skipped[3].row, 5);
    // The save replaces all of employee 5's earlier rows, while employee 6's row is left as it
    // was.
    EXPECT_EQ(LoadEmployeeAdjustments(cn(), 5), (QList<EmployeeAdjustmentRow>{Adj(b, 3, 1, 3, 300)}));
    EXPECT_EQ(LoadEmployeeAdjustments(cn(), 6).size(), 1);
}

TEST_F(Adjustments, AFailingEmployeeSaveLeavesTheStoredAdjustments) {
    const qint64 a = Name("A");
    SaveEmployeeAdjustments(cn(), 5, {Adj(a, 1, 9, 1, 100), Adj(a, 2, 9, 1, 200)});
    // The trigger refuses an Amount of 990000, the stored form of 9900 cents, so the second new
    // row fails after the first one has been written.
    db.FailWrites("refuse", "BEFORE INSERT", "Adjustments", "NEW.Amount = 990000");
    EXPECT_THROW(SaveEmployeeAdjustments(cn(), 5, {Adj(a, 1, 9, 1, 300), Adj(a, 1, 9, 1, 9900)}),
                 TolvarError);
    // The original two rows come back unchanged, so removing the old rows and writing the first
    // new one are undone along with the failure.
    EXPECT_EQ(LoadEmployeeAdjustments(cn(), 5),
              (QList<EmployeeAdjustmentRow>{Adj(a, 1, 9, 1, 100), Adj(a, 2, 9, 1, 200)}));
}
