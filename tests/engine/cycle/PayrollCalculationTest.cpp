/*
 * Tests the payroll calculation of a run. The line-pay functions Extension, RateUsed and
 * HourlyRateFactor are checked against tables of cases. The other tests build a run in a
 * CycleFixture database, run ProcessPayroll through Phase1 or both phases through Calculate, and
 * read prChecks and prAdjustments back. Each of these tests calls SetRun before adding data,
 * because Phase1 loads its settings from the Control row when it runs. Failures are forced with
 * FailWrites triggers; the tests then check what was rolled back, the cycle step left in Control,
 * and that no transaction stays open.
 */
#include "engine/cycle/PayrollCalculation.h"
#include "CycleFixture.h"
#include "engine/core/Progress.h"
#include "engine/core/TolvarGlobal.h"
#include "engine/cycle/TaxComputation.h"

#include <gtest/gtest.h>
#include <tuple>

using namespace pr4PayCalc;

namespace {
// Runs only the payroll phase, with settings read from Control at call time and no progress
// display. The EXPECT makes every caller also check that success and the absence of a failure
// message agree. The failure is copied out only when the caller passes somewhere to put it.
bool Phase1(clsConnection& connection, std::optional<Message>* failed = nullptr) {
    NoProgress progress;
    std::optional<Message> failure;
    const bool done = ProcessPayroll(connection, LoadSettings(connection), progress, failure);
    EXPECT_EQ(done, !failure.has_value());
    if (failed) *failed = failure;
    return done;
}

// Checks as (company, department, group, gross regular, net) ordered by group and department.
QList<QVariantList> Checks(CycleFixture& f, int employee) {
    // Ordering by CheckGroup, then DepartmentNumber, gives each expected check a fixed index
    // whatever order the rows were written in.
    return f.db.Rows("SELECT CompanyNumber, DepartmentNumber, CheckGroup, GrossRegular, Net FROM prChecks "
                     "WHERE EmployeeNumber = ? ORDER BY CheckGroup, DepartmentNumber",
                     {employee});
}
} // namespace

// Hourly pay is amount times hours times the pay type's factor, rounded to the cent: 5 overtime
// hours at 12.50 give 93.75, and one overtime hour at 10.01 gives 15.015, which ties to the even
// 15.02. Salaried lines ignore hours and keep every entered decimal. Hours are not rounded first:
// 20 × 7.3333 = 146.666 gives 146.67, where 7.33 hours would give 146.60.
TEST(PayrollCalculation, Extension) {
    const struct {
        const char* rateCode;
        int payType;
        const char* amount;
        double hours;
        const char* pay;
    } cases[] = {
        {"H", 1, "12.50", 40, "500.00"},     {"H", 2, "12.50", 5, "93.75"},    {"S", 2, "100", 0, "100"},
        {"S", 1, "123.4567", 3, "123.4567"},                                 // salaried: carried as entered
        {"H", 1, "12.345", 1, "12.34"},      {"H", 1, "12.355", 1, "12.36"}, // ties to the even cent
        {"H", 2, "10.01", 1, "15.02"},       {"H", 1, "15.10", 7.5, "113.25"}, {"H", 7, "8", 2.25, "18"},
        {"H", 1, "20", 7.3333, "146.67"},    {"H", 2, "20", 0.3333, "10.00"}, // hours as entered
    };
    for (const auto& c : cases)
        EXPECT_EQ(Extension(c.rateCode, c.payType, M(c.amount), Hours::FromStored(c.hours)), M(c.pay))
            << c.rateCode << " " << c.payType << " " << c.amount << " x " << c.hours;
}

