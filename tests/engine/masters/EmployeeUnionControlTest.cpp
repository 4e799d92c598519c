#include "engine/app/PickLists.h"
#include "engine/masters/ControlTable.h"
#include "engine/masters/EmployeeMaintenance.h"
#include "engine/masters/MasterGlobals.h"
#include "engine/masters/UnionMaintenance.h"

#include "testkit/TestDatabase.h"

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

TEST(EmployeeMaintenance, AddedEmployeeGetsItsNumberAndIsUpdatedInPlace) {
    using namespace EmployeeMaintenance;
    TestDatabase db;
    const qint32 first = AddEmployee(Row("Employee", {{"EmployeeID", "E1"}, {"LastName", "Able"}}));
    const qint32 number = AddEmployee(Row("Employee", {{"EmployeeID", "E2"},
                                                       {"FirstName", "Mary  "},
                                                       {"LastName", "Baker"},
                                                       {"PayFrequency", 9},
                                                       {"TaxableCode", "4"},
                                                       {"UnionCode", 0},
                                                       {"StateTaxCode", "0"},
                                                       {"AdditionalFederalTax", qlonglong(125000)}}));
    EXPECT_NE(first, number);
    UpdateEmployee(number,
                   Row("Employee", {{"EmployeeNumber", 500}, {"MiddleName", "Ann"}, {"PayFrequency", 7}}));
    const Record row = ReadEmployee(number).value();
    EXPECT_EQ(row.Value("EmployeeID").toString(), "E2");
    EXPECT_EQ(row.Value("PayFrequency").toInt(), 7);
    EXPECT_EQ(row.Value("AdditionalFederalTax").toLongLong(), 125000);
    EXPECT_EQ(db.Scalar("SELECT COUNT(*) FROM Employee").toInt(), 2);
    EXPECT_FALSE(ReadEmployee(500).has_value());

    MakeCurrent(number, row);
    EXPECT_EQ(TolvarGlobal::CurrentEmployeeNumber, number);
    EXPECT_EQ(TolvarGlobal::CurrentEmployeeName, "Mary Ann Baker");
    EXPECT_EQ(TolvarGlobal::CurrentEmployeeID, "E2");
    EXPECT_EQ(FullName(Row("Employee", {{"FirstName", "Jo "}, {"LastName", "Cole"}})), "Jo Cole");
}

TEST(UnionMaintenance, ListByNameAndDeleteRemovesExactlyTheChosenUnion) {
    using namespace UnionMaintenance;
    TestDatabase db;
    const qint32 teamsters = AddUnion(Row("UnionName", {{"Name", "Teamsters"}, {"City", "Boise"}}));
    const qint32 carpenters = AddUnion(Row("UnionName", {{"Name", "Carpenters"}}));
    UpdateUnion(carpenters, Row("UnionName", {{"Phone", "(208) 555-0100"}}));
    const PickLists::Rows rows = PickLists::Unions();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].text.trimmed(), "Carpenters");
    EXPECT_EQ(rows[0].key.toInt(), carpenters);
    EXPECT_EQ(ReadUnion(carpenters).value().Value("Phone").toString(), "(208) 555-0100");
    DeleteUnion(carpenters);
    EXPECT_EQ(db.Rows("SELECT UnionNumber FROM UnionName"), QList<QVariantList>({{teamsters}}));
}

TEST(ControlTable, OneRowIsCreatedThenUpdatedAndRunStateIsNeverWritten) {
    using namespace ControlTable;
    TestDatabase db;
    db.Exec("DELETE FROM Control");
    EXPECT_FALSE(ReadControl().has_value());
    SaveControl(Row("Control", {{"FICA-Pct", 0.062}, {"CycleWeek", 2}, {"CycleStep", 5}}));
    EXPECT_EQ(db.Scalar("SELECT COUNT(*) FROM Control").toInt(), 1);
    EXPECT_EQ(db.Scalar("SELECT CycleStep FROM Control").toInt(), 0);

    db.Exec("UPDATE Control SET CycleStep = 3, CycleStepDateStamp = '2026-01-02 10:00:00', StateMaximum = "
            "70000000");
    SaveControl(Row("Control", {{"fica-pct", 0.0765},
                                {"CycleWeek", 4},
                                {"CycleStep", 0},
                                {"StateMaximum", 0},
                                {"CycleStepDateStamp", QVariant()}}));
    EXPECT_EQ(db.Rows("SELECT CycleWeek, CycleStep, CycleStepDateStamp, StateMaximum FROM Control"),
              QList<QVariantList>({{4, 3, "2026-01-02 10:00:00", 70000000}}));
    EXPECT_NEAR(ReadControl().value().Value("FICA-Pct").toDouble(), 0.0765, 1e-9);
}
