/*
 * Checks the demo data generator against a fresh test database. Each test builds a TestDatabase,
 * fills it with DemoData::Fill and then queries the tables with plain SQL. It confirms which codes
 * appear, that rows refer to each other, that the tax tables are complete, that a second fill is
 * refused, and that AddEmployees inserts quickly and consistently. The Column helper turns the
 * first column of a query into strings, so DISTINCT … ORDER BY 1 results compare directly with
 * literal lists.
 */
#include "engine/database/DemoData.h"

#include "engine/core/Money.h"
#include "testkit/TestDatabase.h"

#include <QDate>
#include <QElapsedTimer>
#include <gtest/gtest.h>

namespace {
// Reads only the first column of each row and converts it with toString, so integer codes come
// back as text such as "0", and a query with no rows gives an empty list.
QStringList Column(TestDatabase& db, const QString& sql) {
    QStringList values;
    for (const auto& row : db.Rows(sql))
        values << row[0].toString();
    return values;
}
} // namespace

TEST(DemoData, CoversTheCodeTablesAnEmployerUses) {
    TestDatabase db;
    DemoData::Fill(db.Connection());
    // Ordering makes the comparison with a literal list exact, so a missing code and an extra one
    // both fail: PayFrequency must hold 0 to 7 and 9, and must not hold 8.
    EXPECT_EQ(Column(db, "SELECT DISTINCT PayFrequency FROM Employee ORDER BY 1"),
              QStringList({"0", "1", "2", "3", "4", "5", "6", "7", "9"}));
    EXPECT_EQ(Column(db, "SELECT DISTINCT TaxableCode FROM Employee ORDER BY 1"),
              QStringList({"0", "1", "2", "3", "4"}));
    EXPECT_EQ(Column(db, "SELECT DISTINCT MarriageStatus FROM Employee ORDER BY 1"), QStringList({"M", "S"}));
    EXPECT_EQ(Column(db, "SELECT DISTINCT RateCode FROM PayRates ORDER BY 1"), QStringList({"H", "S"}));
    EXPECT_EQ(Column(db, "SELECT DISTINCT AdjustmentType FROM Adjustments ORDER BY 1"),
              QStringList({"1", "2", "3", "4"}));
    EXPECT_EQ(Column(db, "SELECT DISTINCT TaxCode FROM Adjustments ORDER BY 1"),
              QStringList({"1", "2", "3", "4"}));
    // The 401(k) is a pre-tax deferral (income tax only), the health premium free of all taxes.
    EXPECT_EQ(Column(db, "SELECT DISTINCT a.TaxCode FROM Adjustments a JOIN AdjustmentNames n ON "
                         "n.AdjustmentNumber = a.AdjustmentNumber WHERE n.Description = '401(k)'"),
              QStringList({"4"}));
    EXPECT_EQ(Column(db, "SELECT DISTINCT a.TaxCode FROM Adjustments a JOIN AdjustmentNames n ON "
                         "n.AdjustmentNumber = a.AdjustmentNumber WHERE n.Description = 'Health insurance'"),
              QStringList({"2"}));
    // This is a lower bound rather than an exact set, so further frequencies in the demo data
    // still pass.
    EXPECT_GE(db.Scalar("SELECT count(DISTINCT Frequency) FROM Adjustments").toInt(), 4);
    // There must be exactly two companies, which the next check needs for employees paid by both.
    EXPECT_EQ(db.Scalar("SELECT count(*) FROM Company").toInt(), 2);
    // Some employees are paid by both companies.
    EXPECT_GE(db.Scalar("SELECT count(*) FROM (SELECT EmployeeNumber FROM PayRates GROUP BY EmployeeNumber "
                        "HAVING count(DISTINCT CompanyNumber) = 2) AS twice")
                  .toInt(),
              2);
    // Union members, and a union deduction among the adjustment names.
    EXPECT_GE(
        db.Scalar("SELECT count(*) FROM Employee e JOIN UnionName u ON u.UnionNumber = e.UnionCode").toInt(),
        2);
    // Union is quoted because it is an SQL keyword.
    EXPECT_GE(db.Scalar("SELECT count(*) FROM AdjustmentNames WHERE \"Union\" = 1").toInt(), 1);
}

