#include "engine/database/Schema.h"

#include "engine/core/Dialect.h"
#include "engine/core/Money.h"
#include "testkit/ServerSchema.h"
#include "testkit/TestDatabase.h"

#include <QDate>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
// The stored columns of table in order (a server's in lower case, without its own rowid).
QStringList ColumnsOf(TestDatabase& db, const QString& table) {
    const QString sql =
        db.OnServer()
            ? QStringLiteral("SELECT column_name FROM information_schema.columns WHERE table_schema = "
                             "current_schema() AND table_name = lower(?) AND column_name <> 'rowid' "
                             "ORDER BY ordinal_position")
            : QStringLiteral("SELECT name FROM pragma_table_info(?)");
    QStringList names;
    for (const auto& row : db.Rows(sql, {table}))
        names << row[0].toString();
    return names;
}

int VersionOf(TestDatabase& db) {
    return Dialect::SchemaVersion(db.Connection());
}

// Every table, column, index, constraint and trigger of the database, as text to compare.
QString SchemaText(TestDatabase& db) {
    // A file keeps each object's CREATE statement, so sorting them by name gives its whole shape.
    // A server keeps no such text, so the query builds one line per table from each column's type,
    // nullability, identity, default and collation. It adds the indexes, constraints and
    // non-internal triggers and sorts all of them, so the text changes whenever any of these
    // changes.
    if (!db.OnServer())
        return db.Scalar("SELECT group_concat(sql, ';') FROM (SELECT sql FROM sqlite_master ORDER BY name)")
            .toString();
    return db.Joined(
        "SELECT d FROM (SELECT table_name || '(' || string_agg(column_name || ' ' || data_type || ' ' || "
        "is_nullable || ' ' || is_identity || ' ' || COALESCE(column_default, '') || ' ' || "
        "COALESCE(collation_name, ''), ', ' ORDER BY ordinal_position) || ')' AS d FROM "
        "information_schema.columns WHERE table_schema = current_schema() GROUP BY table_name "
        "UNION ALL SELECT indexdef FROM pg_indexes WHERE schemaname = current_schema() "
        "UNION ALL SELECT c.conrelid::regclass::text || ' ' || pg_get_constraintdef(c.oid) FROM "
        "pg_constraint c "
        "JOIN pg_namespace n ON n.oid = c.connamespace WHERE n.nspname = current_schema() "
        "UNION ALL SELECT pg_get_triggerdef(t.oid) FROM pg_trigger t JOIN pg_class r ON r.oid = t.tgrelid "
        "JOIN pg_namespace n ON n.oid = r.relnamespace WHERE n.nspname = current_schema() AND NOT "
        "t.tgisinternal) AS s ORDER BY d");
}

// The columns of table as described, named as db stores them.
QStringList DescribedColumns(TestDatabase& db, const QString& table) {
    QStringList names;
    // FindTable is expected to know every table these tests name. Lowering the described names on
    // a server matches how ColumnsOf reads them back.
    for (const auto& c : Schema::FindTable(table)->columns)
        names << (db.OnServer() ? c.name.toLower() : c.name);
    return names;
}

// How often each step of a test's own upgrade list ran.
int ran[3];
} // namespace

TEST(Schema, EveryTableHasItsColumnsInOrder) {
    TestDatabase db;
    // Each described table is compared with what a new database actually created, column by column
    // and in order.
    for (const Schema::Table& t : Schema::PayrollTables())
        EXPECT_EQ(ColumnsOf(db, t.name), DescribedColumns(db, t.name)) << t.name.toStdString();
}