// The rate a line is paid at, as Pay Rates and the transaction report say it: an hourly
// overtime amount is the straight rate the run raises by half; holiday and the rest are paid
// as entered; and the rate times the hours is the line's pay.
TEST(PayrollCalculation, RateUsedIsTheFactorTimesTheAmount) {
    // The reported rate is the amount times a factor that depends only on the pay type. An
    // overtime rate of 28.50 becomes 42.75, and 42.75 becomes 64.125, kept beyond the cent. A
    // salaried overtime line stays at 1000, even though pay type 2 still has the factor 1.5.
    const struct {
        const char* rateCode;
        int payType;
        const char* amount;
        const char* rate;
        const char* factor;
    } cases[] = {{"H", 2, "28.50", "42.75", "1.5"}, {"H", 2, "42.75", "64.125", "1.5"},
                 {"H", 5, "28.50", "28.50", "1"},   {"H", 1, "12.3457", "12.3457", "1"},
                 {"S", 2, "1000", "1000", "1.5"},   {"H", 7, "8", "8", "1"}};
    for (const auto& c : cases) {
        EXPECT_EQ(RateUsed(c.rateCode, c.payType, M(c.amount)), M(c.rate))
            << c.rateCode << c.payType << c.amount;
        EXPECT_EQ(HourlyRateFactor(c.payType).Text(), QLatin1String(c.factor)) << c.payType;
        // Only hourly lines are checked against Extension, because salaried pay is the amount
        // whatever the hours. For 42.75 overtime, 64.125 × 2 hours = 128.25, which equals the
        // extension rounded to the cent.
        if (QLatin1String(c.rateCode) == QLatin1String("H"))
            EXPECT_EQ(Extension(c.rateCode, c.payType, M(c.amount), Hours::FromWhole(2)),
                      M(c.rate).MulDiv(2, 1, Money::Round::ToCent))
                << c.payType << " " << c.amount;
    }
}

// One employee's four pay types land on a single check, each in its own column: 40 regular hours
// at 12.50 make 500, 5 overtime hours 93.75 and 8 sick hours 100. The salaried pay type 7 amount
// of 30 goes to GrossNonTaxable. Net is the plain sum, 723.75.
TEST(PayrollCalculation, HoursAndGrossByPayType) {
    CycleFixture f;
    f.SetRun(QDate(2024, 6, 7), 1);
    const int e = f.Employee();
    f.Transaction(e, 1, 2, 0, 1, "H", 40, "12.50");
    f.Transaction(e, 1, 2, 0, 2, "H", 5, "12.50");
    f.Transaction(e, 1, 2, 0, 7, "S", 0, "30");
    f.Transaction(e, 1, 2, 0, 4, "H", 8, "12.50");
    ASSERT_TRUE(Phase1(f.db.Connection()));
    const auto rows = f.db.Rows("SELECT HoursRegular, HoursOverTime, HoursSick, GrossRegular, GrossOverTime, "
                                "GrossSick, GrossNonTaxable, Net FROM prChecks");
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0], (QVariantList{40.0, 5.0, 8.0, Stored("500"), Stored("93.75"), Stored("100"),
                                     Stored("30"), Stored("723.75")}));
    // A successful payroll phase leaves the cycle step at 3.
    EXPECT_EQ(f.Step(), 3);
}

// Both lines share one check. Hours are summed with every decimal, 7.3333 + 0.0004 = 7.3337, but
// gross is the sum of each line's pay rounded on its own. Rounding once on the summed hours would
// give 20 × 7.3337 = 146.674, so 146.67 instead of 146.68.
TEST(PayrollCalculation, HoursKeepEveryDecimalEntered) {
    CycleFixture f;
    f.SetRun(QDate(2024, 6, 7), 1);
    const int e = f.Employee();
    f.Transaction(e, 1, 2, 0, 1, "H", 7.3333, "20");
    f.Transaction(e, 1, 2, 0, 1, "H", 0.0004, "20");
    ASSERT_TRUE(Phase1(f.db.Connection()));
    const auto rows = f.db.Rows("SELECT HoursRegular, GrossRegular FROM prChecks");
    ASSERT_EQ(rows.size(), 1);
    EXPECT_DOUBLE_EQ(rows[0][0].toDouble(), 7.3337);
    EXPECT_EQ(rows[0][1], Stored("146.68")); // 146.666 -> 146.67, and 0.008 -> 0.01
}

