#include "engine/database/Schema.h"

#include "engine/core/Money.h"
#include "testkit/TestDatabase.h"

#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
QStringList ColumnsOf(TestDatabase& db, const QString& table) {
    QStringList names;
    for (const auto& row : db.Rows(QStringLiteral("SELECT name FROM pragma_table_info(?)"), {table}))
        names << row[0].toString();
    return names;
}
} // namespace

TEST(Schema, EveryTableHasItsColumnsInOrder) {
    TestDatabase db;
    for (const Schema::Table& t : Schema::PayrollTables()) {
        QStringList expected;
        for (const auto& c : t.columns)
            expected << c.name;
        EXPECT_EQ(ColumnsOf(db, t.name), expected) << t.name.toStdString();
    }
}

TEST(Schema, ColumnPositionsThatProceduresRelyOn) {
    const Schema::Table* checks = Schema::FindTable("prchecks");
    ASSERT_TRUE(checks);
    EXPECT_EQ(checks->Position("HoursRegular"), 4);
    EXPECT_EQ(checks->Position("HoursSick"), 6);
    EXPECT_EQ(checks->Position("GrossRegular"), 11);
    EXPECT_EQ(checks->Position("TaxFederal"), 18);
    EXPECT_EQ(checks->Position("Net"), 24);
    const Schema::Table* toDate = Schema::FindTable("PayToDate");
    EXPECT_EQ(toDate->columns.size(), 66);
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
    db.Insert("prChecks", {{"EmployeeNumber", 1}, {"CompanyNumber", 1}, {"CheckGroup", 0}});
    db.Insert("PayToDate", {{"EmployeeNumber", 1}, {"CompanyNumber", 1}});
    for (const QString& table : {QString("prChecks"), QString("PayToDate")}) {
        const auto rows = db.Rows("SELECT * FROM " + table);
        const Schema::Table* t = Schema::FindTable(table);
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
    for (const QString& table : indexed)
        EXPECT_GT(
            db.Scalar("SELECT count(*) FROM sqlite_master WHERE type = 'index' AND tbl_name = ?", {table})
                .toInt(),
            0)
            << table.toStdString();
    // The run reads an employee's rows through an index, not a scan.
    const auto plan = db.Rows("EXPLAIN QUERY PLAN SELECT * FROM prTrans WHERE EmployeeNumber = 5");
    EXPECT_TRUE(plan.last().last().toString().contains("INDEX"))
        << plan.last().last().toString().toStdString();
}

TEST(Schema, NewDatabaseHasStatesAndOneControlRowAtStepZero) {
    TestDatabase db;
    EXPECT_GE(db.Scalar("SELECT count(*) FROM States").toInt(), 56);
    EXPECT_EQ(db.Scalar("SELECT StateName FROM States WHERE Code = 'DC'").toString(), "District of Columbia");
    const auto rows =
        db.Rows("SELECT CycleStep, \"FICA-Pct\", \"FICA-OASDI\", \"MED-Pct\", \"FICA-Med\" FROM Control");
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0][0].toInt(), 0);
    EXPECT_FLOAT_EQ(rows[0][1].toFloat(), 0.062f);
    EXPECT_EQ(Money::FromStored(rows[0][2]).ToString(), "184500.00");
    EXPECT_FLOAT_EQ(rows[0][3].toFloat(), 0.0145f);
    EXPECT_GT(Money::FromStored(rows[0][4]), Money::FromDollars(100000000));
}

TEST(Schema, NamesMatchWithoutRegardToCase) {
    TestDatabase db;
    db.Exec("UPDATE Control SET \"Med-Pct\" = 0.02");
    EXPECT_FLOAT_EQ(db.Scalar("SELECT \"MED-Pct\" FROM control").toFloat(), 0.02f);
    EXPECT_EQ(Schema::GroupOf("control", "med-pct"), Schema::TypeGroup::Single);
    EXPECT_EQ(Schema::GroupOf("Company", "Name"), Schema::TypeGroup::Text);
    EXPECT_EQ(Schema::GroupOf("Control", "FICA-OASDI"), Schema::TypeGroup::Money);
    EXPECT_EQ(Schema::GroupOf("Company", "NoSuchColumn"), Schema::TypeGroup::Other);
}

TEST(Schema, OlderDatabaseIsUpgradedOnceAndThenLeftAlone) {
    TestDatabase db;
    // Make it look like an older release: no adjWork, prAdjustments without the work columns.
    db.Exec("DROP TABLE adjWork");
    db.Exec("DROP TABLE prAdjustments");
    db.Exec("CREATE TABLE prAdjustments (EmployeeNumber INTEGER, AdjustmentNumber INTEGER, Type INTEGER, "
            "Code INTEGER, Amount INTEGER, Balance INTEGER, OneTime INTEGER)");
    db.Exec("INSERT INTO prAdjustments VALUES (1, 2, 1, 1, 50000, 0, 0)");
    Schema::ApplyStartupUpgrades(db.Connection());
    EXPECT_EQ(ColumnsOf(db, "prAdjustments").mid(7),
              QStringList({"CompanyNumber", "DepartmentNumber", "CheckGroup", "CheckNumber"}));
    EXPECT_EQ(ColumnsOf(db, "adjWork").size(), 8);
    EXPECT_EQ(db.Scalar("SELECT Amount FROM prAdjustments").toInt(), 50000);
    // A second start changes nothing.
    const QString before = db.Scalar("SELECT group_concat(sql, ';') FROM sqlite_master").toString();
    Schema::ApplyStartupUpgrades(db.Connection());
    EXPECT_EQ(db.Scalar("SELECT group_concat(sql, ';') FROM sqlite_master").toString(), before);
}

TEST(Schema, OnlyAdjWorkMissingGetsOnlyAdjWork) {
    TestDatabase db;
    db.Exec("DROP TABLE adjWork");
    Schema::ApplyStartupUpgrades(db.Connection());
    EXPECT_EQ(ColumnsOf(db, "adjWork").size(), 8);
    EXPECT_EQ(ColumnsOf(db, "prAdjustments").size(), 11);
}

TEST(Schema, CreatingOverAnExistingFileIsRefused) {
    TestDatabase db;
    EXPECT_THROW(Schema::CreatePayrollDatabase(db.Path()), TolvarError);
    EXPECT_EQ(db.Scalar("SELECT count(*) FROM Control").toInt(), 1);
}
