// To-date figures: load and save one employee's figures per company, the adjustment to-date
// rows shared by the companies, and a failed save leaving everything as it was.
#include "engine/masters/ToDateFigures.h"
#include "engine/core/LogError.h"
#include "testkit/TestDatabase.h"

#include <gtest/gtest.h>

namespace {

Money M(const char* amount) {
    return *Money::Parse(QString::fromLatin1(amount));
}

ToDateFigures::EmployeeFigures Entered(const char* ytdNet, QList<ToDateFigures::Adjustment> adjustments) {
    ToDateFigures::EmployeeFigures f;
    for (const QString& period : ToDateFigures::Periods)
        for (const auto& figure : ToDateFigures::Figures())
            f.values.insert(period + figure.column, figure.hours ? QVariant(0.0) : Money().ToStored());
    f.values["ytdNet"] = M(ytdNet).ToStored();
    f.values["mtdHoursRegular"] = 12.5;
    f.values["ytdMedicareWages"] = M("210000").ToStored();
    f.adjustments = std::move(adjustments);
    f.adjustmentsLoaded = true;
    return f;
}

TEST(ToDateFigures, SaveAddsTheRowThenUpdatesItAndSharesAdjustmentsAcrossCompanies) {
    TestDatabase db;
    const qlonglong e = db.Insert("Employee", {{"EmployeeID", "1"}});
    EXPECT_FALSE(ToDateFigures::Load(db.Connection(), e, 1).exists);

    ToDateFigures::Save(db.Connection(), e, 1, Entered("100.5", {{3, {M("1"), M("2"), M("3")}}}));
    auto loaded = ToDateFigures::Load(db.Connection(), e, 1);
    ASSERT_TRUE(loaded.exists);
    EXPECT_EQ(Money::FromStored(loaded.values["ytdNet"]), M("100.5"));
    EXPECT_DOUBLE_EQ(loaded.values["mtdHoursRegular"].toDouble(), 12.5);
    EXPECT_EQ(Money::FromStored(loaded.values["ytdMedicareWages"]), M("210000"));
    EXPECT_EQ(loaded.values.size(), 66);

    // The second company: its own row, the same adjustment rows (replaced by the last save).
    ToDateFigures::Save(db.Connection(), e, 2, Entered("7", {{4, {M("4"), M("5"), M("6")}}}));
    ToDateFigures::Save(db.Connection(), e, 1, Entered("200", loaded.adjustments));
    EXPECT_EQ(db.Scalar("SELECT COUNT(*) FROM PayToDate WHERE EmployeeNumber = ?", {e}).toInt(), 2);
    EXPECT_EQ(Money::FromStored(ToDateFigures::Load(db.Connection(), e, 1).values["ytdNet"]), M("200"));
    const auto second = ToDateFigures::Load(db.Connection(), e, 2);
    EXPECT_EQ(Money::FromStored(second.values["ytdNet"]), M("7"));
    ASSERT_EQ(second.adjustments.size(), 1);
    EXPECT_EQ(second.adjustments[0].adjustmentNumber, 3);
    EXPECT_EQ(second.adjustments[0].amounts[2], M("3"));
}

TEST(ToDateFigures, TheAdjustmentRowsAreReplacedOnlyFromASetThatWasRead) {
    TestDatabase db;
    const qlonglong e = db.Insert("Employee", {{"EmployeeID", "1"}});
    db.Insert("PayToDate", {{"EmployeeNumber", e}, {"CompanyNumber", 3}});
    db.Insert("AdjToDate",
              {{"EmployeeNumber", e}, {"AdjustmentNumber", 9}, {"ytdAmount", M("40").ToStored()}});
    EXPECT_EQ(ToDateFigures::CompaniesWithFigures(db.Connection(), e), QList<qint64>({3}));

    // Company 1 has no row, yet the employee's adjustment rows are read with it.
    const auto first = ToDateFigures::Load(db.Connection(), e, 1);
    EXPECT_FALSE(first.exists);
    EXPECT_TRUE(first.adjustmentsLoaded);
    ASSERT_EQ(first.adjustments.size(), 1);
    EXPECT_EQ(first.adjustments[0].amounts[2], M("40"));

    // Figures typed without a loaded set: the row is written, the adjustment rows stay.
    auto typed = Entered("10", {});
    typed.adjustmentsLoaded = false;
    ToDateFigures::Save(db.Connection(), e, 1, typed);
    EXPECT_EQ(db.Rows("SELECT AdjustmentNumber, ytdAmount FROM AdjToDate WHERE EmployeeNumber = ?", {e}),
              QList<QVariantList>({{9, M("40").ToStored()}}));
    EXPECT_EQ(ToDateFigures::CompaniesWithFigures(db.Connection(), e), QList<qint64>({1, 3}));
    // A loaded set emptied on purpose empties it.
    ToDateFigures::Save(db.Connection(), e, 1, Entered("10", {}));
    EXPECT_EQ(db.Scalar("SELECT COUNT(*) FROM AdjToDate WHERE EmployeeNumber = ?", {e}).toInt(), 0);
}

TEST(ToDateFigures, AFailedSaveChangesNothing) {
    TestDatabase db;
    const qlonglong e = db.Insert("Employee", {{"EmployeeID", "1"}});
    db.Insert("AdjToDate", {{"EmployeeNumber", e}, {"AdjustmentNumber", 9}});
    // A trigger refuses new adjustment rows, so the save fails after its first writes.
    db.FailWrites("refuse", "BEFORE INSERT", "AdjToDate");
    EXPECT_THROW(ToDateFigures::Save(db.Connection(), e, 1, Entered("5", {{3, {M("1"), M("2"), M("3")}}})),
                 TolvarError);
    EXPECT_EQ(db.Scalar("SELECT COUNT(*) FROM PayToDate").toInt(), 0);
    EXPECT_EQ(db.Scalar("SELECT AdjustmentNumber FROM AdjToDate WHERE EmployeeNumber = ?", {e}).toInt(), 9);
}

} // namespace
