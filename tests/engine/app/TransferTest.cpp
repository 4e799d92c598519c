#include "engine/app/DatabaseTransfer.h"

#include "engine/core/Dialect.h"
#include "engine/core/PrivateFiles.h"
#include "engine/core/Progress.h"
#include "engine/core/clsConnection.h"
#include "engine/database/Schema.h"
#include "testkit/TestDatabase.h"
#include "testkit/TestServer.h"

#include <QFileInfo>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A value as the file holds it as text (a server gives dates and stamps as such).
QString AsText(const QVariant& value) {
    if (value.isNull()) return QStringLiteral("<null>");
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (value.typeId() == QMetaType::QDate) return value.toDate().toString(Qt::ISODate);
    return value.toString();
}

// Every row of every payroll table in row id order, one line each: "Table|value|value...".
QStringList Contents(clsConnection& connection) {
    QStringList rows;
    const QStringList present = Dialect::Tables(connection);
    for (const Schema::Table& table : Schema::PayrollTables()) {
        if (!present.contains(table.name, Qt::CaseInsensitive)) continue;
        QStringList columns;
        for (const Schema::Column& c : table.columns)
            columns << Db::Quote(c.name);
        QSqlQuery q = Db::Exec(connection.cn(), QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid")
                                                    .arg(columns.join(", "), Db::Quote(table.name)));
        while (Db::Next(q)) {
            QStringList row{table.name};
            for (int i = 0; i < columns.size(); ++i)
                row << AsText(q.value(i));
            rows << row.join('|');
        }
    }
    return rows;
}

// A payroll with rows in several tables, entered out of key order and with a gap left by a
// deleted row, money in cents and ten-thousandths, dates and a stamp.
void Fill(TestDatabase& db) {
    for (int n : {3, 1, 2})
        db.Insert("Employee", {{"EmployeeNumber", n}, {"LastName", QStringLiteral("Emp%1").arg(n)}});
    for (int n : {3, 1, 2, 4})
        db.Insert("prTrans",
                  {{"EmployeeNumber", n}, {"PayType", 1}, {"Hours", 7.5}, {"Amount", 1234567 * n}});
    db.Exec("DELETE FROM prTrans WHERE EmployeeNumber = 1");
    db.Insert("prTrans", {{"EmployeeNumber", 9}, {"Amount", -5}});
    db.Insert("PayToDate", {{"EmployeeNumber", 3}, {"CompanyNumber", 1}, {"ytdGrossRegular", 987654321}});
    db.Insert("CheckHistory", {{"EmployeeNumber", 3}, {"CheckDate", "2026-02-06"}, {"CheckNumber", 1001}});
    db.Exec("UPDATE Control SET CycleStepDateStamp = '2026-02-06 14:03:59'");
    // More rows than one statement of the copy takes.
    db.Exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 250) "
            "INSERT INTO prAdjustments (EmployeeNumber, AdjustmentNumber, Amount) SELECT 1000 - i, i, i * 37 "
            "FROM n");
}

// Counts the rows the copy reports and remembers whether it finished.
class CountingProgress : public Progress {
  public:
    int total = -1, last = 0;
    bool finished = false;
    void Start(const QString&, int t) override { total = t; }
    void Step(int done) override { last = done; }
    void Finish() override { finished = true; }
};

qlonglong SumOfRows(const QList<DatabaseTransfer::TableFigures>& figures) {
    qlonglong rows = 0;
    for (const auto& f : figures)
        rows += f.rows;
    return rows;
}

} // namespace