TEST(Schema, ColumnPositionsThatProceduresRelyOn) {
    // Procedures depend on these fixed positions, so inserting or moving a column ahead of them
    // breaks these checks. The lower-case "prchecks" also shows that FindTable ignores case.
    const Schema::Table* checks = Schema::FindTable("prchecks");
    ASSERT_TRUE(checks);
    EXPECT_EQ(checks->Position("HoursRegular"), 4);
    EXPECT_EQ(checks->Position("HoursSick"), 6);
    EXPECT_EQ(checks->Position("GrossRegular"), 11);
    EXPECT_EQ(checks->Position("TaxFederal"), 18);
    EXPECT_EQ(checks->Position("Net"), 24);
    const Schema::Table* toDate = Schema::FindTable("PayToDate");
    // The count is pinned too, so even a column added at the end of PayToDate fails here.
    EXPECT_EQ(toDate->columns.size(), 69);
    EXPECT_EQ(toDate->Position("mtdHoursRegular"), 3);
    EXPECT_EQ(toDate->Position("mtdHoursSick"), 7);
    EXPECT_EQ(toDate->Position("qtdHoursRegular"), 24);
    EXPECT_EQ(toDate->Position("qtdGrossRegular"), 31);
    EXPECT_EQ(toDate->Position("ytdGrossRegular"), 52);
    EXPECT_EQ(toDate->Position("ytdNet"), 65);
    const Schema::Table* history = Schema::FindTable("CheckHistory");
    EXPECT_EQ(history->Position("HoursRegular"), 5);
    EXPECT_EQ(history->Position("GrossRegular"), 12);
    EXPECT_EQ(history->Position("TaxFederal"), 19);
    EXPECT_EQ(history->Position("StateDisability"), 24);
    const Schema::Table* unions = Schema::FindTable("UnionEarnings");
    EXPECT_EQ(unions->Position("HoursRegular"), 4);
    EXPECT_EQ(unions->Position("GrossTaxable"), 16);
    EXPECT_EQ(unions->Position("GrossNonTaxable"), 17);
    const Schema::Table* adj = Schema::FindTable("AdjToDate");
    EXPECT_EQ(adj->Position("mtdAmount"), 2);
    EXPECT_EQ(adj->Position("ytdAmount"), 4);
}

TEST(Schema, NewCheckAndToDateRowsStartAtZero) {
    TestDatabase db;
    // Only the key columns are given, so every column marked zeroDefault has to come back as 0 and
    // not as null.
    db.Insert("prChecks", {{"EmployeeNumber", 1}, {"CompanyNumber", 1}, {"CheckGroup", 0}});
    db.Insert("PayToDate", {{"EmployeeNumber", 1}, {"CompanyNumber", 1}});
    for (const QString& table : {QString("prChecks"), QString("PayToDate")}) {
        const Schema::Table* t = Schema::FindTable(table);
        QStringList columns;
        for (const Schema::Column& c : t->columns)
            columns << Db::Quote(c.name);
        // Names in the description can hold characters such as the hyphen in MED-Pct, so each one
        // is quoted. Selecting in described order lets index i of the row line up with columns[i].
        const auto rows = db.Rows("SELECT " + columns.join(", ") + " FROM " + table);
        for (int i = 0; i < t->columns.size(); ++i)
            if (t->columns[i].zeroDefault) {
                EXPECT_EQ(rows[0][i], QVariant(0)) << t->columns[i].name.toStdString();
            }
    }
}

TEST(Schema, LookupColumnsAreIndexed) {
    TestDatabase db;
    const QStringList indexed{"Employee",     "PayRates", "Adjustments", "PayToDate",     "AdjToDate",
                              "CheckHistory", "prTrans",  "prChecks",    "prAdjustments", "TaxTables",
                              "TaxControl",   "Company",  "Department",  "UnionEarnings"};
    // A server table's own rowid column has an index of its own, which does not count.
    const QString indexes =
        db.OnServer() ? "SELECT count(*) FROM pg_indexes WHERE schemaname = current_schema() AND tablename = "
                        "lower(?) AND indexdef NOT LIKE '%(rowid)'"
                      : "SELECT count(*) FROM sqlite_master WHERE type = 'index' AND tbl_name = ?";
    // Each listed table needs at least one index, not counting a server's index on its own rowid.
    for (const QString& table : indexed)
        EXPECT_GT(db.Scalar(indexes, {table}).toInt(), 0) << table.toStdString();
    // The run reads an employee's rows through an index, not a scan (a server asked to avoid a scan
    // where it has another way, as an empty table's costs do not tell).
    if (db.OnServer()) db.Exec("SET enable_seqscan = off");
    const auto plan = db.Rows(QString(db.OnServer() ? "EXPLAIN" : "EXPLAIN QUERY PLAN") +
                              " SELECT * FROM prTrans WHERE EmployeeNumber = 5");
    QStringList steps;
    // The step text is the last column of each plan row on both engines: detail for EXPLAIN QUERY
    // PLAN, and the single QUERY PLAN column of a server's EXPLAIN.
    for (const auto& row : plan)
        steps << row.last().toString();
    EXPECT_TRUE(steps.join('\n').contains("INDEX", Qt::CaseInsensitive)) << steps.join('\n').toStdString();
}

