/*
 * Tests copying companies or departments from a sibling database into the payroll database. Look
 * counts what an import would do without changing anything, and Question turns that preview into
 * the confirmation text. Import does the copy and returns counts, per-row messages and a Summary,
 * with nothing committed when the source cannot be read. Options choose between skipping existing
 * numbers, replacing them, or first deleting rows the sibling lacks. Tests use
 * WriteSampleSibling's sample with three owners, or hand-built SQLite files that force unreadable
 * sources and unstorable rows.
 */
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
    // The sibling file is written into the fixture's folder.
    const QString path = db.Folder() + "/" + name;
    {
        // The named connection lives in the inner scope, so no QSqlDatabase object is left when
        // removeDatabase runs below, as Qt requires.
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
    // Writes the sample sibling to a fixed file name in the fixture's folder and returns its path.
    WriteSampleSibling(path);
    return path;
}
// Rows with an empty (NULL) last column shown as the text NULL, so a value that was never set
// cannot pass for one that was.
QList<QVariantList> NullShown(QList<QVariantList> rows) {
    for (QVariantList& row : rows) {
        if (row.last().isNull()) row.last() = QStringLiteral("NULL");
    }
    return rows;
}
QList<QVariantList> Companies(TestDatabase& db) {
    // LastUsedCheck is the last column, so a company given no check number shows "NULL".
    return NullShown(db.Rows("SELECT CompanyNumber, Name, StreetAddress, City, FederalID, LastUsedCheck "
                             "FROM Company ORDER BY CompanyNumber"));
}
QList<QVariantList> Departments(TestDatabase& db) {
    // State is the last column here.
    return NullShown(
        db.Rows("SELECT \"Department Number\", \"Company Number\", Name, \"Street Address\", City, State "
                "FROM Department ORDER BY \"Department Number\""));
}
} // namespace

// With no options, the first import adds all three owners. The second adds none, writes one
// duplicate message per owner and leaves the rows equal.
TEST(SiblingImport, CompaniesTwiceWithoutBoxesListsEachDuplicateAndChangesNothing) {
    TestDatabase db;
    const QString sibling = Sample(db);
    const Result first = Import(db.Connection(), sibling, Kind::Companies, {});
    EXPECT_TRUE(first.committed);
    EXPECT_EQ(first.added, 3);
    EXPECT_TRUE(first.messages.isEmpty()) << first.messages.join('\n').toStdString();
    const QList<QVariantList> after = Companies(db);
    ASSERT_EQ(after.size(), 3);
    // The third company gets no check number from the sibling, so its LastUsedCheck is NULL.
    EXPECT_EQ(after[2], QVariantList({3, "Birchwood Holdings LLC", "410 Orchard Lane", "Kettering",
                                      "00-1000003", "NULL"}));

    // Existing numbers are skipped with a message, yet the run still commits.
    const Result second = Import(db.Connection(), sibling, Kind::Companies, {});
    EXPECT_TRUE(second.committed);
    EXPECT_EQ(second.messages, QStringList({"Company (1) not added.  Would have been a duplicate.",
                                            "Company (2) not added.  Would have been a duplicate.",
                                            "Company (3) not added.  Would have been a duplicate."}));
    EXPECT_EQ(Companies(db), after);
}

// With replace set, existing company 1 takes the sibling's name, street, city and federal ID. It
// keeps its LastUsedCheck of 10250 and State OH, which the sibling has no column for.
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
    // Companies 2 and 3 were added, so only number 1 is reported as updated.
    EXPECT_EQ(Companies(db).first(), QVariantList({1, "Alder Creek Mechanical, Inc.", "1500 Foundry Road",
                                                   "Dayton", "00-1000001", 10250}));
    EXPECT_EQ(db.Scalar("SELECT State FROM Company WHERE CompanyNumber = 1").toString(), "OH");
}

// With replace set, existing department 10 is updated, keeping State OH, while 60, 70 and 71 are
// added.
TEST(SiblingImport, DepartmentsTakeTheOwnerAndTheFirstAddressLineTwice) {
    TestDatabase db;
    db.Insert("Department",
              {{"Department Number", 10}, {"Company Number", 1}, {"Name", "Office"}, {"State", "OH"}});
    Options replace;
    replace.replace = true;
    const Result result = Import(db.Connection(), Sample(db), Kind::Departments, replace);
    EXPECT_TRUE(result.committed);
    EXPECT_EQ(result.messages, QStringList({"Department (10) updated"}));
    // Each department's company number comes from its owner, and its name and street are both the
    // first address line.
    EXPECT_EQ(Departments(db),
              QList<QVariantList>({{10, 1, "1450 Foundry Road", "1450 Foundry Road", "Dayton", "OH"},
                                   {60, 2, "2 Canal Yard", "2 Canal Yard", "Dayton", "NULL"},
                                   {70, 3, "410 Orchard Lane", "410 Orchard Lane", "Kettering", "NULL"},
                                   {71, 3, "12 Quarry Street", "12 Quarry Street", "Kettering", "NULL"}}));
}

