/*
 * Exercises the payroll tax rules at four levels. The first is table lookup and bracket arithmetic
 * through LoadTaxTable and CalcTax. The second is the OASDI, Medicare and disability helpers on
 * their own. The third is TaxCheck on one check with no database. The fourth is the full Calculate
 * or ProcessTaxes run over a CycleFixture database, with the prChecks rows read back afterwards.
 * The helpers in the anonymous namespace write TaxControl and TaxTables rows, so each test states
 * only the deduction, exemption, disability and bracket figures it needs. Amounts go in and come
 * out as decimal strings through M and Stored, so each expected figure can be traced by hand.
 */
#include "engine/cycle/TaxComputation.h"
#include "CycleFixture.h"
#include "engine/core/Progress.h"
#include "engine/cycle/PayrollCalculation.h"
#include "engine/database/PayFrequency.h"
#include "engine/masters/TaxTableMaintenance.h"

#include <gtest/gtest.h>

using namespace pr4PayCalc;

namespace {
// A tax table with the same deduction and exemption for every period unless given.
void TaxTableRow(CycleFixture& f, const QString& code, bool separate, const char* exemption = "0",
                 const char* singleDeduction = "0", const char* marriedDeduction = "0",
                 double disabilityRate = 0, const char* disabilityMax = "0", const char* basis = "W") {
    // Builds the TaxControl row column by column. SeparateTables is stored as 1 or 0 and money
    // columns go through Stored, while the disability rate stays a plain double.
    QList<QPair<QString, QVariant>> row{{"TaxCode", code},
                                        {"Description", "Test table"},
                                        {"SeparateTables", separate ? 1 : 0},
                                        {"DisabilityRate", disabilityRate},
                                        {"DisabilityMax", Stored(disabilityMax)},
                                        {"DisabilityBasis", basis}};
    // The four suffixes name tax periods 1 to 4 in order; EveryPayPeriod pairs names[p - 1] with
    // Period p. Each period gets the same exemption and both deductions, so a test's figures hold
    // whatever pay frequency it uses.
    for (const char* p : {"Weekly", "BiWeekly", "SemiMonthly", "Monthly"}) {
        row.append({QStringLiteral("Exemption") + p, Stored(exemption)});
        row.append({QStringLiteral("DeductionSingle") + p, Stored(singleDeduction)});
        row.append({QStringLiteral("DeductionMarried") + p, Stored(marriedDeduction)});
    }
    f.db.Insert("TaxControl", row);
}
// Inserts one bracket for the given period and MarriedSingle kind. A wage base from atLeast up to,
// but not including, lessThan pays amount plus percent of what lies above over.
void Bracket(CycleFixture& f, const QString& code, int period, const char* ms, const char* atLeast,
             const char* lessThan, const char* amount, double percent, const char* over) {
    f.db.Insert("TaxTables", {{"TaxCode", code},
                              {"Period", period},
                              {"MarriedSingle", ms},
                              {"AtLeast", Stored(atLeast)},
                              {"LessThan", Stored(lessThan)},
                              {"Amount", Stored(amount)},
                              {"Percentage", percent},
                              {"AmountOver", Stored(over)}});
}
// Loads the table afresh on every call, so rows inserted between calls are seen.
Money Tax(CycleFixture& f, const char* wageBase, const QString& code, const QString& status, int dependents,
          int frequency) {
    // CalcTax writes the disability into this out-parameter, and Tax throws it away, so only the
    // income tax is compared.
    Money disability;
    return CalcTax(LoadTaxTable(f.db.Connection(), code), M(wageBase), status, dependents, frequency,
                   disability);
}
// Runs the whole calculation, payroll then taxes, on the fixture's database. The test fails unless
// both stages report done. NoProgress discards the progress reports.
void Calculate(clsConnection& connection) {
    NoProgress progress;
    const auto outcome = pr4PayCalc::Calculate(connection, progress);
    ASSERT_TRUE(outcome.payrollDone && outcome.taxesDone);
}
} // namespace

TEST(TaxComputation, TheBracketExample) {
    CycleFixture f;
    TaxTableRow(f, "FD", false, "50");
    Bracket(f, "FD", 1, "S", "0", "1000", "10", 15, "100");
    // 600 with 2 dependents at frequency 9, which is tax period 1: 600 - 2 x 50 = 500 is taxable
    // and falls in the 0-1000 bracket, so the tax is 10 + 15 % x (500 - 100) = 70.
    EXPECT_EQ(Tax(f, "600", "FD", "S", 2, 9), M("70.00"));
    EXPECT_EQ(Tax(f, "600", "FD ", "S", 2, 9), M("70.00")); // blanks around the code do not matter
    EXPECT_EQ(Tax(f, "600", "XX", "S", 2, 9), Money());     // no table, no tax
    EXPECT_EQ(Tax(f, "600", "", "S", 2, 9), Money());
    // 600 - 99 x 50 is below zero, and the result is zero rather than a negative tax.
    EXPECT_EQ(Tax(f, "600", "FD", "S", 99, 9), Money()); // 99 dependents: nothing taxable
}