// With one check per group, company 1's departments 1 and 2 in group 0 merge into one check of 300
// that takes both group-0 adjustments (300 − 10 − 5 = 285). Group 1 takes only the every-check 5.
// With separate checks each department gets its own group-0 check, and both adjustments are taken
// from each (100 → 85, 200 → 185), so four group-0 adjustment rows are written.
TEST(PayrollCalculation, CheckGroupingWithAndWithoutSeparateCompanyChecks) {
    for (const bool separate : {false, true}) {
        SCOPED_TRACE(separate ? "separate checks" : "one check per group");
        CycleFixture f;
        f.SetRun(QDate(2024, 6, 7), 1, false, separate);
        const int e = f.Employee();
        f.Transaction(e, 1, 1, 0, 1, "S", 0, "100");
        f.Transaction(e, 1, 2, 0, 1, "S", 0, "200");
        f.Transaction(e, 2, 3, 1, 1, "S", 0, "300");
        f.Adjustment(e, 11, 1, 1, 1, "10"); // 1st week: group 0 only
        f.Adjustment(e, 12, 1, 9, 1, "5");  // every check
        ASSERT_TRUE(Phase1(f.db.Connection()));
        const auto checks = Checks(f, e);
        if (!separate) {
            ASSERT_EQ(checks.size(), 2);
            EXPECT_EQ(checks[0], (QVariantList{1, 1, 0, Stored("300"), Stored("285")}));
            EXPECT_EQ(checks[1], (QVariantList{2, 3, 1, Stored("300"), Stored("295")}));
            EXPECT_EQ(f.db.Scalar("SELECT count(*) FROM prAdjustments WHERE CheckGroup = 0").toInt(), 2);
        } else {
            ASSERT_EQ(checks.size(), 3);
            EXPECT_EQ(checks[0], (QVariantList{1, 1, 0, Stored("100"), Stored("85")}));
            EXPECT_EQ(checks[1], (QVariantList{1, 2, 0, Stored("200"), Stored("185")}));
            EXPECT_EQ(checks[2], (QVariantList{2, 3, 1, Stored("300"), Stored("295")}));
            EXPECT_EQ(f.db.Scalar("SELECT count(*) FROM prAdjustments WHERE CheckGroup = 0").toInt(), 4);
        }
        EXPECT_EQ(f.db.Scalar("SELECT count(*) FROM prAdjustments WHERE CheckGroup = 1").toInt(), 1);
    }
}

// Group 0 appears in departments 1 and 3, with group 1 in department 2 between them. Both group-0
// lines still make one check of 100 + 400 = 500 under department 1. The 10 % adjustment is taken
// once from that check, 50, leaving 450, and its single row is recorded under department 1.
TEST(PayrollCalculation, GroupsNotAdjacentInDepartmentOrderMakeOneCheckEach) {
    CycleFixture f;
    f.SetRun(QDate(2024, 6, 7), 1);
    const int e = f.Employee();
    f.Transaction(e, 1, 1, 0, 1, "S", 0, "100");
    f.Transaction(e, 1, 2, 1, 1, "S", 0, "200");
    f.Transaction(e, 1, 3, 0, 1, "S", 0, "400");
    f.Adjustment(e, 11, 2, 1, 1, "10"); // 10 % of the group-0 check, taken once
    ASSERT_TRUE(Phase1(f.db.Connection()));
    const auto checks = Checks(f, e);
    ASSERT_EQ(checks.size(), 2);
    EXPECT_EQ(checks[0], (QVariantList{1, 1, 0, Stored("500"), Stored("450")}));
    EXPECT_EQ(checks[1], (QVariantList{1, 2, 1, Stored("200"), Stored("200")}));
    const auto adjustments = f.db.Rows("SELECT DepartmentNumber, Amount FROM prAdjustments");
    ASSERT_EQ(adjustments.size(), 1);
    EXPECT_EQ(adjustments[0], (QVariantList{1, Stored("50")}));
}

// Before the run the employee has a pre-paid check (group -1) and an earlier group-0 check, each
// with an adjustment. The phase keeps the pre-paid check and its adjustment, replaces the group-0
// check of 999 with the new one of 100, and deletes the group-0 adjustment. An employee without
// transactions gets no check.
TEST(PayrollCalculation, PrePaidChecksSurviveAndEarlierChecksGo) {
    CycleFixture f;
    f.SetRun(QDate(2024, 6, 7), 1);
    const int e = f.Employee();
    const int idle = f.Employee(); // no transactions: no check
    f.Check(e, 1, 2, -1, "70", "70");
    f.Check(e, 1, 2, 0, "999", "999");
    f.db.Insert(
        "prAdjustments",
        {{"EmployeeNumber", e}, {"AdjustmentNumber", 1}, {"CheckGroup", -1}, {"Amount", Stored("3")}});
    f.db.Insert("prAdjustments",
                {{"EmployeeNumber", e}, {"AdjustmentNumber", 2}, {"CheckGroup", 0}, {"Amount", Stored("4")}});
    f.Transaction(e, 1, 2, 0, 1, "S", 0, "100");
    ASSERT_TRUE(Phase1(f.db.Connection()));
    EXPECT_EQ(f.db.Rows("SELECT CheckGroup, GrossRegular FROM prChecks ORDER BY CheckGroup"),
              (QList<QVariantList>{{-1, Stored("70")}, {0, Stored("100")}}));
    EXPECT_EQ(f.db.Rows("SELECT AdjustmentNumber FROM prAdjustments"), (QList<QVariantList>{{1}}));
    EXPECT_EQ(f.db.Scalar("SELECT count(*) FROM prChecks WHERE EmployeeNumber = ?", {idle}).toInt(), 0);
}

