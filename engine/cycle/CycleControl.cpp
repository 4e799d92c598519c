/*
 * Reads and writes the run's one step value, which lives in the Control row with the lowest rowid,
 * and turns a step into the guard of each cycle-grid row. ReadCycleState and SetCycleStep both
 * address that same row, so a step written is the step read back. Each guard only builds a Guard
 * value: a refusal with its title, or the questions to ask in order. RowGuard picks the guard by
 * row number, and the caller shows the refusal or asks the questions. WorkRowsRefusal applies the
 * same step limits to imports into the run's work tables.
 */
#include "engine/cycle/CycleControl.h"

#include "engine/core/LogError.h"
#include "engine/core/clsConnection.h"

#include <QSqlQuery>

namespace CycleControl {

namespace {
// The format SetCycleStep writes; ParseStamp tries it first, so stamps written here read back
// exactly.
const QString StampFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

// A refused guard never carries questions, so the caller shows the refusal and asks nothing.
Guard Refuse(const QString& text, const QString& title = Caption) {
    Guard guard;
    guard.refused = true;
    guard.refusal = text;
    guard.title = title;
    return guard;
}

// The grid's questions: two lines each.
QString Question(const QString& first, const QString& second) {
    return first + QStringLiteral("\r\n") + second;
}

// Tries three readings in turn: the stored format, then ISO date and time, then an ISO date alone
// at midnight. Text matching none gives an invalid QDateTime, the same result as a null stamp.
QDateTime ParseStamp(const QVariant& value) {
    if (value.isNull()) return {};
    const QString text = value.toString().trimmed();
    QDateTime stamp = QDateTime::fromString(text, StampFormat);
    if (!stamp.isValid()) stamp = QDateTime::fromString(text, Qt::ISODate);
    if (!stamp.isValid()) stamp = QDateTime(QDate::fromString(text, Qt::ISODate), QTime(0, 0));
    return stamp;
}
} // namespace

QString StepName(int row) {
    switch (row) {
    case Row::StartNewCycle:
        return QStringLiteral("Start New Payroll Cycle");
    case Row::DisplayTransactionList:
        return QStringLiteral("Display Transaction List");
    case Row::CalculatePayroll:
        return QStringLiteral("Calculate Payroll");
    case Row::DisplayInitialRegister:
        return QStringLiteral("Display Initial Payroll Register");
    case Row::PrintChecks:
        return QStringLiteral("Print Payroll Checks");
    case Row::DisplayFinalRegister:
        return QStringLiteral("Display Final Payroll Register");
    case Row::UpdateFiles:
        return QStringLiteral("Update Payroll Files");
    default:
        return QString();
    }
}

CycleState ReadCycleState(clsConnection& connection) {
    TV_PROC("CycleControl_ReadCycleState");
    QSqlQuery q =
        Db::Exec(connection.cn(),
                 QStringLiteral("SELECT CycleStep, CycleStepDateStamp FROM Control ORDER BY rowid LIMIT 1"));
    CycleState state;
    // With no Control row the defaults stand: step 0 and an invalid stamp.
    if (Db::Next(q)) {
        state.step = q.value(0).toInt();
        state.stamp = ParseStamp(q.value(1));
    }
    return state;
}

QString StampText(const QDateTime& stamp) {
    return stamp.isValid() ? stamp.toString(QStringLiteral("MM/dd/yy HH:mm")) : QString();
}

int StampRow(const CycleState& state) {
    // Step 5 with a stamp gives row 5; step 5 without a stamp, or a step of 0 or above 7, gives 0,
    // so no row shows a stamp.
    return state.step > 0 && state.step <= RowCount && state.stamp.isValid() ? state.step : 0;
}

Guard StartNewCycleGuard(int step) {
    Guard guard;
    // The two questions add up. At step 3 or above both are asked, the reset warning first. At
    // step 2 only the re-start question is asked. At steps 0 and 1 there are none and the step
    // runs at once.
    if (step > Step::TransactionListShown)
        guard.questions << Question(QStringLiteral("Do you want to continue?"),
                                    QStringLiteral("Running this step will reset the payroll cycle."));
    if (step > Step::Started)
        guard.questions << Question(
            QStringLiteral("Do you want to re-start the Payroll Cycle?"),
            QStringLiteral("Running this step again will delete any transaction changes you may have made."));
    return guard;
}

Guard DisplayTransactionListGuard(int step) {
    // This one notice carries the program's own title, not the grid's caption.
    if (step == Step::NoRun)
        return Refuse(
            QStringLiteral("There are no transactions to display until the payroll cycle has been started."),
            QStringLiteral("Tolvar"));
    // Reaching here, steps 1 and 2 let the list show.
    if (step > Step::TransactionListShown)
        return Refuse(QStringLiteral("This step cannot be run at this once payroll has been calculated."));
    return {};
}

Guard CalculatePayrollGuard(int step) {
    if (step == Step::NoRun)
        return Refuse(QStringLiteral("Start a new payroll cycle before running this step."));
    // After master data is mended at steps 3 and 4 the run is calculated again from the
    // current transactions; once checks are printed it never is.
    if (step > Step::InitialRegisterShown)
        return Refuse(QStringLiteral("This step has already be run and cannot be run again."));
    Guard guard;
    if (step > Step::TransactionListShown)
        guard.questions << Question(
            QStringLiteral("Calculate the payroll again?"),
            QStringLiteral("The checks will be rebuilt from the current transactions."));
    return guard;
}

Guard DisplayInitialRegisterGuard(int step) {
    if (step < Step::Calculated)
        return Refuse(QStringLiteral(
            "Initial Payroll Register cannot be displayed until the payroll has been calculated."));
    if (step > Step::InitialRegisterShown)
        return Refuse(
            QStringLiteral("Initial Payroll Register cannot be displayed once checks have been printed."));
    return {};
}

Guard PrintChecksGuard(int step) {
    if (step < Step::Calculated)
        return Refuse(QStringLiteral("Checks cannot be printed until the payroll has been calculated."));
    // Steps 0 to 2 are refused above and step 7 here; steps 5 and 6 get the re-print question
    // first.
    if (step == Step::FilesUpdated)
        return Refuse(
            QStringLiteral("Checks cannot be printed/reprinted once the payroll files have been updated."));
    Guard guard;
    if (step > Step::InitialRegisterShown)
        guard.questions << Question(QStringLiteral("Do you want to re-print them?"),
                                    QStringLiteral("Checks have been printed already."));
    return guard;
}

Guard DisplayFinalRegisterGuard(int step) {
    if (step < Step::ChecksPrinted)
        return Refuse(
            QStringLiteral("Final Payroll Register cannot be displayed until the checks have been printed."));
    return {};
}

// UpdateFilesGuard wraps this, so a caller that checks without showing a dialog gets the same
// text. Steps 5 and 6 give "".
QString UpdateFilesRefusal(int step) {
    if (step < Step::ChecksPrinted)
        return QStringLiteral("Payroll files cannot be updated unless checks have been printed.");
    if (step == Step::FilesUpdated) return QStringLiteral("Payroll files have already been updated.");
    return QString();
}

Guard UpdateFilesGuard(int step) {
    const QString refusal = UpdateFilesRefusal(step);
    return refusal.isEmpty() ? Guard{} : Refuse(refusal);
}

Guard RowGuard(int row, int step) {
    switch (row) {
    case Row::StartNewCycle:
        return StartNewCycleGuard(step);
    case Row::DisplayTransactionList:
        return DisplayTransactionListGuard(step);
    case Row::CalculatePayroll:
        return CalculatePayrollGuard(step);
    case Row::DisplayInitialRegister:
        return DisplayInitialRegisterGuard(step);
    case Row::PrintChecks:
        return PrintChecksGuard(step);
    case Row::DisplayFinalRegister:
        return DisplayFinalRegisterGuard(step);
    case Row::UpdateFiles:
        return UpdateFilesGuard(step);
    default:
        // The refusal text is empty, so the caller has nothing to show and the step does not run.
        return Refuse(QString()); // no such row: nothing runs, nothing to say
    }
}

int StepRecordedByRow(int row) {
    switch (row) {
    case Row::DisplayTransactionList:
        return Step::TransactionListShown;
    case Row::DisplayInitialRegister:
        return Step::InitialRegisterShown;
    case Row::DisplayFinalRegister:
        return Step::FinalRegisterShown;
    // Rows 1, 3, 5 and 7 give 0 because their own step windows set the step.
    default:
        return 0;
    }
}

QString WorkRowsRefusal(const QString& table, int step, bool prePaid) {
    const bool transactions = table == QLatin1String("prTrans");
    const bool adjustments = table == QLatin1String("prAdjustments");
    const bool checks = table == QLatin1String("prChecks");
    // Any other table is never refused, whatever the step.
    if (!transactions && !adjustments && !checks) return QString();
    // prePaid frees prChecks and prAdjustments from the step rules, but prTrans still goes on to
    // the step checks below.
    if (prePaid && !transactions) return QString();
    // prChecks without prePaid is refused at every step, before the step is even looked at.
    if (checks)
        return QStringLiteral("The payroll calculation makes the run's checks: only pre-paid checks (check "
                              "group -1) can be imported into prChecks.");
    if (step == Step::NoRun)
        return QStringLiteral("No payroll run is in progress: start a new payroll cycle before importing "
                              "into %1.")
            .arg(table);
    // So prTrans, and prAdjustments that are not pre-paid, import only at steps 1 and 2. For
    // example, step 3 gives the text naming the table with "cycle step 3".
    if (step > Step::TransactionListShown)
        return QStringLiteral("%1 cannot be changed once the payroll has been calculated (cycle step %2): "
                              "start a new payroll cycle to change the run's transactions.")
            .arg(table)
            .arg(step);
    return QString();
}

void SetCycleStep(clsConnection& connection, int step) {
    TV_PROC("CycleControl_SetCycleStep");
    // The step and its stamp go in one UPDATE, so the stored stamp always belongs to the stored
    // step.
    const QString now = QDateTime::currentDateTime().toString(StampFormat);
    QSqlQuery q = Db::Exec(connection.cn(),
                           QStringLiteral("UPDATE Control SET CycleStep = ?, CycleStepDateStamp = ? "
                                          "WHERE rowid = (SELECT min(rowid) FROM Control)"),
                           {step, now});
    // No row affected means no Control row matched the min(rowid) subquery, which means the table
    // is empty.
    if (q.numRowsAffected() < 1)
        throw TolvarError(ErrorNumber::NoCurrentRecord, QStringLiteral("The Control table has no row."));
}

bool ResetFinishedCycle(clsConnection& connection, int loadedStep) {
    TV_PROC("CycleControl_ResetFinishedCycle");
    // Any loaded step other than 7 returns false without touching the database.
    if (loadedStep != Step::FilesUpdated) return false;
    try {
        // Only CycleStep is set; CycleStepDateStamp keeps its value.
        Db::Exec(connection.cn(),
                 QStringLiteral(
                     "UPDATE Control SET CycleStep = 0 WHERE rowid = (SELECT min(rowid) FROM Control)"));
        return true;
    } catch (const TolvarError&) {
        return false;
    }
}

} // namespace CycleControl
