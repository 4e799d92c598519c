/*
 * Checks the adjustment engine from its plain rules to its database writes. AdjustmentDue decides
 * from frequency, check group, week and a bi-weekly flag whether an adjustment applies.
 * AdjustmentAmount turns a type, amount, balance and gross into the sum taken. CalcAdj applies
 * both to a check's adjustments in a CycleFixture database, writes one prAdjustments row per due
 * adjustment and lowers the check's Net. GetTaxBaseAdj and YearToDateReader read those rows and
 * PayToDate back as tax-base changes and year-to-date FICA figures.
 */
#include "engine/cycle/AdjustmentCalculation.h"
#include "CycleFixture.h"

#include <gtest/gtest.h>
#include <tuple>

using namespace TolvarGlobal;

TEST(AdjustmentCalculation, FrequencyDueByCheckGroupWeekAndBiWeeklyRun) {
    // Weeks 1-5 due ('x'): on check group 0 without and with a bi-weekly run, and on group 1.
    const struct {
        int frequency;
        const char* group0;
        const char* group0BiWeekly;
        const char* group1;
    } cases[] = {
        {0, "-----", "-----", "-----"}, {1, "x----", "x----", "-----"}, {2, "-x---", "-x---", "-----"},
        {3, "--x--", "--x--", "-----"}, {4, "---x-", "---x-", "-----"}, {5, "x-x--", "x-x--", "-----"},
        {6, "-x-x-", "-x-x-", "-----"}, {7, "-----", "xx---", "-----"}, {8, "-----", "--xxx", "-----"},
        {9, "xxxxx", "xxxxx", "xxxxx"}, {10, "-----", "-----", "-----"}};
    for (const auto& c : cases)
        for (int week = 1; week <= 5; ++week) {
            SCOPED_TRACE(testing::Message() << "frequency " << c.frequency << " week " << week);
            // Each string holds one character per week, so week w reads index w - 1. Frequencies 7
            // and 8 are due on group 0 only in a bi-weekly run. Group 2 without a bi-weekly run is
            // expected to match group 1 with one.
            EXPECT_EQ(AdjustmentDue(c.frequency, 0, week, false), c.group0[week - 1] == 'x');
            EXPECT_EQ(AdjustmentDue(c.frequency, 0, week, true), c.group0BiWeekly[week - 1] == 'x');
            EXPECT_EQ(AdjustmentDue(c.frequency, 1, week, true), c.group1[week - 1] == 'x');
            EXPECT_EQ(AdjustmentDue(c.frequency, 2, week, false), c.group1[week - 1] == 'x');
        }
}

TEST(AdjustmentCalculation, AmountOfEveryType) {
    const struct {
        int type;
        const char *amount, *balance, *gross, *taken;
    } cases[] = {
        {1, "25", "0", "600", "25"},   {1, "-25", "0", "600", "-25"}, {2, "10", "0", "600", "60"},
        {2, "5", "0", "0.10", "0"},    {2, "5", "0", "0.30", "0.02"}, {2, "1.5", "0", "100.30", "1.50"},
        {3, "50", "20", "600", "20"},  {3, "50", "0", "600", "0"},    {3, "10", "20", "600", "10"},
        {3, "20", "20", "600", "20"},  {4, "10", "45", "600", "45"},  {4, "10", "0", "600", "0"},
        {4, "10", "100", "600", "60"},
    };
    // Traced from the table: type 1 takes the amount as given, negatives too. Type 2 takes that
    // percent of gross in cents: 5 % of 0.30 is 0.015, giving 0.02, and 1.5 % of 100.30 is 1.5045,
    // giving 1.50. Type 3 takes the amount but never more than the balance. Type 4 takes the
    // percent capped by the balance: 10 % of 600 is 60, cut to 45 when only 45 is left.
    for (const auto& c : cases)
        EXPECT_EQ(AdjustmentAmount(c.type, M(c.amount), M(c.balance), M(c.gross)), M(c.taken))
            << "type " << c.type << " amount " << c.amount << " gross " << c.gross;
}

