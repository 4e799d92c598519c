#include "engine/masters/ControlTable.h"

#include "engine/core/LogError.h"
#include "engine/core/clsConnection.h"

namespace ControlTable {

namespace {
const QString kControl = QStringLiteral("Control");
const QString DeductStateDisability = QStringLiteral("DeductStateDisability");
} // namespace

std::optional<Record> ReadControl(clsConnection& connection) {
    TV_PROC("ControlTable_ReadControl");
    return Record::LoadFirst(connection, kControl);
}

void SaveControl(clsConnection& connection, Record control) {
    TV_PROC("ControlTable_SaveControl");
    for (const char* runOwned : {"CycleStep", "CycleStepDateStamp", "StateMaximum"})
        control.Remove(QLatin1String(runOwned));
    UnitOfWork work(connection);
    const std::optional<Record> stored = Record::LoadFirst(connection, kControl);
    if (stored && control.Has(DeductStateDisability)) {
        // The checks of a calculated run (steps 3 to 6) took state disability off net pay or not
        // by the choice as it stood; their stubs and register read it the same way.
        const int step = stored->Value(QStringLiteral("CycleStep")).toInt();
        const bool was = stored->Value(DeductStateDisability).toInt() != 0;
        if (control.Value(DeductStateDisability).toInt() != 0 != was && step >= 3 && step <= 6)
            throw TolvarError(
                ErrorNumber::Refused,
                QStringLiteral("\"Deduct state disability from net pay\" cannot change while the "
                               "checks of the run are calculated (cycle step %1): its checks were "
                               "figured with the choice as it stands. Change it after the payroll "
                               "update, or start the run again first.")
                    .arg(step));
    }
    if (!stored) {
        // A new Control row starts with no run under way.
        control.SetValue(QStringLiteral("CycleStep"), 0);
        control.Insert(connection);
    } else {
        control.UpdateFirst(connection);
    }
    work.Commit();
}

} // namespace ControlTable
