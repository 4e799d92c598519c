// Pre-paid checks: the refusals of a check the update could not post or tell apart, and the
// CSV import that takes a whole file or nothing.
#include "engine/cycle/PrePaidChecks.h"
#include "CycleFixture.h"
#include "engine/core/LogError.h"

#include <gtest/gtest.h>

using namespace PrePaidChecks;

namespace {

// Each test gets its own fixture database holding company 1 and one employee; the members below
// are the shared state that SetUp fills before any test body runs.
class PrePaidChecksTest : public ::testing::Test {
  protected:
    CycleFixture f;
    TestDatabase& db = f.db;
    int employee = 0;

    // Adjustment 4 of type 3 with balance 200 is created here; the import test later expects those
    // number, type and balance values to be copied into the imported prAdjustments row.
    void SetUp() override {
        db.Exec("INSERT INTO Company (CompanyNumber, Name) VALUES (1, 'Acme')");
        employee = f.Employee();
        // CSV files that name the employee by EmployeeID rather than EmployeeNumber resolve
        // through this value, so an unknown ID such as X-1 is refused.
        db.Exec("UPDATE Employee SET EmployeeID = 'E-7' WHERE EmployeeNumber = ?", {employee});
        f.Adjustment(employee, 4, 3, 1, 0, "10", "200");
    }
    // Builds a check that passes every refusal: 100.00 gross minus 10.00 withholding is exactly
    // the 90.00 net, so NetDifference of it is empty until a test adds adjustments.
    Check Valid(qlonglong number) {
        Check c;
        c.employee = employee;
        c.company = 1;
        c.checkNumber = number;
        c.gross[0] = M("100");
        c.withholding[0] = M("10");
        c.net = M("90");
        return c;
    }
};

TEST_F(PrePaidChecksTest, ACheckKeepsItsMedicareWages) {
    // 1,000.00 of pay, 40.00 of it non-taxable; a 401(k) deferral of 100.00 stays in the
    // Medicare wages, a cafeteria-plan deduction of 50.00 does not: 910.00. No FICA: none.
    f.Adjustment(employee, 5, 1, 9, 4, "100");
    f.Adjustment(employee, 6, 1, 9, 2, "50");
    // TaxableCode 4 keeps Medicare wages and TaxableCode 0 zeroes them; each pass uses its own
    // check number and deletes its check before the next pass.
    for (const char* taxable : {"4", "0"}) {
        SCOPED_TRACE(taxable);
        db.Exec("UPDATE Employee SET TaxableCode = ?", {QString::fromLatin1(taxable)});
        Check c = Valid(taxable[0] == '4' ? 21 : 22);
        // gross[0] plus gross[6] is the 1,000.00 of pay.
        c.gross[0] = M("960");
        c.gross[6] = M("40");
        c.adjustments = {{5, M("100")}, {6, M("50")}};
        // The returned key identifies the saved row for Delete and for editing.
        const Key key = Save(db.Connection(), c);
        EXPECT_EQ(f.MoneyOf("SELECT MedicareWages FROM prChecks WHERE CheckNumber = ?", {*c.checkNumber}),
                  M(taxable[0] == '4' ? "910" : "0"));
        // Deleting says whether there was a check to delete (the update may have posted it).
        EXPECT_TRUE(Delete(db.Connection(), key));
        // The row is gone after the first Delete, so the second reports there was nothing to
        // delete instead of failing.
        EXPECT_FALSE(Delete(db.Connection(), key));
    }
}

TEST_F(PrePaidChecksTest, RefusesWhatTheUpdateCouldNotPostOrTellApart) {
    Check empty;
    EXPECT_EQ(Refusal(db.Connection(), empty),
              "The check cannot be saved without an employee, a company and a check number.");
    // With the employee and number present, only the missing field is named, not the combined
    // message.
    Check noCompany = Valid(1);
    noCompany.company.reset();
    EXPECT_EQ(Refusal(db.Connection(), noCompany), "The check cannot be saved without a company.");
    Check ghost = Valid(1);
    ghost.employee = 424242; // numbers past 9999 are keys like any other
    EXPECT_EQ(Refusal(db.Connection(), ghost), "Employee 424242 does not exist.");

    // A check of the current run is renumbered to 123456 and a CheckHistory row takes 88, so both
    // numbers are already in use when a pre-paid check asks for them.
    f.Check(employee, 1, 1, 0, "100", "90");
    db.Exec("UPDATE prChecks SET CheckNumber = 123456"); // a printed check of the run
    db.Insert("CheckHistory", {{"EmployeeNumber", employee}, {"CheckNumber", 88}});
    EXPECT_TRUE(Refusal(db.Connection(), Valid(123456)).contains("a check of the current payroll run"));
    EXPECT_TRUE(Refusal(db.Connection(), Valid(88)).contains("a check in the check history"));
    // Save applies the same refusal and throws, and the count below shows no pre-paid row
    // (CheckGroup -1) was written.
    EXPECT_THROW(Save(db.Connection(), Valid(88)), TolvarError);
    EXPECT_EQ(db.Scalar("SELECT count(*) FROM prChecks WHERE CheckGroup = -1").toInt(), 0);

    // A check keeps its own number when edited, and may not take another pre-paid one's.
    const Key first = Save(db.Connection(), Valid(10));
    Save(db.Connection(), Valid(11));
    // The third argument is the key of the check being edited, so its own number 10 is not counted
    // as a clash.
    EXPECT_EQ(Refusal(db.Connection(), Valid(10), first), "");
    EXPECT_TRUE(Refusal(db.Connection(), Valid(11), first).contains("another pre-paid check"));
}

TEST_F(PrePaidChecksTest, NetDifferenceIsNamed) {
    Check c = Valid(1);
    // 100 - 10 - 10 = 80 differs from the 90.00 net, so the difference is named; setting net to 80
    // clears it.
    c.adjustments = {{4, M("10")}};
    EXPECT_EQ(NetDifference(c),
              "The net pay 90.00 differs from gross minus withholding minus adjustments (80.00).");
    c.net = M("80");
    EXPECT_EQ(NetDifference(c), "");
}

TEST_F(PrePaidChecksTest, ImportTakesTheWholeFileOrNothing) {
    const QString good = "EmployeeID,CompanyNumber,CheckNumber,CheckDate,GrossRegular,TaxFederal,Net\n"
                         "E-7,1,501,2026-03-02,100,10,90\n"
                         "E-7,1,502,2026-03-03,200.5,20,180.5\n";
    // One wrong row refuses everything, naming its line.
    const QList<QPair<QString, QString>> bad{
        {good + "E-7,1,503,2026-03-32,1,0,1\n",
         "Checks, line 4: CheckDate is not a date YYYY-MM-DD: 2026-03-32"},
        {good + "E-7,,504,2026-03-04,1,0,1\n",
         "Checks, line 4: The check cannot be saved without a company."},
        {good + "E-7,1,501,2026-03-04,1,0,1\n", "Checks, line 4: Check number 501 is already used"},
        {good + "X-1,1,505,2026-03-04,1,0,1\n", "Checks, line 4: no employee has the ID X-1"},
        {"EmployeeID,Bonus\nE-7,1\n", "Checks, line 1: unknown column Bonus"},
    };
    // Every case must throw Refused, and the table count after it must be zero, which proves the
    // two good rows before the bad one were not kept.
    for (const auto& [csv, reason] : bad) {
        try {
            Import(db.Connection(), csv);
            ADD_FAILURE() << "accepted: " << reason.toStdString();
        } catch (const TolvarError& e) {
            EXPECT_EQ(e.Number(), ErrorNumber::Refused);
            EXPECT_TRUE(e.Description().startsWith(reason)) << e.Description().toStdString();
        }
        EXPECT_EQ(db.Scalar("SELECT count(*) FROM prChecks").toInt(), 0);
    }
    // The second CSV holds adjustments; one naming an adjustment the employee lacks rolls back the
    // checks as well.
    EXPECT_THROW(
        Import(db.Connection(), good, "EmployeeID,CheckNumber,AdjustmentNumber,Amount\nE-7,501,9,5\n"),
        TolvarError); // the employee has no adjustment 9
    EXPECT_EQ(db.Scalar("SELECT count(*) FROM prChecks").toInt(), 0);

    QStringList warnings;
    // A net that does not balance is a warning, not a refusal: 200.50 - 20.00 - 12.25 = 168.25
    // against 180.50, and both checks are still imported.
    EXPECT_EQ(Import(db.Connection(), good,
                     "EmployeeID,CheckNumber,AdjustmentNumber,Amount\nE-7,502,4,12.25\n", &warnings),
              2);
    EXPECT_EQ(warnings, QStringList{"Checks, line 3: The net pay 180.50 differs from gross minus withholding "
                                    "minus adjustments (168.25)."});
    EXPECT_EQ(
        db.Rows(
            "SELECT CheckNumber, GrossRegular, Net FROM prChecks WHERE CheckGroup = -1 ORDER BY CheckNumber"),
        (QList<QVariantList>{{501, Stored("100"), Stored("90")}, {502, Stored("200.5"), Stored("180.5")}}));
    EXPECT_EQ(
        db.Rows("SELECT AdjustmentNumber, Type, Amount, Balance, CheckNumber, CheckGroup FROM prAdjustments"),
        (QList<QVariantList>{{4, 3, Stored("12.25"), Stored("200"), 502, -1}}));
    const auto rows = List(db.Connection());
    ASSERT_EQ(rows.size(), 2);
    // The date 2026-03-02 of the first listed check comes back as month, day, year without
    // separators.
    EXPECT_EQ(rows[0].dateText, "03022026");
}

// What prepaid add refuses: numbers cut to fit, hours that are no number, values wider than
// the entry window's fields, control characters; each with its line and nothing added.
TEST_F(PrePaidChecksTest, ImportRefusesValuesTheEntryWindowCouldNotHold) {
    const QString header = "EmployeeNumber,CompanyNumber,CheckNumber,HoursRegular,GrossRegular,Net\n";
    const QString good = QStringLiteral("%1,1,501,40,100,100\n").arg(employee);
    // 2^32 + 1 = 4294967297 would wrap to 1, the fixture's own employee, if cut to 32 bits, so
    // silently cutting it would post the check to a real employee.
    const QList<QPair<QString, QString>> bad{
        {QStringLiteral("%1,1,502,40,100,100\n").arg(4294967296LL + employee),
         "Checks, line 3: EmployeeNumber 4294967297 is out of range for a 32-bit number."},
        {QStringLiteral("%1,4294967297,502,40,100,100\n").arg(employee),
         "Checks, line 3: CompanyNumber 4294967297 is out of range"},
        {QStringLiteral("%1,1,502,inf,100,100\n").arg(employee),
         "Checks, line 3: HoursRegular is not a number"},
        {QStringLiteral("%1,1,502,nan,100,100\n").arg(employee),
         "Checks, line 3: HoursRegular is not a number"},
        {QStringLiteral("%1,1,502,1e300,100,100\n").arg(employee),
         "Checks, line 3: HoursRegular is not a number"},
        {QStringLiteral("%1,1,502,40.0001,100,100\n").arg(employee),
         "Checks, line 3: HoursRegular 40.0001 has more than 3 decimals."},
        {QStringLiteral("%1,1,502,40,9999999999.99,100\n").arg(employee),
         "Checks, line 3: GrossRegular 9999999999.99 is longer than the field's 9 characters"},
        {QStringLiteral("%1,1,502,40,100,100.001\n").arg(employee), "Checks, line 3: Net 100.001 has more"},
        {QStringLiteral("%1,1,1000000,40,100,100\n").arg(employee), "Checks, line 3: Check number 1000000"},
        {QStringLiteral("%1,1,502,40,100,\"1\f00\"\n").arg(employee),
         "Checks, line 3, column 6 (Net): holds a control character (code 12)"},
    };
    for (const auto& [row, reason] : bad) {
        try {
            Import(db.Connection(), header + good + row);
            ADD_FAILURE() << "accepted: " << reason.toStdString();
        } catch (const TolvarError& e) {
            EXPECT_EQ(e.Number(), ErrorNumber::Refused);
            EXPECT_TRUE(e.Description().startsWith(reason)) << e.Description().toStdString();
        }
        EXPECT_EQ(db.Scalar("SELECT count(*) FROM prChecks").toInt(), 0);
    }
    // An adjustment amount keeps the amount fields' width too.
    EXPECT_THROW(
        Import(db.Connection(), header + good,
               QStringLiteral("EmployeeNumber,CheckNumber,AdjustmentNumber,Amount\n%1,501,4,1000000\n")
                   .arg(employee)),
        TolvarError);
    // Once all the refusals above have been rolled back, the good row alone imports, and check 501
    // is not reported as already used.
    EXPECT_EQ(Import(db.Connection(), header + good), 1);
}

} // namespace
