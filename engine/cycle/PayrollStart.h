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
// The check date after the period date shown has moved from oldPeriod to newPeriod: moved by
// the same number of days, so it keeps its distance from the end of the period (none when it
// was before it). Without a former period or check date, the new period's last day.
QDate MovedCheckDate(const QDate& shownCheckDate, const QDate& oldPeriod, const QDate& newPeriod);

// What is known of the last run when the start window opens.
struct LastRun {
    StartSettings settings;         // the Control row's dates, week and flag
    int cycleStep = 0;              // 7: the run was posted
    bool weeklyEmployees = false;   // someone is paid weekly: runs come every week
    bool biWeeklyEmployees = false; // someone is paid every other week
};
// Days from one run's period ending date to the next one's: 7 while anyone is paid weekly
// (the bi-weekly employees are paid in every other run), 14 after a bi-weekly run of an
// employer who pays nobody weekly, else 7.
int RunIntervalDays(const LastRun& last);
// The dates the start window offers. After a posted run: the next period (RunIntervalDays
// on), its check date as many days after it as the last run's was, the cycle week of the new
// period, and, on weekly runs that take turns with the bi-weekly employees, the other turn.
// Before any run, or when a run under way is started again: the stored settings.
StartSettings SuggestedSettings(const LastRun& last);
// The same from the database (the Control row and the employees' pay frequencies).
StartSettings LoadSuggestedSettings(clsConnection& connection);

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
