/*
 * These tests cover PickLists, which reads rows from the payroll database (and the ledger database
 * for accounts) into rows of shown text and key. Each test inserts rows into a fresh TestDatabase,
 * then checks the texts, the keys and the order they come in. Texts are padded with Pad50 or to
 * other widths, depending on the list. Search and Find map a text the user picked back to its row.
 * A table that cannot be read raises TolvarError rather than giving an empty list, and no message
 * is shown either way.
 */
#include "engine/app/PickLists.h"

#include "engine/core/Lathmere.h"
#include "engine/core/TolvarGlobal.h"
#include "engine/database/Schema.h"
#include "testkit/TestDatabase.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <gtest/gtest.h>

using PickLists::Pad50;

namespace {
// Texts and Keys pull one field from each row, keeping the list's order, so a test can compare a
// whole list at once.
QStringList Texts(const PickLists::Rows& rows) {
    QStringList texts;
    for (const auto& row : rows)
        texts << row.text;
    return texts;
}
QVariantList Keys(const PickLists::Rows& rows) {
    QVariantList keys;
    for (const auto& row : rows)
        keys << row.key;
    return keys;
}
} // namespace

// The plain text is the three-digit number, " : " and the name padded to 50. "Acme Tools" has 10
// letters, so it gets 40 blanks. Both forms sort by name, putting Able (12) before Acme (7); the
// keyed form drops the number.
TEST(PickLists, CompaniesPlainAndKeyed) {
    TestDatabase db;
    db.Insert("Company", {{"CompanyNumber", 7}, {"Name", "Acme Tools"}});
    db.Insert("Company", {{"CompanyNumber", 12}, {"Name", "Able Supply"}});
    const auto plain = PickLists::Companies(db.Connection(), false);
    ASSERT_EQ(plain.size(), 2);
    EXPECT_EQ(plain[1].text, "007 : Acme Tools" + QString(40, ' '));
    EXPECT_EQ(plain[1].key, 7);
    EXPECT_EQ(plain[0].text, "012 : " + Pad50("Able Supply"));
    const auto keyed = PickLists::Companies(db.Connection(), true);
    EXPECT_EQ(Texts(keyed), QStringList({Pad50("Able Supply"), Pad50("Acme Tools")}));
    EXPECT_EQ(Keys(keyed), QVariantList({12, 7}));
}

// An empty table is not an error: there are no rows and nothing is shown to the presenter.
TEST(PickLists, EmptyCompanyTableGivesNoRowsAndNoMessage) {
    TestDatabase db;
    EXPECT_TRUE(PickLists::Companies(db.Connection(), false).isEmpty());
    EXPECT_TRUE(db.Presenter().shown.isEmpty());
}

// A list that cannot be read raises, never passing for an empty list.
TEST(PickLists, AnUnreadableTableRaises) {
    TestDatabase db;
    // All six tables the lists read are dropped, so each call below fails on its query and must
    // throw, without showing anything.
    for (const char* table : {"Company", "Department", "Employee", "States", "UnionName", "TaxControl"})
        db.Exec(QStringLiteral("DROP TABLE %1").arg(table));
    EXPECT_THROW(PickLists::Companies(db.Connection(), true), TolvarError);
    EXPECT_THROW(PickLists::Departments(db.Connection(), 1), TolvarError);
    EXPECT_THROW(PickLists::Employees(db.Connection(), true, false), TolvarError);
    EXPECT_THROW(PickLists::States(db.Connection()), TolvarError);
    EXPECT_THROW(PickLists::Unions(db.Connection()), TolvarError);
    EXPECT_THROW(PickLists::TaxTables(db.Connection()), TolvarError);
    EXPECT_TRUE(db.Presenter().shown.isEmpty());
}

