#include "engine/masters/SiblingImport.h"

#include "engine/core/TolvarGlobal.h"
#include "testkit/TestDatabase.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <gtest/gtest.h>

using namespace SiblingImport;

namespace {
// A sibling database made of the given statements.
QString MakeSibling(const TestDatabase& db, const QString& name, const QStringList& statements) {
    const QString path = db.Folder() + "/" + name;
    {
        QSqlDatabase s = QSqlDatabase::addDatabase("QSQLITE", "sibling-" + name);
        s.setDatabaseName(path);
        EXPECT_TRUE(s.open());
        for (const QString& sql : statements) {
            QSqlQuery q(s);
            EXPECT_TRUE(q.exec(sql)) << sql.toStdString();
        }
        s.close();
    }
    QSqlDatabase::removeDatabase("sibling-" + name);
    return path;
}
QString Sample(const TestDatabase& db) {
    const QString path = db.Folder() + "/brenmar.db";
    WriteSampleSibling(path);
    return path;
}
QList<QVariantList> Companies(TestDatabase& db) {
    return db.Rows("SELECT CompanyNumber, Name, StreetAddress, City, FederalID, ifnull(LastUsedCheck, "
                   "'NULL') FROM Company "
                   "ORDER BY CompanyNumber");
}
QList<QVariantList> Departments(TestDatabase& db) {
    return db.Rows("SELECT \"Department Number\", \"Company Number\", Name, \"Street Address\", City, "
                   "ifnull(State, 'NULL') "
                   "FROM Department ORDER BY \"Department Number\"");
}
} // namespace

TEST(SiblingImport, CompaniesTwiceWithoutBoxesListsEachDuplicateAndChangesNothing) {
    TestDatabase db;
    const QString sibling = Sample(db);
    const Result first = Import(db.Connection(), sibling, Kind::Companies, {});
    EXPECT_TRUE(first.committed);
    EXPECT_EQ(first.added, 3);
    EXPECT_TRUE(first.messages.isEmpty()) << first.messages.join('\n').toStdString();
    const QList<QVariantList> after = Companies(db);
    ASSERT_EQ(after.size(), 3);
    EXPECT_EQ(after[2], QVariantList({3, "Birchwood Holdings LLC", "410 Orchard Lane", "Kettering",
                                      "00-1000003", "NULL"}));

    const Result second = Import(db.Connection(), sibling, Kind::Companies, {});
    EXPECT_TRUE(second.committed);
    EXPECT_EQ(second.messages, QStringList({"Company (1) not added.  Would have been a duplicate.",
                                            "Company (2) not added.  Would have been a duplicate.",
                                            "Company (3) not added.  Would have been a duplicate."}));
    EXPECT_EQ(Companies(db), after);
}

TEST(SiblingImport, ReplaceKeepsTheNumberAndTheColumnsTheSiblingDoesNotHave) {
    TestDatabase db;
    db.Insert("Company", {{"CompanyNumber", 1},
                          {"Name", "Old Name"},
                          {"StreetAddress", "1 Old Road"},
                          {"City", "Old Town"},
                          {"State", "OH"},
                          {"FederalID", "11-1111111"},
                          {"LastUsedCheck", 10250}});
    Options replace;
    replace.replace = true;
    const Result result = Import(db.Connection(), Sample(db), Kind::Companies, replace);
    EXPECT_TRUE(result.committed);
    EXPECT_EQ(result.messages, QStringList({"Company (1) updated"}));
    EXPECT_EQ(result.added, 2);
    EXPECT_EQ(Companies(db).first(), QVariantList({1, "Alder Creek Mechanical, Inc.", "1500 Foundry Road",
                                                   "Dayton", "00-1000001", 10250}));
    EXPECT_EQ(db.Scalar("SELECT State FROM Company WHERE CompanyNumber = 1").toString(), "OH");
}

TEST(SiblingImport, DepartmentsTakeTheOwnerAndTheFirstAddressLineTwice) {
    TestDatabase db;
    db.Insert("Department",
              {{"Department Number", 10}, {"Company Number", 1}, {"Name", "Office"}, {"State", "OH"}});
    Options replace;
    replace.replace = true;
    const Result result = Import(db.Connection(), Sample(db), Kind::Departments, replace);
    EXPECT_TRUE(result.committed);
    EXPECT_EQ(result.messages, QStringList({"Department (10) updated"}));
    EXPECT_EQ(Departments(db),
              QList<QVariantList>({{10, 1, "1450 Foundry Road", "1450 Foundry Road", "Dayton", "OH"},
                                   {60, 2, "2 Canal Yard", "2 Canal Yard", "Dayton", "NULL"},
                                   {70, 3, "410 Orchard Lane", "410 Orchard Lane", "Kettering", "NULL"},
                                   {71, 3, "12 Quarry Street", "12 Quarry Street", "Kettering", "NULL"}}));
}