// A trigger refuses the second employee's adjustment after his check is written. The phase must
// return the failure without showing it, undo everything including the first employee's check,
// leave the step at 2 and close every transaction. Only then does ShowMessage display the error
// once and log it. After the trigger is dropped, a rerun from the same step writes all three
// checks.
TEST(PayrollCalculation, AFailingEmployeeIsRolledBackBeforeTheErrorIsShown) {
    CycleFixture f;
    f.SetRun(QDate(2024, 6, 7), 1);
    // Step 2 is set first, so the failed run can be seen to leave it unchanged.
    f.db.Exec("UPDATE Control SET CycleStep = 2");
    const int first = f.Employee();
    const int second = f.Employee();
    const int third = f.Employee();
    for (const int e : {first, second, third}) {
        f.Transaction(e, 1, 2, 0, 1, "S", 0, "100");
        f.Adjustment(e, 11, 1, 9, 1, "10");
    }
    // The second employee's adjustment cannot be written, after his check was.
    f.db.FailWrites("fail", "BEFORE INSERT", "prAdjustments",
                    QStringLiteral("NEW.EmployeeNumber = %1").arg(second), "disk trouble");
    std::optional<Message> failure;
    EXPECT_FALSE(Phase1(f.db.Connection(), &failure));
    EXPECT_TRUE(f.db.Presenter().shown.isEmpty()); // the phase shows nothing itself
    ASSERT_TRUE(failure && failure->error);
    EXPECT_EQ(failure->text, "Payroll Process Error");
    EXPECT_TRUE(failure->error->Description().contains("disk trouble"));
    EXPECT_EQ(failure->title, "Calculate Payroll");
    // The whole phase is undone: no check of the first employee either.
    EXPECT_EQ(f.db.Scalar("SELECT count(*) FROM prChecks").toInt(), 0);
    EXPECT_EQ(f.Step(), 2);
    // No transaction is left open: the failure shown now keeps its log row for good.
    EXPECT_EQ(f.db.Connection().TransactionDepth(), 0);
    ShowMessage(*failure);
    const auto& shown = f.db.Presenter().shown;
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].text.startsWith("Payroll Process Error"));
    EXPECT_TRUE(shown[0].text.contains("disk trouble"));
    EXPECT_EQ(shown[0].buttons, MsgStyle::Critical);
    EXPECT_EQ(f.db.Scalar("SELECT count(*) FROM \"Error Log\" WHERE \"Application Message\" LIKE "
                          "'Payroll Process Error%'")
                  .toInt(),
              1);
    // Once the fault is gone the calculation runs again from the same step.
    f.db.DropTrigger("fail");
    EXPECT_TRUE(Phase1(f.db.Connection()));
    EXPECT_EQ(f.db.Scalar("SELECT count(*) FROM prChecks").toInt(), 3);
}