// Three single brackets cover [0, 100), [100, 500) and [500, 1000), each with its own fixed
// amount, rate and starting point.
TEST(TaxComputation, BracketChosenByLessThan) {
    CycleFixture f;
    TaxTableRow(f, "FD", false);
    Bracket(f, "FD", 1, "S", "0", "100", "0", 10, "0");
    Bracket(f, "FD", 1, "S", "500", "1000", "90", 30, "500"); // entered out of order
    Bracket(f, "FD", 1, "S", "100", "500", "10", 20, "100");
    // Traces: 300 gives 10 + 20 % x 200 = 50, and 999.99 gives 90 + 30 % x 499.99 = 239.997, which
    // rounds to 240.00. A base of 0 falls in the first row and yields 0. The cases -20, 1000 and
    // 5000 all yield 0 as well.
    const struct {
        const char *wageBase, *tax;
    } cases[] = {
        {"50", "5.00"},   {"99.99", "10.00"}, {"100", "10.00"}, // at LessThan: the next row
        {"300", "50.00"}, {"500", "90.00"},   {"999.99", "240.00"}, {"1000", "0"},   {"5000", "0"},
        {"0", "0"},       {"-20", "0"},       {"0.05", "0.00"},     {"0.15", "0.02"}}; // 0.015 is a tie: to
                                                                                       // the even cent
    for (const auto& c : cases)
        EXPECT_EQ(Tax(f, c.wageBase, "FD", "S", 0, 9), M(c.tax)) << c.wageBase;
}

// SP keeps separate tables with a married deduction of 100. Married is 600 - 100 = 500 at 5 % =
// 25, and single is 600 at 10 % = 60. ON has the same rows but one table, and its married result
// of 60 shows that neither the M bracket nor the married deduction of 100 is used there.
TEST(TaxComputation, MarriedAndSingleTables) {
    CycleFixture f;
    TaxTableRow(f, "SP", true, "0", "0", "100");
    Bracket(f, "SP", 1, "S", "0", "99999", "0", 10, "0");
    Bracket(f, "SP", 1, "M", "0", "99999", "0", 5, "0");
    TaxTableRow(f, "ON", false, "0", "0", "100");
    Bracket(f, "ON", 1, "S", "0", "99999", "0", 10, "0");
    Bracket(f, "ON", 1, "M", "0", "99999", "0", 5, "0");
    const struct {
        const char* code;
        const char* status;
        const char* tax;
    } cases[] = {{"SP", "M", "25.00"},
                 {"SP", "S", "60.00"},
                 {"SP", "", "25.00"}, // not "S": married
                 {"ON", "M", "60.00"},
                 {"ON", "S", "60.00"}}; // one table for all
    for (const auto& c : cases)
        EXPECT_EQ(Tax(f, "600", c.code, c.status, 0, 9), M(c.tax)) << c.code << c.status;
}

// Period p carries a deduction of 10p, an exemption of p per dependent and one bracket of p %, so
// the tax each pay frequency produces reveals which period it maps to. DeductionMarried columns
// are left out; every case is single.
TEST(TaxComputation, EveryPayPeriod) {
    CycleFixture f;
    // Period p: deduction 10 x p, exemption p per dependent, a flat p per cent.
    QList<QPair<QString, QVariant>> row{{"TaxCode", "PP"}, {"SeparateTables", 0}};
    const char* names[] = {"Weekly", "BiWeekly", "SemiMonthly", "Monthly"};
    for (int p = 1; p <= 4; ++p) {
        // These amounts are computed from p, so they go through Money::FromDollars and ToStored
        // rather than Stored.
        row.append({QStringLiteral("DeductionSingle") + names[p - 1], Money::FromDollars(10 * p).ToStored()});
        row.append({QStringLiteral("Exemption") + names[p - 1], Money::FromDollars(p).ToStored()});
        Bracket(f, "PP", p, "S", "0", "99999", "0", p, "0");
    }
    f.db.Insert("TaxControl", row);
    // Wage base 1000, 2 dependents: (1000 - 10p - 2p) x p %.
    const struct {
        int frequency;
        const char* tax;
    } cases[] = {{9, "9.88"},  {7, "19.52"}, {5, "28.92"}, {6, "28.92"}, {1, "38.08"},
                 {2, "38.08"}, {3, "38.08"}, {4, "38.08"}, {0, "0"},     {8, "0"}};
    // Period 1 gives (1000 - 10 - 2) x 1 % = 9.88, period 2 gives 976 x 2 % = 19.52, period 3
    // gives 964 x 3 % = 28.92, and period 4 gives 952 x 4 % = 38.08. So frequency 9 is period 1, 7
    // is period 2, 5 and 6 are period 3, and 1 to 4 are period 4. Frequencies 0 and 8 give no tax.
    for (const auto& c : cases)
        EXPECT_EQ(Tax(f, "1000", "PP", "S", 2, c.frequency), M(c.tax)) << c.frequency;
    // TaxPeriod is checked directly for one frequency per period, and the results agree with the
    // taxes above.
    EXPECT_EQ(PayFrequency::TaxPeriod(9), 1);
    EXPECT_EQ(PayFrequency::TaxPeriod(7), 2);
    EXPECT_EQ(PayFrequency::TaxPeriod(6), 3);
    EXPECT_EQ(PayFrequency::TaxPeriod(3), 4);
}

