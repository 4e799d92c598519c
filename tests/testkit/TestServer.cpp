#include "testkit/TestServer.h"

#include "engine/core/LogError.h"
#include "engine/core/clsConnection.h"

#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QStringList>
#include <cstdio>
#include <gtest/gtest.h>

namespace {
QString AdminUri() {
    return qEnvironmentVariable("TOLVAR_TEST_SERVER");
}

// Schema name by the URI handed out for it.
QHash<QString, QString>& Created() {
    static QHash<QString, QString> created;
    return created;
}

void Admin(const QString& sql) {
    clsConnection admin;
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
    const QString name = QStringLiteral("test_%1_%2").arg(QCoreApplication::applicationPid()).arg(++made);
    Admin(QStringLiteral("CREATE SCHEMA %1").arg(name));
    // libpq hands "options" to the server as its command line: this session's search path.
    const QString uri = AdminUri() + (AdminUri().contains(QLatin1Char('?')) ? u'&' : u'?') +
                        QStringLiteral("options=-csearch_path%3D") + name;
    Created().insert(uri, name);
    return uri;
}

void DropSchema(const QString& uri) {
    const QString name = Created().take(uri);
    if (!name.isEmpty()) Admin(QStringLiteral("DROP SCHEMA %1 CASCADE").arg(name));
}

void DropAll() {
    const QStringList uris = Created().keys();
    for (const QString& uri : uris)
        DropSchema(uri);
}

void LeaveOutFileOnlyTests() {
    if (!Active()) return;
    std::string filter = GTEST_FLAG_GET(filter);
    filter += filter.find('-') == std::string::npos ? "-" : ":";
    filter += "*FileOnly_*";
    // Tests not yet brought to the server (tests/server-pending.txt, one Suite.Test a line): left
    // out there, and counted aloud, so the gap is seen on every run until the list is empty.
    QFile pending(QStringLiteral(TOLVAR_SERVER_PENDING));
    int left = 0;
    if (pending.open(QIODevice::ReadOnly | QIODevice::Text)) {
        while (!pending.atEnd()) {
            const QByteArray line = pending.readLine().trimmed();
            if (line.isEmpty() || line.startsWith('#')) continue;
            filter += ":" + line.toStdString();
            ++left;
        }
    }
    if (left > 0)
        std::fprintf(stderr, "Not yet run on a server database: %d tests (tests/server-pending.txt)\n", left);
    GTEST_FLAG_SET(filter, filter);
}

} // namespace TestServer