TEST(Schema, NewDatabaseHasStatesAndOneControlRowAtStepZero) {
    TestDatabase db;
    // This is a lower bound, so adding rows to States does not break it.
    EXPECT_GE(db.Scalar("SELECT count(*) FROM States").toInt(), 56);
    EXPECT_EQ(db.Scalar("SELECT StateName FROM States WHERE Code = 'DC'").toString(), "District of Columbia");
    const auto rows =
        db.Rows("SELECT CycleStep, \"FICA-Pct\", \"FICA-OASDI\", \"MED-Pct\", \"FICA-Med\" FROM Control");
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0][0].toInt(), 0);
    EXPECT_FLOAT_EQ(rows[0][1].toFloat(), 0.062f);
    // Money columns hold scaled integers, so they are read through Money::FromStored before being
    // compared as text.
    EXPECT_EQ(Money::FromStored(rows[0][2]).ToString(), "184500.00");
    EXPECT_FLOAT_EQ(rows[0][3].toFloat(), 0.0145f);
    EXPECT_EQ(Money::FromStored(rows[0][4]), Money()); // Medicare: no cap, shown as 0.00 in its field
}

TEST(Schema, NamesMatchWithoutRegardToCase) {
    TestDatabase db;
    // The update spells the column Med-Pct and the select spells it MED-Pct on "control", so the
    // engine and GroupOf both have to treat names without regard to case.
    db.Exec("UPDATE Control SET \"Med-Pct\" = 0.02");
    EXPECT_FLOAT_EQ(db.Scalar("SELECT \"MED-Pct\" FROM control").toFloat(), 0.02f);
    EXPECT_EQ(Schema::GroupOf("control", "med-pct"), Schema::TypeGroup::Single);
    EXPECT_EQ(Schema::GroupOf("Company", "Name"), Schema::TypeGroup::Text);
    EXPECT_EQ(Schema::GroupOf("Control", "FICA-OASDI"), Schema::TypeGroup::Money);
    // An unknown column is not an error for GroupOf; it falls into Other.
    EXPECT_EQ(Schema::GroupOf("Company", "NoSuchColumn"), Schema::TypeGroup::Other);
}

