// Payroll figures a clerk can trust: whole cents, limits shared by an employee's checks of a
// run, the new-year reset, the calculation and the start as one unit, and the warnings.
#include "CycleFixture.h"
#include "engine/core/Dialect.h"
#include "engine/core/Progress.h"
#include "engine/core/TolvarGlobal.h"
#include "engine/core/clsConnection.h"
#include "engine/cycle/PayrollCalculation.h"
#include "engine/cycle/PayrollStart.h"
#include "engine/database/Schema.h"

#include <gtest/gtest.h>

using namespace pr4PayCalc;

namespace {
Outcome CalculateNow(clsConnection& connection) {
    NoProgress progress;
    return Calculate(connection, progress);
}
void FicaTable(CycleFixture& f, const char* oasdiMax = "100000", const char* medicareMax = "0") {
    f.SetFica(0.062, oasdiMax, 0.0145, medicareMax);
}
} // namespace

TEST(CalculationTrust, MedicareAndNetAreWholeCents) {
    CycleFixture f;
    f.SetRun(QDate(2024, 6, 7), 1);
    FicaTable(f);
    for (int i = 0; i < 3; ++i)
        f.Transaction(f.Employee(9, "1"), 1, 2, 0, 1, "S", 0, "1000.31");
    ASSERT_TRUE(CalculateNow(f.db.Connection()).taxesDone);
    // 1000.31 x 0.0145 = 14.504495: 14.50, not 14.5045; the net follows.
    EXPECT_EQ(f.db.Rows("SELECT DISTINCT FICAMed, FICAOASDI, Net FROM prChecks"),
              (QList<QVariantList>{{Stored("14.50"), Stored("62.02"), Stored("923.79")}}));
    EXPECT_EQ(f.db.Scalar("SELECT count(*) FROM prChecks WHERE FICAMed % 100 <> 0 OR Net % 100 <> 0").toInt(),
              0);
}

TEST(CalculationTrust, TwoChecksShareTheYearlyCapsTheDisabilityMaximumAndABalance) {
    CycleFixture f;
    f.SetRun(QDate(2024, 6, 7), 1);
    FicaTable(f, "100000", "10000");
    // Disability 1 % with a weekly maximum of 12: 9.00 + 9.00 would pass it.
    f.db.Insert("TaxControl", {{"TaxCode", "ST"},
                               {"DisabilityRate", 0.01},
                               {"DisabilityMax", Stored("12")},
                               {"DisabilityBasis", "W"}});
    const int e = f.Employee(9, "4");
    f.db.Exec("UPDATE Employee SET StateTaxCode = 'ST'");
    // OASDI: 39.00 left under the cap (6200 - 6161); Medicare: 145.00 cap, 100.00 taken.
    f.db.Insert("PayToDate", {{"EmployeeNumber", e},
                              {"CompanyNumber", 1},
                              {"ytdFICAOASDI", Stored("6161")},
                              {"ytdFICAMed", Stored("100")}});
    f.Adjustment(e, 21, 3, 9, 1, "80", "100"); // declining: 80 a check, 100 left; no effect on the tax base
    f.Transaction(e, 1, 2, 0, 1, "S", 0, "900");
    f.Transaction(e, 1, 2, 1, 1, "S", 0, "900");
    ASSERT_TRUE(CalculateNow(f.db.Connection()).taxesDone);
    EXPECT_EQ(f.db.Rows("SELECT FICAOASDI, FICAMed, StateDisability FROM prChecks ORDER BY CheckGroup"),
              (QList<QVariantList>{{Stored("39"), Stored("13.05"), Stored("9")},
                                   {Stored("0"), Stored("13.05"), Stored("3")}}));
    EXPECT_EQ(f.db.Rows("SELECT Amount, Balance FROM prAdjustments ORDER BY CheckGroup"),
              (QList<QVariantList>{{Stored("80"), Stored("100")}, {Stored("20"), Stored("20")}}));
    // Medicare's cap: 45.00 left, 13.05 a check: both whole; with 20.00 left, 13.05 + 6.95.
    f.db.Exec("UPDATE PayToDate SET ytdFICAMed = ?", {Stored("125")});
    f.db.Exec("UPDATE Control SET CycleStep = 2");
    ASSERT_TRUE(CalculateNow(f.db.Connection()).taxesDone);
    EXPECT_EQ(f.db.Rows("SELECT FICAMed FROM prChecks ORDER BY CheckGroup"),
              (QList<QVariantList>{{Stored("13.05")}, {Stored("6.95")}}));
}

