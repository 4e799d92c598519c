/*
 * Wraps a TestDatabase with helpers that write the payroll run's rows: Control settings,
 * employees, transactions, adjustments and check rows. Money is given as decimal text and turned
 * into the stored form through Money. Tests call SetRun to put the run at step 1 with its dates,
 * then add employees; the number Employee returns feeds the other inserts. Results are read back
 * with MoneyOf and Step. EmployeeIDs come from a counter held by each fixture, so each fixture
 * starts again at E1.
 */
#pragma once
// A payroll database with a few readable helpers for the payroll run's tables.
#include "engine/core/Money.h"
#include "testkit/TestDatabase.h"

#include <QDate>
#include <QString>
#include <QVariant>

// The parse result is dereferenced without a check, so the text must be a valid amount.
inline Money M(const char* text) {
    return *Money::Parse(QString::fromLatin1(text));
}
inline QVariant Stored(const char* text) {
    return M(text).ToStored();
}

class CycleFixture {
  public:
    TestDatabase db;

    // Control settings of the run: paid on its period ending date, the to-date figures holding
    // the month before (the run's update will roll them into the period's month).
    void SetRun(const QDate& period, int cycleWeek, bool biWeekly = false, bool separate = false) {
        // For example, a period of 2026-03-06 gives 2026-02-06, which stores CurrentYear 2026 and
        // CurrentMonth 2.
        const QDate before = period.addMonths(-1);
        db.Exec(QStringLiteral("UPDATE Control SET PeriodEndingDate = ?, CheckDate = ?, CycleWeek = ?, "
                               "BiWeeklyFlag = ?, SeparateCompanyChecks = ?, CycleStep = 1, CurrentYear = ?, "
                               "CurrentMonth = ?"),
                {period.toString(Qt::ISODate), period.toString(Qt::ISODate), cycleWeek, biWeekly ? 1 : 0,
                 separate ? 1 : 0, before.year(), before.month()});
    }
    // The percentages are written as given, and the two maximums are written as stored money.
    void SetFica(double ficaPct, const char* oasdiMax, double medPct, const char* medMax) {
        db.Exec(QStringLiteral("UPDATE Control SET \"FICA-Pct\" = ?, \"FICA-OASDI\" = ?, \"MED-Pct\" = ?, "
                               "\"FICA-Med\" = ?"),
                {ficaPct, Stored(oasdiMax), medPct, Stored(medMax)});
    }
    // An employee who takes no tax unless told otherwise; returns the employee number.
    int Employee(int payFrequency = 9, const char* taxableCode = "0", const char* marriage = "S") {
        // The counter is incremented before use, so the first employee's ID is E1, which the
        // direct deposit file tests expect.
        return int(db.Insert("Employee", {{"EmployeeID", QStringLiteral("E%1").arg(++serial_)},
                                          {"LastName", QStringLiteral("Worker")},
                                          {"PayFrequency", payFrequency},
                                          {"TaxableCode", QString::fromLatin1(taxableCode)},
                                          {"MarriageStatus", QString::fromLatin1(marriage)}}));
    }
    void Transaction(int employee, int company, int department, int group, int payType, const char* rateCode,
                     double hours, const char* amount) {
        db.Insert("prTrans", {{"EmployeeNumber", employee},
                              {"CompanyNumber", company},
                              {"DepartmentNumber", department},
                              {"CheckGroup", group},
                              {"PayType", payType},
                              {"RateCode", QString::fromLatin1(rateCode)},
                              {"Hours", hours},
                              {"Amount", Stored(amount)}});
    }
    void Adjustment(int employee, int number, int type, int frequency, int taxCode, const char* amount,
                    const char* balance = "0") {
        // OneTime is always 0 here, and Balance defaults to a stored zero.
        db.Insert("Adjustments", {{"EmployeeNumber", employee},
                                  {"AdjustmentNumber", number},
                                  {"AdjustmentType", type},
                                  {"Frequency", frequency},
                                  {"TaxCode", taxCode},
                                  {"Amount", Stored(amount)},
                                  {"Balance", Stored(balance)},
                                  {"OneTime", 0}});
    }
    // A check row as phase 1 leaves it.
    void Check(int employee, int company, int department, int group, const char* grossRegular,
               const char* net) {
        // Only gross regular pay and net pay are set; every other column keeps its table default.
        db.Insert("prChecks", {{"EmployeeNumber", employee},
                               {"CompanyNumber", company},
                               {"DepartmentNumber", department},
                               {"CheckGroup", group},
                               {"GrossRegular", Stored(grossRegular)},
                               {"Net", Stored(net)}});
    }
    Money MoneyOf(const QString& sql, const QVariantList& values = {}) {
        // The values are bound in order to the statement's ? placeholders, and the single result
        // is read back from its stored form.
        return Money::FromStored(db.Scalar(sql, values));
    }
    int Step() { return db.Scalar(QStringLiteral("SELECT CycleStep FROM Control")).toInt(); }

  private:
    // Counts the employees this fixture has made and numbers their EmployeeIDs.
    int serial_ = 0;
};