TEST(Schema, NumberedUpgradesBringEveryDatabaseToTheLatestShapeOnce) {
    // An older release's database: no adjWork, prAdjustments without its four work columns,
    // Control without StateMaximum, one adjustment row that must survive.
    const QStringList oldShape{
        "DROP TABLE adjWork",
        "DROP TABLE prAdjustments",
        "CREATE TABLE prAdjustments (EmployeeNumber INTEGER, AdjustmentNumber INTEGER, Type INTEGER, "
        "Code INTEGER, Amount INTEGER, Balance INTEGER, OneTime INTEGER)",
        "INSERT INTO prAdjustments VALUES (1, 2, 1, 1, 50000, 0, 0)",
        "ALTER TABLE Control DROP COLUMN StateMaximum",
        "ALTER TABLE Control DROP COLUMN AddlMedicarePct",
        "ALTER TABLE Control DROP COLUMN AddlMedicareThreshold",
        "ALTER TABLE Control DROP COLUMN DeductStateDisability",
        "ALTER TABLE prChecks DROP COLUMN MedicareWages",
        "ALTER TABLE PayToDate DROP COLUMN mtdMedicareWages",
        "ALTER TABLE PayToDate DROP COLUMN qtdMedicareWages",
        "ALTER TABLE PayToDate DROP COLUMN ytdMedicareWages",
        "ALTER TABLE Control DROP COLUMN CurrentYear"};
    // Each case starts from a new database at the latest shape, and setup then rolls parts of it
    // back.
    struct Case {
        const char* name;
        QStringList setup;
        bool shapeUnchanged; // the tables were the latest shape already
        bool adjustmentRow;  // the old shape's prAdjustments row is there
        bool atVersion0;     // the database says no upgrade has run
    };
    // The last case claims version 0 while every change is already present, so each step has to
    // notice that its change is there and skip it. SchemaText must not change. With only adjWork
    // missing, the steps have to add adjWork and leave the rest alone.
    const QList<Case> cases{
        {"new database", {}, true, false, false},
        {"version 0 with the old shape", oldShape, false, true, true},
        {"version 0 with only adjWork missing", {"DROP TABLE adjWork"}, false, false, true},
        {"version 0 with every change already there", {}, true, false, true},
    };
    for (const Case& c : cases) {
        TestDatabase db;
        // The shape is captured before setup, so the cases that should end at the latest shape can
        // be compared with a new database's own.
        const QString latestShape = SchemaText(db);
        for (const QString& sql : c.setup)
            db.Exec(sql);
        if (c.atVersion0) Dialect::SetSchemaVersion(db.Connection(), 0);
        Schema::ApplyStartupUpgrades(db.Connection());
        EXPECT_EQ(VersionOf(db), Schema::LatestVersion()) << c.name;
        for (const char* table : {"adjWork", "prAdjustments", "Control", "prChecks", "PayToDate"})
            EXPECT_EQ(ColumnsOf(db, table), DescribedColumns(db, table)) << c.name << " " << table;
        if (c.shapeUnchanged) {
            EXPECT_EQ(SchemaText(db), latestShape) << c.name;
        }
        if (c.adjustmentRow) {
            // The kept row shows the rebuilt prAdjustments lost no data: its values survive, the
            // added CompanyNumber is null, and the added StateMaximum is 0.
            EXPECT_EQ(db.Rows("SELECT EmployeeNumber, Amount, CompanyNumber IS NULL FROM prAdjustments"),
                      QList<QVariantList>({{1, 50000, 1}}));
            EXPECT_EQ(db.Scalar("SELECT StateMaximum FROM Control").toInt(), 0);
        }
        // A second start finds nothing to do.
        const QString upgraded = SchemaText(db);
        // With the stored version now the latest, no step runs again, so the text cannot change.
        Schema::ApplyStartupUpgrades(db.Connection());
        EXPECT_EQ(SchemaText(db), upgraded) << c.name;
    }
}

