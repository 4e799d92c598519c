/*
 * Keeps a row's values by column position in a table description and turns them into SQL. Select
 * reads a row into the map; Insert and Write build their statements from the held positions only,
 * each value passing through Writable to reach its stored form. Column names are matched to the
 * description without regard to letter case. A name the description lacks raises an error in
 * SetValue, LoadFirst and Update, but reads as not held or null, or does nothing, in Has, Value
 * and Remove.
 */
#include "engine/database/Record.h"

#include "engine/core/Lathmere.h"
#include "engine/core/LogError.h"
#include "engine/core/clsConnection.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace {
// Looks the name up in Schema::FindTable, which also knows the ledger's Accounts table, and raises
// ItemNotFound for any other name, so a Record never starts without a description.
const Schema::Table& KnownTable(const QString& name) {
    const Schema::Table* t = Schema::FindTable(name);
    if (!t) throw TolvarError(Record::ItemNotFound, QStringLiteral("The table %1 is not known.").arg(name));
    return *t;
}
} // namespace

Record::Record(const QString& table) : table_(KnownTable(table)) {}

Record::Record(const Schema::Table& table) : table_(table) {}

bool Record::Has(const QString& column) const {
    // An unknown column has position -1, which is never a key of the map, so the answer is false
    // rather than an error.
    return values_.contains(table_.Position(column));
}

QStringList Record::Columns() const {
    QStringList names;
    // QMap walks its keys in ascending order and the keys are column positions, so the names come
    // out in table order whatever order they were set in.
    for (auto it = values_.cbegin(); it != values_.cend(); ++it)
        names << table_.columns[it.key()].name;
    return names;
}

QVariant Record::Value(const QString& column) const {
    return values_.value(table_.Position(column));
}

void Record::SetValue(const QString& column, const QVariant& stored) {
    const int position = table_.Position(column);
    if (position < 0)
        throw TolvarError(ItemNotFound,
                          QStringLiteral("The table %1 has no column %2.").arg(table_.name, column));
    values_[position] = stored;
}

void Record::Remove(const QString& column) {
    values_.remove(table_.Position(column));
}

std::optional<Record> Record::Select(clsConnection& connection, const QString& table, const QString& restSql,
                                     const QVariantList& values) {
    Record record(table);
    // restSql is appended as it stands, so it has to begin with its own space, as the " WHERE " of
    // Load and the " ORDER BY" of LoadFirst do.
    const QString sql = QStringLiteral("SELECT * FROM %1").arg(Db::Quote(record.table_.name)) + restSql;
    QSqlQuery q = Db::Exec(connection.cn(), sql, values);
    // Only the first row is read; any further rows the query returns are ignored.
    if (!Db::Next(q)) return std::nullopt;
    const QSqlRecord row = q.record();
    for (int i = 0; i < row.count(); ++i) {
        // Result columns are matched to the description by name; a column the description does not
        // know has position -1 and is skipped.
        const int position = record.table_.Position(row.fieldName(i));
        if (position >= 0) record.values_[position] = q.value(i);
    }
    return record;
}

std::optional<Record> Record::Load(clsConnection& connection, const QString& table, const QString& whereSql,
                                   const QVariantList& values) {
    TV_PROC("Record_Load");
    // A blank or all-space condition adds no WHERE, so the first row the database returns is
    // loaded.
    return Select(connection, table,
                  whereSql.trimmed().isEmpty() ? QString() : QStringLiteral(" WHERE ") + whereSql, values);
}

std::optional<Record> Record::LoadFirst(clsConnection& connection, const QString& table,
                                        const QString& keyColumn, const QVariant& key) {
    TV_PROC("Record_LoadFirst");
    // rowid is there on both stores: the file keeps its own, and on a server CreateStatement gives
    // every table a rowid column.
    const QString order = QStringLiteral(" ORDER BY rowid LIMIT 1");
    if (keyColumn.isEmpty()) return Select(connection, table, order, {});
    // An empty record is made only to look up the key column, so the description's spelling of the
    // name goes into the SQL and an unknown name is refused before any query runs.
    const Record empty(table);
    const Schema::Column* c = empty.Column(keyColumn);
    if (!c)
        throw TolvarError(ItemNotFound,
                          QStringLiteral("The table %1 has no column %2.").arg(empty.TableName(), keyColumn));
    return Select(connection, table, QStringLiteral(" WHERE %1 = ?").arg(Db::Quote(c->name)) + order, {key});
}