TEST(AdjustmentCalculation, CalcAdjWritesTheDueAdjustmentsAndLowersNet) {
    CycleFixture f;
    const int e = f.Employee();
    f.Check(e, 1, 2, 0, "500", "600");
    f.Adjustment(e, 11, 2, 1, 1, "10");       // 10 % of 600
    f.Adjustment(e, 12, 3, 1, 2, "50", "20"); // balance 20 left
    f.Adjustment(e, 13, 3, 1, 2, "50", "0");  // exhausted: recorded with 0
    f.Adjustment(e, 14, 1, 1, 1, "-25");      // money paid out
    f.Adjustment(e, 15, 1, 2, 1, "99");       // 2nd week: not due in week 1
    f.Adjustment(e, 16, 1, 9, 3, "5");        // every check
    // The total is 60 + 20 + 0 - 25 + 5 = 60 from adjustments 11, 12, 13, 14 and 16. Number 15
    // writes no row, so five rows come back in insertion order, and the check's Net of 600 falls
    // by the total to 540.
    const Money total = CalcAdj(f.db.Connection(), {e, 1, 2, 0, M("500"), M("100")}, {1, false, false});
    EXPECT_EQ(total, M("60"));
    EXPECT_EQ(f.MoneyOf("SELECT Net FROM prChecks"), M("540"));
    const auto rows = f.db.Rows("SELECT AdjustmentNumber, Type, Code, Amount, Balance, CompanyNumber, "
                                "DepartmentNumber, CheckGroup FROM prAdjustments ORDER BY rowid");
    ASSERT_EQ(rows.size(), 5);
    // Each written row copies the check's company, department and group. Balance holds what the
    // adjustment was given: 20 for number 12 and 0 for number 11, which had none.
    EXPECT_EQ(rows[0], (QVariantList{11, 2, 1, Stored("60"), Stored("0"), 1, 2, 0}));
    EXPECT_EQ(rows[1], (QVariantList{12, 3, 2, Stored("20"), Stored("20"), 1, 2, 0}));
    EXPECT_EQ(rows[2][3], Stored("0"));
    EXPECT_EQ(rows[3][3], Stored("-25"));
    EXPECT_EQ(rows[4][0], 16);
}

TEST(AdjustmentCalculation, ADecliningBalanceCountsThePrePaidChecksWaitingToBePosted) {
    // Balance 50.00; a pre-paid check waiting to be posted took 20.00 of it (30.00 of another
    // employee's and of another adjustment do not count).
    const struct {
        const char* prePaid;
        const char* taken;
    } cases[] = {{"20", "30"}, {"50", "0"}, {"70", "0"}, {"0", "50"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.prePaid);
        CycleFixture f;
        const int e = f.Employee(), other = f.Employee();
        f.Check(e, 1, 2, 0, "500", "500");
        f.Adjustment(e, 12, 3, 9, 2, "50", "50");
        for (const auto& [employee, adjustment, amount] :
             {std::tuple{e, 12, c.prePaid}, std::tuple{other, 12, "30"}, std::tuple{e, 13, "30"}})
            f.db.Insert("prAdjustments", {{"EmployeeNumber", employee},
                                          {"AdjustmentNumber", adjustment},
                                          {"Type", 3},
                                          {"Amount", Stored(amount)},
                                          {"CheckGroup", -1},
                                          {"CheckNumber", 900}});
        // A pre-paid row (CheckGroup -1) counts only for the same employee and adjustment number.
        // 50 less 20 leaves 30, and pre-paid amounts of 50 or 70 leave nothing, never less than
        // zero.
        EXPECT_EQ(CalcAdj(f.db.Connection(), {e, 1, 2, 0, M("500"), M("0")}, {1, false, false}), M(c.taken));
    }
}

TEST(AdjustmentCalculation, ZeroGrossTakesNothing) {
    CycleFixture f;
    const int e = f.Employee();
    f.Check(e, 1, 2, 0, "0", "0");
    f.Adjustment(e, 11, 1, 9, 1, "10");
    // With zero gross not even a fixed amount due on every check is written, and Net stays zero.
    EXPECT_EQ(CalcAdj(f.db.Connection(), {e, 1, 2, 0, Money(), Money()}, {1, false, false}), Money());
    EXPECT_EQ(f.db.Scalar("SELECT count(*) FROM prAdjustments").toInt(), 0);
    EXPECT_EQ(f.MoneyOf("SELECT Net FROM prChecks"), Money());
}

