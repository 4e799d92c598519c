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
    while (q.next())
        rows << UnionRow{Lathmere::noNulls(q.value(0)), q.value(1).toInt()};
    return rows;
}

Fields ReadUnion(qint32 unionNumber) {
    TV_PROC("UnionMaintenance_ReadUnion");
    return MasterRows::Read(kUnionName, kNumber, unionNumber);
}

qint32 AddUnion(Fields fields) {
    TV_PROC("UnionMaintenance_AddUnion");
    fields.remove(kNumber);
    return qint32(MasterRows::Insert(kUnionName, fields));
}

void UpdateUnion(qint32 unionNumber, Fields fields) {
    TV_PROC("UnionMaintenance_UpdateUnion");
    fields.remove(kNumber);
    MasterRows::Update(kUnionName, fields, kNumber, unionNumber);
}

void DeleteUnion(qint32 unionNumber) {
    TV_PROC("UnionMaintenance_DeleteUnion");
    Db::Exec(TolvarGlobal::gConnection.cn(), QStringLiteral("DELETE FROM UnionName WHERE UnionNumber = ?"),
             {unionNumber});
}

} // namespace UnionMaintenance