// With OASDI at 6.2 % and Medicare at 1.45 %, a salaried check of 600 has 37.20 and 8.70 withheld,
// net 554.10, and Calculate moves the step from 2 to 3. The second run starts again at step 2, and
// its tax phase fails on updating Net. Payroll still reports done and taxes not, the step is put
// back to 2, and no transaction stays open.
TEST(PayrollCalculation, CalculateRunsBothPhasesAndATaxFailureUndoesTheStep) {
    CycleFixture f;
    f.SetRun(QDate(2024, 6, 7), 1);
    f.SetFica(0.062, "100000", 0.0145, "999999999");
    f.db.Exec("UPDATE Control SET CycleStep = 2");
    const int e = f.Employee(9, "1");
    f.Transaction(e, 1, 2, 0, 1, "S", 0, "600");
    NoProgress progress;
    auto outcome = Calculate(f.db.Connection(), progress);
    EXPECT_TRUE(outcome.payrollDone);
    EXPECT_TRUE(outcome.taxesDone);
    EXPECT_EQ(f.Step(), 3);
    EXPECT_EQ(f.db.Rows("SELECT FICAOASDI, FICAMed, Net FROM prChecks"),
              (QList<QVariantList>{{Stored("37.20"), Stored("8.70"), Stored("554.10")}}));

    // A check that cannot be taxed: reported, and the step goes back so the run can be
    // calculated again instead of going on to print half-taxed checks.
    f.db.Exec("UPDATE Control SET CycleStep = 2");
    // With no condition, the trigger refuses every update of Net, so no check can be taxed.
    f.db.FailWrites("fail", "BEFORE UPDATE OF Net", "prChecks", {}, "no");
    outcome = Calculate(f.db.Connection(), progress);
    EXPECT_TRUE(outcome.payrollDone);
    EXPECT_FALSE(outcome.taxesDone);
    EXPECT_EQ(f.Step(), 2);
    ASSERT_TRUE(outcome.message && outcome.message->error);
    EXPECT_TRUE(outcome.message->text.startsWith("Payroll Tax Error"));
    EXPECT_EQ(f.db.Connection().TransactionDepth(), 0);
}

// To-date rows, transactions and adjustments are entered out of employee order; each employee must
// use only his own. Employee a has 6,000 + 190 = 6,190 OASDI to date across two companies, leaving
// 10 of the 6,200 limit. Employee d has 6,150, so he pays 50 instead of 62. Employee c has no
// to-date figure, and his 50 pre-tax adjustment gives 950 × 6.2 % = 58.90 and net 1,000 − 50 −
// 58.90 = 891.10.
TEST(PayrollCalculation, EachEmployeeTakesOnlyHisOwnLinesAdjustmentsAndToDateFigures) {
    CycleFixture f;
    f.SetRun(QDate(2024, 6, 7), 1);
    f.SetFica(0.062, "100000", 0, "0"); // at most 6,200.00 OASDI a year
    const int a = f.Employee(9, "1");
    const int noPay = f.Employee(9, "1");
    const int c = f.Employee(9, "1");
    const int d = f.Employee(9, "1");
    auto toDate = [&](int employee, int company, const char* oasdi) {
        f.db.Insert(
            "PayToDate",
            {{"EmployeeNumber", employee}, {"CompanyNumber", company}, {"ytdFICAOASDI", Stored(oasdi)}});
    };
    // Entered out of employee order, one employee's rows between another's.
    toDate(d, 1, "6150");
    toDate(a, 2, "190");
    toDate(noPay, 1, "6200");
    toDate(a, 1, "6000");
    f.Transaction(d, 1, 2, 0, 1, "S", 0, "1000");
    f.Transaction(a, 1, 2, 0, 1, "S", 0, "600");
    f.Transaction(c, 1, 2, 0, 1, "S", 0, "1000");
    f.Transaction(a, 1, 2, 0, 3, "S", 0, "400");
    f.Adjustment(d, 21, 1, 9, 0, "20");    // no effect on the wage base
    f.Adjustment(noPay, 22, 1, 9, 2, "5"); // no check, so nothing taken
    f.Adjustment(c, 23, 1, 9, 2, "50");    // before tax: OASDI on 950.00
    NoProgress progress;
    const auto outcome = Calculate(f.db.Connection(), progress);
    ASSERT_TRUE(outcome.payrollDone && outcome.taxesDone);
    EXPECT_EQ(f.db.Rows("SELECT EmployeeNumber, FICAOASDI, Net FROM prChecks ORDER BY EmployeeNumber"),
              (QList<QVariantList>{{a, Stored("10"), Stored("990")},
                                   {c, Stored("58.90"), Stored("891.10")},
                                   {d, Stored("50"), Stored("930")}}));
    // NoPay has no check, so his adjustment leaves no row.
    EXPECT_EQ(f.db.Rows("SELECT EmployeeNumber, Amount FROM prAdjustments ORDER BY EmployeeNumber"),
              (QList<QVariantList>{{c, Stored("50")}, {d, Stored("20")}}));
}

