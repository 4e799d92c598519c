#pragma once
// A payroll database in a temporary folder (or, when the tests run on a server, in a schema of its
// own there, see TestServer), opened on a connection of its own (in window tests: the program's
// connection, see ProgramHooks), with the settings store pointed into the temporary folder, Error
// Log rows going to the database and a scripted presenter installed.
#include "engine/core/LogError.h"
#include "engine/core/clsConnection.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QTemporaryDir>
#include <QVariant>
#include <memory>

class TestDatabase {
  public:
    // Tested: the store the tests run on (a server schema when TOLVAR_TEST_SERVER is set);
    // File: a payroll file always, for a test that compares the two.
    enum class Store { Tested, File };
    // Creates the payroll database (all tables, states, the Control row) and opens Connection().
    explicit TestDatabase(Store store = Store::Tested);
    ~TestDatabase();

    // A temporary folder for the test's files, removed at the end.
    QString Folder() const { return dir_.path(); }
    // What a connection opens: tolvar.db in Folder(), or the URI of the test's server schema.
    QString Path() const { return datasource_; }
    bool OnServer() const { return !schemaUri_.isEmpty(); }
    clsConnection& Connection();
    ScriptedPresenter& Presenter() { return presenter_; }

    // The SQL helpers below take names and give values as the file does: on a server a quoted
    // name ("Error Log") is lower-cased, as Db::Quote gives it there, and a date or time stamp
    // read is its ISO text.
    // Runs sql with values bound in order.
    void Exec(const QString& sql, const QVariantList& values = {});
    // Inserts one row from column/value pairs; returns the new row id.
    qlonglong Insert(const QString& table, const QList<QPair<QString, QVariant>>& values);
    // All rows of a query, each a list of values.
    QList<QVariantList> Rows(const QString& sql, const QVariantList& values = {});
    QVariant Scalar(const QString& sql, const QVariantList& values = {});
    // The first column of every row joined with commas ("" for no rows), as the file's
    // group_concat gives it; give the order with ORDER BY.
    QString Joined(const QString& sql, const QVariantList& values = {});
    // A value read from any connection as the file gives it: a server's date or time stamp as
    // its ISO text ("2026-03-06", "2026-03-06 14:05:09"), a NULL as a null text; other values as
    // they are.
    static QVariant AsOnFile(const QVariant& value);

    // Triggers, written once for both stores. On `event` of table ("BEFORE INSERT", "AFTER
    // UPDATE OF Net"), for each row where `when` holds (SQL on NEW and OLD; empty: every row),
    // runs statement (one SQL statement, as a file trigger's body).
    void CreateTrigger(const QString& name, const QString& event, const QString& table, const QString& when,
                       const QString& statement);
    // A write the store refuses, as a full disk or a server gone away would: the statement
    // writing such a row fails with message, and the failure is the caller's to handle.
    void FailWrites(const QString& name, const QString& event, const QString& table, const QString& when = {},
                    const QString& message = QStringLiteral("refused"));
    void DropTrigger(const QString& name);

    // Window tests (their main) set these once: the windows work on the program's global
    // connection, so a test database opens that one, and opened/closed point the program's other
    // globals at the database and back.
    struct ProgramHooks {
        clsConnection* connection = nullptr;
        void (*opened)(TestDatabase& db) = nullptr;
        void (*closed)() = nullptr;
    };
    static ProgramHooks& Program();

  private:
    QString Sql(const QString& sql) const;
    QTemporaryDir dir_;
    QString schemaUri_;
    QString datasource_;
    clsConnection own_;
    clsConnection* connection_ = &own_;
    clsConnection* oldLogConnection_ = nullptr;
    QByteArray oldConfigHome_;
    ScriptedPresenter presenter_;
    ::Presenter* oldPresenter_ = nullptr;
};
