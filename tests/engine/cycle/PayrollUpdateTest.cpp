// The payroll update: the roll-over of the to-date figures and the posting of each check.
#include "engine/cycle/PayrollUpdate.h"
#include "CycleFixture.h"
#include "engine/core/Progress.h"

#include <gtest/gtest.h>

using namespace pr7PayUpdate;

namespace {

class PayrollUpdateTest : public ::testing::Test {
  protected:
    CycleFixture f;
    TestDatabase& db = f.db;

    void SetUp() override {
        db.Exec("UPDATE Control SET PeriodEndingDate = '2026-03-13', CurrentMonth = 3, CurrentQuarter = 1, "
                "CycleStep = 5");
        db.Insert("prTrans", {{"EmployeeNumber", 1}, {"PayType", 1}});
    }
    Outcome Update(bool computer = true, bool prePaid = false) {
        NoProgress progress;
        Options o;
        o.computerChecks = computer;
        o.prePaidChecks = prePaid;
        return UpdatePayroll(db.Connection(), o, progress);
    }
    // A printed check with every amount set to a distinct figure.
    qlonglong PrintedCheck(int employee, int company, int department, int number, int group = 1) {
        f.Check(employee, company, department, group, "500", "400");
        const qlonglong id = db.Scalar("SELECT max(rowid) FROM prChecks").toLongLong();
        db.Exec("UPDATE prChecks SET CheckNumber = ?, CheckDate = '2026-03-16', HoursRegular = 40, "
                "HoursOverTime = 2, HoursHoliday = 3, HoursVacation = 4, HoursSick = 5, HoursTaxable = 6, "
                "HoursNonTaxable = 7, GrossOverTime = ?, GrossHoliday = ?, GrossVacation = ?, GrossSick = ?, "
                "GrossTaxable = ?, GrossNonTaxable = ?, TaxFederal = ?, TaxState = ?, TaxLocal = ?, "
                "FICAOASDI = ?, FICAMed = ?, StateDisability = ?, MedicareWages = ? WHERE rowid = ?",
                {number, Stored("21"), Stored("22"), Stored("23"), Stored("24"), Stored("25"), Stored("26"),
                 Stored("31"), Stored("32"), Stored("33"), Stored("34"), Stored("35"), Stored("36"),
                 Stored("480"), id});
        return id;
    }
    void CheckAdjustment(int employee, int company, int department, int group, int number, int adjustment,
                         const char* amount, int type = 1, const char* balance = "0", bool oneTime = false) {
        db.Insert("prAdjustments", {{"EmployeeNumber", employee},
                                    {"AdjustmentNumber", adjustment},
                                    {"Type", type},
                                    {"Amount", Stored(amount)},
                                    {"Balance", Stored(balance)},
                                    {"OneTime", oneTime ? 1 : 0},
                                    {"CompanyNumber", company},
                                    {"DepartmentNumber", department},
                                    {"CheckGroup", group},
                                    {"CheckNumber", number}});
    }
    void ToDate(int employee, int company, const char* each) {
        QList<QPair<QString, QVariant>> values{{"EmployeeNumber", employee}, {"CompanyNumber", company}};
        for (const char* p : {"mtd", "qtd", "ytd"}) {
            values << qMakePair(QString::fromLatin1(p) + "GrossRegular", Stored(each));
            values << qMakePair(QString::fromLatin1(p) + "MedicareWages", Stored(each));
            values << qMakePair(QString::fromLatin1(p) + "HoursRegular", QVariant(10.0));
        }
        db.Insert("PayToDate", values);
        db.Insert("AdjToDate", {{"EmployeeNumber", employee},
                                {"AdjustmentNumber", 1},
                                {"mtdAmount", Stored(each)},
                                {"qtdAmount", Stored(each)},
                                {"ytdAmount", Stored(each)}});
    }
    QVariantList Row(const QString& sql, const QVariantList& values = {}) {
        const auto rows = db.Rows(sql, values);
        return rows.isEmpty() ? QVariantList() : rows.first();
    }
};

TEST_F(PayrollUpdateTest, EveryAmountReachesItsOwnColumn) {
    const int e = f.Employee();
    PrintedCheck(e, 1, 2, 1001);
    const Outcome out = Update();
    EXPECT_TRUE(out.done);
    EXPECT_EQ(out.posted, 1);
    EXPECT_FALSE(out.rolled);
    // A new to-date row holds the check's amounts under each prefix.
    for (const char* p : {"mtd", "qtd", "ytd"}) {
        const QString sql =
            QStringLiteral(
                "SELECT DepartmentNumber, %1HoursRegular, %1HoursOverTime, %1HoursHoliday, "
                "%1HoursVacation, %1HoursSick, %1HoursTaxable, %1HoursNonTaxable, %1GrossRegular, "
                "%1GrossOverTime, %1GrossHoliday, %1GrossVacation, %1GrossSick, %1GrossTaxable, "
                "%1GrossNonTaxable, %1TaxFederal, %1TaxState, %1TaxLocal, %1FICAOASDI, %1FICAMed, "
                "%1StateDisability, %1Net, %1MedicareWages FROM PayToDate WHERE EmployeeNumber = ? AND "
                "CompanyNumber = 1")
                .arg(QLatin1String(p));
        const QVariantList r = Row(sql, {e});
        ASSERT_EQ(r.size(), 23) << p;
        EXPECT_EQ(r[0].toInt(), 2);
        for (int i = 0; i < 7; ++i)
            EXPECT_EQ(r[1 + i].toDouble(), i == 0 ? 40.0 : double(i + 1)) << p << i;
        EXPECT_EQ(Money::FromStored(r[8]), M("500"));
        for (int i = 1; i < 7; ++i)
            EXPECT_EQ(Money::FromStored(r[8 + i]), Money::FromDollars(20 + i)) << p << i;
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(Money::FromStored(r[15 + i]), Money::FromDollars(31 + i)) << p << i;
        EXPECT_EQ(Money::FromStored(r[21]), M("400"));
        EXPECT_EQ(Money::FromStored(r[22]), M("480"));
    }
    EXPECT_EQ(Row("SELECT CompanyNumber, DepartmentNumber, CheckNumber, CheckDate, HoursSick, GrossSick, "
                  "FICAMed, Net, Adjustments FROM CheckHistory"),
              (QVariantList{1, 2, 1001, "2026-03-16", 5.0, Stored("24"), Stored("35"), Stored("400"),
                            Stored("0")}));
    EXPECT_EQ(db.Scalar("SELECT count(*) FROM prChecks").toInt(), 0);
    EXPECT_EQ(db.Scalar("SELECT count(*) FROM prTrans").toInt(), 0);
    EXPECT_EQ(f.Step(), 7);
}

TEST_F(PayrollUpdateTest, RollOverClearsWhatTheNewPeriodStarts) {
    struct Case {
        const char* period;
        int currentMonth;
        const char* question; // nullptr: no roll-over
        bool mtd, qtd, ytd, unions;
        int monthAfter;
    };
    const Case cases[] = {
        {"2026-03-13", 3, nullptr, false, false, false, false, 3},
        {"2026-03-13", 2, "MONTH", true, false, false, false, 3},
        {"2026-04-03", 3, "QUARTER", true, true, false, true, 4},
        {"2027-01-08", 12, "YEAR", true, true, true, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.period);
        db.Exec("DELETE FROM PayToDate");
        db.Exec("DELETE FROM AdjToDate");
        db.Exec("DELETE FROM UnionEarnings");
        db.Exec("UPDATE Control SET PeriodEndingDate = ?, CurrentMonth = ?", {c.period, c.currentMonth});
        const int e = f.Employee();
        ToDate(e, 1, "100");
        db.Insert("UnionEarnings", {{"EmployeeNumber", e}, {"UnionNumber", 1}});
        PrintedCheck(e, 1, 1, 7);
        db.Presenter().shown.clear();
        const Outcome out = Update();
        EXPECT_TRUE(out.done);
        EXPECT_EQ(out.rolled, c.question != nullptr);
        if (c.question) {
            ASSERT_EQ(db.Presenter().shown.size(), 1);
            EXPECT_EQ(
                db.Presenter().shown[0].text,
                LogError::BuildMessage(QStringLiteral("About to roll into new %1.  \r\n\r\nDo you want to "
                                                      "continue with Payroll Update?")
                                           .arg(QLatin1String(c.question)),
                                       nullptr));
            EXPECT_EQ(db.Presenter().shown[0].title, "Payroll Update");
        } else {
            EXPECT_TRUE(db.Presenter().shown.isEmpty());
        }
        // A cleared figure holds only the check afterwards.
        const QVariantList r =
            Row("SELECT mtdGrossRegular, qtdGrossRegular, ytdGrossRegular, mtdHoursRegular, "
                "ytdHoursRegular FROM PayToDate WHERE EmployeeNumber = ?",
                {e});
        EXPECT_EQ(Money::FromStored(r[0]), M(c.mtd ? "500" : "600"));
        EXPECT_EQ(Money::FromStored(r[1]), M(c.qtd ? "500" : "600"));
        EXPECT_EQ(Money::FromStored(r[2]), M(c.ytd ? "500" : "600"));
        EXPECT_EQ(r[3].toDouble(), c.mtd ? 40.0 : 50.0);
        EXPECT_EQ(r[4].toDouble(), c.ytd ? 40.0 : 50.0);
        EXPECT_EQ(Row("SELECT mtdMedicareWages, qtdMedicareWages, ytdMedicareWages FROM PayToDate WHERE "
                      "EmployeeNumber = ?",
                      {e}),
                  (QVariantList{Stored(c.mtd ? "480" : "580"), Stored(c.qtd ? "480" : "580"),
                                Stored(c.ytd ? "480" : "580")}));
        const QVariantList a =
            Row("SELECT mtdAmount, qtdAmount, ytdAmount FROM AdjToDate WHERE EmployeeNumber = ?", {e});
        EXPECT_EQ(a, (QVariantList{c.mtd ? Stored("0") : Stored("100"), c.qtd ? Stored("0") : Stored("100"),
                                   c.ytd ? Stored("0") : Stored("100")}));
        EXPECT_EQ(db.Scalar("SELECT count(*) FROM UnionEarnings").toInt(), c.unions ? 0 : 1);
        EXPECT_EQ(db.Scalar("SELECT CurrentMonth FROM Control").toInt(), c.monthAfter);
    }
}

TEST_F(PayrollUpdateTest, AnsweringNoChangesNothing) {
    db.Exec("UPDATE Control SET CurrentMonth = 2");
    const int e = f.Employee();
    ToDate(e, 1, "100");
    PrintedCheck(e, 1, 1, 7);
    db.Presenter().answers = {MsgAnswer::No};
    const Outcome out = Update();
    EXPECT_FALSE(out.done);
    EXPECT_EQ(out.posted, 0);
    EXPECT_EQ(db.Scalar("SELECT mtdGrossRegular FROM PayToDate"), Stored("100"));
    EXPECT_EQ(db.Scalar("SELECT CurrentMonth FROM Control").toInt(), 2);
    EXPECT_EQ(db.Scalar("SELECT count(*) FROM prChecks").toInt(), 1);
    EXPECT_EQ(f.Step(), 5);
}

TEST_F(PayrollUpdateTest, StandingAdjustmentsAreConsumed) {
    const int e = f.Employee();
    PrintedCheck(e, 1, 1, 50);
    f.Adjustment(e, 1, 1, 1, 0, "10");        // fixed, stays
    f.Adjustment(e, 2, 1, 1, 0, "15");        // one-time (set below)
    f.Adjustment(e, 3, 3, 1, 0, "40", "100"); // declining, 100 left
    f.Adjustment(e, 4, 3, 1, 0, "40", "30");  // declining, used up
    db.Exec("UPDATE Adjustments SET OneTime = 1 WHERE AdjustmentNumber = 2");
    CheckAdjustment(e, 1, 1, 1, 50, 1, "10");
    CheckAdjustment(e, 1, 1, 1, 50, 2, "15");
    CheckAdjustment(e, 1, 1, 1, 50, 3, "40", 3, "100");
    CheckAdjustment(e, 1, 1, 1, 50, 4, "30", 3, "30");
    db.Insert("AdjToDate", {{"EmployeeNumber", e}, {"AdjustmentNumber", 1}, {"ytdAmount", Stored("90")}});
    EXPECT_TRUE(Update().done);
    EXPECT_EQ(db.Rows("SELECT AdjustmentNumber, Balance FROM Adjustments ORDER BY AdjustmentNumber"),
              (QList<QVariantList>{{1, Stored("0")}, {3, Stored("60")}}));
    EXPECT_EQ(
        db.Rows("SELECT AdjustmentNumber, mtdAmount, ytdAmount FROM AdjToDate ORDER BY AdjustmentNumber"),
        (QList<QVariantList>{{1, Stored("10"), Stored("100")},
                             {2, Stored("15"), Stored("15")},
                             {3, Stored("40"), Stored("40")},
                             {4, Stored("30"), Stored("30")}}));
    EXPECT_EQ(db.Scalar("SELECT Adjustments FROM CheckHistory"), Stored("95"));
    EXPECT_EQ(db.Scalar("SELECT count(*) FROM prAdjustments").toInt(), 0);
}

TEST_F(PayrollUpdateTest, UnionEarningsTakeNineDeductionsAndSumTheRest) {
    const int member = f.Employee(), other = f.Employee();
    db.Exec("UPDATE Employee SET UnionCode = 4 WHERE EmployeeNumber = ?", {member});
    for (int n = 1; n <= 13; ++n)
        db.Exec("INSERT INTO AdjustmentNames (AdjustmentNumber, Description, [Union]) VALUES (?, 'x', ?)",
                {n, n == 13 ? 0 : 1});
    PrintedCheck(member, 1, 1, 60);
    for (int n = 1; n <= 13; ++n)
        CheckAdjustment(member, 1, 1, 1, 60, n, QByteArray::number(n).constData());
    // The member's check in another company of the same group: its deductions are its own.
    PrintedCheck(member, 2, 1, 61);
    CheckAdjustment(member, 2, 1, 1, 61, 5, "500");
    PrintedCheck(other, 1, 1, 62); // union code 0
    PrintedCheck(9999, 1, 1, 63);  // no employee row
    EXPECT_TRUE(Update().done);
    EXPECT_TRUE(db.Presenter().shown.isEmpty());
    EXPECT_EQ(db.Scalar("SELECT count(*) FROM CheckHistory").toInt(), 4);
    ASSERT_EQ(db.Scalar("SELECT count(*) FROM UnionEarnings").toInt(), 2);
    QVariantList expected{4, 60, "2026-03-16", 40.0, Stored("500"), Stored("26")};
    for (int n = 1; n <= 9; ++n)
        expected << n << M("1").ToStored().toLongLong() * n;
    expected << Stored("33"); // 10 + 11 + 12; 13 is no union deduction
    EXPECT_EQ(
        Row("SELECT UnionNumber, CheckNumber, CheckDate, HoursRegular, GrossRegular, GrossNonTaxable, "
            "dedNumber1, dedAmount1, dedNumber2, dedAmount2, dedNumber3, dedAmount3, dedNumber4, dedAmount4, "
            "dedNumber5, dedAmount5, dedNumber6, dedAmount6, dedNumber7, dedAmount7, dedNumber8, dedAmount8, "
            "dedNumber9, dedAmount9, dedOther FROM UnionEarnings WHERE CheckNumber = 60"),
        expected);
    EXPECT_EQ(Row("SELECT dedNumber1, dedAmount1, dedNumber2 IS NULL, dedOther FROM UnionEarnings "
                  "WHERE CheckNumber = 61"),
              (QVariantList{5, Stored("500"), 1, Stored("0")}));
    // The employee without a row is posted all the same.
    EXPECT_EQ(db.Scalar("SELECT count(*) FROM PayToDate WHERE EmployeeNumber = 9999").toInt(), 1);
}

TEST_F(PayrollUpdateTest, ACheckWithoutNumberOrDatePostsItsOwnAdjustments) {
    const int e = f.Employee();
    const qlonglong id = PrintedCheck(e, 1, 1, 0);
    db.Exec("UPDATE prChecks SET CheckNumber = NULL, CheckDate = NULL WHERE rowid = ?", {id});
    db.Insert("prAdjustments", {{"EmployeeNumber", e},
                                {"AdjustmentNumber", 1},
                                {"Amount", Stored("7")},
                                {"CompanyNumber", 1},
                                {"DepartmentNumber", 1},
                                {"CheckGroup", 1}});
    CheckAdjustment(e, 1, 1, -1, 0, 1, "99"); // a pre-paid check's, not posted with computer checks
    EXPECT_TRUE(Update().done);
    EXPECT_EQ(Row("SELECT CheckDate, Adjustments FROM CheckHistory"),
              (QVariantList{QDate::currentDate().toString(Qt::ISODate), Stored("7")}));
    EXPECT_EQ(db.Scalar("SELECT Amount FROM prAdjustments"), Stored("99"));
}

TEST_F(PayrollUpdateTest, PrePaidOnlyLeavesTheRunInProgressAlone) {
    const int e = f.Employee();
    PrintedCheck(e, 1, 1, 70);
    const qlonglong prePaid = PrintedCheck(e, 1, 1, 900, -1);
    db.Insert("prAdjustments", {{"EmployeeNumber", e},
                                {"AdjustmentNumber", 2},
                                {"Amount", Stored("12")},
                                {"CheckGroup", -1},
                                {"CheckNumber", 900}});
    db.Exec("UPDATE Control SET CycleStep = 3");
    const Outcome out = Update(false, true);
    EXPECT_TRUE(out.done);
    EXPECT_EQ(out.posted, 1);
    EXPECT_EQ(db.Scalar("SELECT count(*) FROM prChecks WHERE rowid = ?", {prePaid}).toInt(), 0);
    EXPECT_EQ(Row("SELECT CheckNumber, Adjustments FROM CheckHistory"), (QVariantList{900, Stored("12")}));
    EXPECT_EQ(db.Scalar("SELECT count(*) FROM prChecks").toInt(), 1);
    EXPECT_EQ(db.Scalar("SELECT count(*) FROM prTrans").toInt(), 1);
    EXPECT_EQ(f.Step(), 3);
}

TEST_F(PayrollUpdateTest, AFailingCheckIsRolledBackAndTheRestWait) {
    const int a = f.Employee(), b = f.Employee(), c = f.Employee();
    PrintedCheck(a, 1, 1, 1);
    PrintedCheck(b, 1, 1, 2);
    PrintedCheck(c, 1, 1, 3);
    CheckAdjustment(b, 1, 1, 1, 2, 1, "5");
    // The history row of check 2 cannot be written.
    db.Exec("CREATE TRIGGER no_history BEFORE INSERT ON CheckHistory WHEN NEW.CheckNumber = 2 "
            "BEGIN SELECT RAISE(ABORT, 'disk full'); END");
    Outcome out = Update();
    EXPECT_FALSE(out.done);
    EXPECT_EQ(out.posted, 1);
    ASSERT_EQ(db.Presenter().shown.size(), 1);
    EXPECT_EQ(db.Presenter().shown[0].title, "Payroll Update");
    EXPECT_EQ(db.Rows("SELECT CheckNumber FROM CheckHistory"), (QList<QVariantList>{{1}}));
    EXPECT_EQ(db.Rows("SELECT CheckNumber FROM prChecks ORDER BY CheckNumber"),
              (QList<QVariantList>{{2}, {3}}));
    EXPECT_EQ(db.Scalar("SELECT count(*) FROM PayToDate WHERE EmployeeNumber = ?", {b}).toInt(), 0);
    EXPECT_EQ(db.Scalar("SELECT count(*) FROM prAdjustments").toInt(), 1);
    EXPECT_EQ(db.Scalar("SELECT count(*) FROM AdjToDate").toInt(), 0);
    EXPECT_EQ(f.Step(), 5);
    EXPECT_EQ(db.Scalar("SELECT count(*) FROM prTrans").toInt(), 1);
    // Mended, the update goes on with the checks left.
    db.Exec("DROP TRIGGER no_history");
    out = Update();
    EXPECT_TRUE(out.done);
    EXPECT_EQ(out.posted, 2);
    EXPECT_EQ(db.Scalar("SELECT count(*) FROM CheckHistory").toInt(), 3);
    EXPECT_EQ(db.Scalar("SELECT ytdGrossRegular FROM PayToDate WHERE EmployeeNumber = ?", {b}),
              Stored("500"));
    EXPECT_EQ(f.Step(), 7);
}

TEST(PayrollUpdateRules, RollPeriods) {
    EXPECT_EQ(RollPeriod(3, 3), Period::None);
    EXPECT_EQ(RollPeriod(12, 1), Period::Year);
    for (int m : {4, 7, 10})
        EXPECT_EQ(RollPeriod(m - 1, m), Period::Quarter) << m;
    for (int m : {2, 3, 5, 6, 8, 9, 11, 12})
        EXPECT_EQ(RollPeriod(m - 1, m), Period::Month) << m;
}

} // namespace
