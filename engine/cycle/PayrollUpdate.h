#pragma once
// The payroll update, step 7 of the run: the month-, quarter- and year-to-date figures roll
// into a new period when the checks are paid in a new month, then every chosen check is posted
// (to-date figures, adjustment to-date figures, union earnings, one-time and declining
// adjustments, check history) and removed from the work tables.
//
// The check date decides the period: wages belong to the month, quarter and year in which they
// are paid. Control keeps the period the to-date figures hold (CurrentYear and CurrentMonth);
// a check dated in a later month rolls them into that month, quarter or year.
//
// A check is posted only in the unit of work that removes its prChecks row, and only when
// that removal removed the row: an update broken off anywhere and run again, or two programs
// updating at once, post every check exactly once.
#include "engine/core/LogError.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class clsConnection;
class Progress;

namespace pr7PayUpdate {

inline const QString Caption = QStringLiteral("Payroll Update");
inline const QString PrePaidOnlySuffix = QStringLiteral(" - Pre-Paid Checks Only");

// The Control values the update works from.
struct ControlValues {
    QDate periodEndingDate;
    QDate checkDate; // the run's check date as stored (may be null)
    int currentMonth = 0;
    int currentYear = 0;
    int currentQuarter = 0;
};
// Reads Control, writing nothing; a null CurrentMonth becomes the month of the run's check date
// (the period ending date when there is none), a null CurrentYear the year in which that month
// last began, a null CurrentQuarter the quarter of the month.
ControlValues ReadControl(clsConnection& connection);
// ReadControl for the update itself: the values filled in for nulls are written back at once.
ControlValues LoadControl(clsConnection& connection);
// Whether any pre-paid check waits to be posted.
bool HasPrePaidChecks(clsConnection& connection);
// "Ready to Update Payroll for " and the period ending date.
QString ReadyText(const QDate& periodEndingDate);

// What a roll-over clears.
enum class Period { None, Month, Quarter, Year };
// The quarter of a month, 1 to 4.
int QuarterOf(int month);
// The roll-over that takes to-date figures holding currentMonth of currentYear to checks paid
// on checkDate: a year when the year changed, a quarter when the quarter changed, else a month;
// none in the same month, for a check dated before that month, or without a check date. The
// calculation and the check stubs go by the same rule (a year's roll means the year-to-date
// figures are still last year's).
Period RollPeriod(int currentYear, int currentMonth, const QDate& checkDate);
// The question the caller asks before it lets an update roll into a new period.
QString RollQuestion(Period period);

struct Options {
    bool computerChecks = true; // CheckGroup other than -1
    bool prePaidChecks = false; // CheckGroup -1
    // The clerk agreed to roll the to-date figures into a new period (RollQuestion); without it
    // an update that would roll changes nothing and says so (Outcome::rollNeeded).
    bool allowRoll = false;
    // The status text as it changes ("Updating Payroll: (12) Ann Lee"); may be empty.
    std::function<void(const QString&)> status;
};

// Where an update with these options posts: the date that decides (the run's check date when
// computer checks are posted, else the latest date of the pre-paid checks), the month and year
// the checks go into and the roll-over that takes the figures there.
struct Posting {
    QDate checkDate; // invalid: nothing decides (no pre-paid checks to post)
    int year = 0, month = 0;
    Period roll = Period::None;
};
Posting PostingPeriod(clsConnection& connection, const Options& options);
// The roll-over an update with these options would make now; the program and tolvar-cli may
// ask it before the update.
Period RollPeriod(clsConnection& connection, const Options& options);
// One line for the update window: which date decides and the month the checks go into.
QString PostingText(const Posting& posting, const Options& options);

struct Outcome {
    bool done = false;    // every chosen check was posted
    bool rolled = false;  // the figures rolled into a new period
    bool refused = false; // nothing was done; refusal says why
    // Nothing was done: the update would roll into this period and allowRoll was not given.
    Period rollNeeded = Period::None;
    int posted = 0;
    QString refusal;
    // The failure the update stopped on (titled "Payroll Update"), for the caller to show.
    std::optional<Message> failure;
    // What the clerk should know of a finished posting: pre-paid checks dated outside the
    // period they were posted into, declining balances a check took more of than was left.
    QStringList notices;
};
// The update. Refuses, changing nothing (refused, with the reason in refusal; nothing shown):
// computer checks at a cycle step other than 5 or 6 (read under the write lock), computer
// checks of the run that were never printed (no check number), a posting that would take a
// to-date figure past the largest amount. Then an update that would roll into a new period
// without allowRoll stops, changing nothing (rollNeeded). A failure is returned in failure: a
// failing roll-over is undone whole; a check that fails is undone whole and stays for the next
// update while every other check is posted; a batch of checks that cannot be committed stops the
// update there, the checks posted before it stay posted. When every chosen check is
// posted and the computer checks were among them, prTrans is emptied and the cycle step
// becomes 7; a posting of pre-paid checks only leaves both alone, so it never discards a run in
// progress. The notices are returned for the caller to show.
Outcome UpdatePayroll(clsConnection& connection, const Options& options, Progress& progress);
// The notices of an update as one message; "" when there are none.
QString NoticeText(const QStringList& notices);

} // namespace pr7PayUpdate
