#include "engine/core/Dialect.h"

#include "engine/core/clsConnection.h"

#include <QSqlQuery>

namespace Dialect {

bool TableExists(clsConnection& connection, const QString& table) {
    const QString sql =
        connection.IsServer()
            ? QStringLiteral("SELECT 1 FROM information_schema.tables WHERE table_schema = current_schema() "
                             "AND table_name = lower(?)")
            : QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE");
    // A returned row counts as found. On a server the name is compared lowercased, and in the file
    // it is compared with NOCASE.
    return Db::Scalar(connection.cn(), sql, {table}).isValid();
}

bool ColumnExists(clsConnection& connection, const QString& table, const QString& column) {
    const QString sql =
        connection.IsServer()
            ? QStringLiteral("SELECT 1 FROM information_schema.columns WHERE table_schema = current_schema() "
                             "AND table_name = lower(?) AND column_name = lower(?)")
            : QStringLiteral("SELECT 1 FROM pragma_table_info(?) WHERE name = ? COLLATE NOCASE");
    return Db::Scalar(connection.cn(), sql, {table, column}).isValid();
}

// In the file, names starting with sqlite are left out, so SQLite's internal tables never appear
// in the list.
QStringList Tables(clsConnection& connection) {
    const QString sql =
        connection.IsServer()
            ? QStringLiteral("SELECT table_name FROM information_schema.tables WHERE table_schema = "
                             "current_schema() ORDER BY table_name")
            : QStringLiteral(
                  "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite%' "
                  "ORDER BY name");
    QStringList names;
    QSqlQuery q = Db::Exec(connection.cn(), sql);
    while (Db::Next(q))
        names << q.value(0).toString();
    return names;
}

int SchemaVersion(clsConnection& connection) {
    if (!connection.IsServer())
        return Db::Scalar(connection.cn(), QStringLiteral("PRAGMA user_version")).toInt();
    // Without the table, no version was ever recorded, so this gives 0 instead of running a query
    // on a missing table.
    if (!TableExists(connection, QStringLiteral("schemaversion"))) return 0;
    return Db::Scalar(connection.cn(), QStringLiteral("SELECT version FROM schemaversion")).toInt();
}

void SetSchemaVersion(clsConnection& connection, int version) {
    if (!connection.IsServer()) {
        // A pragma takes no bound value; the number is the program's own.
        Db::Exec(connection.cn(), QStringLiteral("PRAGMA user_version = %1").arg(version));
        return;
    }
    // The column one is the primary key and must be 1, so the table holds one row at most. The
    // insert below therefore updates it: setting 5 and then 7 leaves a single row with version 7.
    Db::Exec(connection.cn(),
             QStringLiteral("CREATE TABLE IF NOT EXISTS schemaversion (version INTEGER NOT NULL, "
                            "one INTEGER NOT NULL DEFAULT 1 PRIMARY KEY CHECK (one = 1))"));
    Db::Exec(connection.cn(),
             QStringLiteral("INSERT INTO schemaversion (version) VALUES (?) ON CONFLICT (one) DO UPDATE SET "
                            "version = excluded.version"),
             {version});
}

// NoCase of "Name" gives "Name COLLATE NOCASE" in the file and "lower(Name)" on a server.
QString NoCase(const clsConnection& connection, const QString& expression) {
    return connection.IsServer() ? QStringLiteral("lower(%1)").arg(expression)
                                 : expression + QStringLiteral(" COLLATE NOCASE");
}

QString CurrentYear(const clsConnection& connection) {
    // The file takes the year from the local time.
    return connection.IsServer() ? QStringLiteral("CAST(EXTRACT(YEAR FROM CURRENT_DATE) AS INTEGER)")
                                 : QStringLiteral("CAST(strftime('%Y', 'now', 'localtime') AS INTEGER)");
}

} // namespace Dialect
