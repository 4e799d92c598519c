/*
 * Tests employee, union and control-table maintenance and the fixed code lists the employee window
 * shows, each against its own test database. Records are built as the window hands them over and
 * passed with the fixture's connection; results are read back through the engine or by direct SQL.
 * The control tests show that saving writes the clerk's settings but never the payroll run's step
 * fields, and that one setting is refused at some run steps. The last test opens two databases in
 * one process: each call stays on the connection it is given, and logged errors go to the newest
 * fixture's database.
 */
#include "engine/app/PickLists.h"
#include "engine/masters/ControlTable.h"
#include "engine/masters/EmployeeMaintenance.h"
#include "engine/masters/UnionMaintenance.h"

#include "testkit/TestDatabase.h"

#include <QSysInfo>

#include <gtest/gtest.h>

namespace {
// A record of table holding the given columns, as a window hands it to the engine.
Record Row(const QString& table, const QVariantMap& values) {
    Record r(table);
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        r.SetValue(it.key(), it.value());
    return r;
}
} // namespace

// Pay frequency codes run 0 to 7 and then 9, skipping 8, with Weekly last under 9. TaxableCodes
// entry 4 has the text key "4", and DependentCounts has 22 entries ending at 99.
TEST(EmployeeMaintenance, FixedListsStoreTheirCodes) {
    using namespace EmployeeMaintenance;
    QStringList shown;
    QList<int> keys;
    for (const CodeRow& r : PayFrequencies()) {
        shown << r.text;
        keys << r.key.toInt();
    }
    EXPECT_EQ(keys, QList<int>({0, 1, 2, 3, 4, 5, 6, 7, 9}));
    EXPECT_EQ(shown.last(), "Weekly");
    EXPECT_EQ(shown[5], "Semi-Monthly 1st & 3rd weeks");
    EXPECT_EQ(TaxableCodes()[4].text, "All Taxes");
    EXPECT_EQ(TaxableCodes()[4].key.toString(), "4");
    EXPECT_EQ(MaritalStatuses()[1].key.toString(), "S");
    EXPECT_EQ(DependentCounts().size(), 22);
    EXPECT_EQ(DependentCounts().last().key.toInt(), 99);
}

// AddEmployee assigns and returns the employee number. UpdateEmployee keys on its argument and
// changes only the columns its record holds.
TEST(EmployeeMaintenance, AddedEmployeeGetsItsNumberAndIsUpdatedInPlace) {
    using namespace EmployeeMaintenance;
    TestDatabase db;
    const qint32 first =
        AddEmployee(db.Connection(), Row("Employee", {{"EmployeeID", "E1"}, {"LastName", "Able"}}));
    const qint32 number =
        AddEmployee(db.Connection(), Row("Employee", {{"EmployeeID", "E2"},
                                                      {"FirstName", "Mary  "},
                                                      {"LastName", "Baker"},
                                                      {"PayFrequency", 9},
                                                      {"TaxableCode", "4"},
                                                      {"UnionCode", 0},
                                                      {"StateTaxCode", "0"},
                                                      {"AdditionalFederalTax", qlonglong(125000)}}));
    // Two adds get two different numbers.
    EXPECT_NE(first, number);
    // EmployeeNumber 500 in the record is ignored: the row stays under its own number and nothing
    // is found under 500. EmployeeID and AdditionalFederalTax are absent, so they keep their added
    // values.
    UpdateEmployee(db.Connection(), number,
                   Row("Employee", {{"EmployeeNumber", 500}, {"MiddleName", "Ann"}, {"PayFrequency", 7}}));
    const Record row = ReadEmployee(db.Connection(), number).value();
    EXPECT_EQ(row.Value("EmployeeID").toString(), "E2");
    EXPECT_EQ(row.Value("PayFrequency").toInt(), 7);
    EXPECT_EQ(row.Value("AdditionalFederalTax").toLongLong(), 125000);
    EXPECT_EQ(db.Scalar("SELECT COUNT(*) FROM Employee").toInt(), 2);
    EXPECT_FALSE(ReadEmployee(db.Connection(), 500).has_value());
    // FullName trims each part and joins the non-empty ones with single spaces: "Mary  ", "Ann"
    // and "Baker" give three words. A missing middle name leaves no double space.
    EXPECT_EQ(FullName(row), "Mary Ann Baker");
    EXPECT_EQ(FullName(Row("Employee", {{"FirstName", "Jo "}, {"LastName", "Cole"}})), "Jo Cole");
}

