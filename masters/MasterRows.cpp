/*
 * Builds and runs parameterized SQL for single master rows. Every table and column name is first
 * looked up in the schema description, then quoted with Db::Quote into the statement text, while
 * every value travels as a bound parameter. Reads return the first matching row by rowid as a map
 * keyed by the schema's column spelling. Writes return the new rowid or the count of changed rows.
 * An unknown table or column raises TolvarError before any SQL runs.
 */
#include "masters/MasterRows.h"

#include "database/Schema.h"
#include "shell/LogError.h"
#include "shell/TolvarGlobal.h"
#include "shell/clsConnection.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>

namespace MasterRows {

namespace {
// Every public function starts here, so an unknown table name raises before any statement is
// built.
const Schema::Table& TableOf(const QString& table) {
    const Schema::Table* t = Schema::FindTable(table);
    if (!t) throw TolvarError(ErrorNumber::DatabaseError, QStringLiteral("Unknown table %1.").arg(table));
    return *t;
}

// The schema's spelling of a column of t; raises for a name the table does not have, so a
// mistyped name in a window never reaches the SQL text.
QString ColumnOf(const Schema::Table& t, const QString& column) {
    const Schema::Column* c = t.Find(column);
    if (!c)
        throw TolvarError(ErrorNumber::DatabaseError,
                          QStringLiteral("Table %1 has no column %2.").arg(t.name, column));
    return c->name;
}

// Reads one row at most, the current one after a single next(), and returns an empty map when the
// query has none. Each value is keyed by the schema's spelling when the table knows the field;
// otherwise the driver's name is used.
Fields RowOf(const Schema::Table& t, QSqlQuery& q) {
    Fields row;
    if (!q.next()) return row;
    const QSqlRecord rec = q.record();
    for (int i = 0; i < rec.count(); ++i) {
        const Schema::Column* c = t.Find(rec.fieldName(i));
        row.insert(c ? c->name : rec.fieldName(i), q.value(i));
    }
    return row;
}

QSqlDatabase Cn() {
    return TolvarGlobal::gConnection.cn();
}
} // namespace

// If several rows share the key, ORDER BY rowid picks the earliest one.
Fields Read(const QString& table, const QString& keyColumn, const QVariant& key) {
    const Schema::Table& t = TableOf(table);
    QSqlQuery q = Db::Exec(Cn(),
                           QStringLiteral("SELECT * FROM %1 WHERE %2 = ? ORDER BY rowid LIMIT 1")
                               .arg(Db::Quote(t.name), Db::Quote(ColumnOf(t, keyColumn))),
                           {key});
    return RowOf(t, q);
}

Fields ReadFirst(const QString& table) {
    const Schema::Table& t = TableOf(table);
    QSqlQuery q =
        Db::Exec(Cn(), QStringLiteral("SELECT * FROM %1 ORDER BY rowid LIMIT 1").arg(Db::Quote(t.name)));
    return RowOf(t, q);
}

qlonglong Insert(const QString& table, const Fields& fields) {
    const Schema::Table& t = TableOf(table);
    QStringList cols, marks;
    QVariantList values;
    // Columns, placeholders and values are appended in the same pass, so the nth "?" always binds
    // the nth value.
    for (auto it = fields.cbegin(); it != fields.cend(); ++it) {
        cols << Db::Quote(ColumnOf(t, it.key()));
        marks << QStringLiteral("?");
        values << it.value();
    }
    // An empty map still adds a row, with every column at its default, through DEFAULT VALUES.
    const QString sql =
        cols.isEmpty()
            ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(Db::Quote(t.name))
            : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                  .arg(Db::Quote(t.name), cols.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
    QSqlQuery q = Db::Exec(Cn(), sql, values);
    // The driver's last insert id is returned, which is the rowid of the row just added.
    return q.lastInsertId().toLongLong();
}

namespace {
int UpdateWhere(const Schema::Table& t, const Fields& fields, const QString& where,
                QVariantList whereValues) {
    // With nothing to set, no statement runs and 0 is returned, even when a matching row exists.
    if (fields.isEmpty()) return 0;
    QStringList sets;
    QVariantList values;
    for (auto it = fields.cbegin(); it != fields.cend(); ++it) {
        sets << Db::Quote(ColumnOf(t, it.key())) + QStringLiteral(" = ?");
        values << it.value();
    }
    // The SET values are bound first and the WHERE values after them, matching the order of the
    // "?" marks. For example, fields {A, B} with key 7 bind [a, b, 7].
    values << whereValues;
    QSqlQuery q = Db::Exec(Cn(),
                           QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                               .arg(Db::Quote(t.name), sets.join(QStringLiteral(", ")), where),
                           values);
    return q.numRowsAffected();
}
} // namespace

int Update(const QString& table, const Fields& fields, const QString& keyColumn, const QVariant& key) {
    const Schema::Table& t = TableOf(table);
    return UpdateWhere(t, fields, Db::Quote(ColumnOf(t, keyColumn)) + QStringLiteral(" = ?"), {key});
}

int UpdateFirst(const QString& table, const Fields& fields) {
    const Schema::Table& t = TableOf(table);
    // The subquery picks the smallest rowid. On an empty table MIN gives NULL, no row matches, and
    // 0 is returned.
    return UpdateWhere(t, fields,
                       QStringLiteral("rowid = (SELECT MIN(rowid) FROM %1)").arg(Db::Quote(t.name)), {});
}

int Count(const QString& table, const QString& column, const QVariant& value) {
    const Schema::Table& t = TableOf(table);
    // The value is compared with a bound "=", so a NULL value never matches and counts 0.
    return Db::Scalar(Cn(),
                      QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ?")
                          .arg(Db::Quote(t.name), Db::Quote(ColumnOf(t, column))),
                      {value})
        .toInt();
}

} // namespace MasterRows
