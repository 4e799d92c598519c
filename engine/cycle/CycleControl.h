#pragma once
// The payroll cycle: the one step value of a run (Control.CycleStep), its time stamp, and the
// guards of the seven rows of the cycle grid. Each guard takes the step as the grid loaded it
// at its last activation and says whether the row's step may run, and after which questions;
// the grid window and tolvar-cli show the refusal or ask the questions.
#include <QDateTime>
#include <QString>
#include <QStringList>

class clsConnection;

namespace CycleControl {

// The values of Control.CycleStep.
namespace Step {
constexpr int NoRun = 0;
constexpr int Started = 1;
constexpr int TransactionListShown = 2;
constexpr int Calculated = 3;
constexpr int InitialRegisterShown = 4;
constexpr int ChecksPrinted = 5;
constexpr int FinalRegisterShown = 6;
constexpr int FilesUpdated = 7;
} // namespace Step

// The rows of the cycle grid.
namespace Row {
constexpr int StartNewCycle = 1;
constexpr int DisplayTransactionList = 2;
constexpr int CalculatePayroll = 3;
constexpr int DisplayInitialRegister = 4;
constexpr int PrintChecks = 5;
constexpr int DisplayFinalRegister = 6;
constexpr int UpdateFiles = 7;
} // namespace Row
constexpr int RowCount = 7;

// The grid window's caption, the title of its refusals and questions.
inline const QString Caption = QStringLiteral("Payroll Cycle");

// "Start New Payroll Cycle" ... "Update Payroll Files" for rows 1 to 7; "" for any other row.
QString StepName(int row);

// The stored step and its stamp (an invalid QDateTime when the stamp is null).
struct CycleState {
    int step = Step::NoRun;
    QDateTime stamp;
};
// Reads the first Control row; no row gives step 0 without a stamp.
CycleState ReadCycleState(clsConnection& connection);
// The stamp as the grid shows it in the row of the current step: "MM/dd/yy hh:mm"; "" for
// no stamp.
QString StampText(const QDateTime& stamp);
// The grid row that shows the stamp: the step itself when it is 1 to 7 and a stamp exists,
// else 0 (no row).
int StampRow(const CycleState& state);

// What a row's guard says before its step runs: a refusal, or the questions the clerk answers
// first (Yes to every one lets the step run; No is the default button). The caller shows and
// asks; the guard only says.
struct Guard {
    bool refused = false;    // the step does not run
    QString refusal;         // why, shown with OK under title ("" for a row that does not exist)
    QString title = Caption; // the refusal's title
    QStringList questions;   // asked in order under Caption, each two lines
};
Guard StartNewCycleGuard(int step);          // row 1: the re-start questions
Guard DisplayTransactionListGuard(int step); // row 2
Guard CalculatePayrollGuard(int step);       // row 3: asks again at steps 3 and 4
Guard DisplayInitialRegisterGuard(int step); // row 4
Guard PrintChecksGuard(int step);            // row 5: the re-print question
Guard DisplayFinalRegisterGuard(int step);   // row 6
Guard UpdateFilesGuard(int step);            // row 7
// Row 7's refusal at this step without showing it; "" when the files may be updated.
QString UpdateFilesRefusal(int step);
// The guard of a row by its number; a row outside 1 to 7 is refused without a text.
Guard RowGuard(int row, int step);
// The step a display row records once its report has run (2, 4, 6); 0 for the rows whose
// own step window sets the step.
int StepRecordedByRow(int row);

// Why rows of the run's work tables cannot be imported (or replaced) at this step, as the grid
// would refuse editing them; "" when they can. The transactions and the run's check
// adjustments are edited only while the transaction list may be shown (steps 1 and 2); the
// run's checks only the calculation makes; pre-paid checks and their adjustments (prePaid:
// check group -1) may be entered at any step. Any other table gives "".
QString WorkRowsRefusal(const QString& table, int step, bool prePaid);

// Writes step and now as its stamp into the Control row, in one update. Raises 3021 when
// there is no Control row.
void SetCycleStep(clsConnection& connection, int step);
// The grid closing: a finished run (loaded step 7) goes back to step 0, the stamp kept.
// Errors are ignored. Returns whether the step was reset.
bool ResetFinishedCycle(clsConnection& connection, int loadedStep);

} // namespace CycleControl