TEST(Schema, AdditionalMedicareUpgradeSetsTheFiguresAndTheYearsMedicareWages) {
    // A version-4 database in the middle of a year: Medicare withheld at 1.45 % but no Medicare
    // wages kept. 2,900.00 withheld stands for 200,000.00 of wages, 14.51 for 1,000.69.
    TestDatabase db;
    for (const char* sql : {"ALTER TABLE Control DROP COLUMN AddlMedicarePct",
                            "ALTER TABLE Control DROP COLUMN AddlMedicareThreshold",
                            "ALTER TABLE PayToDate DROP COLUMN mtdMedicareWages",
                            "ALTER TABLE PayToDate DROP COLUMN qtdMedicareWages",
                            "ALTER TABLE PayToDate DROP COLUMN ytdMedicareWages"})
        db.Exec(sql);
    // Steps numbered above 4 run, among them the one that adds the Additional Medicare columns
    // dropped above.
    Dialect::SetSchemaVersion(db.Connection(), 4);
    db.Exec("UPDATE Control SET \"MED-Pct\" = 0.0145");
    db.Insert("PayToDate", {{"EmployeeNumber", 1},
                            {"CompanyNumber", 1},
                            {"mtdFICAMed", Money::FromCents(1451).ToStored()},
                            {"qtdFICAMed", Money::FromCents(1451).ToStored()},
                            {"ytdFICAMed", Money::FromDollars(2900).ToStored()}});
    // The expected wages are the withheld Medicare divided by MED-Pct: 2,900.00 / 0.0145 =
    // 200,000.00, and 14.51 / 0.0145 = 1,000.6896, which is 1,000.69 to the cent.
    Schema::ApplyStartupUpgrades(db.Connection());
    EXPECT_EQ(db.Rows("SELECT mtdMedicareWages, qtdMedicareWages, ytdMedicareWages FROM PayToDate"),
              (QList<QVariantList>{{Money::FromCents(100069).ToStored(), Money::FromCents(100069).ToStored(),
                                    Money::FromDollars(200000).ToStored()}}));
    // The new Control figures are filled in: a rate of 0.009 and a threshold of 200,000.00.
    EXPECT_FLOAT_EQ(db.Scalar("SELECT AddlMedicarePct FROM Control").toFloat(), 0.009f);
    EXPECT_EQ(db.Scalar("SELECT AddlMedicareThreshold FROM Control"), Money::FromDollars(200000).ToStored());
    // Figures a clerk set afterwards are kept by a second start.
    db.Exec("UPDATE Control SET AddlMedicareThreshold = 0");
    // Resetting the version runs the same step again over columns that now exist. The clerk's 0
    // has to survive, so the step must leave values in an existing column alone.
    Dialect::SetSchemaVersion(db.Connection(), 4);
    Schema::ApplyStartupUpgrades(db.Connection());
    EXPECT_EQ(db.Scalar("SELECT AddlMedicareThreshold FROM Control").toLongLong(), 0);
}

TEST(Schema, CurrentYearUpgradeTakesTheYearOfTheMonthLastRolledInto) {
    // The figures were last rolled in CurrentMonth, never after the run's period.
    const struct {
        QVariant period, month;
        int year;
    } cases[] = {
        {"2026-12-26", 12, 2026}, // the run whose update rolled into December
        {"2027-01-09", 12, 2026}, // a January run started, December's figures not yet rolled
        {"2027-03-13", 2, 2027},
        {"2027-03-13", QVariant(), 2027},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.period.toString().toStdString());
        TestDatabase db;
        db.Exec("ALTER TABLE Control DROP COLUMN CurrentYear");
        // Version 5 with the column dropped makes the step that adds CurrentYear run.
        Dialect::SetSchemaVersion(db.Connection(), 5);
        db.Exec("UPDATE Control SET PeriodEndingDate = ?, CurrentMonth = ?", {c.period, c.month});
        Schema::ApplyStartupUpgrades(db.Connection());
        EXPECT_EQ(db.Scalar("SELECT CurrentYear FROM Control").toInt(), c.year);
        // A year a clerk set afterwards is kept by a second start.
        db.Exec("UPDATE Control SET CurrentYear = 1999");
        Dialect::SetSchemaVersion(db.Connection(), 5);
        Schema::ApplyStartupUpgrades(db.Connection());
        EXPECT_EQ(db.Scalar("SELECT CurrentYear FROM Control").toInt(), 1999);
    }
    // A new database holds this year.
    TestDatabase fresh;
    // A new database takes its year from today's date, since there is no rolled month.
    EXPECT_EQ(fresh.Scalar("SELECT CurrentYear FROM Control").toInt(), QDate::currentDate().year());
}

TEST(Schema, UpgradesAtOrBelowTheStoredVersionAreNotRunAgain) {
    TestDatabase db;
    db.Exec("DROP TABLE adjWork");
    // The new database is already at the latest version, so no step runs and adjWork is not made
    // again. Upgrades go by the stored number, not by what the tables look like.
    Schema::ApplyStartupUpgrades(db.Connection());
    EXPECT_FALSE(Dialect::TableExists(db.Connection(), "adjWork"));
}

