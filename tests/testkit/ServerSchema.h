#pragma once
// A schema of its own on the test server (env TOLVAR_TEST_SERVER, the URI of an empty database),
// for a test that needs a server database: Open() opens a connection into it, and the schema is
// dropped at the end. Without the variable the test is skipped with its reason.
#include "engine/core/clsConnection.h"

#include <QSqlQuery>
#include <QUuid>
#include <gtest/gtest.h>

#define TOLVAR_NEEDS_SERVER()                                                                                \
    if (qEnvironmentVariableIsEmpty("TOLVAR_TEST_SERVER"))                                                   \
    GTEST_SKIP() << "needs a PostgreSQL server database: set TOLVAR_TEST_SERVER to the URI of an empty one"

class ServerSchema {
  public:
    ServerSchema()
        : name_(QStringLiteral("t_") + QUuid::createUuid().toString(QUuid::Id128).left(16)),
          uri_(qEnvironmentVariable("TOLVAR_TEST_SERVER")) {}
    ~ServerSchema() {
        if (!made_) return;
        clsConnection c;
        if (c.OpenDB({}, uri_, clsConnection::ModeDefault) == 0)
            QSqlQuery(c.cn()).exec(QStringLiteral("DROP SCHEMA %1 CASCADE").arg(name_));
    }
    // Opens connection on the server with the schema as its only one (made on first use).
    void Open(clsConnection& connection) {
        ASSERT_EQ(connection.OpenDB({}, uri_, clsConnection::ModeDefault), 0)
            << connection.LastError().toStdString();
        if (!made_) Db::Exec(connection.cn(), QStringLiteral("CREATE SCHEMA %1").arg(name_));
        made_ = true;
        Db::Exec(connection.cn(), QStringLiteral("SET search_path TO %1").arg(name_));
    }
    QString Name() const { return name_; }

  private:
    QString name_;
    QString uri_;
    bool made_ = false;
};