TEST(TaxComputation, StateDisability) {
    const struct {
        const char* basis;
        int period;
        const char *maximum, *periodMaximum;
    } maxima[] = {{"W", 1, "10", "10"},  {"W", 2, "10", "20"},     {"W", 3, "10", "21.60"},
                  {"W", 4, "10", "43"},  {"M", 1, "100", "23.26"}, {"M", 2, "100", "46.30"},
                  {"M", 3, "100", "50"}, {"M", 4, "100", "100"},   {"X", 2, "12.345", "12.345"}};
    // The expected maxima fit a scale of 1, 2, 2.16 and 4.3 weeks for periods 1 to 4. A weekly 10
    // becomes 21.60 semi-monthly (10 x 2.16) and 43 monthly. A monthly 100 becomes 23.26 weekly
    // (100 / 4.3 = 23.2558...) and 46.30 bi-weekly (100 / 2.16). Basis X leaves the maximum as
    // given, unrounded.
    for (const auto& c : maxima)
        EXPECT_EQ(DisabilityPeriodMaximum(M(c.maximum), c.basis, c.period), M(c.periodMaximum))
            << c.basis << c.period;

    CycleFixture f;
    // CA has 1 % disability up to 10 a week and no brackets. Frequency 7 is period 2, so its cap
    // below is 20.
    TaxTableRow(f, "CA", false, "0", "0", "0", 0.01, "10", "W");
    TaxTableRow(f, "NV", false);
    Money d;
    // 1500 x 1 % = 15, which is under the cap. The next call's 2500 x 1 % = 25 is cut to 20.
    CalcTax(LoadTaxTable(f.db.Connection(), "CA"), M("1500"), "S", 0, 7, d);
    EXPECT_EQ(d, M("15"));
    d = Money();
    CalcTax(LoadTaxTable(f.db.Connection(), "CA"), M("2500"), "S", 0, 7, d);
    EXPECT_EQ(d, M("20")); // the bi-weekly maximum
    // d starts non-zero so the next two calls show whether CalcTax overwrites it. A found table
    // with rate 0 sets it to zero, and a missing table leaves it alone.
    d = M("3");
    CalcTax(LoadTaxTable(f.db.Connection(), "NV"), M("2500"), "S", 0, 7, d);
    EXPECT_EQ(d, Money()); // no rate: none
    d = M("3");
    CalcTax(LoadTaxTable(f.db.Connection(), "ZZ"), M("2500"), "S", 0, 7, d);
    EXPECT_EQ(d, M("3")); // no table: unchanged
}

TEST(TaxComputation, DisabilityIsRoundedOnceToTheCent) {
    // rate x wage base goes to the cent in one rounding: 11.11495 is 11.11, not 11.1150 and
    // then 11.12. A product exactly half-way still goes to the even cent.
    const struct {
        double rate;
        const char *wageBase, *disability;
    } cases[] = {{0.011, "1010.45", "11.11"}, {0.005, "1002.99", "5.01"}, {0.011, "10.45", "0.11"},
                 {0.005, "5.00", "0.02"},     {0.005, "3.00", "0.02"},    {0.011, "2000", "20.00"}};
    // The table is built in memory with found set and no brackets, so CalcTax yields only
    // disability. Its weekly cap of 20 limits the last case, 0.011 x 2000 = 22.
    TaxTable table;
    table.found = true;
    table.disabilityMax = M("20");
    table.disabilityBasis = QStringLiteral("W");
    // The half-way products are 0.005 x 5.00 = 0.025 and 0.005 x 3.00 = 0.015, and both go to
    // 0.02, the even cent. The other three products have five decimals and round straight down.
    for (const auto& c : cases) {
        table.disabilityRate = c.rate;
        Money d;
        CalcTax(table, M(c.wageBase), "S", 0, 9, d);
        EXPECT_EQ(d, M(c.disability)) << c.rate << " x " << c.wageBase;
    }
}

