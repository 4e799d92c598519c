/*
 * Reads and changes UnionName rows by UnionNumber through the shared connection. Record handles
 * the single-row read, insert and update, while the name list and the delete run direct SQL.
 */
#include "masters/UnionMaintenance.h"

#include "shell/Lathmere.h"
#include "shell/LogError.h"
#include "shell/TolvarGlobal.h"
#include "shell/clsConnection.h"

#include <QSqlQuery>

namespace UnionMaintenance {

namespace {
const QString kUnionName = QStringLiteral("UnionName");
const QString kNumber = QStringLiteral("UnionNumber");
} // namespace

QList<UnionRow> UnionRows() {
    TV_PROC("UnionMaintenance_UnionRows");
    QSqlQuery q = Db::Exec(TolvarGlobal::gConnection.cn(),
                           QStringLiteral("SELECT Name, UnionNumber FROM UnionName ORDER BY Name"));
    QList<UnionRow> rows;
    // Each name passes through Lathmere::noNulls, and the number is read as an int. The list keeps
    // the ORDER BY Name order.
    while (q.next())
        rows << UnionRow{Lathmere::noNulls(q.value(0)), q.value(1).toInt()};
    return rows;
}

std::optional<Record> ReadUnion(qint32 unionNumber) {
    TV_PROC("UnionMaintenance_ReadUnion");
    return Record::LoadFirst(TolvarGlobal::gConnection, kUnionName, kNumber, unionNumber);
}

qint32 AddUnion(Record unionRow) {
    TV_PROC("UnionMaintenance_AddUnion");
    // Any number the caller supplied is dropped, so the database assigns a new one. The returned
    // id is narrowed to qint32.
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
    // Deletes by number with a bound value. No Employee rows are read or changed here.
    Db::Exec(TolvarGlobal::gConnection.cn(), QStringLiteral("DELETE FROM UnionName WHERE UnionNumber = ?"),
             {unionNumber});
}

} // namespace UnionMaintenance