// Employee both works in companies 3 and 2 in group 0, and only in company 2 in group 1. Employee
// one works in two departments of company 2. With one check per group, only both's group-0 check
// spans two companies: it gives the single warning and is posted to company 2, the lower number.
// With separate checks, no check spans companies.
TEST(PayrollCalculation, OneCheckForWorkInSeveralCompaniesIsNamedInTheClosingNotice) {
    for (const bool separate : {false, true}) {
        CycleFixture f;
        f.SetRun(QDate(2024, 6, 7), 1, false, separate);
        f.db.Exec("UPDATE Control SET CycleStep = 2");
        const int both = f.Employee();
        f.db.Exec("UPDATE Employee SET FirstName = 'Ann' WHERE EmployeeNumber = ?", {both});
        const int one = f.Employee();
        f.Transaction(both, 3, 1, 0, 1, "S", 0, "100");
        f.Transaction(both, 2, 1, 0, 1, "S", 0, "50");
        f.Transaction(both, 2, 4, 1, 1, "S", 0, "10"); // a further check in one company only
        f.Transaction(one, 2, 1, 0, 1, "S", 0, "70");
        f.Transaction(one, 2, 5, 0, 1, "S", 0, "30"); // two departments of one company
        NoProgress progress;
        const auto outcome = Calculate(f.db.Connection(), progress);
        ASSERT_TRUE(outcome.taxesDone);
        EXPECT_FALSE(outcome.message.has_value()); // no failure
        if (separate) {
            EXPECT_TRUE(outcome.warnings.IsEmpty());
            continue;
        }
        const QString line = QStringLiteral("Employee E1 Ann Worker, check group 0: one check for work in "
                                            "companies 2 and 3; the whole check is posted to company 2.");
        EXPECT_EQ(outcome.warnings.Lines(), QStringList{line});
        EXPECT_EQ(
            f.db.Scalar("SELECT CompanyNumber FROM prChecks WHERE EmployeeNumber = ? AND CheckGroup = 0",
                        {both}),
            2);
        // WarningNotice turns the warnings into a message without an error, whose text ends with
        // the warning line after a line break.
        const Message notice = WarningNotice(outcome.warnings);
        EXPECT_FALSE(notice.error.has_value()); // a notice, not a failure
        EXPECT_TRUE(notice.text.endsWith('\n' + line));
    }
}

// Rows go straight into prTrans, so a transaction can have a NULL company. Warnings come only from
// a run's check group with two or more distinct companies: a's group 0 (listed ascending, 1 and 3)
// and d's "4, 5 and 6". B's repeated and company-less lines, a's group 1 and c's pre-paid group -1
// raise none. The lines appear in employee order.
TEST(PayrollCalculation, OneCheckForSeveralCompaniesIsNotedForEachEmployeeAndGroup) {
    CycleFixture f;
    f.SetRun(QDate(2024, 6, 7), 1);
    const int a = f.Employee(), b = f.Employee(), c = f.Employee(), d = f.Employee();
    // a: companies 3 and 1 in group 0, one company in group 1; b: one company (twice) and a
    // transaction without one, which is no second company; c: a pre-paid group (-1) in two
    // companies, never a check of the run; d: three companies.
    for (const auto& [employee, company, group] :
         std::initializer_list<std::tuple<int, QVariant, int>>{{a, 3, 0},
                                                               {a, 1, 0},
                                                               {a, 1, 1},
                                                               {b, 2, 0},
                                                               {b, 2, 0},
                                                               {b, QVariant(), 0},
                                                               {c, 1, -1},
                                                               {c, 2, -1},
                                                               {d, 5, 0},
                                                               {d, 4, 0},
                                                               {d, 6, 0}})
        f.db.Insert("prTrans", {{"EmployeeNumber", employee},
                                {"CompanyNumber", company},
                                {"DepartmentNumber", 1},
                                {"CheckGroup", group},
                                {"PayType", 1},
                                {"RateCode", "S"},
                                {"Amount", Stored("10")}});
    NoProgress progress;
    const auto outcome = Calculate(f.db.Connection(), progress);
    ASSERT_TRUE(outcome.taxesDone);
    const auto name = [&](int employee) {
        return f.db
            .Scalar("SELECT EmployeeID || ' Worker' FROM Employee WHERE EmployeeNumber = ?", {employee})
            .toString();
    };
    EXPECT_EQ(
        outcome.warnings.Lines(),
        (QStringList{QStringLiteral("Employee %1, check group 0: one check for work in companies 1 and 3; "
                                    "the whole check is posted to company 1.")
                         .arg(name(a)),
                     QStringLiteral("Employee %1, check group 0: one check for work in companies 4, 5 and "
                                    "6; the whole check is posted to company 4.")
                         .arg(name(d))}));
}