TEST(DemoData, RowsReferToEachOther) {
    TestDatabase db;
    DemoData::Fill(db.Connection());
    // Every employee has at least one pay rate, and every pay rate names a department of its own
    // company. The department columns contain blanks and must be quoted.
    EXPECT_EQ(db.Scalar("SELECT count(*) FROM Employee WHERE EmployeeNumber NOT IN (SELECT EmployeeNumber "
                        "FROM PayRates)")
                  .toInt(),
              0);
    EXPECT_EQ(
        db.Scalar("SELECT count(*) FROM PayRates p WHERE NOT EXISTS (SELECT 1 FROM Department d WHERE "
                  "d.\"Department Number\" = p.DepartmentNumber AND d.\"Company Number\" = p.CompanyNumber)")
            .toInt(),
        0);
    // An adjustment fails if either its adjustment number or its employee is unknown.
    EXPECT_EQ(db.Scalar("SELECT count(*) FROM Adjustments a WHERE a.AdjustmentNumber NOT IN "
                        "(SELECT AdjustmentNumber FROM AdjustmentNames) OR a.EmployeeNumber NOT IN (SELECT "
                        "EmployeeNumber FROM Employee)")
                  .toInt(),
              0);
    // All employees carry the federal code FD, and the state code is SS or '0'.
    EXPECT_EQ(db.Scalar("SELECT count(*) FROM Employee WHERE FederalTaxCode <> 'FD'").toInt(), 0);
    EXPECT_EQ(db.Scalar("SELECT count(*) FROM Employee WHERE StateTaxCode NOT IN ('SS', '0')").toInt(), 0);
    // Integer division sets the bar: with 9 employees, at least 5 must have SS.
    EXPECT_GT(db.Scalar("SELECT count(*) FROM Employee WHERE StateTaxCode = 'SS'").toInt(),
              db.Scalar("SELECT count(*) FROM Employee").toInt() / 2);
    // The control row starts at cycle step 0. Its period ending date lies within the coming week:
    // today passes, and today plus 7 fails.
    EXPECT_EQ(db.Scalar("SELECT CycleStep FROM Control").toInt(), 0);
    const QDate period =
        QDate::fromString(db.Scalar("SELECT PeriodEndingDate FROM Control").toString(), Qt::ISODate);
    EXPECT_GE(period, QDate::currentDate());
    EXPECT_LT(period, QDate::currentDate().addDays(7));
}

// Both tables have a bracket table for each of the 4 periods and both statuses, running
// without gaps from 0 to the closing bound; the federal one has the published rows.
TEST(DemoData, TaxTablesAreComplete) {
    TestDatabase db;
    DemoData::Fill(db.Connection());
    // Each code is checked for periods 1 to 4 and statuses S and M, giving 2 × 4 × 2 = 16 bracket
    // tables.
    for (const QString code : {"FD", "SS"}) {
        for (int period = 1; period <= 4; ++period)
            for (const QString status : {"S", "M"}) {
                const auto rows =
                    db.Rows("SELECT AtLeast, LessThan FROM TaxTables WHERE TaxCode = ? AND Period = ? "
                            "AND MarriedSingle = ? ORDER BY AtLeast",
                            {code, period, status});
                // ASSERT stops the test on a missing table, because the first and last checks
                // below would read an empty list. The streamed values name the failing
                // combination.
                ASSERT_FALSE(rows.isEmpty()) << code.toStdString() << period << status.toStdString();
                EXPECT_EQ(rows.first()[0].toLongLong(), 0);
                EXPECT_EQ(rows.last()[1].toLongLong(), Money::FromDollars(99999999).Raw());
                // Each bracket must start exactly where the previous one ends, so there are no
                // gaps or overlaps.
                for (int i = 1; i < rows.size(); ++i)
                    EXPECT_EQ(rows[i][0], rows[i - 1][1]);
                if (code == "FD") {
                    // Only the federal tables have a fixed row count. The sample state tables only
                    // need to be contiguous.
                    EXPECT_EQ(rows.size(), 8);
                }
            }
    }
    // Weekly single, 24 % bracket: 345.58 plus 24 % over 2,177.
    EXPECT_EQ(
        db.Rows("SELECT Amount, Percentage, AmountOver FROM TaxTables WHERE TaxCode = 'FD' AND Period = 1 "
                "AND MarriedSingle = 'S' AND AtLeast = ?",
                {Money::FromDollars(2177).ToStored()}),
        (QList<QVariantList>{{3455800, 24.0, 21770000}}));
    // Stored amounts carry four decimals, as the bracket row above shows: 345.58 is stored as
    // 3455800, so the weekly exemption 827000 is 82.70. The two deduction columns must add up to
    // 0.
    EXPECT_EQ(db.Rows("SELECT ExemptionWeekly, ExemptionBiWeekly, ExemptionSemiMonthly, ExemptionMonthly, "
                      "DeductionSingleWeekly + DeductionMarriedMonthly FROM TaxControl WHERE TaxCode = 'FD'"),
              (QList<QVariantList>{{827000, 1654000, 1792000, 3583000, 0}}));
    // The state entry is marked as a sample in its description and must have a positive disability
    // rate.
    EXPECT_TRUE(
        db.Scalar("SELECT Description FROM TaxControl WHERE TaxCode = 'SS'").toString().contains("Sample"));
    EXPECT_GT(db.Scalar("SELECT DisabilityRate FROM TaxControl WHERE TaxCode = 'SS'").toDouble(), 0);
}

