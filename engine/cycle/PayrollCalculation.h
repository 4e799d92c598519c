#pragma once
// Calculating the payroll: phase 1 turns the run's pay transactions (prTrans) into checks
// (prChecks) with hours and gross by pay type and takes each check's standing adjustments;
// phase 2 (TaxComputation.h) computes the withholding and net pay of every check.
#include "engine/core/Hours.h"
#include "engine/core/LogError.h"
#include "engine/core/Money.h"
#include "engine/core/Notes.h"
#include "engine/database/PayColumns.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <optional>

class Progress;
class clsConnection;

namespace pr4PayCalc {

// The calculation window's caption, the title of its messages.
inline const QString Caption = QStringLiteral("Calculate Payroll");

// The Control settings both phases use, read once when the calculation starts.
struct Settings {
    int cycleWeek = 0;
    QDate periodEndingDate;
    float ficaPct = 0;           // OASDI rate, single precision
    float medPct = 0;            // Medicare rate, single precision
    Money ficaOasdiMax;          // yearly OASDI wage maximum
    Money ficaMedMax;            // yearly Medicare wage maximum
    float addlMedicarePct = 0;   // Additional Medicare rate, single precision
    Money addlMedicareThreshold; // yearly Medicare wages above which it is withheld; 0 turns it off
    bool separateCompanyChecks = false;
    bool biWeeklyFlag = false;
    bool deductStateDisability = false; // state disability is taken off net pay
    std::optional<int> currentMonth; // Control.CurrentMonth: the month the to-date figures were last rolled
    std::optional<int> currentYear;  // Control.CurrentYear: the year of that month
    QDate checkDate;                 // the run's check date: it decides the period
};
// From the first Control row (no row: all zero).
Settings LoadSettings(clsConnection& connection);

// Whether a run's year-to-date figures still belong to the old year, so that its yearly
// limits start afresh: the run's checks are paid in a later year than the one the to-date
// figures hold (CurrentYear and CurrentMonth), so the payroll update will roll the year
// (pr7PayUpdate::RollPeriod). Without a CurrentMonth only the first run (cycle week 1) paid in
// January starts the year; without a CurrentYear the year in which CurrentMonth last began.
// The calculation, the check stubs and the update all go by this rule.
bool YearToDateIsLastYears(const QDate& checkDate, int cycleWeek, std::optional<int> currentMonth,
                           std::optional<int> currentYear);
// The date that decides a run's period: its check date, or its period ending date when it has none.
inline QDate DecidingDate(const QDate& checkDate, const QDate& periodEndingDate) {
    return checkDate.isValid() ? checkDate : periodEndingDate;
}
inline bool YearToDateIsLastYears(const Settings& s) {
    return YearToDateIsLastYears(DecidingDate(s.checkDate, s.periodEndingDate), s.cycleWeek, s.currentMonth,
                                 s.currentYear);
}

// Pay types of a transaction: the kinds of PayColumns.
namespace PayType = PayColumns::PayType;

// The factor the run applies to the rate of an hourly line: half as much again (3/2) for
// overtime, the rate as entered (1) for every other pay type, holiday included. The amount of
// an overtime line is therefore the straight hourly rate.
struct RateFactor {
    std::int64_t numerator = 1;
    std::int64_t denominator = 1;
    // "1.5", "1"
    QString Text() const;
};
RateFactor HourlyRateFactor(int payType);
// The rate a transaction is paid at: for hourly ("H") lines the amount times the pay type's
// factor (four decimals), otherwise the amount as entered.
Money RateUsed(const QString& rateCode, int payType, Money amount);

// The pay of one transaction: hourly ("H") the rate times the pay type's factor times the
// hours, rounded to the cent; otherwise the amount as entered.
Money Extension(const QString& rateCode, int payType, Money amount, Hours hours);

// Phase 1. Removes the checks and check adjustments of an earlier calculation (pre-paid
// ones stay) and builds each employee's checks: one per check group, or per check group,
// company and department when checks are separated by company. Sets the cycle step to 3
// when every employee is done. On a failure the whole phase is undone, false is returned with
// the step unchanged and failure holds "Payroll Process Error" with the error (critical, titled
// with the calculation's caption), for the caller to show once its own unit has ended.
// With severalCompanies given (checks not separated by company), each check that pays an
// employee for work in more than one company is noted there, naming the employee, the companies
// and the company the whole check is posted to (the check's own).
bool ProcessPayroll(clsConnection& connection, const Settings& settings, Progress& progress,
                    std::optional<Message>& failure, Notes* severalCompanies = nullptr);
// A phase's failure: text over the error, titled with the calculation's caption.
Message FailureMessage(const QString& text, const TolvarError& error);

struct Outcome {
    bool refused = false;     // the step did not allow a calculation, or another program held the database
    bool payrollDone = false; // phase 1 went through
    bool taxesDone = false;   // phase 2 went through, and the whole calculation stands
    // Checks the clerk should look at before printing: no tax period for the pay frequency,
    // a negative net pay, or (checks not separated by company) one check for work in several
    // companies. One line each, naming the employee and the check; shown by the caller in the
    // closing notice (WarningText) when the calculation stands.
    Notes warnings;
    // What the caller shows: the refusal or the failure.
    std::optional<Message> message;
};
// The calculation as one unit: the step guard is read, both phases run and step 3 is written
// inside one write transaction, so either every check is calculated and taxed and the step
// says so, or the database stays as it was and the run can be calculated again. A second
// program calculating at the same time waits for the first and is then refused by the step.
// A refusal by the cycle guard (or, when another program's step holds the run lock, "Payroll
// processing by USER on HOST since TIME") or the failure of a phase is returned in message, for
// the caller to show; the warnings of a calculation that stands, in warnings.
// guardedStep is the step at which the caller's cycle guard let the clerk calculate (steps 3
// and 4 after asking "Calculate the payroll again?"); the calculation is refused when the step
// has moved since. Without it only steps 1 and 2 are calculated.
Outcome Calculate(clsConnection& connection, Progress& progress,
                  std::optional<int> guardedStep = std::nullopt);

// The closing notice of a calculation with warnings, handed to write a line at a time (a
// heading, then a line per warning; the line breaks are the caller's), so a notice with a line
// per employee is never made whole; nothing when there are none.
void WarningText(const Notes& warnings, const std::function<void(const QString& line)>& write);
// The same notice as one message, for a window.
Message WarningNotice(const Notes& warnings);

} // namespace pr4PayCalc