// Converts a held value to what is bound for its column: a zero-default column gets 0 for a null,
// a bool becomes 1 or 0, and text is measured against its width once trailing spaces are removed.
// With width 2, "AB  " counts 2 characters and passes, though the value returned is still the held
// one with its spaces; "ABC" counts 3 and raises Refused.
QVariant Record::Writable(int position) const {
    const Schema::Column& c = table_.columns[position];
    const QVariant v = values_.value(position);
    // Zero-default columns are created NOT NULL DEFAULT 0, so binding a null to one would be
    // refused by the store.
    if (c.zeroDefault && (!v.isValid() || v.isNull())) return QVariant(qlonglong(0));
    // A yes/no held as a bool is stored as the 1 or 0 of an INTEGER column on either store.
    if (v.typeId() == QMetaType::Bool) return QVariant(qlonglong(v.toBool() ? 1 : 0));
    // Text wider than its column is refused, as the import refuses it; trailing blanks are
    // only padding.
    if (c.type == Schema::ColType::Text && c.width > 0 && v.isValid() && !v.isNull()) {
        QString text = v.toString();
        qsizetype end = text.size();
        while (end > 0 && text.at(end - 1) == QLatin1Char(' '))
            --end;
        text.truncate(end);
        const int characters = Lathmere::CharCount(text);
        if (characters > c.width)
            throw TolvarError(ErrorNumber::Refused,
                              QStringLiteral("%1 takes at most %2 characters; \"%3\" has %4.")
                                  .arg(c.name)
                                  .arg(c.width)
                                  .arg(Lathmere::Shortened(text, 40))
                                  .arg(characters));
    }
    return v;
}

qlonglong Record::Insert(clsConnection& connection) const {
    TV_PROC("Record_Insert");
    QStringList names, marks;
    QVariantList bound;
    for (auto it = values_.cbegin(); it != values_.cend(); ++it) {
        const Schema::Column& c = table_.columns[it.key()];
        // A null counter column is left out so the store numbers the row; a counter that holds a
        // number is written as given, and on a server the KeepAutoNumberAhead trigger moves the
        // sequence past it.
        if (c.type == Schema::ColType::AutoNumber && (!it.value().isValid() || it.value().isNull())) continue;
        names << Db::Quote(c.name);
        marks << QStringLiteral("?");
        bound << Writable(it.key());
    }
    // The new row's id: its counter column where the table has one, else its rowid.
    QString id = QStringLiteral("rowid");
    // Each table in Schema has at most one AutoNumber column; with none, the rowid is returned.
    for (const Schema::Column& c : table_.columns)
        if (c.type == Schema::ColType::AutoNumber) id = Db::Quote(c.name);
    // A record that holds nothing still adds a row, all of its columns at their defaults.
    const QString sql =
        names.isEmpty()
            ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES RETURNING %2").arg(Db::Quote(table_.name), id)
            : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3) RETURNING %4")
                  .arg(Db::Quote(table_.name), names.join(QStringLiteral(", ")),
                       marks.join(QStringLiteral(", ")), id);
    QSqlQuery q = Db::Exec(connection.cn(), sql, bound);
    // 0 when the statement returns no row.
    return Db::Next(q) ? q.value(0).toLongLong() : 0;
}

void Record::Update(clsConnection& connection, const QStringList& keyColumns) const {
    TV_PROC("Record_Update");
    // An update with no key columns would have no WHERE and change every row, so it is refused.
    if (keyColumns.isEmpty())
        throw TolvarError(ItemNotFound,
                          QStringLiteral("An update of %1 needs its key columns.").arg(table_.name));
    QList<int> keys;
    QStringList where;
    QVariantList whereValues;
    for (const QString& k : keyColumns) {
        const int position = table_.Position(k);
        if (position < 0)
            throw TolvarError(ItemNotFound,
                              QStringLiteral("The table %1 has no column %2.").arg(table_.name, k));
        keys << position;
        where << Db::Quote(table_.columns[position].name) + QStringLiteral(" = ?");
        whereValues << values_.value(position);
    }
    // The keys are left out of SET, so their held values serve only to find the row.
    Write(connection, keys, where.join(QStringLiteral(" AND ")), whereValues,
          QStringLiteral("No row of %1 has the key of this record.").arg(table_.name));
}

void Record::UpdateFirst(clsConnection& connection) const {
    TV_PROC("Record_UpdateFirst");
    // The row of smallest rowid is the same row that LoadFirst reads when no key column is named.
    const QString first = QStringLiteral("rowid = (SELECT MIN(rowid) FROM %1)").arg(Db::Quote(table_.name));
    Write(connection, {}, first, {}, QStringLiteral("The table %1 has no row.").arg(table_.name));
}

// UPDATE table SET <held columns other than keys> WHERE whereSql; 3021 with missing when no
// row matched.
void Record::Write(clsConnection& connection, const QList<int>& keys, const QString& whereSql,
                   const QVariantList& whereValues, const QString& missing) const {
    QStringList sets;
    QVariantList bound;
    for (auto it = values_.cbegin(); it != values_.cend(); ++it) {
        if (keys.contains(it.key())) continue;
        sets << Db::Quote(table_.columns[it.key()].name) + QStringLiteral(" = ?");
        bound << Writable(it.key());
    }
    // With nothing to write no statement runs, so no row is looked for and no error is raised even
    // when none would match.
    if (sets.isEmpty()) return;
    // The SET values come first and the condition's values after them, the same order as the ?
    // marks in the statement.
    bound << whereValues;
    QSqlQuery q = Db::Exec(connection.cn(),
                           QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                               .arg(Db::Quote(table_.name), sets.join(QStringLiteral(", ")), whereSql),
                           bound);
    // Zero rows affected means no row met the condition; the caller's message says which case that
    // was.
    if (q.numRowsAffected() == 0) throw TolvarError(ErrorNumber::NoCurrentRecord, missing);
}
