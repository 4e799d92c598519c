/*
 * Runs the tolvar-cli executable named by TOLVAR_CLI as a child process for tests, either alone or
 * several at once. Its settings and data homes are placed inside the test's temporary folder.
 * Start sets up the environment and the database arguments, and Finish waits for the process and
 * collects its exit status and both output streams. On a test server, CliDatabase keeps one schema
 * per folder, so every run on the same folder works on the same database.
 */
#include "testkit/CliRunner.h"

#include "testkit/TestServer.h"

#include <QHash>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {
void Start(QProcess& p, const QTemporaryDir& dir, const QStringList& args) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Both homes live under dir, so the child process reads and writes settings there and not in
    // the tester's own homes.
    env.insert("XDG_CONFIG_HOME", dir.filePath("config"));
    env.insert("XDG_DATA_HOME", dir.filePath("data"));
    // A database chosen in the tester's own environment must not take the place of the test's.
    env.remove("TOLVAR_DATABASE");
    p.setProcessEnvironment(env);
    const QStringList where = TestServer::Active() ? QStringList{"--database", CliDatabase(dir)}
                                                   : QStringList{"--data-folder", dir.filePath("payroll")};
    p.start(TOLVAR_CLI, where + args);
}

CliResult Finish(QProcess& p) {
    // The wait lasts at most 60 seconds; on a timeout the expectation fails, but the status and
    // streams are still read and returned.
    EXPECT_TRUE(p.waitForFinished(60000));
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}
} // namespace

CliResult RunCli(const QTemporaryDir& dir, const QStringList& args) {
    QProcess p;
    Start(p, dir, args);
    return Finish(p);
}

QList<CliResult> RunCliTogether(const QTemporaryDir& dir, const QList<QStringList>& commands) {
    // QProcess cannot be copied, so each one is held by pointer. All of them are started before
    // the first wait, which lets them run at the same time.
    std::vector<std::unique_ptr<QProcess>> processes;
    for (const QStringList& args : commands) {
        processes.push_back(std::make_unique<QProcess>());
        Start(*processes.back(), dir, args);
    }
    QList<CliResult> results;
    for (auto& p : processes)
        results << Finish(*p);
    return results;
}

QString CliDatabase(const QTemporaryDir& dir) {
    if (!TestServer::Active()) return dir.filePath("payroll/tolvar.db");
    // Made on first use and dropped when the test executable ends (TestMain).
    static QHash<QString, QString> schemas;
    // operator[] inserts an empty URI for a folder not yet seen, so CreateSchema runs once per
    // folder and later calls return the same URI.
    QString& uri = schemas[dir.path()];
    if (uri.isEmpty()) uri = TestServer::CreateSchema();
    return uri;
}
