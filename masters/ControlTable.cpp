#include "masters/ControlTable.h"

#include "shell/LogError.h"
#include "shell/TolvarGlobal.h"
#include "shell/clsConnection.h"

namespace ControlTable {

namespace {
const QString kControl = QStringLiteral("Control");
} // namespace

Fields ReadControl() {
    TV_PROC("ControlTable_ReadControl");
    return MasterRows::ReadFirst(kControl);
}

void SaveControl(Fields fields) {
    TV_PROC("ControlTable_SaveControl");
    for (const char* runOwned : {"CycleStep", "CycleStepDateStamp", "StateMaximum"}) {
        for (auto it = fields.begin(); it != fields.end();) {
            if (it.key().compare(QLatin1String(runOwned), Qt::CaseInsensitive) == 0)
                it = fields.erase(it);
            else
                ++it;
        }
    }
    UnitOfWork work(TolvarGlobal::gConnection);
    if (MasterRows::ReadFirst(kControl).isEmpty()) {
        // A new Control row starts with no run under way.
        fields.insert(QStringLiteral("CycleStep"), 0);
        MasterRows::Insert(kControl, fields);
    } else {
        MasterRows::UpdateFirst(kControl, fields);
    }
    work.Commit();
}

} // namespace ControlTable