// Company 9 exists only here and is named by a pay line and a to-date row; company 2 is in both
// databases.
TEST(SiblingImport, ClearDeletesOnlyWhatTheSiblingLacksAndSaysHowMany) {
    TestDatabase db;
    db.Insert("Company", {{"CompanyNumber", 9}, {"Name", "Payroll Only"}});
    db.Insert("Company", {{"CompanyNumber", 2},
                          {"Name", "Old Two"},
                          {"State", "OH"},
                          {"Zip", "45402"},
                          {"StateID", "OH-77"},
                          {"FiscalYearEnd", 6},
                          {"CurrentFiscalYear", 2026},
                          {"LastUsedCheck", 5120}});
    db.Insert("PayRates", {{"EmployeeNumber", 1}, {"CompanyNumber", 9}, {"DepartmentNumber", 5}});
    db.Insert("PayToDate", {{"EmployeeNumber", 1}, {"CompanyNumber", 9}, {"DepartmentNumber", 5}});
    const QString sibling = Sample(db);
    Options clear;
    clear.clear = true;

    // The counts and the question; looking changes nothing.
    const Preview preview = Look(db.Connection(), sibling, Kind::Companies, clear);
    EXPECT_EQ(preview.sourceRows, 3);
    EXPECT_EQ(preview.targetRows, 2);
    EXPECT_EQ(preview.deleted, 1);
    EXPECT_EQ(preview.kept, 1);
    EXPECT_EQ(
        Question(Kind::Companies, clear, preview),
        "The Brenmar database has 3 owners to copy as companies. Clear All Existing Records will delete 1 "
        "company (of 2 here) that the Brenmar database does not have: Company #009. 1 employee "
        "pay line, 1 to-date row still name it; they will not be changed. Those it has again (1 company) "
        "keep their last check numbers and other payroll fields. Continue?");
    // Without clear the question states only how many owners will be copied.
    EXPECT_EQ(Question(Kind::Companies, {}, Look(db.Connection(), sibling, Kind::Companies, {})),
              "The Brenmar database has 3 owners to copy as companies. Continue?");
    EXPECT_EQ(db.Scalar("SELECT COUNT(*) FROM Company").toInt(), 2);
    EXPECT_TRUE(db.Presenter().shown.isEmpty()); // the engine never asks

    // Only the sibling's companies are left; number 2 has the sibling's fields and keeps its own.
    const Result cleared = Import(db.Connection(), sibling, Kind::Companies, clear);
    EXPECT_TRUE(cleared.committed);
    EXPECT_EQ(cleared.cleared, 1);
    EXPECT_EQ(cleared.added, 2);
    EXPECT_EQ(cleared.updated, 1);
    EXPECT_TRUE(cleared.messages.isEmpty());
    EXPECT_EQ(cleared.Summary(Kind::Companies),
              "Done: 2 added, 1 updated, 0 not added. 1 company the Brenmar database does not have deleted "
              "first.");
    // Company 2 takes the sibling's name and street, but keeps State, Zip, StateID, both fiscal
    // fields and LastUsedCheck 5120.
    EXPECT_EQ(db.Rows("SELECT CompanyNumber, Name, StreetAddress, State, Zip, StateID, FiscalYearEnd, "
                      "CurrentFiscalYear, LastUsedCheck FROM Company WHERE CompanyNumber = 2"),
              QList<QVariantList>({{2, "Alder Creek Property Services LLC", "88 Mill Street", "OH", "45402",
                                    "OH-77", 6, 2026, 5120}}));
    EXPECT_EQ(db.Rows("SELECT CompanyNumber FROM Company ORDER BY CompanyNumber"),
              QList<QVariantList>({{1}, {2}, {3}}));

    // Again: nothing to delete, every company comes back.
    const Preview again = Look(db.Connection(), sibling, Kind::Companies, clear);
    EXPECT_EQ(again.deleted, 0);
    EXPECT_TRUE(Question(Kind::Companies, clear, again)
                    .contains("Clear All Existing Records will delete no company: the Brenmar database has "
                              "every one of the 3 companies here."));
    // All three already exist, so all three are updated, and the check number stays 5120.
    EXPECT_EQ(Import(db.Connection(), sibling, Kind::Companies, clear).updated, 3);
    EXPECT_EQ(db.Scalar("SELECT LastUsedCheck FROM Company WHERE CompanyNumber = 2").toInt(), 5120);
}