TEST(DatabaseTransfer, FileToFolderCopiesEveryRowInOrderAndChecksTheSums) {
    TestDatabase db;
    Fill(db);
    QTemporaryDir target;
    const QString path = DatabaseTransfer::FolderDatabase(target.path());
    CountingProgress progress;
    const auto figures = DatabaseTransfer::CopyToFile(db.Connection(), path, false, progress);

    clsConnection copy;
    ASSERT_EQ(copy.OpenDB(QString(), path, clsConnection::ModeRead), 0);
    EXPECT_EQ(Contents(copy), Contents(db.Connection()));
    EXPECT_EQ(Schema::StoredVersion(copy), Schema::LatestVersion());
    // The rows keep the order they were entered in, not their keys' order.
    EXPECT_EQ(Db::Scalar(copy.cn(), "SELECT group_concat(EmployeeNumber) FROM (SELECT EmployeeNumber FROM "
                                    "prTrans ORDER BY rowid)")
                  .toString(),
              "3,2,4,9");
    // The figures reported are the database's own.
    const auto trans =
        std::find_if(figures.begin(), figures.end(), [](const auto& f) { return f.table == "prTrans"; });
    ASSERT_NE(trans, figures.end());
    EXPECT_EQ(trans->rows, 4);
    ASSERT_FALSE(trans->sums.isEmpty());
    EXPECT_EQ(trans->sums.first().first, "Amount");
    EXPECT_EQ(trans->sums.first().second, Money::FromStored(db.Scalar("SELECT SUM(Amount) FROM prTrans")));
    EXPECT_EQ(progress.total, SumOfRows(figures));
    EXPECT_EQ(progress.last, progress.total);
    EXPECT_TRUE(progress.finished);
    EXPECT_EQ(PrivateFiles::Mode(path), 0600u);
    EXPECT_FALSE(QFileInfo::exists(path + ".copying"));
    copy.CloseDB();

    // A second copy into the same folder is refused and leaves the first as it is.
    NoProgress none;
    try {
        DatabaseTransfer::CopyToFile(db.Connection(), path, false, none);
        ADD_FAILURE() << "an existing file was overwritten";
    } catch (const TolvarError& e) {
        EXPECT_EQ(e.Number(), ErrorNumber::Refused);
        EXPECT_TRUE(e.Description().contains("exists already")) << e.Description().toStdString();
    }
    ASSERT_EQ(copy.OpenDB(QString(), path, clsConnection::ModeRead), 0);
    EXPECT_EQ(Contents(copy), Contents(db.Connection()));
}

TEST(DatabaseTransfer, TargetHoldingRowsOrOtherTablesIsRefusedAndLeftAsItWas) {
    TestDatabase source;
    Fill(source);
    struct Case {
        const char* sql; // what the target holds besides the empty payroll tables
        const char* named;
    };
    for (const Case& c :
         {Case{"INSERT INTO prTrans (EmployeeNumber) VALUES (7)", "its table prTrans holds rows"},
          Case{"DROP TABLE Employee", "is not a payroll database"}}) {
        QTemporaryDir dir;
        clsConnection target;
        const QString path = dir.filePath("other.db");
        Schema::CreatePayrollDatabase(path);
        ASSERT_EQ(target.OpenDB(QString(), path, clsConnection::ModeDefault), 0);
        // CreatePayrollDatabase fills the states and the Control row: an init'ed database is not empty.
        Db::Exec(target.cn(), "DELETE FROM States");
        Db::Exec(target.cn(), "DELETE FROM Control");
        Db::Exec(target.cn(), c.sql);
        const QStringList before = Contents(target);
        NoProgress none;
        try {
            DatabaseTransfer::Copy(source.Connection(), target, none);
            ADD_FAILURE() << c.sql;
        } catch (const TolvarError& e) {
            EXPECT_EQ(e.Number(), ErrorNumber::Refused);
            EXPECT_TRUE(e.Description().contains(c.named)) << e.Description().toStdString();
        }
        EXPECT_EQ(Contents(target), before) << c.sql;
        EXPECT_EQ(target.TransactionDepth(), 0);
        EXPECT_EQ(source.Connection().TransactionDepth(), 0);
    }
}

