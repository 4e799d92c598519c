/*
 * Tests of Record, which holds column values for one named table. Load and LoadFirst read a row
 * into it, SetValue, SetMoney and Remove change what it holds, and Insert, Update and UpdateFirst
 * write only the held columns back through a connection. Each test builds its own TestDatabase, so
 * no state passes between tests. Column names match without regard to case. Unknown tables and
 * columns are refused with a TolvarError. A write that would touch no row is reported as
 * NoCurrentRecord rather than passing silently.
 */
#include "engine/database/Record.h"

#include "engine/core/LogError.h"
#include "testkit/TestDatabase.h"

#include <gtest/gtest.h>

namespace {

TEST(Record, LoadsTheRowByItsKeyAndMissesQuietly) {
    TestDatabase db;
    db.Insert("UnionName", {{"Name", "Local 12"}, {"City", "Dayton"}});
    const auto found = Record::Load(db.Connection(), "UnionName", "Name = ?", {"Local 12"});
    ASSERT_TRUE(found.has_value());
    // The column is asked for as "city" while the table stores "City", so Value matches names
    // without regard to case.
    EXPECT_EQ(found->Value("city").toString(), "Dayton");
    // A loaded row holds every column of its table, so Has is true for Email even though the
    // insert gave it no value, and that value reads back as null.
    EXPECT_TRUE(found->Has("Email"));
    EXPECT_TRUE(found->Value("Email").isNull());
    // A key that matches no row gives an empty optional rather than a throw.
    EXPECT_FALSE(Record::Load(db.Connection(), "UnionName", "Name = ?", {"Local 99"}).has_value());
}

TEST(Record, InsertWritesHeldColumnsAndZeroForNullAmounts) {
    TestDatabase db;
    Record r("Adjustments");
    r.SetValue("EmployeeNumber", 7);
    r.SetValue("AdjustmentNumber", 3);
    r.SetMoney("Amount", Money::FromCents(1250));
    r.SetValue("Balance", QVariant()); // may not be null: stored as 0
    r.Insert(db.Connection());
    const auto rows = db.Rows("SELECT Amount, Balance, OneTime FROM Adjustments WHERE EmployeeNumber = 7");
    ASSERT_EQ(rows.size(), 1);
    // The stored integer is a hundred times the cent count: 1250 cents is written as 125000.
    EXPECT_EQ(rows[0][0].toLongLong(), 125000);
    EXPECT_EQ(rows[0][1].toLongLong(), 0);
    EXPECT_TRUE(rows[0][2].isNull()); // not held, not written
}

TEST(Record, UpdateWritesByKeyAndRefusesAMissingRow) {
    TestDatabase db;
    db.Insert("Company", {{"CompanyNumber", 1}, {"Name", "Acme"}});
    db.Insert("Company", {{"CompanyNumber", 2}, {"Name", "Brill"}});
    auto r = Record::Load(db.Connection(), "Company", "CompanyNumber = ?", {1});
    ASSERT_TRUE(r);
    r->SetValue("Name", "Acme Tools");
    // Update finds the row through the listed key columns, using the record's own values for them,
    // so only CompanyNumber 1 changes.
    r->Update(db.Connection(), {"CompanyNumber"});
    EXPECT_EQ(db.Scalar("SELECT Name FROM Company WHERE CompanyNumber = 1").toString(), "Acme Tools");
    EXPECT_EQ(db.Scalar("SELECT Name FROM Company WHERE CompanyNumber = 2").toString(), "Brill");

    // With the held key changed to 9, Update looks for a row that does not exist and has to throw
    // rather than report a write of zero rows.
    r->SetValue("CompanyNumber", 9);
    try {
        r->Update(db.Connection(), {"CompanyNumber"});
        FAIL() << "an update of a missing row must not pass as saved";
    } catch (const TolvarError& e) {
        EXPECT_EQ(e.Number(), ErrorNumber::NoCurrentRecord);
    }
}

TEST(Record, FirstRowIsTheEarliestAndUpdateFirstWritesOnlyIt) {
    TestDatabase db;
    db.Insert("UnionName", {{"Name", "Local 12"}, {"City", "Dayton"}});
    db.Insert("UnionName", {{"Name", "Local 7"}, {"City", "Dayton"}});
    // The lower-case "city" still matches, and of the two rows in that city the one inserted first
    // comes back, as the rowid-ordered check further down confirms.
    const auto first = Record::LoadFirst(db.Connection(), "UnionName", "city", "Dayton");
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(first->Value("Name").toString(), "Local 12");
    EXPECT_FALSE(Record::LoadFirst(db.Connection(), "UnionName", "City", "Lima").has_value());
    // An unknown column is an error, unlike a value that no row has, which gives an empty
    // optional.
    EXPECT_THROW(Record::LoadFirst(db.Connection(), "UnionName", "NoSuchColumn", 1), TolvarError);

    // A record made without loading holds no columns, so UpdateFirst writes only what is set to
    // the table's first row by rowid.
    Record r("UnionName");
    r.SetValue("Phone", "555-0100");
    r.SetValue("Name", "Renamed");
    r.Remove("name"); // dropped: left alone by the write
    EXPECT_FALSE(r.Has("Name"));
    // After Remove only Phone is held, so the first row keeps its Name and the second row's Phone
    // stays null.
    r.UpdateFirst(db.Connection());
    EXPECT_EQ(db.Rows("SELECT Name, Phone FROM UnionName ORDER BY rowid LIMIT 1"),
              QList<QVariantList>({{"Local 12", "555-0100"}}));
    EXPECT_TRUE(db.Scalar("SELECT Phone FROM UnionName WHERE Name = 'Local 7'").isNull());

    db.Exec("DELETE FROM UnionName");
    // Without a column, LoadFirst reads the table's first row, and an empty table gives an empty
    // optional.
    EXPECT_FALSE(Record::LoadFirst(db.Connection(), "UnionName").has_value());
    try {
        r.UpdateFirst(db.Connection());
        FAIL() << "an update of an empty table must not pass as saved";
    } catch (const TolvarError& e) {
        EXPECT_EQ(e.Number(), ErrorNumber::NoCurrentRecord);
    }
}

TEST(Record, RefusesUnknownTablesAndColumns) {
    // The table name is checked when the record is constructed, not at the first write.
    EXPECT_THROW(Record("NoSuchTable"), TolvarError);
    Record r("Company");
    EXPECT_THROW(r.SetValue("NoSuchColumn", 1), TolvarError);
    // The refused SetValue adds nothing, and a fresh record holds no column until one is set.
    EXPECT_FALSE(r.Has("Name"));
}

} // namespace

