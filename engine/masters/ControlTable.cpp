#include "engine/masters/ControlTable.h"

#include "engine/core/LogError.h"
#include "engine/core/clsConnection.h"

namespace ControlTable {

namespace {
const QString kControl = QStringLiteral("Control");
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
    if (!Record::LoadFirst(connection, kControl)) {
        // A new Control row starts with no run under way.
        control.SetValue(QStringLiteral("CycleStep"), 0);
        control.Insert(connection);
    } else {
        control.UpdateFirst(connection);
    }
    work.Commit();
}

} // namespace ControlTable