TEST(TaxComputation, FicaCaps) {
    // Limit 100000 x 0.062 = 6200.
    const struct {
        const char *wageBase, *ytd, *oasdi;
    } cases[] = {{"1000", "0", "62.00"},
                 {"1000", "6150", "50.00"},
                 {"1000", "6200", "0"},
                 {"1000", "6300", "0"},
                 {"-50", "0", "0"},
                 // The rate is held in single precision, 0.0619999989...: a product that would be
                 // half a cent in decimals lies just below it, whatever the size of the wage base.
                 {"2.50", "0", "0.15"},
                 {"102.50", "0", "6.35"},
                 {"1002.50", "0", "62.15"}};
    // The last argument is OASDI tax already withheld, not wages. The annual tax cap is limit x
    // rate = 100000 x 0.062 = 6200, so with 6150 taken only 50 of the 62 remains, and at or past
    // 6200 nothing does. The products 2.50 x 0.062 = 0.155, 102.50 x 0.062 = 6.355 and 1002.50 x
    // 0.062 = 62.155 all round down.
    for (const auto& c : cases)
        EXPECT_EQ(OasdiWithholding(M(c.wageBase), 0.062f, M("100000"), M(c.ytd)), M(c.oasdi))
            << c.wageBase << " " << c.ytd;
    // A rate held exactly (1/8): a product half-way between two cents goes to the even one.
    EXPECT_EQ(OasdiWithholding(M("0.04"), 0.125f, M("100000"), Money()), M("0.00"));
    EXPECT_EQ(OasdiWithholding(M("0.12"), 0.125f, M("100000"), Money()), M("0.02"));
    // Medicare is rounded to the cent like OASDI (1.45145 is 1.45); its cap works the same way,
    // and a maximum of 0 is no cap.
    EXPECT_EQ(MedicareWithholding(M("100.10"), 0.0145f, M("999999999"), Money()), M("1.45"));
    EXPECT_EQ(MedicareWithholding(M("100.10"), 0.0145f, Money(), M("99999")), M("1.45"));
    // 1000 x 1.45 % = 14.50, but the cap is 10000 x 1.45 % = 145, and with 140 already withheld
    // only 5 is left.
    EXPECT_EQ(MedicareWithholding(M("1000"), 0.0145f, M("10000"), M("140")), M("5"));
}

TEST(TaxComputation, AdditionalMedicareOnlyAboveTheThreshold) {
    const struct {
        const char *wages, *ytdWages, *threshold, *extra;
    } cases[] = {
        {"2000", "199000", "200000", "9.00"},    // crosses: 0.9 % of the 1,000.00 above
        {"1000.50", "250000", "200000", "9.00"}, // wholly above: 9.0045
        {"1000", "199000", "200000", "0"},       // reaches the threshold, no more
        {"1000", "100000", "200000", "0"},       {"5000", "250000", "0", "0"}, // a threshold of 0: off
        {"-500", "250000", "200000", "0"},
    };
    // Here the last argument is year-to-date wages, not tax, and only the part of wages + ytdWages
    // above the threshold is taxed. For example, 199000 + 2000 passes 200000 by 1000, and 0.9 % of
    // that is 9.00.
    for (const auto& c : cases)
        EXPECT_EQ(AdditionalMedicareWithholding(M(c.wages), 0.009f, M(c.threshold), M(c.ytdWages)),
                  M(c.extra))
            << c.wages << " " << c.ytdWages << " " << c.threshold;
}

TEST(TaxComputation, AdditionalMedicareSharedByTheRunsChecksAndStartedAfreshInJanuary) {
    for (const bool january : {false, true}) {
        SCOPED_TRACE(january ? "first run of January" : "June");
        CycleFixture f;
        f.SetRun(january ? QDate(2024, 1, 5) : QDate(2024, 6, 7), 1);
        // With these settings OASDI is off and Medicare is 1.45 %. The additional rate and
        // threshold are written straight into Control on the next line.
        f.SetFica(0, "0", 0.0145, "0");
        f.db.Exec("UPDATE Control SET AddlMedicarePct = 0.009, AddlMedicareThreshold = ?",
                  {Stored("200000")});
        // Pay frequency 9 and taxable code 1, the code that takes FICA only.
        const int e = f.Employee(9, "1");
        f.db.Insert("PayToDate",
                    {{"EmployeeNumber", e}, {"CompanyNumber", 1}, {"ytdMedicareWages", Stored("199500")}});
        // June: the first check crosses (500.00 above: 4.50 more), the second lies wholly above
        // (9.00 more). January: last year's wages do not count.
        f.Transaction(e, 1, 2, 0, 1, "S", 0, "1000");
        f.Transaction(e, 1, 2, 1, 1, "S", 0, "1000");
        // In June the second check sees the first check's wages added to the 199500. In the
        // January run the carried figure is not used, and 2000 stays under 200000, so each check
        // pays only 14.50.
        Calculate(f.db.Connection());
        const QList<QVariantList> expected =
            january
                ? QList<QVariantList>{{Stored("14.50"), Stored("1000")}, {Stored("14.50"), Stored("1000")}}
                : QList<QVariantList>{{Stored("19.00"), Stored("1000")}, {Stored("23.50"), Stored("1000")}};
        // Rows are ordered by CheckGroup so the first check comes first. MedicareWages holds each
        // check's own 1000, not the running total.
        EXPECT_EQ(f.db.Rows("SELECT FICAMed, MedicareWages FROM prChecks ORDER BY CheckGroup"), expected);
    }
}