TEST(PickLists, DepartmentsOfOneCompanyOrOfAll) {
    TestDatabase db;
    db.Insert("Department", {{"Department Number", 1}, {"Company Number", 1}, {"Name", "Shop"}});
    db.Insert("Department", {{"Department Number", 2}, {"Company Number", 2}, {"Name", "Office"}});
    db.Insert("Department", {{"Department Number", 3}, {"Company Number", 1}, {"Name", "Yard"}});
    // Company 0 means every company. The rows come sorted by name: Office (2), Shop (1), Yard (3).
    // Company 1 keeps Shop and Yard.
    EXPECT_EQ(Keys(PickLists::Departments(db.Connection(), 0)), QVariantList({2, 1, 3}));
    EXPECT_EQ(Keys(PickLists::Departments(db.Connection(), 1)), QVariantList({1, 3}));
    EXPECT_EQ(PickLists::Departments(db.Connection(), 2)[0].text, Pad50("Office"));
}

TEST(PickLists, EmployeesByNameOrIdInBothTexts) {
    TestDatabase db;
    db.Insert("Employee",
              {{"EmployeeID", "E2 "}, {"FirstName", "John "}, {"MiddleName", ""}, {"LastName", "Smith "}});
    db.Insert("Employee",
              {{"EmployeeID", "E1"}, {"FirstName", "Ann"}, {"MiddleName", "B"}, {"LastName", "Young"}});
    // Each part is trimmed and the parts are joined as ID, last name, comma and first name, then a
    // blank and the middle name, even when that is empty. Smith sorts before Young.
    const auto byName = PickLists::Employees(db.Connection(), false, false);
    // No middle name: the plain text keeps the blank after the first name.
    EXPECT_EQ(Texts(byName), QStringList({"E2 Smith, John ", "E1 Young, Ann B"}));
    // With both flags set, the ID is followed by a colon and the list is ordered by ID. E1 was
    // inserted second, so its key is 2.
    const auto byId = PickLists::Employees(db.Connection(), true, true);
    EXPECT_EQ(Texts(byId), QStringList({"E1: Young, Ann B", "E2: Smith, John "}));
    EXPECT_EQ(Keys(byId), QVariantList({2, 1}));
}

TEST(PickLists, StatesUnionsTaxTablesAndAdjustments) {
    TestDatabase db;
    const auto states = PickLists::States(db.Connection());
    ASSERT_FALSE(states.isEmpty());
    EXPECT_EQ(states[0].text, "AK-Alaska");
    EXPECT_EQ(states[0].key, "AK");

    db.Insert("UnionName", {{"UnionNumber", 4}, {"Name", "Teamsters"}});
    EXPECT_EQ(PickLists::Unions(db.Connection())[0].text, "Teamsters");
    EXPECT_EQ(PickLists::Unions(db.Connection())[0].key, 4);

    db.Insert("TaxControl", {{"TaxCode", "ZZ"}, {"Description", "Last added first"}});
    db.Insert("TaxControl", {{"TaxCode", "AA"}, {"Description", "Federal"}});
    // Tax tables keep the order they were added in, not the order of their codes, so ZZ comes
    // before AA.
    EXPECT_EQ(Texts(PickLists::TaxTables(db.Connection())),
              QStringList({Pad50("Last added first"), Pad50("Federal")}));
    EXPECT_EQ(Keys(PickLists::TaxTables(db.Connection())), QVariantList({"ZZ", "AA"}));

    const QString longName = "Credit union savings plan, second account";
    db.Insert("AdjustmentNames", {{"AdjustmentNumber", 1}, {"Description", "Dues"}});
    db.Insert("AdjustmentNames", {{"AdjustmentNumber", 2}, {"Description", longName}});
    db.Insert("Adjustments", {{"EmployeeNumber", 5}, {"AdjustmentNumber", 2}});
    db.Insert("Adjustments", {{"EmployeeNumber", 5}, {"AdjustmentNumber", 9}}); // no name: not listed
    db.Insert("Adjustments", {{"EmployeeNumber", 6}, {"AdjustmentNumber", 1}});
    const auto all = PickLists::Adjustments(db.Connection());
    // "Dues" is padded to 32 (4 + 28 blanks); the 41-character name is longer and stays whole.
    // Dues, number 1, comes first although the other name sorts first by letter. Number 9 has no
    // name and is left out.
    EXPECT_EQ(Texts(all), QStringList({"Dues" + QString(28, ' '), longName}));
    const auto ofEmployee = PickLists::Adjustments(db.Connection(), 5);
    EXPECT_EQ(Keys(ofEmployee), QVariantList({2}));
}

