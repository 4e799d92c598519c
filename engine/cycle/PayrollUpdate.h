#pragma once
// The payroll update, step 7 of the run: the month-, quarter- and year-to-date figures roll
// into a new period when the run's period ends in a new month, then every chosen check is
// posted (to-date figures, adjustment to-date figures, union earnings, one-time and declining
// adjustments, check history) and removed from the work tables. The roll-over is one
// transaction, and each check's posting commits together with its removal, so an update broken
// off anywhere and run again posts every check exactly once.
#include <QDate>
#include <QString>
#include <functional>

class clsConnection;
class Progress;

namespace pr7PayUpdate {

inline const QString Caption = QStringLiteral("Payroll Update");
inline const QString PrePaidOnlySuffix = QStringLiteral(" - Pre-Paid Checks Only");

// The Control values the update works from.
struct ControlValues {
    QDate periodEndingDate;
    int currentMonth = 0;
    int currentQuarter = 0;
};
// Reads Control; a null CurrentMonth becomes the period's month and a null CurrentQuarter 1,
// both written back at once.
ControlValues LoadControl(clsConnection& connection);
// Whether any pre-paid check waits to be posted.
bool HasPrePaidChecks(clsConnection& connection);
// "Ready to Update Payroll for " and the period ending date.
QString ReadyText(const QDate& periodEndingDate);

// What a roll-over clears.
enum class Period { None, Month, Quarter, Year };
// The roll-over due when the figures were last rolled in currentMonth and the period ends in
// periodMonth: none in the same month, a year in January, a quarter in April, July and
// October, a month otherwise.
Period RollPeriod(int currentMonth, int periodMonth);
// The question asked before a roll-over.
QString RollQuestion(Period period);

struct Options {
    bool computerChecks = true; // CheckGroup other than -1
    bool prePaidChecks = false; // CheckGroup -1
    // The status text as it changes ("Updating Payroll: (12) Ann Lee"); may be empty.
    std::function<void(const QString&)> status;
};

struct Outcome {
    bool done = false;   // every chosen check was posted
    bool rolled = false; // the figures rolled into a new period
    int posted = 0;
};
// The update. Asks the roll-over question (No: nothing changes, done stays false). A failure
// is shown (critical, titled "Payroll Update"): a failing roll-over is undone whole, a failing
// check is rolled back and stays with every later one for the next update, the checks posted
// before it stay posted. When every chosen check is posted and the computer checks were among
// them, prTrans is emptied and the cycle step becomes 7; a posting of pre-paid checks only
// leaves both alone, so it never discards a run in progress.
Outcome UpdatePayroll(clsConnection& connection, const Options& options, Progress& progress);

} // namespace pr7PayUpdate
