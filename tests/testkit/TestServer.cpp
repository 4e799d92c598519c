/*
 * Hands out and drops the PostgreSQL schemas that test databases use when TOLVAR_TEST_SERVER is
 * set. Each CREATE or DROP runs on a short-lived admin connection to that URI. Created() maps
 * every handed-out URI to its schema name, so DropSchema and DropAll can find what to drop. The
 * test main calls LeaveOutFileOnlyTests after InitGoogleTest, and calls DropAll from a global
 * environment's TearDown.
 */
#include "testkit/TestServer.h"

#include "engine/core/LogError.h"
#include "engine/core/clsConnection.h"

#include <QCoreApplication>
#include <QHash>
#include <QStringList>
#include <gtest/gtest.h>

namespace {
QString AdminUri() {
    return qEnvironmentVariable("TOLVAR_TEST_SERVER");
}

// Schema name by the URI handed out for it.
QHash<QString, QString>& Created() {
    // A function-local static shared by CreateSchema and DropSchema, so it lasts as long as the
    // process.
    static QHash<QString, QString> created;
    return created;
}

void Admin(const QString& sql) {
    clsConnection admin;
    // If the server cannot be opened, this throws with the connection's error text instead of
    // running the SQL.
    if (admin.OpenDB(QString(), AdminUri(), clsConnection::ModeShareDenyNone) != 0)
        throw TolvarError(0, QStringLiteral("The test server cannot be reached: ") + admin.LastError());
    Db::Exec(admin.cn(), sql);
    admin.CloseDB();
}
} // namespace

namespace TestServer {

bool Active() {
    return !AdminUri().isEmpty();
}

QString CreateSchema() {
    static int made = 0;
    // The pid keeps parallel test executables apart, and the counter keeps schemas apart within
    // one run: pid 4321's second schema is test_4321_2.
    const QString name = QStringLiteral("test_%1_%2").arg(QCoreApplication::applicationPid()).arg(++made);
    Admin(QStringLiteral("CREATE SCHEMA %1").arg(name));
    // libpq hands "options" to the server as its command line: this session's search path.
    const QString uri = AdminUri() + (AdminUri().contains(QLatin1Char('?')) ? u'&' : u'?') +
                        QStringLiteral("options=-csearch_path%3D") + name;
    Created().insert(uri, name);
    return uri;
}

void DropSchema(const QString& uri) {
    // take removes the entry, so dropping the same URI again, or through DropAll later, finds an
    // empty name and runs no SQL.
    const QString name = Created().take(uri);
    if (!name.isEmpty()) Admin(QStringLiteral("DROP SCHEMA %1 CASCADE").arg(name));
}

void DropAll() {
    // The keys are copied first because DropSchema removes entries from the hash while the loop
    // runs.
    const QStringList uris = Created().keys();
    for (const QString& uri : uris)
        DropSchema(uri);
}

void LeaveOutFileOnlyTests() {
    if (!Active()) return;
    std::string filter = GTEST_FLAG_GET(filter);
    // A filter with no negative part gains one, so "*" becomes "*-*FileOnly_*". A filter that
    // already has one gains a pattern, so "A*-B*" becomes "A*-B*:*FileOnly_*".
    filter += filter.find('-') == std::string::npos ? "-" : ":";
    filter += "*FileOnly_*";
    GTEST_FLAG_SET(filter, filter);
}

} // namespace TestServer
