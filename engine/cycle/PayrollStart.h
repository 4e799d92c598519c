#pragma once
// Starting a payroll run: the run's dates, cycle week and bi-weekly flag in the Control row
// (pr1PayStart), and the run's pay transactions built from the standing pay rates of every
// employee due this week (pr1PayProcess).
#include <QDate>
#include <QString>

class Progress;
class clsConnection;

namespace pr1PayStart {

// What the start window shows and writes to the Control row.
struct StartSettings {
    QDate periodEndingDate;
    QDate checkDate;
    int cycleWeek = 1;
    bool biWeekly = false;
};

// The cycle week a period ending date falls in: its day divided by 7, rounded; 0 or 1 is
// week 1, 2 to 4 the week of that number. Days 1-10 give 1, 11-17 2, 18-24 3, 25-31 4;
// week 5 is only chosen by hand.
int CycleWeekFromDate(const QDate& periodEndingDate);
// The check date after a change of the period date: seven days after the one shown.
QDate NextCheckDate(const QDate& shownCheckDate);

// Why a run cannot pay on these dates, or "" when it can: a check is dated on or after the end
// of the period it pays, and within a year of it.
QString CheckDateProblem(const StartSettings& settings);

// The settings of the first Control row; without a row, today for both dates, week 1 and no
// bi-weekly checks.
StartSettings LoadSettings(clsConnection& connection);
// Writes the settings to the first Control row, adding the row when there is none. Dates that
// cannot be right (CheckDateProblem) are refused (TolvarError Refused, the reason) and nothing
// is written.
void SaveSettings(clsConnection& connection, const StartSettings& settings);

} // namespace pr1PayStart

namespace pr1PayProcess {

// Whether a pay rate is in force on the period ending date: it has started (no StartDate,
// or one on or before the date) and has not ended (no EndDate, or one on or after it).
bool RateApplies(const QDate& startDate, const QDate& endDate, const QDate& periodEndingDate);

struct BuildResult {
    int employeesPaid = 0;
    int transactions = 0;
};

// Builds the run from the Control row's PeriodEndingDate, CycleWeek and BiWeeklyFlag:
// removes the computer checks of the last run (pre-paid checks stay), empties prTrans, writes
// one prTrans row (check group 0) per pay rate in force of every employee paid, and sets the
// cycle step to 1. Each employee's rows stand or fall together; a failure leaves the step
// as it was and raises.
BuildResult Process_Transactions(clsConnection& connection, Progress& progress);

} // namespace pr1PayProcess