TEST(Schema, AFailingUpgradeIsReportedAndLeavesTheLastGoodVersion) {
    TestDatabase db;
    Dialect::SetSchemaVersion(db.Connection(), 0);
    // Unary plus turns each capture-less lambda into a plain function pointer. Because they cannot
    // capture, they count their runs in the namespace-level ran array.
    const auto first = +[](clsConnection& c) {
        ++ran[0];
        Db::Exec(c.cn(), "CREATE TABLE StepOne (Id INTEGER)");
    };
    const auto third = +[](clsConnection&) { ++ran[2]; };
    const QList<Schema::Upgrade> failing{{1, "step one", first},
                                         {2, "step two",
                                          +[](clsConnection& c) {
                                              ++ran[1];
                                              Db::Exec(c.cn(), "CREATE TABLE StepTwo (Id INTEGER)");
                                              // Step two creates a table and then fails on an
                                              // unknown table, so the test can see whether its
                                              // partial work is rolled back with it.
                                              Db::Exec(c.cn(), "INSERT INTO NoSuchTable VALUES (1)");
                                          }},
                                         {3, "step three", third}};
    try {
        Schema::ApplyUpgrades(db.Connection(), failing);
        ADD_FAILURE() << "the failing step was not reported";
    } catch (const TolvarError& e) {
        EXPECT_TRUE(e.Description().startsWith("The database upgrade 2 (step two) failed: "))
            << e.Description().toStdString();
        EXPECT_TRUE(e.Description().contains("NoSuchTable")) << e.Description().toStdString();
    }
    // The version stays at 1 because a step's number is stored only once it succeeds, and step
    // three never ran.
    EXPECT_EQ(VersionOf(db), 1);
    // The failing step's own work is undone with it.
    QStringList steps;
    for (const QString& table : Dialect::Tables(db.Connection()))
        if (table.startsWith("step", Qt::CaseInsensitive)) steps << table;
    // Only StepOne remains (a server lowers names, hence toLower), so step two's CREATE TABLE was
    // undone along with its failure.
    EXPECT_EQ(steps.join(',').toLower(), "stepone");
    // Once the cause is mended, the next start goes on from the step that failed.
    const QList<Schema::Upgrade> mended{
        {1, "step one", first}, {2, "step two", +[](clsConnection&) { ++ran[1]; }}, {3, "step three", third}};
    // The run resumes from version 1, so step one does not repeat. ran[0] stays 1, while ran[1]
    // counts both attempts of step two.
    Schema::ApplyUpgrades(db.Connection(), mended);
    EXPECT_EQ(VersionOf(db), 3);
    EXPECT_EQ(ran[0], 1);
    EXPECT_EQ(ran[1], 2);
    EXPECT_EQ(ran[2], 1);
}

TEST(Schema, CreatingOverAnExistingFileIsRefused) {
    TestDatabase db;
    // Creating at an existing database's path throws, and Control still holding its one row shows
    // the file was left untouched.
    EXPECT_THROW(Schema::CreatePayrollDatabase(db.Path()), TolvarError);
    EXPECT_EQ(db.Scalar("SELECT count(*) FROM Control").toInt(), 1);
}