// A target that changes what is written into it (here a trigger adding a ten-thousandth to
// every amount) fails the check: nothing of the copy is kept.
TEST(DatabaseTransfer, CopyThatDoesNotMatchIsRolledBack) {
    TestDatabase source;
    Fill(source);
    QTemporaryDir dir;
    const QString path = dir.filePath("target.db");
    Schema::CreatePayrollDatabase(path);
    clsConnection target;
    ASSERT_EQ(target.OpenDB(QString(), path, clsConnection::ModeDefault), 0);
    Db::Exec(target.cn(), "DELETE FROM States");
    Db::Exec(target.cn(), "DELETE FROM Control");
    Db::Exec(target.cn(), "CREATE TRIGGER skew AFTER INSERT ON prTrans BEGIN "
                          "UPDATE prTrans SET Amount = Amount + 1 WHERE rowid = new.rowid; END");
    NoProgress none;
    try {
        DatabaseTransfer::Copy(source.Connection(), target, none);
        ADD_FAILURE() << "a copy with other sums was committed";
    } catch (const TolvarError& e) {
        EXPECT_TRUE(e.Description().contains("The copy of prTrans does not match"))
            << e.Description().toStdString();
    }
    EXPECT_EQ(Contents(target), QStringList{});
}

TEST(DatabaseTransfer, ReplaceFromFileTakesTheFilesRowsUnlessTheGuardRefuses) {
    TestDatabase backup;
    Fill(backup);
    QTemporaryDir dir;
    const QString file = dir.filePath("backup.db");
    NoProgress none;
    DatabaseTransfer::CopyToFile(backup.Connection(), file, false, none);

    TestDatabase live;
    live.Insert("Employee", {{"EmployeeNumber", 40}, {"LastName", "Later"}});
    const QStringList before = Contents(live.Connection());
    EXPECT_THROW(DatabaseTransfer::ReplaceFromFile(
                     file, live.Connection(),
                     [](clsConnection&) { throw TolvarError(ErrorNumber::Refused, "held"); }, none),
                 TolvarError);
    EXPECT_EQ(Contents(live.Connection()), before);

    bool asked = false;
    DatabaseTransfer::ReplaceFromFile(
        file, live.Connection(), [&](clsConnection&) { asked = true; }, none);
    EXPECT_TRUE(asked);
    EXPECT_EQ(Contents(live.Connection()), Contents(backup.Connection()));
}

// Into a server database and back: the payroll's own database may be a file or, when the tests
// run on a server, another server database.
TEST(DatabaseTransfer, ToServerAndBackKeepsEveryRow) {
    if (!TestServer::Active()) GTEST_SKIP() << "needs a server database: TOLVAR_TEST_SERVER is not set";
    const QString server = TestServer::CreateSchema();
    TestDatabase db;
    Fill(db);
    clsConnection to;
    ASSERT_EQ(to.OpenDB(QString(), TestServer::CreateSchema(), clsConnection::ModeDefault), 0)
        << to.LastError().toStdString();
    NoProgress none;
    const auto there = DatabaseTransfer::Copy(db.Connection(), to, none);
    EXPECT_EQ(Contents(to), Contents(db.Connection()));
    // The copy's key numbering goes on after the copied keys.
    Db::Exec(to.cn(), "INSERT INTO Employee (LastName) VALUES ('Next')");
    EXPECT_EQ(Db::Scalar(to.cn(), "SELECT MAX(EmployeeNumber) FROM Employee").toInt(), 4);
    Db::Exec(to.cn(), "DELETE FROM Employee WHERE LastName = 'Next'");

    QTemporaryDir back;
    const QString path = DatabaseTransfer::FolderDatabase(back.path());
    EXPECT_EQ(DatabaseTransfer::CopyToFile(to, path, false, none), there);
    clsConnection file;
    ASSERT_EQ(file.OpenDB(QString(), path, clsConnection::ModeRead), 0);
    EXPECT_EQ(Contents(file), Contents(db.Connection()));
    // Into the server a second time: it holds rows now.
    EXPECT_THROW(DatabaseTransfer::Copy(db.Connection(), to, none), TolvarError);
    file.CloseDB();

    // A restore puts the file's rows back in place of what the server holds now.
    Db::Exec(to.cn(), "DELETE FROM prTrans WHERE EmployeeNumber = 3");
    Db::Exec(to.cn(), "UPDATE PayToDate SET ytdGrossRegular = 1");
    DatabaseTransfer::ReplaceFromFile(
        path, to, [](clsConnection&) {}, none);
    EXPECT_EQ(Contents(to), Contents(db.Connection()));
    to.CloseDB();
    TestServer::DropSchema(server);
}
