#include "engine/masters/ControlTable.h"

#include "engine/core/LogError.h"
#include "engine/core/TolvarGlobal.h"
#include "engine/core/clsConnection.h"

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
    for (const char* runOwned : {"CycleStep", "CycleStepDateStamp", "StateMaximum"})
        control.Remove(QLatin1String(runOwned));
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