TEST(PickLists, LedgerAccountsFromVelmora) {
    TestDatabase db;
    const QString path = db.Folder() + "/velmora.db";
    Schema::CreateLedgerDatabase(path);
    clsConnection ledger;
    ASSERT_EQ(ledger.OpenDB("u", path, 16), 0);
    const QString longName = "Accrued payroll taxes payable to the state, quarterly";
    Db::Exec(ledger.cn(),
             "INSERT INTO Accounts (Key, Description, MajorCategory) VALUES (42, 'Cash', 'ASSET'), "
             "(7, ?, 'LIAB'), (12345, 'Wages', 'EXP''S')",
             {longName});
    // Keyed texts are descriptions padded to 50 but never cut, so the 52-character name stays
    // longer than 50. Rows follow the account key: 7, 42, 12345.
    const auto keyed = PickLists::Accounts(ledger, true);
    EXPECT_EQ(Texts(keyed),
              QStringList({longName, Lathmere::rtpad("Cash", 50), Lathmere::rtpad("Wages", 50)}));
    EXPECT_GT(keyed[0].text.size(), 50);
    const auto plain = PickLists::Accounts(ledger, false);
    // Plain texts put the key first, padded to four digits (7 becomes 0007); 12345 keeps all five
    // digits.
    EXPECT_EQ(Texts(plain), QStringList({"0007 " + longName, "0042 Cash", "12345 Wages"}));
    // The category is trimmed before matching, so " ASSET " finds ASSET, and it is passed as a
    // bound value.
    EXPECT_EQ(Keys(PickLists::Accounts(ledger, false, 0, " ASSET ")), QVariantList({42}));
    // A category with a quote is a value like any other.
    EXPECT_EQ(Keys(PickLists::Accounts(ledger, false, 0, "EXP'S")), QVariantList({12345}));
}

TEST(PickLists, SearchFindsTheKeyOfAnExactShownText) {
    const PickLists::Rows rows{{Pad50("Acme"), 7}, {Pad50("Acme Tools"), 8}};
    // Search matches the whole shown text with trailing blanks ignored ("Acme" finds the padded
    // "Acme"). It returns an invalid QVariant for a prefix or a different case; Find returns -1
    // for no match.
    EXPECT_EQ(PickLists::Search(rows, Pad50("Acme Tools")), 8);
    EXPECT_EQ(PickLists::Search(rows, "Acme"), 7);
    EXPECT_FALSE(PickLists::Search(rows, "Acme T").isValid());
    EXPECT_FALSE(PickLists::Search(rows, "acme").isValid());
    EXPECT_EQ(PickLists::Find(rows, "Nothing"), -1);
}

TEST(PickLists, ParseNameJoinsFirstMiddleAndLast) {
    TestDatabase db;
    db.Insert("Employee", {{"FirstName", " Ann "}, {"MiddleName", "B"}, {"LastName", "Young  "}});
    db.Insert("Employee", {{"FirstName", "John"}, {"MiddleName", QVariant()}, {"LastName", "Smith"}});
    QSqlQuery q = Db::Exec(db.Connection().cn(), "SELECT * FROM Employee ORDER BY EmployeeNumber");
    ASSERT_TRUE(q.next());
    // Each part is trimmed, and a null middle name adds no blank: "John Smith", not "John  Smith".
    EXPECT_EQ(TolvarGlobal::ParseName(q.record()), "Ann B Young");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(TolvarGlobal::ParseName(q.record()), "John Smith");
}

// Names sort without regard to letter case: "acme tools" stands next to "Acme", not after "Zeta".
TEST(PickLists, NamesSortWithoutRegardToCase) {
    TestDatabase db;
    db.Insert("Company", {{"CompanyNumber", 1}, {"Name", "Zeta"}});
    db.Insert("Company", {{"CompanyNumber", 2}, {"Name", "acme tools"}});
    db.Insert("Company", {{"CompanyNumber", 3}, {"Name", "Acme"}});
    // Names are compared without regard to case: Acme (3), then acme tools (2), then Zeta (1).
    EXPECT_EQ(Keys(PickLists::Companies(db.Connection(), true)), QVariantList({3, 2, 1}));
}
