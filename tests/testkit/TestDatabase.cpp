/*
 * Gives each test a payroll database of its own: a file in a temporary folder, or a new schema on
 * the test server. The constructor redirects the settings and data homes, creates and opens the
 * database, runs the program's opened hook, and points error logging at the connection. The
 * destructor undoes these steps and drops the schema. The query helpers pass SQL through Sql() and
 * results through AsOnFile, so a test sees the same values on either store, and the trigger
 * helpers write the SQLite or PL/pgSQL form as needed.
 */
#include "testkit/TestDatabase.h"

#include "engine/database/Schema.h"
#include "testkit/TestServer.h"

#include <QSettings>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>

TestDatabase::TestDatabase(Store store) {
    // The old value is saved so the destructor can restore it, or unset the variable if it was
    // empty.
    oldConfigHome_ = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", dir_.filePath(QStringLiteral("config")).toLocal8Bit());
    qputenv("XDG_DATA_HOME", dir_.filePath(QStringLiteral("data")).toLocal8Bit());
    // Qt reads XDG_CONFIG_HOME once per process; point the settings store at this test's folder.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                       dir_.filePath(QStringLiteral("config")));
    // Only Store::Tested goes to a server, and only when one is active; every other case gets a
    // file database.
    if (store == Store::Tested && TestServer::Active()) {
        schemaUri_ = datasource_ = TestServer::CreateSchema();
        clsConnection maker;
        // A separate connection builds the schema and is closed before the test's own connection
        // opens.
        if (maker.OpenDB(QString(), datasource_, clsConnection::ModeShareDenyNone) != 0)
            throw TolvarError(0, maker.LastError());
        Schema::CreateServerPayroll(maker);
        maker.CloseDB();
    } else {
        datasource_ = dir_.filePath(QStringLiteral("tolvar.db"));
        Schema::CreatePayrollDatabase(datasource_);
    }
    // When the program hooks supply a connection, it replaces the default one, so the program
    // under test and the test work through the same connection.
    if (Program().connection) connection_ = Program().connection;
    const int rc = connection_->OpenDB(QString(), Path(), clsConnection::ModeShareDenyNone);
    if (rc != 0) throw TolvarError(rc, connection_->LastError());
    // The opened hook receives this object only after the connection has opened.
    if (Program().opened) Program().opened(*this);
    // The previous log connection and presenter are kept so the destructor can put them back.
    oldLogConnection_ = LogError::SetLogConnection(connection_, QStringLiteral("tester"));
    oldPresenter_ = LogError::SetPresenter(&presenter_);
}

TestDatabase::ProgramHooks& TestDatabase::Program() {
    // A function-local static gives one set of hooks for the whole process, created on first call.
    static ProgramHooks hooks;
    return hooks;
}

TestDatabase::~TestDatabase() {
    // Logging is pointed away from this connection before it is closed.
    LogError::SetPresenter(oldPresenter_);
    LogError::SetLogConnection(oldLogConnection_, QStringLiteral("tester"));
    connection_->CloseDB();
    if (Program().closed) Program().closed();
    // The schema is dropped only after the test's connection has closed.
    if (OnServer()) TestServer::DropSchema(schemaUri_);
    if (oldConfigHome_.isEmpty())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", oldConfigHome_);
}

clsConnection& TestDatabase::Connection() {
    return *connection_;
}

// Results match what the file store gives: a null of any type becomes a null QString, a QDate
// becomes ISO text such as "2026-03-14", and a QDateTime becomes "yyyy-MM-dd HH:mm:ss".
QVariant TestDatabase::AsOnFile(const QVariant& v) {
    // The file reads every NULL as a null text, whatever the column; a server gives its type.
    if (v.isNull()) return QVariant(QMetaType::fromType<QString>());
    switch (v.metaType().id()) {
    case QMetaType::QDate:
        return v.toDate().toString(Qt::ISODate);
    case QMetaType::QDateTime:
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    default:
        return v;
    }
}

// On a server, text inside double quotes is lowercased, while single-quoted literals and unquoted
// text are left alone; for example, "EmployeeID" = 'Ab' becomes "employeeid" = 'Ab'.
QString TestDatabase::Sql(const QString& sql) const {
    if (!OnServer()) return sql;
    QString server = sql;
    QChar open; // the quote the text stands in, if any
    for (QChar& c : server) {
        // A quote of the other kind inside an open one does not start a new quoted span, so an
        // apostrophe inside a quoted identifier leaves the case folding on.
        if (open.isNull() && (c == u'"' || c == u'\'')) {
            open = c;
        } else if (c == open) {
            open = QChar();
        } else if (open == u'"') {
            c = c.toLower();
        }
    }
    return server;
}