TEST(AdjustmentCalculation, SeparateChecksLowerOnlyTheirOwnCheck) {
    CycleFixture f;
    const int e = f.Employee();
    f.Check(e, 1, 2, 0, "100", "100");
    f.Check(e, 1, 3, 0, "100", "100");
    f.Adjustment(e, 11, 1, 9, 1, "10");
    // With the last option flag set, only the department 3 check passed in drops from 100 to 90;
    // department 2's check keeps 100.
    CalcAdj(f.db.Connection(), {e, 1, 3, 0, M("100"), Money()}, {1, false, true});
    const auto nets = f.db.Rows("SELECT Net FROM prChecks ORDER BY DepartmentNumber");
    EXPECT_EQ(Money::FromStored(nets[0][0]), M("100"));
    EXPECT_EQ(Money::FromStored(nets[1][0]), M("90"));
}

TEST(AdjustmentCalculation, TaxBaseAdjustmentsByTaxCodeAndGetYtd) {
    CycleFixture f;
    const int e = f.Employee();
    auto line = [&](int code, const char* amount, int department = 2) {
        f.db.Insert("prAdjustments", {{"EmployeeNumber", e},
                                      {"AdjustmentNumber", 1},
                                      {"Code", code},
                                      {"Amount", Stored(amount)},
                                      {"CompanyNumber", 1},
                                      {"DepartmentNumber", department},
                                      {"CheckGroup", 0}});
    };
    line(1, "30");      // taxable deduction after tax: base unchanged
    line(1, "-20");     // taxable money paid out: base + 20
    line(2, "15");      // before-tax deduction: base - 15
    line(2, "-5");      // base - 5
    line(3, "7");       // add/tax/deduct: base + 7
    line(4, "50");      // pre-tax for income tax only: income-tax base - 50, FICA base unchanged
    line(5, "100");     // unknown code: nothing
    line(1, "1000", 9); // another check's line
    // Traced: the FICA base moves by 20 - 15 - 5 + 7 = 7, and the income-tax base adds the code 4
    // -50 to that, giving -43. Deductions and payments sum codes 1, 2 and 4: 30 - 20 + 15 - 5 + 50
    // = 70. Code 5 and the department 9 line count nowhere.
    const TaxBaseAdjustments bases = GetTaxBaseAdj(f.db.Connection(), e, 1, 2, 0);
    EXPECT_EQ(bases.fica, M("7"));
    EXPECT_EQ(bases.incomeTax, M("-43"));
    EXPECT_EQ(bases.deductionsAndPayments, M("70"));

    f.db.Insert("PayToDate", {{"EmployeeNumber", e},
                              {"CompanyNumber", 1},
                              {"ytdFICAOASDI", Stored("100.10")},
                              {"ytdFICAMed", Stored("20.0025")}});
    f.db.Insert("PayToDate", {{"EmployeeNumber", e},
                              {"CompanyNumber", 2},
                              {"ytdFICAOASDI", Stored("50")},
                              {"ytdFICAMed", Stored("5")},
                              {"ytdMedicareWages", Stored("344.83")}});
    const int other = f.Employee();
    f.db.Insert("PayToDate",
                {{"EmployeeNumber", other}, {"CompanyNumber", 1}, {"ytdFICAOASDI", Stored("7")}});
    // In step, then an employee asked for again, then one out of order (read by itself).
    YearToDateReader reader(f.db.Connection());
    // Employee e's figures sum companies 1 and 2 (100.10 + 50 and 20.0025 + 5), while Medicare
    // wages come from company 2's row alone. Asking twice must give the same answer.
    for (int pass = 0; pass < 2; ++pass) {
        const YearToDateFica ytd = reader.For(e);
        EXPECT_EQ(ytd.oasdi, M("150.10"));
        EXPECT_EQ(ytd.medicare, M("25.0025"));
        EXPECT_EQ(ytd.medicareWages, M("344.83"));
    }
    EXPECT_EQ(reader.For(other).oasdi, M("7"));
    // Returning to e after a later employee is the out-of-order case; an employee without rows
    // gives zero Money.
    EXPECT_EQ(reader.For(e).oasdi, M("150.10"));
    EXPECT_EQ(reader.For(other + 1).oasdi, Money()); // no figures
}