// The union pick list is sorted by name, so the second union added comes first. The update sets
// only Phone, and the delete leaves the other union in place.
TEST(UnionMaintenance, ListByNameAndDeleteRemovesExactlyTheChosenUnion) {
    using namespace UnionMaintenance;
    TestDatabase db;
    const qint32 teamsters =
        AddUnion(db.Connection(), Row("UnionName", {{"Name", "Teamsters"}, {"City", "Boise"}}));
    const qint32 carpenters = AddUnion(db.Connection(), Row("UnionName", {{"Name", "Carpenters"}}));
    UpdateUnion(db.Connection(), carpenters, Row("UnionName", {{"Phone", "(208) 555-0100"}}));
    // The row text may carry padding, hence trimmed() below; the key is the union number.
    const PickLists::Rows rows = PickLists::Unions(db.Connection());
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].text.trimmed(), "Carpenters");
    EXPECT_EQ(rows[0].key.toInt(), carpenters);
    EXPECT_EQ(ReadUnion(db.Connection(), carpenters).value().Value("Phone").toString(), "(208) 555-0100");
    DeleteUnion(db.Connection(), carpenters);
    EXPECT_EQ(db.Rows("SELECT UnionNumber FROM UnionName"), QList<QVariantList>({{teamsters}}));
}

// The control table holds at most one row: the first save inserts it and later saves update it.
TEST(ControlTable, OneRowIsCreatedThenUpdatedAndRunStateIsNeverWritten) {
    using namespace ControlTable;
    TestDatabase db;
    db.Exec("DELETE FROM Control");
    // With the row deleted, ReadControl returns no value.
    EXPECT_FALSE(ReadControl(db.Connection()).has_value());
    // CycleStep 5 in the record is not written, so the new row's step is 0.
    SaveControl(db.Connection(), Row("Control", {{"FICA-Pct", 0.062}, {"CycleWeek", 2}, {"CycleStep", 5}}));
    EXPECT_EQ(db.Scalar("SELECT COUNT(*) FROM Control").toInt(), 1);
    EXPECT_EQ(db.Scalar("SELECT CycleStep FROM Control").toInt(), 0);

    // Sets the run state by SQL, as the payroll run itself would, to check that a save leaves it
    // alone.
    db.Exec("UPDATE Control SET CycleStep = 3, CycleStepDateStamp = '2026-01-02 10:00:00', StateMaximum = "
            "70000000");
    // Column names are matched without regard to case, so "fica-pct" sets FICA-Pct. CycleStep, its
    // date stamp and StateMaximum in this record are ignored.
    SaveControl(db.Connection(), Row("Control", {{"fica-pct", 0.0765},
                                                 {"CycleWeek", 4},
                                                 {"CycleStep", 0},
                                                 {"StateMaximum", 0},
                                                 {"CycleStepDateStamp", QVariant()}}));
    // Only CycleWeek takes the saved value (4); the step, stamp and maximum keep what SQL set.
    EXPECT_EQ(db.Rows("SELECT CycleWeek, CycleStep, CycleStepDateStamp, StateMaximum FROM Control"),
              QList<QVariantList>({{4, 3, "2026-01-02 10:00:00", 70000000}}));
    EXPECT_NEAR(ReadControl(db.Connection()).value().Value("FICA-Pct").toDouble(), 0.0765, 1e-9);
}

