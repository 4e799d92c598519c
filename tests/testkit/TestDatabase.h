#pragma once
// A payroll database in a temporary folder, opened on a connection of its own (in window tests:
// the program's connection, see ProgramHooks), with the settings store pointed into the same
// folder, Error Log rows going to it and a scripted presenter installed.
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
    // Creates tolvar.db (all tables, states, the Control row) and opens Connection().
    TestDatabase();
    ~TestDatabase();

    QString Folder() const { return dir_.path(); }
    QString Path() const;
    clsConnection& Connection();
    ScriptedPresenter& Presenter() { return presenter_; }

    // Runs sql with values bound in order.
    void Exec(const QString& sql, const QVariantList& values = {});
    // Inserts one row from column/value pairs; returns the new row id.
    qlonglong Insert(const QString& table, const QList<QPair<QString, QVariant>>& values);
    // All rows of a query, each a list of values.
    QList<QVariantList> Rows(const QString& sql, const QVariantList& values = {});
    QVariant Scalar(const QString& sql, const QVariantList& values = {});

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
    QTemporaryDir dir_;
    clsConnection own_;
    clsConnection* connection_ = &own_;
    clsConnection* oldLogConnection_ = nullptr;
    QByteArray oldConfigHome_;
    ScriptedPresenter presenter_;
    ::Presenter* oldPresenter_ = nullptr;
};
