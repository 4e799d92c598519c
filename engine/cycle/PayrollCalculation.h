#pragma once
// Calculating the payroll: phase 1 turns the run's pay transactions (prTrans) into checks
// (prChecks) with hours and gross by pay type and takes each check's standing adjustments;
// phase 2 (TaxComputation.h) computes the withholding and net pay of every check.
#include "engine/core/Money.h"

#include <QDate>
#include <QString>

class Progress;
class clsConnection;

namespace pr4PayCalc {

// The calculation window's caption, the title of its messages.
inline const QString Caption = QStringLiteral("Calculate Payroll");

// The Control settings both phases use, read once when the calculation starts.
struct Settings {
    int cycleWeek = 0;
    QDate periodEndingDate;
    float ficaPct = 0;  // OASDI rate, single precision
    float medPct = 0;   // Medicare rate, single precision
    Money ficaOasdiMax; // yearly OASDI wage maximum
    Money ficaMedMax;   // yearly Medicare wage maximum
    bool separateCompanyChecks = false;
    bool biWeeklyFlag = false;
};
// From the first Control row (no row: all zero).
Settings LoadSettings(clsConnection& connection);

// Pay types of a transaction.
namespace PayType {
constexpr int Regular = 1;
constexpr int Overtime = 2;
constexpr int Vacation = 3;
constexpr int Sick = 4;
constexpr int Holiday = 5;
constexpr int TaxableOther = 6;
constexpr int NonTaxableOther = 7;
} // namespace PayType

// The pay of one transaction: hourly ("H") the rate times the hours rounded to the cent,
// the rate half as much again for overtime; otherwise the amount as entered.
Money Extension(const QString& rateCode, int payType, Money amount, double hours);

// Phase 1. Removes the checks and check adjustments of an earlier calculation (pre-paid
// ones stay) and builds each employee's checks: one per check group, or per check group,
// company and department when checks are separated by company. Each employee stands or
// falls alone. Sets the cycle step to 3 when every employee is done. On a failure the
// failing employee's work is undone, "Payroll Process Error" is shown (critical, logged)
// and false is returned with the step unchanged.
bool ProcessPayroll(clsConnection& connection, const Settings& settings, Progress& progress);

struct Outcome {
    bool payrollDone = false; // phase 1 went through
    bool taxesDone = false;   // phase 2 went through
};
// Both phases, as the calculation window runs them: phase 2 runs even after phase 1
// failed, on the checks that exist. When phase 2 fails after phase 1 went through, the step
// goes back to what it was before, so the run cannot go on to the checks half taxed and the
// calculation can be run again.
Outcome Calculate(clsConnection& connection, Progress& progress);

} // namespace pr4PayCalc