TEST(SiblingImport, ClearRemovesRowsOnlyThePayrollHasAndAsksWhenTheyAreStillNamed) {
    TestDatabase db;
    db.Insert("Company", {{"CompanyNumber", 9}, {"Name", "Payroll Only"}});
    db.Insert("Company", {{"CompanyNumber", 2}, {"Name", "Old Two"}});
    db.Insert("PayRates", {{"EmployeeNumber", 1}, {"CompanyNumber", 9}, {"DepartmentNumber", 5}});
    db.Insert("PayToDate", {{"EmployeeNumber", 1}, {"CompanyNumber", 9}, {"DepartmentNumber", 5}});
    const QString sibling = Sample(db);
    Options clear;
    clear.clear = true;

    // No: nothing changes.
    db.Presenter().answers = {MsgAnswer::No};
    const Result declined = Import(db.Connection(), sibling, Kind::Companies, clear);
    EXPECT_FALSE(declined.committed);
    ASSERT_EQ(db.Presenter().shown.size(), 1);
    EXPECT_EQ(db.Presenter().shown[0].text,
              "Clearing removes Company #009, which the Brenmar database does not have. 1 employee pay line, "
              "1 to-date row still name it; they will not be changed. Clear all existing records anyway?");
    EXPECT_EQ(db.Scalar("SELECT COUNT(*) FROM Company").toInt(), 2);

    // Yes: only the sibling's companies are left, number 2 with the sibling's fields.
    db.Presenter().answers = {MsgAnswer::Yes};
    const Result cleared = Import(db.Connection(), sibling, Kind::Companies, clear);
    EXPECT_TRUE(cleared.committed);
    EXPECT_EQ(cleared.cleared, 2);
    EXPECT_EQ(cleared.added, 3);
    EXPECT_TRUE(cleared.messages.isEmpty());
    EXPECT_EQ(db.Rows("SELECT CompanyNumber, Name FROM Company ORDER BY CompanyNumber"),
              QList<QVariantList>({{1, "Alder Creek Mechanical, Inc."},
                                   {2, "Alder Creek Property Services LLC"},
                                   {3, "Birchwood Holdings LLC"}}));

    // Nothing names a company the sibling lacks: no question.
    db.Presenter().shown.clear();
    EXPECT_TRUE(Import(db.Connection(), sibling, Kind::Companies, clear).committed);
    EXPECT_TRUE(db.Presenter().shown.isEmpty());
}

TEST(SiblingImport, ASourceThatCannotBeReadLeavesTheTargetAsItWas) {
    TestDatabase db;
    db.Insert("Company", {{"CompanyNumber", 9}, {"Name", "Keep Me"}});
    Options clear;
    clear.clear = true;
    const QString noOwner =
        MakeSibling(db, "no-owner.db", {"CREATE TABLE Building (\"Building Number\" INTEGER)"});
    const QString noColumn =
        MakeSibling(db, "no-column.db", {"CREATE TABLE Owner (\"Owner Number\" INTEGER)"});
    for (const QString& path : {noOwner, noColumn, db.Folder() + "/missing.db"}) {
        EXPECT_THROW(Import(db.Connection(), path, Kind::Companies, clear), TolvarError)
            << path.toStdString();
        EXPECT_EQ(db.Rows("SELECT CompanyNumber, Name FROM Company"), QList<QVariantList>({{9, "Keep Me"}}));
    }
}

TEST(SiblingImport, ARowThatCannotBeStoredUndoesTheWholeImportAndIsNamed) {
    TestDatabase db;
    db.Insert("Company", {{"CompanyNumber", 9}, {"Name", "Keep Me"}});
    const QString sibling = MakeSibling(
        db, "bad.db",
        {"CREATE TABLE Owner (\"Owner Number\", \"Owner Name\", \"Address 1\", \"Address 2\", FederalID)",
         "INSERT INTO Owner VALUES (1, 'Good', 'Road', 'Town', '1')",
         "INSERT INTO Owner VALUES (2, '" + QString(51, 'N') + "', 'Road', 'Town', '2')",
         "INSERT INTO Owner VALUES ('x7', 'Bad Number', 'Road', 'Town', '3')",
         "INSERT INTO Owner VALUES (4, 'Good Too', 'Road', 'Town', '4')"});
    Options clear;
    clear.clear = true;
    const Result result = Import(db.Connection(), sibling, Kind::Companies, clear);
    EXPECT_FALSE(result.committed);
    EXPECT_EQ(result.failed, 2);
    EXPECT_EQ(result.messages, QStringList({"Could not add Company (2). Name is longer than 50 characters.",
                                            "Could not add Company (x7). \"x7\" is not a company number."}));
    EXPECT_EQ(result.Summary(Kind::Companies),
              "Nothing was imported: 2 rows could not be stored. The companies are as they were.");
    EXPECT_EQ(db.Rows("SELECT CompanyNumber, Name FROM Company"), QList<QVariantList>({{9, "Keep Me"}}));
}

TEST(SiblingImport, TheSettingNamesTheSiblingDatabase) {
    TestDatabase db;
    EXPECT_EQ(SiblingDatabasePath(), "");
    TolvarGlobal::SaveSetting("Brenmar", "Options", "DefaultDataBase", "  " + db.Folder() + "/brenmar.db ");
    EXPECT_EQ(SiblingDatabasePath(), db.Folder() + "/brenmar.db");
    TolvarGlobal::DeleteSetting("Brenmar", "Options", "DefaultDataBase");
}