TEST(TaxComputation, PreTaxDeferralLowersOnlyTheIncomeTaxBase) {
    // 100.00 off a 1,000.00 check: a 401(k) deferral leaves OASDI and Medicare on 1,000.00, a
    // non-taxable deduction takes it off every base. Federal 10 % and state 5 % on 900.00.
    const struct {
        int code;
        const char *oasdi, *medicare, *medicareWages;
    } cases[] = {{4, "62.00", "14.50", "1000"}, {2, "55.80", "13.05", "900"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        CycleFixture f;
        f.SetRun(QDate(2024, 6, 7), 1);
        f.SetFica(0.062, "100000", 0.0145, "0");
        TaxTableRow(f, "FD", false);
        Bracket(f, "FD", 1, "S", "0", "99999", "0", 10, "0");
        TaxTableRow(f, "ST", false);
        Bracket(f, "ST", 1, "S", "0", "99999", "0", 5, "0");
        // Taxable code 4 takes FICA, federal and state/local, as TaxableCodesThroughTheCalculation
        // lays out.
        const int e = f.Employee(9, "4");
        f.db.Exec("UPDATE Employee SET FederalTaxCode = 'FD', StateTaxCode = 'ST'");
        f.Transaction(e, 1, 2, 0, 1, "S", 0, "1000");
        // c.code is the adjustment's code: 4 keeps the FICA bases at 1000, and 2 lowers them to
        // 900.
        f.Adjustment(e, 11, 1, 9, c.code, "100");
        Calculate(f.db.Connection());
        // Net starts from 900, the check less the 100 adjustment, then loses both FICA parts and
        // the two income taxes. For code 4 that is 900 - 62 - 14.50 - 90 - 45 = 688.50.
        const Money net = M("900") - M(c.oasdi) - M(c.medicare) - M("90") - M("45");
        EXPECT_EQ(
            f.db.Rows("SELECT FICAOASDI, FICAMed, TaxFederal, TaxState, MedicareWages, Net FROM prChecks"),
            (QList<QVariantList>{{Stored(c.oasdi), Stored(c.medicare), Stored("90"), Stored("45"),
                                  Stored(c.medicareWages), net.ToStored()}}));
    }
}

TEST(TaxComputation, TaxableCodesThroughTheCalculation) {
    // Code: which of FICA, federal and state/local are taken.
    const struct {
        const char* code;
        bool fica, federal, stateLocal;
    } cases[] = {{"0", false, false, false},
                 {"1", true, false, false},
                 {"2", false, false, true},
                 {"3", true, true, false},
                 {"4", true, true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        CycleFixture f;
        f.SetRun(QDate(2024, 6, 7), 1);
        f.SetFica(0.062, "100000", 0.0145, "999999999");
        // FD has a 50 exemption and the bracket of TheBracketExample. ST adds 1 % disability
        // capped at 10 a week. LO is a flat 1 %.
        TaxTableRow(f, "FD", false, "50");
        Bracket(f, "FD", 1, "S", "0", "1000", "10", 15, "100");
        TaxTableRow(f, "ST", false, "0", "0", "0", 0.01, "10", "W");
        Bracket(f, "ST", 1, "S", "0", "99999", "0", 5, "0");
        TaxTableRow(f, "LO", false);
        Bracket(f, "LO", 1, "S", "0", "99999", "0", 1, "0");
        const int e = f.Employee(9, c.code);
        // Two dependents give the federal base 600 - 100 = 500. The 5 and 1 are additional federal
        // and local tax added on top of the table amounts.
        f.db.Exec("UPDATE Employee SET FederalTaxCode = 'FD', StateTaxCode = 'ST', LocalTaxCode = 'LO', "
                  "FederalDependents = 2, AdditionalFederalTax = ?, AdditionalLocalTax = ?",
                  {Stored("5"), Stored("1")});
        f.Transaction(e, 1, 2, 0, 1, "S", 0, "600");
        Calculate(f.db.Connection());
        const auto row =
            f.db.Rows("SELECT FICAOASDI, FICAMed, TaxFederal, TaxState, StateDisability, TaxLocal, Net "
                      "FROM prChecks")[0];
        // For 600 at frequency 9: OASDI is 600 x 6.2 % = 37.20, Medicare is 600 x 1.45 % = 8.70,
        // state is 5 % = 30, local is 1 % = 6 plus 1 additional = 7, and disability is 1 % = 6,
        // under the weekly 10. Each is zero unless the taxable code selects it.
        const Money oasdi = c.fica ? M("37.20") : Money(), med = c.fica ? M("8.70") : Money();
        const Money federal = c.federal ? M("75") : Money(); // 70 + 5 additional
        const Money state = c.stateLocal ? M("30") : Money(), local = c.stateLocal ? M("7") : Money();
        const Money disability = c.stateLocal ? M("6") : Money(); // recorded, not taken off net
        EXPECT_EQ(row, (QVariantList{oasdi.ToStored(), med.ToStored(), federal.ToStored(), state.ToStored(),
                                     disability.ToStored(), local.ToStored(),
                                     (M("600") - oasdi - med - federal - state - local).ToStored()}));
    }
}

TEST(TaxComputation, WageBaseTakesTheCheckAdjustments) {
    CycleFixture f;
    f.SetRun(QDate(2024, 6, 7), 1);
    f.SetFica(0, "0", 0, "0");
    TaxTableRow(f, "FD", false, "50");
    Bracket(f, "FD", 1, "S", "0", "1000", "10", 15, "100");
    const int e = f.Employee(9, "3");
    f.db.Exec("UPDATE Employee SET FederalTaxCode = 'FD', FederalDependents = 2");
    f.Transaction(e, 1, 2, 0, 1, "S", 0, "700");
    f.Adjustment(e, 11, 1, 9, 2, "100"); // before-tax deduction: base 600
    // 700 less the 100 before-tax deduction leaves 600, and with 2 dependents FD gives 70 again.
    // The FICA rates are 0, so net is 700 - 100 - 70 = 530.
    Calculate(f.db.Connection());
    EXPECT_EQ(f.db.Rows("SELECT TaxFederal, Net FROM prChecks"),
              (QList<QVariantList>{{Stored("70"), Stored("530")}}));
}

TEST(TaxComputation, YearToDateCapsAndTheJanuaryReset) {
    for (const bool january : {false, true}) {
        SCOPED_TRACE(january ? "first run of January" : "June");
        CycleFixture f;
        f.SetRun(january ? QDate(2024, 1, 5) : QDate(2024, 6, 7), 1);
        f.SetFica(0.062, "100000", 0.0145, "999999999");
        const int e = f.Employee(9, "1");
        // ytdFICAOASDI is tax withheld, so 6200 - 6190 = 10 remains. In June the first check takes
        // all of it and the second gets 0. In the January run the carried figure is ignored and
        // both checks pay the full 1000 x 6.2 % = 62.
        f.db.Insert("PayToDate",
                    {{"EmployeeNumber", e}, {"CompanyNumber", 1}, {"ytdFICAOASDI", Stored("6190")}});
        // Two checks share what is left under the cap: 10.00 in June, all of it in January.
        f.Transaction(e, 1, 2, 0, 1, "S", 0, "1000");
        f.Transaction(e, 1, 2, 1, 1, "S", 0, "1000");
        Calculate(f.db.Connection());
        const QList<QVariantList> expected = january ? QList<QVariantList>{{Stored("62")}, {Stored("62")}}
                                                     : QList<QVariantList>{{Stored("10")}, {Stored("0")}};
        EXPECT_EQ(f.db.Rows("SELECT FICAOASDI FROM prChecks ORDER BY CheckGroup"), expected);
    }
}

TEST(TaxComputation, CapsAreSharedByAnEmployeesChecksInWhateverOrderTheyWereWritten) {
    // a's checks are apart, with b's between; each employee has 10.00 left under the cap.
    CycleFixture f;
    f.SetRun(QDate(2024, 6, 7), 1);
    f.SetFica(0.062, "100000", 0, "0");
    const int a = f.Employee(9, "1"), b = f.Employee(9, "1");
    for (const int e : {a, b})
        f.db.Insert("PayToDate",
                    {{"EmployeeNumber", e}, {"CompanyNumber", 1}, {"ytdFICAOASDI", Stored("6190")}});
    // The checks are written in the order a, b, a, b, a, so rowid order interleaves the two
    // employees.
    f.Check(a, 1, 2, 0, "100", "100");
    f.Check(b, 1, 2, 0, "100", "100");
    f.Check(a, 1, 2, 1, "100", "100");
    f.Check(b, 1, 2, 1, "100", "100");
    f.Check(a, 1, 2, 2, "100", "100");
    NoProgress progress;
    std::optional<Message> failure;
    // ProcessTaxes runs the tax stage alone with settings read from Control and keeps one
    // remainder per employee across the rows. a pays 6.20, then 10 - 6.20 = 3.80, then 0, and b's
    // checks in between never touch a's remainder.
    ASSERT_TRUE(ProcessTaxes(f.db.Connection(), LoadSettings(f.db.Connection()), progress, nullptr, failure));
    EXPECT_EQ(f.db.Rows("SELECT EmployeeNumber, CheckGroup, FICAOASDI FROM prChecks ORDER BY rowid"),
              (QList<QVariantList>{{a, 0, Stored("6.20")},
                                   {b, 0, Stored("6.20")},
                                   {a, 1, Stored("3.80")},
                                   {b, 1, Stored("3.80")},
                                   {a, 2, Stored("0")}}));
}

TEST(TaxComputation, DisabilityThroughTheCalculation) {
    // Net pay keeps the state disability unless the control table deducts it.
    const struct {
        const char *pay, *disability;
        bool deduct;
        const char* net;
    } cases[] = {{"1500", "15", false, "1500"},
                 {"2500", "20", false, "2500"},
                 {"1500", "15", true, "1485"},
                 {"1446.75", "14.47", true, "1432.28"}};
    for (const auto& c : cases) {
        CycleFixture f;
        f.SetRun(QDate(2024, 6, 7), 1, true);
        f.db.Exec("UPDATE Control SET DeductStateDisability = ?", {c.deduct ? 1 : 0});
        TaxTableRow(f, "CA", false, "0", "0", "0", 0.01, "10", "W");
        // Frequency 7 is period 2, so the weekly cap of 10 becomes 20. Taxable code 2 takes only
        // state/local, and CA has no brackets, so disability is the only figure the calculation
        // produces.
        const int e = f.Employee(7, "2");
        f.db.Exec("UPDATE Employee SET StateTaxCode = 'CA'");
        // 1446.75 x 1 % = 14.4675 rounds to 14.47. When it is deducted, 1446.75 - 14.47 = 1432.28.
        f.Transaction(e, 1, 2, 0, 1, "S", 0, c.pay);
        Calculate(f.db.Connection());
        EXPECT_EQ(f.db.Rows("SELECT StateDisability, Net FROM prChecks"),
                  (QList<QVariantList>{{Stored(c.disability), Stored(c.net)}}))
            << c.pay << " " << c.deduct;
    }
}

TEST(TaxComputation, TaxCheckByTableOfCases) {
    // One check through the per-check rule, without a database. FD: 15 % over 100 plus 10 below
    // 1000 a week, 50 a dependent; SD: no brackets, 1 % disability up to 10 a week.
    TaxTables tables;
    TaxTable fd;
    fd.found = true;
    // Every entry of the exemption array gets 50, so whichever period the frequency selects uses
    // the same exemption.
    for (Money& exemption : fd.exemption)
        exemption = M("50");
    // One bracket in brackets[0]: below 1000, it pays 10 plus 15 % of what lies over 100.
    // StoredRate converts the percentage to its stored form.
    fd.brackets[0].append({M("1000"), M("10"), StoredRate(15), M("100")});
    tables.insert(QStringLiteral("FD"), fd);
    TaxTable sd;
    sd.found = true;
    sd.disabilityRate = StoredRate(0.01);
    sd.disabilityMax = M("10");
    sd.disabilityBasis = QStringLiteral("W");
    tables.insert(QStringLiteral("SD"), sd);
    // These are the settings that ProcessTaxes would read from Control, filled in by hand.
    Settings settings;
    settings.ficaPct = 0.062f;
    settings.ficaOasdiMax = M("100000"); // 6200.00 a year
    settings.medPct = 0.0145f;
    settings.addlMedicarePct = 0.009f;
    settings.addlMedicareThreshold = M("200000");

    const struct {
        const char* what;
        int code, frequency;
        const char *gross, *ficaAdjustment, *incomeAdjustment;
        const char *ytdOasdi, *ytdMedicareWages, *disabilityBefore;
        bool deductDisability;
        const char *oasdi, *medicare, *wages, *federal, *state, *disability, *net;
        bool noTaxPeriod;
    } cases[] = {
        {"no tax", 0, 9, "1000", "0", "0", "0", "0", "0", false, "0", "0", "0", "0", "0", "0", "1000", false},
        {"FICA", 1, 9, "1000", "0", "0", "0", "0", "0", false, "62", "14.50", "1000", "0", "0", "0", "923.50",
         false},
        {"OASDI cap", 1, 9, "1000", "0", "0", "6150", "0", "0", false, "50", "14.50", "1000", "0", "0", "0",
         "935.50", false},
        {"FICA base lowered", 1, 9, "1000", "-100", "0", "0", "0", "0", false, "55.80", "13.05", "900", "0",
         "0", "0", "931.15", false},
        {"Additional Medicare", 1, 9, "1000", "0", "0", "0", "199500", "0", false, "62", "19.00", "1000", "0",
         "0", "0", "919.00", false},
        {"federal", 3, 9, "600", "0", "0", "0", "0", "0", false, "37.20", "8.70", "600", "75", "0", "0",
         "479.10", false},
        {"income-tax base lowered", 3, 9, "600", "0", "-100", "0", "0", "0", false, "37.20", "8.70", "600",
         "60", "0", "0", "494.10", false},
        {"disability recorded", 2, 9, "600", "0", "0", "0", "0", "0", false, "0", "0", "0", "0", "0", "6",
         "600", false},
        {"disability deducted", 2, 9, "600", "0", "0", "0", "0", "0", true, "0", "0", "0", "0", "0", "6",
         "594", false},
        {"disability up to the period maximum", 2, 9, "600", "0", "0", "0", "0", "8", true, "0", "0", "0",
         "0", "0", "2", "598", false},
        {"no tax period", 4, 0, "600", "0", "0", "0", "0", "0", false, "37.20", "8.70", "600", "5", "0", "6",
         "549.10", true},
    };
    // settings.deductStateDisability and the TakenBefore figures are set afresh for each case.
    // check.net starts at the gross, and taxes come off it, not the adjustments.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CheckTaxInput check;
        check.taxableGross = M(c.gross);
        check.ficaAdjustment = M(c.ficaAdjustment);
        // For the lowered income-tax base: 600 - 100 - 2 x 50 = 400, which gives 10 + 15 % x 300 =
        // 55, plus 5 additional = 60. FICA stays on 600. For the lowered FICA base, net is 1000 -
        // 55.80 - 13.05 = 931.15.
        check.incomeTaxAdjustment = M(c.incomeAdjustment);
        check.net = M(c.gross);
        check.taxableCode = c.code;
        check.payFrequency = c.frequency;
        check.marriage = QStringLiteral("S");
        // The federal code has a trailing blank and still finds FD. It carries 2 dependents and 5
        // of additional tax.
        check.federal = {QStringLiteral("FD "), 2, M("5")};
        check.state = {QStringLiteral("SD"), 0, Money()};
        check.local = {QStringLiteral("XX"), 0, Money()}; // no such table: no tax
        settings.deductStateDisability = c.deductDisability;
        TakenBefore before;
        before.oasdi = M(c.ytdOasdi);
        before.medicareWages = M(c.ytdMedicareWages);
        // disabilityBefore is what the period already took. With 8 taken, the weekly cap of 10
        // leaves 2.
        before.disability = M(c.disabilityBefore);
        // In the no-tax-period case (frequency 0), FICA still applies, federal is only the 5
        // additional, disability is still 6, and noTaxPeriod is set. Net is 600 - 37.20 - 8.70 - 5
        // = 549.10.
        const CheckTaxes t = TaxCheck(check, settings, before, tables);
        EXPECT_EQ(t.oasdi, M(c.oasdi));
        EXPECT_EQ(t.medicare, M(c.medicare));
        EXPECT_EQ(t.medicareWages, M(c.wages));
        EXPECT_EQ(t.federal, M(c.federal));
        EXPECT_EQ(t.state, M(c.state));
        EXPECT_EQ(t.disability, M(c.disability));
        EXPECT_EQ(t.local, Money());
        EXPECT_EQ(t.net, M(c.net));
        EXPECT_EQ(t.noTaxPeriod, c.noTaxPeriod);
    }
}

TEST(TaxComputation, TheComputationReadsATableAsTheMaintenanceShowsIt) {
    // A code stored with blanks and a bracket kind in lower case: the window's loader and the
    // computation's are one, so the tax is worked out from the brackets the window lists.
    CycleFixture f;
    TaxTableRow(f, "ST ", false);
    Bracket(f, "ST ", 1, "s", "0", "1000", "0", 10, "0");
    // Both loaders are asked for lowercase st while the stored code is ST with a trailing blank.
    // Each finds the one bracket stored with lowercase s.
    const auto sets = TaxTableMaintenance::LoadBrackets(f.db.Connection(), "st");
    ASSERT_EQ(sets[0].size(), 1);
    const TaxTable table = LoadTaxTable(f.db.Connection(), "st");
    ASSERT_TRUE(table.found);
    ASSERT_EQ(table.brackets[0].size(), 1);
    EXPECT_EQ(table.brackets[0][0].lessThan, sets[0][0].lessThan);
    // 500 at 10 % = 50. The caller's code is upper case without blanks, and status S matches the
    // stored s.
    EXPECT_EQ(Tax(f, "500", "ST", "S", 0, 9), M("50"));
}