// The payroll's tables made in an empty server database: every table with every column of the
// description (names in lower case), the latest upgrade recorded, the states and one Control row;
// rows numbered by rowid in the order added; an AutoNumber given a number of its own never given
// out again. A database that holds any table is refused, naming them.
TEST(Schema, ServerDatabaseIsMadeOnlyWhenEmpty) {
    TOLVAR_NEEDS_SERVER();
    ServerSchema schema;
    clsConnection server;
    schema.Open(server);
    // The stray table makes the database count as not empty. Creation has to throw Refused naming
    // it and make nothing, as the Control check after it confirms.
    Db::Exec(server.cn(), "CREATE TABLE stray (x INTEGER)");
    try {
        Schema::CreateServerPayroll(server);
        FAIL() << "a database with a table was taken";
    } catch (const TolvarError& e) {
        EXPECT_EQ(e.Number(), ErrorNumber::Refused);
        EXPECT_TRUE(e.Description().contains("stray")) << e.Description().toStdString();
    }
    EXPECT_FALSE(Dialect::TableExists(server, "Control"));
    Db::Exec(server.cn(), "DROP TABLE stray");

    Schema::CreateServerPayroll(server);
    for (const Schema::Table& t : Schema::PayrollTables()) {
        SCOPED_TRACE(t.name.toStdString());
        QStringList columns;
        QSqlQuery q = Db::Exec(
            server.cn(),
            "SELECT column_name FROM information_schema.columns WHERE table_schema = "
            "current_schema() AND table_name = ? AND column_name <> 'rowid' ORDER BY ordinal_position",
            {t.name.toLower()});
        while (Db::Next(q))
            columns << q.value(0).toString();
        QStringList described;
        for (const Schema::Column& c : t.columns)
            described << c.name.toLower();
        EXPECT_EQ(columns, described);
    }
    EXPECT_TRUE(Dialect::TableExists(server, "RunLock"));
    EXPECT_EQ(Schema::StoredVersion(server), Schema::LatestVersion());
    EXPECT_EQ(Db::Scalar(server.cn(), "SELECT count(*) FROM States").toInt(), Schema::States().size());
    EXPECT_EQ(Db::Scalar(server.cn(), QStringLiteral("SELECT %1 FROM Control").arg(Db::Quote("MED-Pct")))
                  .toDouble(),
              0.0145);
    // Right after creation the latest version is already stored, so this call must not throw or
    // change anything.
    Schema::ApplyUpgrades(server); // nothing left to do

    // Rows in rowid order, and AutoNumbers given out, as on the file: there an AutoNumber is the
    // rowid itself, and a number is never given out again.
    TestDatabase file(TestDatabase::Store::File);
    // seen[0] collects the file's results and seen[1] the server's, indexed by IsServer().
    QStringList seen[2];
    for (clsConnection* c : {&file.Connection(), &server}) {
        // UnionNumbers 7 and 3 are given explicitly, and then Next takes one from the database and
        // is deleted. After must get the same number on both stores, and not the one Next had.
        Db::Exec(c->cn(), "INSERT INTO UnionName (UnionNumber, Name) VALUES (7, 'Given'), (3, 'Lower')");
        Db::Exec(c->cn(), "INSERT INTO UnionName (Name) VALUES ('Next')");
        Db::Exec(c->cn(), "DELETE FROM UnionName WHERE Name = 'Next'");
        Db::Exec(c->cn(), "INSERT INTO UnionName (Name) VALUES ('After')");
        // ZZ is added before AA. Reading the last three rows by rowid returns them in insertion
        // order, not code order, with the last state that was already there first: 3 UnionName
        // rows plus 3 codes make the 6 checked below.
        Db::Exec(c->cn(), "INSERT INTO States (Code, StateName) VALUES ('ZZ', 'Last'), ('AA', 'After it')");
        QSqlQuery q = Db::Exec(c->cn(), "SELECT UnionNumber, Name FROM UnionName ORDER BY rowid");
        while (Db::Next(q))
            seen[c->IsServer()] << q.value(0).toString() + q.value(1).toString();
        q = Db::Exec(
            c->cn(),
            "SELECT Code FROM States WHERE rowid > (SELECT max(rowid) - 3 FROM States) ORDER BY rowid");
        while (Db::Next(q))
            seen[c->IsServer()] << q.value(0).toString();
    }
    EXPECT_EQ(seen[1], seen[0]);
    EXPECT_EQ(seen[0].size(), 6);
    // Once made, the database holds tables, so a second creation is refused.
    EXPECT_THROW(Schema::CreateServerPayroll(server), TolvarError);
}