// A source with no Owner table, an Owner table lacking the needed columns, and a missing file each
// throw.
TEST(SiblingImport, ASourceThatCannotBeReadLeavesTheTargetAsItWas) {
    TestDatabase db;
    db.Insert("Company", {{"CompanyNumber", 9}, {"Name", "Keep Me"}});
    Options clear;
    clear.clear = true;
    const QString noOwner =
        MakeSibling(db, "no-owner.db", {"CREATE TABLE Building (\"Building Number\" INTEGER)"});
    const QString noColumn =
        MakeSibling(db, "no-column.db", {"CREATE TABLE Owner (\"Owner Number\" INTEGER)"});
    // Even with clear set, company 9 is still there after each failure, so nothing is deleted
    // before the source is read.
    for (const QString& path : {noOwner, noColumn, db.Folder() + "/missing.db"}) {
        EXPECT_THROW(Import(db.Connection(), path, Kind::Companies, clear), TolvarError)
            << path.toStdString();
        EXPECT_EQ(db.Rows("SELECT CompanyNumber, Name FROM Company"), QList<QVariantList>({{9, "Keep Me"}}));
    }
}

// Rows that cannot be stored are counted as failed and named, but the others are still copied and
// the run commits.
TEST(SiblingImport, ARowThatCannotBeStoredIsNamedAndTheOthersAreCopied) {
    TestDatabase db;
    db.Insert("Company", {{"CompanyNumber", 9}, {"Name", "Keep Me"}});
    db.Insert("Company", {{"CompanyNumber", 4}, {"Name", "Old Four"}});
    const QString sibling = MakeSibling(
        db, "bad.db",
        {"CREATE TABLE Owner (\"Owner Number\", \"Owner Name\", \"Address 1\", \"Address 2\", FederalID)",
         "INSERT INTO Owner VALUES (1, 'Good', 'Road', 'Town', '1')",
         "INSERT INTO Owner VALUES (2, '" + QString(51, 'N') + "', 'Road', 'Town', '2')",
         "INSERT INTO Owner VALUES ('x7', 'Bad Number', 'Road', 'Town', '3')",
         "INSERT INTO Owner VALUES (4, 'Good Too', 'Road', 'Town', '" + QString(12, '4') + "')",
         "INSERT INTO Owner VALUES (5, 'Good Three', 'Road', 'Town', '5')"});
    Options replace;
    replace.replace = true;
    const Result result = Import(db.Connection(), sibling, Kind::Companies, replace);
    EXPECT_TRUE(result.committed);
    // Three rows fail: a 51-character name (limit 50), a non-number "x7", and a 12-character
    // federal ID (limit 11) on the update of existing company 4.
    EXPECT_EQ(result.failed, 3);
    EXPECT_EQ(result.messages, QStringList({"Could not add Company (2). Name is longer than 50 characters.",
                                            "Could not add Company (x7). \"x7\" is not a company number.",
                                            "Could not update Company (4). FederalID is longer than 11 "
                                            "characters."}));
    // Summary counts every failed row as not added, the failed update included.
    EXPECT_EQ(result.Summary(Kind::Companies), "Done: 2 added, 0 updated, 3 not added.");
    EXPECT_EQ(db.Rows("SELECT CompanyNumber, Name FROM Company ORDER BY CompanyNumber"),
              QList<QVariantList>({{1, "Good"}, {4, "Old Four"}, {5, "Good Three"}, {9, "Keep Me"}}));
}

// SiblingDatabasePath is empty while the setting is unset, and trims spaces around a stored path.
TEST(SiblingImport, TheSettingNamesTheSiblingDatabase) {
    TestDatabase db;
    EXPECT_EQ(SiblingDatabasePath(), "");
    TolvarGlobal::SaveSetting("Brenmar", "Options", "DefaultDataBase", "  " + db.Folder() + "/brenmar.db ");
    EXPECT_EQ(SiblingDatabasePath(), db.Folder() + "/brenmar.db");
    // Deleting the setting keeps later tests from seeing this path.
    TolvarGlobal::DeleteSetting("Brenmar", "Options", "DefaultDataBase");
}