TEST(CalculationTrust, TheNewYearResetFollowsTheCheckDate) {
    // Last year's OASDI reached the cap (6200.00). The check date decides the year, measured
    // against the period the to-date figures hold.
    const struct {
        QDate period, checkDate;
        int week;
        QVariant currentYear, currentMonth;
        const char* oasdi;
    } cases[] = {
        {QDate(2025, 1, 15), QDate(2025, 1, 17), 2, 2024, 12, "62"}, // January, figures not yet rolled: reset
        {QDate(2025, 1, 3), QDate(2025, 1, 6), 1, 2024, 12, "62"},   // the first run of January
        {QDate(2025, 1, 24), QDate(2025, 1, 27), 3, 2025, 1, "0"},   // the update rolled the figures
        {QDate(2026, 12, 26), QDate(2027, 1, 2), 4, 2026, 12, "62"}, // a December period paid in January
        {QDate(2026, 12, 26), QDate(2026, 12, 31), 4, 2026, 12, "0"},
        {QDate(2027, 2, 5), QDate(2027, 2, 8), 1, 2026, 12, "62"},         // February after December
        {QDate(2027, 3, 27), QDate(2027, 4, 2), 4, 2027, 3, "0"},          // a new quarter, the same year
        {QDate(2025, 1, 15), QDate(2025, 1, 17), 2, QVariant(), 12, "62"}, // no year: the last December
        {QDate(2025, 1, 15), QDate(2025, 1, 17), 2, QVariant(), QVariant(), "0"}, // no month: week 1 only
        {QDate(2025, 1, 3), QDate(2025, 1, 6), 1, QVariant(), QVariant(), "62"},
        // No check date: the period ending date decides.
        {QDate(2025, 1, 3), QDate(), 1, 2024, 12, "62"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(
            (c.period.toString(Qt::ISODate) + " paid " + c.checkDate.toString(Qt::ISODate)).toStdString());
        CycleFixture f;
        f.SetRun(c.period, c.week);
        f.db.Exec("UPDATE Control SET CheckDate = ?, CurrentYear = ?, CurrentMonth = ?",
                  {c.checkDate.isValid() ? QVariant(c.checkDate.toString(Qt::ISODate)) : QVariant(),
                   c.currentYear, c.currentMonth});
        FicaTable(f);
        const int e = f.Employee(9, "1");
        f.db.Insert("PayToDate",
                    {{"EmployeeNumber", e}, {"CompanyNumber", 1}, {"ytdFICAOASDI", Stored("6200")}});
        f.Transaction(e, 1, 2, 0, 1, "S", 0, "1000");
        ASSERT_TRUE(CalculateNow(f.db.Connection()).taxesDone);
        EXPECT_EQ(f.MoneyOf("SELECT FICAOASDI FROM prChecks"), M(c.oasdi));
    }
    EXPECT_FALSE(YearToDateIsLastYears(QDate(), 1, std::nullopt, std::nullopt));
}

TEST(CalculationTrust, AFailureInPhaseTwoLeavesTheRunAsBeforeAndRecalculable) {
    auto build = [](CycleFixture& f) {
        f.SetRun(QDate(2024, 6, 7), 1);
        f.db.Exec("UPDATE Control SET CycleStep = 2");
        FicaTable(f);
        for (const char* pay : {"500", "700", "900"})
            f.Transaction(f.Employee(9, "1"), 1, 2, 0, 1, "S", 0, pay);
    };
    QList<QVariantList> expected;
    {
        CycleFixture reference;
        build(reference);
        ASSERT_TRUE(CalculateNow(reference.db.Connection()).taxesDone);
        expected = reference.db.Rows("SELECT EmployeeNumber, FICAOASDI, FICAMed, Net FROM prChecks");
    }
    ASSERT_EQ(expected.size(), 3);

    CycleFixture f;
    build(f);
    // The third check's tax write fails, as a crash in phase 2 would stop it.
    f.db.FailWrites("fail", "BEFORE UPDATE OF Net", "prChecks", "NEW.GrossRegular = 9000000", "disk gone");
    const Outcome failed = CalculateNow(f.db.Connection());
    EXPECT_TRUE(failed.payrollDone);
    EXPECT_FALSE(failed.taxesDone);
    EXPECT_EQ(f.Step(), 2);
    EXPECT_EQ(f.db.Scalar("SELECT count(*) FROM prChecks").toInt(), 0); // no untaxed check is left
    EXPECT_EQ(f.db.Connection().TransactionDepth(), 0);
    f.db.DropTrigger("fail");
    ASSERT_TRUE(CalculateNow(f.db.Connection()).taxesDone);
    EXPECT_EQ(f.Step(), 3);
    EXPECT_EQ(f.db.Rows("SELECT EmployeeNumber, FICAOASDI, FICAMed, Net FROM prChecks"), expected);
}

TEST(CalculationTrust, FileOnly_ASecondCalculationWaitsForTheFileLockAndStepsStayConsistent) {
    CycleFixture f;
    f.SetRun(QDate(2024, 6, 7), 1);
    FicaTable(f);
    f.Transaction(f.Employee(9, "1"), 1, 2, 0, 1, "S", 0, "500");
    // Another program holds the database for writing: this calculation cannot start.
    clsConnection other;
    ASSERT_EQ(other.OpenDB(QString(), f.db.Path(), clsConnection::ModeDefault), 0);
    Db::Exec(other.cn(), "BEGIN IMMEDIATE");
    const int timeout = clsConnection::BusyTimeoutMs;
    Db::Exec(f.db.Connection().cn(), "PRAGMA busy_timeout = 50");
    Outcome busy = CalculateNow(f.db.Connection());
    EXPECT_TRUE(busy.refused);
    EXPECT_FALSE(busy.payrollDone);
    ASSERT_TRUE(busy.message.has_value());
    EXPECT_TRUE(busy.message->error.has_value()); // a failure, logged when shown
    // The other program calculated meanwhile: its step is read inside the unit, so this one,
    // started from the step it loaded before, is refused and changes nothing.
    Db::Exec(other.cn(), "UPDATE Control SET CycleStep = 3");
    Db::Exec(other.cn(), "COMMIT");
    Db::Exec(f.db.Connection().cn(), QStringLiteral("PRAGMA busy_timeout = %1").arg(timeout));
    Outcome late = CalculateNow(f.db.Connection());
    EXPECT_TRUE(late.refused);
    EXPECT_EQ(f.Step(), 3);
    EXPECT_EQ(f.db.Scalar("SELECT count(*) FROM prChecks").toInt(), 0);
    // A clerk who agreed to calculate at step 1 is refused, not recalculating step 3's checks.
    NoProgress progress;
    const Outcome moved = Calculate(f.db.Connection(), progress, 1);
    EXPECT_TRUE(moved.refused);
    ASSERT_TRUE(moved.message.has_value());
    EXPECT_TRUE(moved.message->text.startsWith("Another program has changed the payroll cycle"));
    EXPECT_EQ(f.db.Scalar("SELECT count(*) FROM prChecks").toInt(), 0);
    other.CloseDB();
}

TEST(CalculationTrust, AFailedStartLeavesTheDatabaseAsItWas) {
    CycleFixture f;
    f.SetRun(QDate(2024, 6, 7), 1);
    const int first = f.Employee(9), second = f.Employee(9);
    for (const int e : {first, second})
        f.db.Insert("PayRates", {{"EmployeeNumber", e},
                                 {"CompanyNumber", 1},
                                 {"DepartmentNumber", 2},
                                 {"PayType", 1},
                                 {"RateCode", "S"},
                                 {"Hours", 0},
                                 {"Amount", 400.0}});
    f.Transaction(first, 1, 2, 0, 1, "S", 0, "123");
    f.Check(first, 1, 2, 0, "123", "123");
    f.db.Exec("UPDATE Control SET CycleStep = 4");
    f.db.FailWrites("fail", "BEFORE INSERT", "prTrans", QStringLiteral("NEW.EmployeeNumber = %1").arg(second),
                    "disk gone");
    const QString rows = "SELECT EmployeeNumber, Amount FROM prTrans UNION ALL "
                         "SELECT EmployeeNumber, Net FROM prChecks";
    const auto before = f.db.Rows(rows);
    ASSERT_EQ(before.size(), 2);
    NoProgress progress;
    EXPECT_THROW(pr1PayProcess::Process_Transactions(f.db.Connection(), progress), TolvarError);
    EXPECT_EQ(f.Step(), 4);
    EXPECT_EQ(f.db.Rows(rows), before);
    EXPECT_EQ(f.db.Connection().TransactionDepth(), 0);
}

TEST(CalculationTrust, ChecksWithoutATaxPeriodOrWithANegativeNetAreNamed) {
    CycleFixture f;
    f.SetRun(QDate(2024, 6, 7), 1);
    FicaTable(f);
    const int noPeriod = f.Employee(8, "4"), negative = f.Employee(9, "0"), fine = f.Employee(9, "4");
    f.Transaction(noPeriod, 1, 2, 0, 1, "S", 0, "500");
    f.Transaction(negative, 1, 2, 0, 1, "S", 0, "50");
    f.Adjustment(negative, 31, 1, 9, 2, "75");
    f.Transaction(fine, 1, 2, 0, 1, "S", 0, "500");
    const Outcome outcome = CalculateNow(f.db.Connection());
    ASSERT_TRUE(outcome.taxesDone);
    const QStringList warnings = outcome.warnings.Lines();
    ASSERT_EQ(warnings.size(), 2);
    EXPECT_TRUE(warnings[0].startsWith("Employee E1 Worker, check group 0: pay frequency 8 has no tax"));
    EXPECT_EQ(warnings[1],
              "Employee E2 Worker, check group 0: net pay -25.00; the deductions exceed the pay.");
    EXPECT_FALSE(outcome.message.has_value()); // not a failure
    // One closing notice names them, a line each under its heading.
    EXPECT_EQ(WarningNotice(outcome.warnings).text,
              "The payroll is calculated. Check these before printing:\n" + warnings.join('\n'));
    EXPECT_EQ(f.Step(), 3);
}

TEST(CalculationTrust, MedicareMaximumFitsItsFieldAndZeroMeansNoCap) {
    CycleFixture f;
    // A new database stores no cap as 0, which the 9-character field shows.
    EXPECT_EQ(f.MoneyOf("SELECT \"FICA-Med\" FROM Control"), Money());
    // An older database's 999,999,999.00 is mended by the upgrade; a real maximum stays.
    for (const auto& [stored, mended] : {std::pair{"999999999", "0"}, std::pair{"200000", "200000"}}) {
        f.db.Exec("UPDATE Control SET \"FICA-Med\" = ?", {Stored(stored)});
        Dialect::SetSchemaVersion(f.db.Connection(), 3);
        Schema::ApplyStartupUpgrades(f.db.Connection());
        EXPECT_EQ(f.MoneyOf("SELECT \"FICA-Med\" FROM Control"), M(mended)) << stored;
    }
    // With 0 Medicare is withheld in full.
    f.SetRun(QDate(2024, 6, 7), 1);
    FicaTable(f, "100000", "0");
    f.Transaction(f.Employee(9, "1"), 1, 2, 0, 1, "S", 0, "1000");
    ASSERT_TRUE(CalculateNow(f.db.Connection()).taxesDone);
    EXPECT_EQ(f.MoneyOf("SELECT FICAMed FROM prChecks"), M("14.50"));
}
