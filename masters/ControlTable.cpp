/*
 * Reads and saves the single Control row through the shared connection. The save drops the
 * run-owned fields, then inserts or updates inside one unit of work.
 */
#include "masters/ControlTable.h"

#include "shell/LogError.h"
#include "shell/TolvarGlobal.h"
#include "shell/clsConnection.h"

namespace ControlTable {

namespace {
const QString kControl = QStringLiteral("Control");
} // namespace

std::optional<Record> ReadControl() {
    TV_PROC("ControlTable_ReadControl");
    return Record::LoadFirst(TolvarGlobal::gConnection, kControl);
}

void SaveControl(Record control) {
    TV_PROC("ControlTable_SaveControl");
    // These fields are removed before the existence check, so an update never overwrites them. A
    // new row receives only CycleStep, set to 0 below.
    for (const char* runOwned : {"CycleStep", "CycleStepDateStamp", "StateMaximum"})
        control.Remove(QLatin1String(runOwned));
    // The check for an existing row and the write share one unit of work, which is committed only
    // after the write has returned.
    UnitOfWork work(TolvarGlobal::gConnection);
    if (!Record::LoadFirst(TolvarGlobal::gConnection, kControl)) {
        // A new Control row starts with no run under way.
        control.SetValue(QStringLiteral("CycleStep"), 0);
        control.Insert(TolvarGlobal::gConnection);
    } else {
        control.UpdateFirst(TolvarGlobal::gConnection);
    }
    work.Commit();
}

} // namespace ControlTable