// Turning DeductStateDisability on is refused at steps 3 and 6 and taken at 0, 2 and 7. A refusal
// throws and changes nothing, not even CycleWeek.
TEST(ControlTable, DeductStateDisabilityHoldsWhileTheRunsChecksAreCalculated) {
    using namespace ControlTable;
    TestDatabase db;
    // step, whether turning the choice on is taken
    const struct {
        int step;
        bool taken;
    } cases[] = {{0, true}, {2, true}, {3, false}, {6, false}, {7, true}};
    for (const auto& c : cases) {
        // Each case starts from the setting off, week 1 and the case's step, bound as a query
        // parameter.
        db.Exec("UPDATE Control SET DeductStateDisability = 0, CycleWeek = 1, CycleStep = ?", {c.step});
        const Record on = Row("Control", {{"DeductStateDisability", 1}, {"CycleWeek", 2}});
        if (c.taken) {
            SaveControl(db.Connection(), on);
        } else {
            EXPECT_THROW(SaveControl(db.Connection(), on), TolvarError) << c.step;
        }
        EXPECT_EQ(db.Rows("SELECT DeductStateDisability, CycleWeek FROM Control"),
                  QList<QVariantList>({{c.taken ? 1 : 0, c.taken ? 2 : 1}}))
            << c.step;
        // Saving it unchanged is always taken.
        SaveControl(db.Connection(),
                    Row("Control", {{"DeductStateDisability", c.taken ? 1 : 0}, {"CycleWeek", 3}}));
        // Even at a step where turning it on is refused, a save that keeps the setting as stored
        // is taken and writes CycleWeek 3.
        EXPECT_EQ(db.Scalar("SELECT CycleWeek FROM Control").toInt(), 3) << c.step;
    }
}

// The engine keeps no connection of its own: two databases open in one process are each
// written and read only through the connection handed in, and an error logged goes to the
// database its top set for it.
TEST(EmployeeMaintenance, TwoDatabasesInOneProcessStayApart) {
    // Each fixture is a separate database; only the connection passed in decides which one a call
    // writes.
    TestDatabase first;
    TestDatabase second;
    const qint32 a = EmployeeMaintenance::AddEmployee(
        first.Connection(), Row("Employee", {{"EmployeeID", "A1"}, {"LastName", "First"}}));
    EmployeeMaintenance::AddEmployee(second.Connection(),
                                     Row("Employee", {{"EmployeeID", "B1"}, {"LastName", "Second"}}));
    EmployeeMaintenance::AddEmployee(second.Connection(),
                                     Row("Employee", {{"EmployeeID", "B2"}, {"LastName", "Third"}}));
    EXPECT_EQ(first.Scalar("SELECT count(*) FROM Employee").toInt(), 1);
    EXPECT_EQ(second.Scalar("SELECT count(*) FROM Employee").toInt(), 2);
    EXPECT_EQ(EmployeeMaintenance::ReadEmployee(first.Connection(), a)->Value("EmployeeID").toString(), "A1");
    EXPECT_EQ(PickLists::Employees(second.Connection(), true, true).size(), 2);
    EXPECT_EQ(PickLists::Employees(first.Connection(), true, true).size(), 1);

    // ShowError also writes an Error Log row, and it lands only in the second database, the newest
    // fixture's.
    ShowError("logged", MsgStyle::Critical, "Test"); // the newest fixture set the log connection
    EXPECT_EQ(second.Scalar("SELECT count(*) FROM \"Error Log\"").toInt(), 1);
    EXPECT_EQ(first.Scalar("SELECT count(*) FROM \"Error Log\"").toInt(), 0);
    // A server's shared log also names the computer the clerk worked at.
    const QString user = second.OnServer()
                             ? (QStringLiteral("tester@") + QSysInfo::machineHostName()).left(50)
                             : QStringLiteral("tester");
    // The expected UserID is "tester" locally and "tester@" plus the host name, cut to 50
    // characters, on a server.
    EXPECT_EQ(second.Scalar("SELECT UserID FROM \"Error Log\"").toString(), user);
}
