#pragma once
// A payroll database in a temporary folder, opened as the program's connection, with the
// settings store pointed into the same folder and a scripted presenter installed.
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
    // Creates tolvar.db (all tables, states, the Control row) and opens TolvarGlobal::gConnection.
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

  private:
    QTemporaryDir dir_;
    QByteArray oldConfigHome_;
    ScriptedPresenter presenter_;
    ::Presenter* oldPresenter_ = nullptr;
};