// Text wider than its column is refused, whatever window or command writes it; padding
// blanks do not count.
TEST(Record, TextWiderThanItsColumnIsRefused) {
    TestDatabase db;
    Record r("Employee");
    r.SetValue("State", "CAL");
    try {
        r.Insert(db.Connection());
        ADD_FAILURE() << "stored";
    } catch (const TolvarError& e) {
        EXPECT_EQ(e.Number(), ErrorNumber::Refused);
        EXPECT_EQ(e.Description(), "State takes at most 2 characters; \"CAL\" has 3.");
    }
    // Ten characters of which only two are not blank fit the two-character State column.
    r.SetValue("State", "CA        ");
    r.Insert(db.Connection());
    EXPECT_EQ(db.Scalar("SELECT COUNT(*) FROM Employee").toInt(), 1);
    // Width counts characters: 50 emoji (100 UTF-16 units) fit a 50-character column, 51 do not,
    // and the refusal shows the value shortened between whole characters.
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
    r.SetValue("State", QVariant());
    r.SetValue("FirstName", emoji.repeated(50));
    EXPECT_NO_THROW(r.Insert(db.Connection()));
    r.SetValue("FirstName", emoji.repeated(51));
    try {
        r.Insert(db.Connection());
        ADD_FAILURE() << "51 characters stored";
    } catch (const TolvarError& e) {
        // The shown value is cut after 37 characters and "..." is added. Each character here is
        // two UTF-16 units, so a cut by units could split one.
        EXPECT_TRUE(e.Description().startsWith("FirstName takes at most 50 characters; \"" +
                                               emoji.repeated(37) + "...\" has 51."))
            << e.Description().toStdString();
    }
}
