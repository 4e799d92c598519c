#pragma once
// tolvar-cli as a script runs it: in its own data folder and settings store, with the exit
// status and both output streams kept. When the tests run on a server (TestServer), each folder's
// payroll database is a schema of its own there, handed to tolvar-cli with --database.
#include <QList>
#include <QString>
#include <QStringList>

class QTemporaryDir;

struct CliResult {
    int status = -1;
    QString out, err;
};

// Runs tolvar-cli --data-folder DIR/payroll ARGS (on a server: --database URI ARGS) with the
// settings and data homes inside dir.
CliResult RunCli(const QTemporaryDir& dir, const QStringList& args);
// Starts one tolvar-cli for each argument list at once, as RunCli would, and waits for all.
QList<CliResult> RunCliTogether(const QTemporaryDir& dir, const QList<QStringList>& commands);
// The payroll database tolvar-cli works on for dir: DIR/payroll/tolvar.db, or on a server the URI
// of dir's schema, for a connection of the test's own.
QString CliDatabase(const QTemporaryDir& dir);