void TestDatabase::Exec(const QString& sql, const QVariantList& values) {
    Db::Exec(Connection().cn(), Sql(sql), values);
}

qlonglong TestDatabase::Insert(const QString& table, const QList<QPair<QString, QVariant>>& values) {
    QStringList cols, marks;
    QVariantList bound;
    // Each column is quoted and gets one "?" placeholder, and the values are bound in the same
    // order.
    for (const auto& [col, value] : values) {
        cols << Db::Quote(col);
        marks << QStringLiteral("?");
        bound << value;
    }
    // The new row's number: its AutoNumber column where it has one (the rowid on the file).
    QString id = QStringLiteral("rowid");
    if (const Schema::Table* t = Schema::FindTable(table))
        for (const Schema::Column& c : t->columns)
            if (c.type == Schema::ColType::AutoNumber) id = Db::Quote(c.name);
    // RETURNING hands back the new row's number in the same statement that inserts it.
    return Db::Scalar(Connection().cn(),
                      QStringLiteral("INSERT INTO %1 (%2) VALUES (%3) RETURNING %4")
                          .arg(Db::Quote(table), cols.join(QStringLiteral(", ")),
                               marks.join(QStringLiteral(", ")), id),
                      bound)
        .toLongLong();
}

QList<QVariantList> TestDatabase::Rows(const QString& sql, const QVariantList& values) {
    QSqlQuery q = Db::Exec(Connection().cn(), Sql(sql), values);
    QList<QVariantList> rows;
    while (q.next()) {
        QVariantList row;
        // Every value goes through AsOnFile, so rows from a server compare equal to rows from a
        // file.
        for (int i = 0; i < q.record().count(); ++i)
            row << AsOnFile(q.value(i));
        rows << row;
    }
    return rows;
}

QVariant TestDatabase::Scalar(const QString& sql, const QVariantList& values) {
    return AsOnFile(Db::Scalar(Connection().cn(), Sql(sql), values));
}

QString TestDatabase::Joined(const QString& sql, const QVariantList& values) {
    QStringList texts;
    for (const QVariantList& row : Rows(sql, values))
        texts << row.value(0).toString();
    return texts.join(QLatin1Char(','));
}

namespace {
// The plpgsql function behind a server trigger of that name.
QString TriggerFunction(const QString& name) {
    // For example, "Log_Change" becomes "trigger_log_change".
    return QStringLiteral("trigger_") + name.toLower();
}
QString Literal(QString text) {
    // Each single quote is doubled, so it's becomes 'it''s'.
    text.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + text + QLatin1Char('\'');
}
} // namespace

void TestDatabase::CreateTrigger(const QString& name, const QString& event, const QString& table,
                                 const QString& when, const QString& statement) {
    // An empty condition adds no WHEN clause, so the trigger fires for every row.
    const QString condition = when.isEmpty() ? QString() : QStringLiteral(" WHEN (%1)").arg(when);
    if (!OnServer()) {
        Exec(QStringLiteral("CREATE TRIGGER %1 %2 ON %3 FOR EACH ROW%4 BEGIN %5; END")
                 .arg(name, event, table, condition, statement));
        return;
    }
    // A row trigger runs a function; the row goes on as written (NEW), or as it was for a DELETE.
    Exec(QStringLiteral("CREATE FUNCTION %1() RETURNS trigger LANGUAGE plpgsql AS $body$ BEGIN %2; "
                        "IF TG_OP = 'DELETE' THEN RETURN OLD; END IF; RETURN NEW; END $body$")
             .arg(TriggerFunction(name), statement));
    Exec(QStringLiteral("CREATE TRIGGER %1 %2 ON %3 FOR EACH ROW%4 EXECUTE FUNCTION %5()")
             .arg(name, event, table, condition, TriggerFunction(name)));
}

void TestDatabase::FailWrites(const QString& name, const QString& event, const QString& table,
                              const QString& when, const QString& message) {
    // On both stores the statement aborts the write that fired the trigger and reports the message
    // as its error.
    CreateTrigger(name, event, table, when,
                  OnServer() ? QStringLiteral("RAISE EXCEPTION %1").arg(Literal(message))
                             : QStringLiteral("SELECT RAISE(ABORT, %1)").arg(Literal(message)));
}

void TestDatabase::DropTrigger(const QString& name) {
    // On a server the trigger goes with its function.
    Exec(OnServer() ? QStringLiteral("DROP FUNCTION %1() CASCADE").arg(TriggerFunction(name))
                    : QStringLiteral("DROP TRIGGER %1").arg(name));
}