TEST(DemoData, FillRefusesADatabaseWithCompanies) {
    TestDatabase db;
    DemoData::Fill(db.Connection());
    const int employees = db.Scalar("SELECT count(*) FROM Employee").toInt();
    // The second Fill must throw because companies already exist. The unchanged employee count
    // shows that nothing was added before the throw.
    EXPECT_THROW(DemoData::Fill(db.Connection()), TolvarError);
    EXPECT_EQ(db.Scalar("SELECT count(*) FROM Employee").toInt(), employees);
}

TEST(DemoData, AddEmployeesGivesEachTwoPayLinesAndTwoAdjustmentsQuickly) {
    TestDatabase db;
    DemoData::Fill(db.Connection());
    const int before = db.Scalar("SELECT count(*) FROM Employee").toInt();
    QElapsedTimer timer;
    timer.start();
    DemoData::AddEmployees(db.Connection(), 10000);
    // Ten thousand take about a second; far more means a statement per row or no transaction.
    EXPECT_LT(timer.elapsed(), 10000);
    EXPECT_EQ(db.Scalar("SELECT count(*) FROM Employee").toInt(), before + 10000);
    // EmployeeID must be unique across the old and new rows together, not just within the added
    // batch.
    EXPECT_EQ(db.Scalar("SELECT count(DISTINCT EmployeeID) FROM Employee").toInt(), before + 10000);
    // The test relies on the added employees being numbered above the earlier count, so
    // EmployeeNumber > before selects exactly them. Each one needs exactly two pay lines.
    EXPECT_EQ(db.Scalar("SELECT count(*) FROM (SELECT EmployeeNumber FROM PayRates WHERE EmployeeNumber > ? "
                        "GROUP BY EmployeeNumber HAVING count(*) = 2) AS two",
                        {before})
                  .toInt(),
              10000);
    EXPECT_EQ(
        db.Scalar("SELECT count(*) FROM (SELECT EmployeeNumber FROM Adjustments WHERE EmployeeNumber > ? "
                  "GROUP BY EmployeeNumber HAVING count(*) = 2) AS two",
                  {before})
            .toInt(),
        10000);
    // The added pay lines, too, must point at existing departments of the same company.
    EXPECT_EQ(
        db.Scalar("SELECT count(*) FROM PayRates p WHERE NOT EXISTS (SELECT 1 FROM Department d WHERE "
                  "d.\"Department Number\" = p.DepartmentNumber AND d.\"Company Number\" = p.CompanyNumber)")
            .toInt(),
        0);
}

TEST(DemoData, AddEmployeesRefusesADatabaseWithoutDepartments) {
    TestDatabase db;
    // An empty database has no departments, so AddEmployees throws and leaves no employee behind.
    EXPECT_THROW(DemoData::AddEmployees(db.Connection(), 3), TolvarError);
    EXPECT_EQ(db.Scalar("SELECT count(*) FROM Employee").toInt(), 0);
}
