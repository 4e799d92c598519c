#include "engine/masters/UnionMaintenance.h"

#include "engine/core/LogError.h"
#include "engine/core/TolvarGlobal.h"
#include "engine/core/clsConnection.h"

namespace UnionMaintenance {

namespace {
const QString kUnionName = QStringLiteral("UnionName");
const QString kNumber = QStringLiteral("UnionNumber");
} // namespace

std::optional<Record> ReadUnion(qint32 unionNumber) {
    TV_PROC("UnionMaintenance_ReadUnion");
    return Record::LoadFirst(TolvarGlobal::gConnection, kUnionName, kNumber, unionNumber);
}

qint32 AddUnion(Record unionRow) {
    TV_PROC("UnionMaintenance_AddUnion");
    unionRow.Remove(kNumber);
    return qint32(unionRow.Insert(TolvarGlobal::gConnection));
}

void UpdateUnion(qint32 unionNumber, Record unionRow) {
    TV_PROC("UnionMaintenance_UpdateUnion");
    // The key is only looked up by, never written.
    unionRow.SetValue(kNumber, unionNumber);
    unionRow.Update(TolvarGlobal::gConnection, {kNumber});
}

void DeleteUnion(qint32 unionNumber) {
    TV_PROC("UnionMaintenance_DeleteUnion");
    Db::Exec(TolvarGlobal::gConnection.cn(), QStringLiteral("DELETE FROM UnionName WHERE UnionNumber = ?"),
             {unionNumber});
}

} // namespace UnionMaintenance
