/*
 * Reads, adds, updates and deletes UnionName rows through the shared Record helper, with
 * UnionNumber as the key.
 */
#include "engine/masters/UnionMaintenance.h"

#include "engine/core/LogError.h"
#include "engine/core/clsConnection.h"

namespace UnionMaintenance {

namespace {
const QString kUnionName = QStringLiteral("UnionName");
const QString kNumber = QStringLiteral("UnionNumber");
} // namespace

std::optional<Record> ReadUnion(clsConnection& connection, qint32 unionNumber) {
    TV_PROC("UnionMaintenance_ReadUnion");
    return Record::LoadFirst(connection, kUnionName, kNumber, unionNumber);
}

qint32 AddUnion(clsConnection& connection, Record unionRow) {
    TV_PROC("UnionMaintenance_AddUnion");
    // The key is dropped so the database assigns it, and the number Insert returns is narrowed to
    // qint32.
    unionRow.Remove(kNumber);
    return qint32(unionRow.Insert(connection));
}

void UpdateUnion(clsConnection& connection, qint32 unionNumber, Record unionRow) {
    TV_PROC("UnionMaintenance_UpdateUnion");
    // The key is only looked up by, never written.
    unionRow.SetValue(kNumber, unionNumber);
    unionRow.Update(connection, {kNumber});
}

void DeleteUnion(clsConnection& connection, qint32 unionNumber) {
    TV_PROC("UnionMaintenance_DeleteUnion");
    // A number with no row is not detected here, and Employee rows are not touched.
    Db::Exec(connection.cn(), QStringLiteral("DELETE FROM UnionName WHERE UnionNumber = ?"), {unionNumber});
}

} // namespace UnionMaintenance
