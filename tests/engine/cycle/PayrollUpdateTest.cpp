// The payroll update: the roll-over of the to-date figures and the posting of each check.
#include "engine/cycle/PayrollUpdate.h"
#include "CycleFixture.h"
#include "engine/core/Hours.h"
#include "engine/core/Progress.h"
#include "engine/cycle/PrePaidChecks.h"

#include <gtest/gtest.h>
#include <utility>

using namespace pr7PayUpdate;

namespace {

// Tests the payroll update engine against a fixture database. Each test seeds Control, employees,
// checks in prChecks, check adjustments in prAdjustments and to-date rows. It then calls
// UpdatePayroll, or one of the read-only helpers RollPeriod, PostingPeriod and ReadControl, and
// compares the returned Outcome and the tables CheckHistory, PayToDate, AdjToDate, UnionEarnings
// and Control. The fixture's helpers write the rows, and Update wraps the Options and a progress
// sink that does nothing. SetUp leaves a March 2026 run at cycle step 5, so a full posting is
// expected to move it to step 7 and empty prChecks and prTrans.
class PayrollUpdateTest : public ::testing::Test {
  protected:
    // Declared before db so that it is built first: members initialize in declaration order, and
    // db binds to f.db.
    CycleFixture f;
    TestDatabase& db = f.db;

    void SetUp() override {
        // The check date falls in the month the figures hold, so by default no roll-over is due. A
        // case that needs one changes CurrentMonth or the dates.
        db.Exec(
            "UPDATE Control SET PeriodEndingDate = '2026-03-13', CheckDate = '2026-03-16', CurrentMonth = 3, "
            "CurrentYear = 2026, CurrentQuarter = 1, CycleStep = 5");
        // A pending transaction row lets tests see whether the update cleared the run (count 0) or
        // left it alone (count 1).
        db.Insert("prTrans", {{"EmployeeNumber", 1}, {"PayType", 1}});
    }
    // An update the clerk lets roll into a new period, as the windows run it after asking.
    Outcome Update(bool computer = true, bool prePaid = false, bool allowRoll = true) {
        NoProgress progress;
        Options o;
        o.computerChecks = computer;
        o.prePaidChecks = prePaid;
        o.allowRoll = allowRoll;
        // The Outcome comes back untouched, so each test reads done, posted, rolled, refused and
        // notices directly.
        return UpdatePayroll(db.Connection(), o, progress);
    }
    // A printed check with every amount set to a distinct figure.
    qlonglong PrintedCheck(int employee, int company, int department, int number, int group = 1) {
        // The fixture's check carries gross regular 500 and net 400. The first test reads these
        // back from PayToDate and CheckHistory.
        f.Check(employee, company, department, group, "500", "400");
        // The row just inserted has the highest rowid. That is the only way the helper finds it to
        // return and update.
        const qlonglong id = db.Scalar("SELECT max(rowid) FROM prChecks").toLongLong();
        // Every hour, gross, tax and wage column gets its own value: hours 40 and 2 to 7, gross 21
        // to 26, taxes 31 to 36, Medicare wages 480. A column posted into the wrong place shows up
        // as a wrong number.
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
    // Links one adjustment amount to one check through employee, company, department, check group
    // and check number. Type 1 is the default, and the tests use type 3 for declining adjustments.
    // Balance is the balance the calculation saw, and a group of -1 marks a pre-paid check's
    // adjustment.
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
    // Seeds the same amount into gross regular and Medicare wages under mtd, qtd and ytd, and 10
    // regular hours under each. Adjustment 1 also gets a to-date row with that amount in all
    // three. With "100" and a 500 check, a figure that is kept becomes 600 and a cleared one 500.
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
        // Returns an empty list when nothing matches. Callers that index into it first assert its
        // size or rely on a row existing.
        return rows.isEmpty() ? QVariantList() : rows.first();
    }
};

// One printed check, no to-date rows and no roll-over. Every amount must land in its own column of
// a new PayToDate row and of CheckHistory.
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
        // The query lists 23 columns. The assertion stops a short row before the indexes below
        // read past it.
        const QVariantList r = Row(sql, {e});
        ASSERT_EQ(r.size(), 23) << p;
        EXPECT_EQ(r[0].toInt(), 2);
        // Index 1 is regular hours (40). Indexes 2 to 7 hold the other six hours, which were set
        // to 2 to 7, so i + 1.
        for (int i = 0; i < 7; ++i)
            EXPECT_EQ(r[1 + i].toDouble(), i == 0 ? 40.0 : double(i + 1)) << p << i;
        EXPECT_EQ(Money::FromStored(r[8]), M("500"));
        // Indexes 9 to 14 are the six other gross columns, set to 21 to 26.
        for (int i = 1; i < 7; ++i)
            EXPECT_EQ(Money::FromStored(r[8 + i]), Money::FromDollars(20 + i)) << p << i;
        // Indexes 15 to 20 are the federal, state and local taxes, OASDI, Medicare and disability,
        // set to 31 to 36.
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(Money::FromStored(r[15 + i]), Money::FromDollars(31 + i)) << p << i;
        EXPECT_EQ(Money::FromStored(r[21]), M("400"));
        EXPECT_EQ(Money::FromStored(r[22]), M("480"));
    }
    // No adjustments were attached to check 1001, so the history's Adjustments total is zero.
    EXPECT_EQ(Row("SELECT CompanyNumber, DepartmentNumber, CheckNumber, CheckDate, HoursSick, GrossSick, "
                  "FICAMed, Net, Adjustments FROM CheckHistory"),
              (QVariantList{1, 2, 1001, "2026-03-16", 5.0, Stored("24"), Stored("35"), Stored("400"),
                            Stored("0")}));
    // A complete computer-check posting empties prChecks and prTrans and advances the cycle step
    // from 5 to 7.
    EXPECT_EQ(db.Scalar("SELECT count(*) FROM prChecks").toInt(), 0);
    EXPECT_EQ(db.Scalar("SELECT count(*) FROM prTrans").toInt(), 0);
    EXPECT_EQ(f.Step(), 7);
}

// Hours keep four decimals through posting: 10 to date plus 7.3333 must give exactly 17.3333, with
// no rounding to two places.
TEST_F(PayrollUpdateTest, HoursPostWithEveryDecimalEntered) {
    const int e = f.Employee();
    ToDate(e, 1, "100"); // 10 regular hours under each prefix
    const qlonglong id = PrintedCheck(e, 1, 2, 1001);
    db.Exec("UPDATE prChecks SET HoursRegular = ? WHERE rowid = ?", {Hours::Parse("7.3333")->ToStored(), id});
    ASSERT_TRUE(Update().done);
    EXPECT_EQ(Hours::FromStored(db.Scalar("SELECT HoursRegular FROM CheckHistory")), *Hours::Parse("7.3333"));
    for (const char* p : {"mtd", "qtd", "ytd"})
        EXPECT_EQ(Hours::FromStored(db.Scalar(QStringLiteral("SELECT %1HoursRegular FROM PayToDate").arg(p))),
                  *Hours::Parse("17.3333"))
            << p;
}

TEST_F(PayrollUpdateTest, TheCheckDateDecidesTheRollOver) {
    // period and checkDate go into Control, and currentYear and currentMonth are the period the
    // to-date figures hold. question is the word in the roll-over question. The flags say which
    // figures end up cleared and whether union earnings are emptied. The last three fields are
    // Control's period afterwards.
    struct Case {
        const char* period;
        const char* checkDate;
        int currentYear, currentMonth;
        const char* question; // nullptr: no roll-over
        bool mtd, qtd, ytd, unions;
        int yearAfter, monthAfter, quarterAfter;
    };
    // Example, the third case: the figures hold March and Control's check date is 2026-04-06, so a
    // quarter roll is due. mtd and qtd are cleared, ytd is kept and union earnings are emptied.
    // Control becomes 2026, month 4, quarter 2. In the last case there is no check date, so
    // 2026-05-01 moves April to May within quarter 2.
    const Case cases[] = {
        {"2026-03-13", "2026-03-16", 2026, 3, nullptr, false, false, false, false, 2026, 3, 1},
        {"2026-03-13", "2026-03-16", 2026, 2, "MONTH", true, false, false, false, 2026, 3, 1},
        {"2026-04-03", "2026-04-06", 2026, 3, "QUARTER", true, true, false, true, 2026, 4, 2},
        {"2027-01-08", "2027-01-11", 2026, 12, "YEAR", true, true, true, true, 2027, 1, 1},
        // Paid in a new year for a period of the old one: the new year's figures.
        {"2026-12-26", "2027-01-02", 2026, 12, "YEAR", true, true, true, true, 2027, 1, 1},
        // The first payroll of the year in February: the year rolls, not only the month.
        {"2027-02-05", "2027-02-08", 2026, 12, "YEAR", true, true, true, true, 2027, 2, 1},
        // A March period paid in April belongs to the second quarter.
        {"2026-03-27", "2026-04-03", 2026, 3, "QUARTER", true, true, false, true, 2026, 4, 2},
        // The same month a year on is a new year, not "the same month".
        {"2027-03-13", "2027-03-16", 2026, 3, "YEAR", true, true, true, true, 2027, 3, 1},
        // A check dated before the period the figures hold rolls nothing back.
        {"2026-02-27", "2026-02-27", 2026, 3, nullptr, false, false, false, false, 2026, 3, 1},
        // Without a check date the period ending date decides.
        {"2026-05-01", "", 2026, 4, "MONTH", true, false, false, false, 2026, 5, 2},
    };
    // All cases share one database. Each case clears the to-date and union tables and uses a fresh
    // employee, and the queries filter on it so earlier cases' rows do not interfere.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.period) + " paid " + c.checkDate);
        db.Exec("DELETE FROM PayToDate");
        db.Exec("DELETE FROM AdjToDate");
        db.Exec("DELETE FROM UnionEarnings");
        // An empty check date is stored as NULL, so the period ending date has to decide the
        // roll-over.
        db.Exec("UPDATE Control SET PeriodEndingDate = ?, CheckDate = ?, CurrentYear = ?, CurrentMonth = ?, "
                "CurrentQuarter = ?, CycleStep = 5",
                {c.period, *c.checkDate ? QVariant(c.checkDate) : QVariant(), c.currentYear, c.currentMonth,
                 QuarterOf(c.currentMonth)});
        Options options;
        // RollPeriod reads only Control and must reach the same verdict as the update before any
        // check exists.
        EXPECT_EQ(RollPeriod(db.Connection(), options) != Period::None, c.question != nullptr);
        const int e = f.Employee();
        ToDate(e, 1, "100");
        db.Insert("UnionEarnings", {{"EmployeeNumber", e}, {"UnionNumber", 1}});
        // The check's own date is always 2026-03-16. The roll-over follows Control's dates, and
        // the history still keeps the check's date, as the check below shows.
        PrintedCheck(e, 1, 1, 7);
        // Not allowed to roll, the update says which roll-over it needs and posts nothing.
        const Outcome asked = Update(true, false, false);
        EXPECT_EQ(asked.done, c.question == nullptr);
        if (c.question) {
            EXPECT_NE(asked.rollNeeded, Period::None);
            EXPECT_EQ(asked.posted, 0);
            EXPECT_EQ(db.Scalar("SELECT count(*) FROM prChecks").toInt(), 1);
            EXPECT_EQ(RollQuestion(asked.rollNeeded),
                      QStringLiteral("About to roll into new %1.  \r\n\r\nDo you want to continue with "
                                     "Payroll Update?")
                          .arg(QLatin1String(c.question)));
        } else {
            EXPECT_EQ(asked.rollNeeded, Period::None);
        }
        EXPECT_TRUE(db.Presenter().shown.isEmpty()); // the engine asks nothing
        // When no roll-over was due, the first call already posted. A second call would find no
        // checks, so its outcome is reused.
        const Outcome out = c.question ? Update() : asked;
        EXPECT_TRUE(out.done);
        EXPECT_EQ(out.rolled, c.question != nullptr);
        // A cleared figure holds only the check afterwards.
        const QVariantList r =
            Row("SELECT mtdGrossRegular, qtdGrossRegular, ytdGrossRegular, mtdHoursRegular, "
                "ytdHoursRegular FROM PayToDate WHERE EmployeeNumber = ?",
                {e});
        // Trace: 100 to date plus the 500 check gives 600 when kept and 500 when cleared. Hours
        // give 10 + 40 = 50 or 40, and Medicare wages 100 + 480 = 580 or 480.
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
        // The check has no adjustments. A cleared adjustment figure therefore reads 0, and a kept
        // one keeps the seeded 100.
        const QVariantList a =
            Row("SELECT mtdAmount, qtdAmount, ytdAmount FROM AdjToDate WHERE EmployeeNumber = ?", {e});
        EXPECT_EQ(a, (QVariantList{c.mtd ? Stored("0") : Stored("100"), c.qtd ? Stored("0") : Stored("100"),
                                   c.ytd ? Stored("0") : Stored("100")}));
        // The employee has no union code, so posting adds no union row. The count only shows
        // whether the seeded row was cleared by a quarter or year roll.
        EXPECT_EQ(db.Scalar("SELECT count(*) FROM UnionEarnings").toInt(), c.unions ? 0 : 1);
        EXPECT_EQ(db.Rows("SELECT CurrentYear, CurrentMonth, CurrentQuarter FROM Control"),
                  (QList<QVariantList>{{c.yearAfter, c.monthAfter, c.quarterAfter}}));
        // The check history keeps the check's own date.
        EXPECT_EQ(db.Scalar("SELECT CheckDate FROM CheckHistory WHERE EmployeeNumber = ?", {e}),
                  "2026-03-16");
        // Only the check date 2026-02-27, before the figures' March, gives a notice. No roll-over
        // goes backward, so the checks post into March and the notice says so.
        EXPECT_EQ(
            out.notices,
            QString::fromLatin1(c.checkDate) == "2026-02-27"
                ? QStringList{"The checks of the run are dated 02/27/2026, before March 2026, the period "
                              "the to-date figures hold; they were posted into March 2026."}
                : QStringList());
    }
}

// The figures hold February and the check date is in March, so a month roll is due. Without
// permission the outcome reports the need but neither refuses nor posts, and the figures, month,
// checks and step stay as they were.
TEST_F(PayrollUpdateTest, ARollOverNotAllowedChangesNothing) {
    db.Exec("UPDATE Control SET CurrentMonth = 2");
    const int e = f.Employee();
    ToDate(e, 1, "100");
    PrintedCheck(e, 1, 1, 7);
    const Outcome out = Update(true, false, false);
    EXPECT_EQ(out.rollNeeded, Period::Month);
    EXPECT_FALSE(out.refused);
    EXPECT_FALSE(out.done);
    EXPECT_EQ(out.posted, 0);
    EXPECT_EQ(db.Scalar("SELECT mtdGrossRegular FROM PayToDate"), Stored("100"));
    EXPECT_EQ(db.Scalar("SELECT CurrentMonth FROM Control").toInt(), 2);
    EXPECT_EQ(db.Scalar("SELECT count(*) FROM prChecks").toInt(), 1);
    EXPECT_EQ(f.Step(), 5);
}

// Trace: fixed adjustment 1 stays with balance 0. One-time adjustment 2 is removed. Declining
// adjustment 3 goes from 100 to 60 after 40 is taken. Declining adjustment 4 had 30 left and gives
// up 30, so it is used up and removed. The history total is 10 + 15 + 40 + 30 = 95.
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
    // Only a ytd figure exists for adjustment 1: the posting adds 10 to make 100, and its mtd
    // becomes 10.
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

// Union adjustments 1 to 12 each carry n dollars on check 60. The first nine take the numbered
// deduction slots, 10 + 11 + 12 = 33 goes into dedOther, and 13 is left out because it is not a
// union adjustment.
TEST_F(PayrollUpdateTest, UnionEarningsTakeNineDeductionsAndSumTheRest) {
    const int member = f.Employee(), other = f.Employee();
    // The union code becomes the UnionNumber of the member's union earnings rows, 4 in the
    // expected row.
    db.Exec("UPDATE Employee SET UnionCode = 4 WHERE EmployeeNumber = ?", {member});
    for (int n = 1; n <= 13; ++n)
        db.Insert("AdjustmentNames",
                  {{"AdjustmentNumber", n}, {"Description", "x"}, {"Union", n == 13 ? 0 : 1}});
    PrintedCheck(member, 1, 1, 60);
    for (int n = 1; n <= 13; ++n)
        CheckAdjustment(member, 1, 1, 1, 60, n, QByteArray::number(n).constData());
    // The member's check in another company of the same group: its deductions are its own.
    PrintedCheck(member, 2, 1, 61);
    CheckAdjustment(member, 2, 1, 1, 61, 5, "500");
    // Neither of these checks yields a union row, so four history rows are expected but only two
    // union rows.
    PrintedCheck(other, 1, 1, 62); // union code 0
    PrintedCheck(9999, 1, 1, 63);  // no employee row
    EXPECT_TRUE(Update().done);
    EXPECT_TRUE(db.Presenter().shown.isEmpty());
    EXPECT_EQ(db.Scalar("SELECT count(*) FROM CheckHistory").toInt(), 4);
    ASSERT_EQ(db.Scalar("SELECT count(*) FROM UnionEarnings").toInt(), 2);
    // Union number, check number, check date, regular hours, gross regular and gross non-taxable
    // come first, taken from the check's distinct values.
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
    // IS NULL yields 1 for the empty second slot.
    EXPECT_EQ(Row("SELECT dedNumber1, dedAmount1, dedNumber2 IS NULL, dedOther FROM UnionEarnings "
                  "WHERE CheckNumber = 61"),
              (QVariantList{5, Stored("500"), 1, Stored("0")}));
    // The employee without a row is posted all the same.
    EXPECT_EQ(db.Scalar("SELECT count(*) FROM PayToDate WHERE EmployeeNumber = 9999").toInt(), 1);
}

// A check with no date is posted with today's date. Only its own check group's adjustments count,
// so the pre-paid adjustment stays in prAdjustments.
TEST_F(PayrollUpdateTest, ACheckWithoutDatePostsWithTodaysDateAndItsOwnAdjustments) {
    const int e = f.Employee();
    const qlonglong id = PrintedCheck(e, 1, 1, 44);
    db.Exec("UPDATE prChecks SET CheckDate = NULL WHERE rowid = ?", {id});
    CheckAdjustment(e, 1, 1, 1, 44, 1, "7");
    CheckAdjustment(e, 1, 1, -1, 44, 1, "99"); // a pre-paid check's, not posted with computer checks
    EXPECT_TRUE(Update().done);
    EXPECT_EQ(Row("SELECT CheckDate, Adjustments FROM CheckHistory"),
              (QVariantList{QDate::currentDate().toString(Qt::ISODate), Stored("7")}));
    EXPECT_EQ(db.Scalar("SELECT Amount FROM prAdjustments"), Stored("99"));
}

TEST_F(PayrollUpdateTest, ChecksNeverPrintedRefuseTheUpdateAndChangeNothing) {
    struct Case {
        // A check number left NULL or set to 0 both count as not printed.
        QList<QPair<int, QVariant>> unprinted; // company and the number left on the check
        const char* refusal;
    };
    // The first case shows the plural wording for three checks in one company. The second lists
    // each company on its own line in ascending order, ending with one instruction.
    const Case cases[] = {
        {{{2, QVariant()}, {2, 0}, {2, QVariant()}},
         "Company 2 has 3 checks that were not printed. Print them before the update."},
        {{{3, QVariant()}, {1, QVariant()}},
         "Company 1 has 1 check that was not printed.\nCompany 3 has 1 check that was not printed.\n"
         "Print them before the update."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.refusal);
        CycleFixture fresh;
        TestDatabase& d = fresh.db;
        // Control's check date is in April while the figures hold March. A quarter roll would be
        // due, yet the refusal must come before any roll-over question.
        d.Exec(
            "UPDATE Control SET PeriodEndingDate = '2026-03-13', CheckDate = '2026-04-02', CurrentMonth = 3, "
            "CurrentYear = 2026, CycleStep = 5");
        d.Insert("prTrans", {{"EmployeeNumber", 1}, {"PayType", 1}});
        const int e = fresh.Employee();
        fresh.Check(e, 1, 1, 0, "500", "400");
        d.Exec("UPDATE prChecks SET CheckNumber = 1001");
        // Each unprinted check belongs to a new employee, so it does not merge with the printed
        // check.
        for (const auto& [company, number] : c.unprinted) {
            fresh.Check(fresh.Employee(), company, 1, 0, "100", "90");
            d.Exec("UPDATE prChecks SET CheckNumber = ? WHERE rowid = (SELECT max(rowid) FROM prChecks)",
                   {number});
        }
        // A pre-paid check of the same run is posted as ever, alone.
        fresh.Check(e, 1, 1, -1, "50", "50");
        // The pre-paid check is dated in March, so the pre-paid-only run later needs no roll-over.
        d.Exec("UPDATE prChecks SET CheckNumber = 5, CheckDate = '2026-03-02' WHERE CheckGroup = -1");
        NoProgress progress;
        Options o;
        const Outcome out = UpdatePayroll(d.Connection(), o, progress);
        EXPECT_TRUE(out.refused);
        EXPECT_FALSE(out.done);
        EXPECT_EQ(out.refusal, QString::fromLatin1(c.refusal));
        EXPECT_TRUE(d.Presenter().shown.isEmpty()); // no roll-over question, nothing shown
        EXPECT_EQ(d.Scalar("SELECT count(*) FROM CheckHistory").toInt(), 0);
        // Nothing was posted: every unprinted check, the printed check and the pre-paid check
        // remain.
        EXPECT_EQ(d.Scalar("SELECT count(*) FROM prChecks").toInt(), c.unprinted.size() + 2);
        EXPECT_EQ(d.Rows("SELECT CurrentMonth, CycleStep FROM Control"), (QList<QVariantList>{{3, 5}}));
        EXPECT_EQ(d.Scalar("SELECT count(*) FROM prTrans").toInt(), 1);
        // A pre-paid-only run ignores the unprinted computer checks and posts its single check.
        o.computerChecks = false;
        o.prePaidChecks = true;
        const Outcome prePaid = UpdatePayroll(d.Connection(), o, progress);
        EXPECT_TRUE(prePaid.done);
        EXPECT_EQ(prePaid.posted, 1);
    }
}

// Posting pre-paid checks alone takes only group -1 checks and their adjustments. The computer
// check, prTrans and step 3 of the run are left unchanged.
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

// Checks are committed in a shared batch, but a failing check is undone on its own. Checks 1 and 3
// stay posted, and check 2 is left in prChecks with its adjustment.
TEST_F(PayrollUpdateTest, AFailingCheckIsUndoneWholeAndTheOthersArePosted) {
    const int a = f.Employee(), b = f.Employee(), c = f.Employee();
    PrintedCheck(a, 1, 1, 1);
    PrintedCheck(b, 1, 1, 2);
    PrintedCheck(c, 1, 1, 3);
    CheckAdjustment(b, 1, 1, 1, 2, 1, "5");
    CheckAdjustment(c, 1, 1, 1, 3, 1, "7");
    // The history row of check 2, its last write, cannot be written: everything it wrote before
    // (to-date figures, adjustment figures) shares the batch of checks 1 and 3.
    db.FailWrites("no_history", "BEFORE INSERT", "CheckHistory", "NEW.CheckNumber = 2", "disk full");
    Outcome out = Update();
    EXPECT_FALSE(out.done);
    EXPECT_EQ(out.posted, 2);
    // The failure comes back to be shown; nothing was shown from inside the update.
    EXPECT_TRUE(db.Presenter().shown.isEmpty());
    ASSERT_TRUE(out.failure.has_value());
    EXPECT_EQ(out.failure->title, "Payroll Update");
    EXPECT_TRUE(out.failure->text.startsWith("Check 2 of employee")) << out.failure->text.toStdString();
    ASSERT_TRUE(out.failure->error.has_value());
    EXPECT_TRUE(out.failure->error->Description().contains("disk full"));
    EXPECT_EQ(db.Rows("SELECT CheckNumber FROM CheckHistory ORDER BY CheckNumber"),
              (QList<QVariantList>{{1}, {3}}));
    EXPECT_EQ(db.Rows("SELECT CheckNumber FROM prChecks"), (QList<QVariantList>{{2}}));
    EXPECT_EQ(db.Scalar("SELECT count(*) FROM PayToDate WHERE EmployeeNumber = ?", {b}).toInt(), 0);
    EXPECT_EQ(db.Scalar("SELECT ytdGrossRegular FROM PayToDate WHERE EmployeeNumber = ?", {c}),
              Stored("500"));
    EXPECT_EQ(db.Rows("SELECT EmployeeNumber, ytdAmount FROM AdjToDate"),
              (QList<QVariantList>{{c, Stored("7")}}));
    EXPECT_EQ(db.Rows("SELECT CheckNumber FROM prAdjustments"), (QList<QVariantList>{{2}}));
    // The run is incomplete, so the step stays at 5 and prTrans is kept for the rerun.
    EXPECT_EQ(f.Step(), 5);
    EXPECT_EQ(db.Scalar("SELECT count(*) FROM prTrans").toInt(), 1);
    // Mended, the update posts the check left.
    db.DropTrigger("no_history");
    out = Update();
    EXPECT_TRUE(out.done);
    EXPECT_EQ(out.posted, 1);
    EXPECT_EQ(db.Scalar("SELECT count(*) FROM CheckHistory").toInt(), 3);
    EXPECT_EQ(db.Scalar("SELECT ytdGrossRegular FROM PayToDate WHERE EmployeeNumber = ?", {b}),
              Stored("500"));
    EXPECT_EQ(f.Step(), 7);
}

TEST_F(PayrollUpdateTest, FileOnly_ABatchThatCannotBeCommittedStopsTheUpdateSqliteTrigger) {
    const int a = f.Employee(), b = f.Employee();
    PrintedCheck(a, 1, 1, 1);
    PrintedCheck(b, 1, 1, 2);
    // A deferred constraint fails only at the batch's COMMIT, not at a check.
    db.Exec("CREATE TABLE guard (x INTEGER REFERENCES absent(id) DEFERRABLE INITIALLY DEFERRED)");
    db.Exec("PRAGMA foreign_keys = ON");
    db.Exec("CREATE TRIGGER late AFTER INSERT ON CheckHistory WHEN NEW.CheckNumber = 2 "
            "BEGIN INSERT INTO guard VALUES (1); END");
    // The commit fails for the whole batch, so neither check counts as posted. Both stay in
    // prChecks, no history is written and the step stays 5.
    const Outcome out = Update();
    EXPECT_FALSE(out.done);
    EXPECT_EQ(out.posted, 0);
    EXPECT_TRUE(db.Presenter().shown.isEmpty());
    ASSERT_TRUE(out.failure.has_value());
    EXPECT_TRUE(out.failure->text.startsWith("The payroll update stopped"));
    EXPECT_EQ(db.Scalar("SELECT count(*) FROM CheckHistory").toInt(), 0);
    EXPECT_EQ(db.Scalar("SELECT count(*) FROM prChecks").toInt(), 2);
    EXPECT_EQ(f.Step(), 5);
}

// Runs a hook when the posting of the checks starts: another program's work "at the same time".
class HookedProgress : public NoProgress {
  public:
    // Called at most once: std::exchange empties the hook before running it, so a nested Start
    // cannot run it again.
    std::function<void()> atPosting;
    void Start(const QString& what, int) override {
        // The hook fires only when progress starts with the posting phase's text. Other phases
        // pass through.
        if (what == QLatin1String("Updating Payroll...") && atPosting) std::exchange(atPosting, nullptr)();
    }
};

TEST_F(PayrollUpdateTest, TwoProgramsUpdatingAtOncePostEachCheckOnce) {
    for (int i = 0; i < 5; ++i)
        PrintedCheck(f.Employee(), 1, 1, 100 + i);
    // A second connection to the same file, shared without deny, stands in for another program.
    clsConnection other;
    ASSERT_EQ(other.OpenDB(QString(), db.Path(), clsConnection::ModeShareDenyNone), 0);
    Outcome second;
    HookedProgress progress;
    // This program has chosen its checks when the other one posts them all. The run lock keeps
    // the other one out; only a lock broken by hand lets it in, and then each check is still
    // posted once. On a server this program's session holds the lock as well, and a row broken
    // by hand does not end it: the other one is refused still, and this one posts every check.
    progress.atPosting = [&] {
        NoProgress none;
        EXPECT_THROW(UpdatePayroll(other, Options{}, none), TolvarError);
        Db::Exec(other.cn(), "DELETE FROM RunLock");
        if (db.OnServer()) {
            EXPECT_THROW(UpdatePayroll(other, Options{}, none), TolvarError);
            return;
        }
        second = UpdatePayroll(other, Options{}, none);
    };
    Options o;
    const Outcome first = UpdatePayroll(db.Connection(), o, progress);
    // On a server this program posts. Otherwise the other program posts, and this one finds
    // nothing left.
    const Outcome& posting = db.OnServer() ? first : second;
    const Outcome& late = db.OnServer() ? second : first;
    EXPECT_TRUE(posting.done);
    EXPECT_EQ(posting.posted, 5);
    EXPECT_EQ(late.posted, 0);
    EXPECT_EQ(db.Scalar("SELECT count(*) FROM CheckHistory").toInt(), 5);
    EXPECT_EQ(db.Scalar("SELECT count(DISTINCT CheckNumber) FROM CheckHistory").toInt(), 5);
    // Five checks at 400 net each give 2000, which proves each check was counted once.
    EXPECT_EQ(db.Scalar("SELECT sum(ytdNet) FROM PayToDate"), Stored("2000"));
    // Once the other program has finished, the step guard read under the write lock refuses.
    const Outcome third = Update();
    EXPECT_TRUE(third.refused);
    EXPECT_EQ(third.refusal, "Payroll files have already been updated.");
    other.CloseDB();
}

// The posting chose its checks before the other connection deleted b's check 902. That check must
// still be skipped, and so must its 12 adjustment.
TEST_F(PayrollUpdateTest, APrePaidCheckDeletedDuringThePostingIsNotPosted) {
    const int a = f.Employee(), b = f.Employee();
    PrintedCheck(a, 1, 1, 901, -1);
    PrintedCheck(b, 1, 1, 902, -1);
    db.Insert("prAdjustments", {{"EmployeeNumber", b},
                                {"AdjustmentNumber", 2},
                                {"Amount", Stored("12")},
                                {"CheckGroup", -1},
                                {"CheckNumber", 902}});
    clsConnection other;
    ASSERT_EQ(other.OpenDB(QString(), db.Path(), clsConnection::ModeShareDenyNone), 0);
    HookedProgress progress;
    progress.atPosting = [&] { PrePaidChecks::Delete(other, {b, 902}); };
    Options o;
    o.computerChecks = false;
    o.prePaidChecks = true;
    const Outcome out = UpdatePayroll(db.Connection(), o, progress);
    EXPECT_TRUE(out.done);
    EXPECT_EQ(out.posted, 1);
    EXPECT_EQ(db.Rows("SELECT EmployeeNumber, CheckNumber FROM CheckHistory"),
              (QList<QVariantList>{{a, 901}}));
    // Check 901 has no adjustments and 902's was not posted, so AdjToDate stays empty.
    EXPECT_EQ(db.Scalar("SELECT count(*) FROM AdjToDate").toInt(), 0);
    EXPECT_EQ(db.Scalar("SELECT count(*) FROM PayToDate WHERE EmployeeNumber = ?", {b}).toInt(), 0);
    other.CloseDB();
}

// Each case fills one to-date column near its limit and posts two checks. The posting must refuse
// at check 2 before anything is written, or pass when a month roll clears the filled column first.
TEST_F(PayrollUpdateTest, APostingThatWouldOverflowAToDateFigureIsRefusedBeforeAnythingIsWritten) {
    // 900,000,000,000,000.00 to date: two checks of 12,000,000,000,000.00 pass the largest amount.
    struct Case {
        // Case 3 shows a month roll clearing mtd, and case 4 that it leaves qtd in place, so the
        // overflow is caught.
        int currentMonth;      // 2: a month roll-over is due; 3: none
        const char* column;    // the to-date figure that is nearly full
        const char* refusedAt; // nullptr: the posting goes through
    };
    const Case cases[] = {
        {3, "ytdNet", "ytdNet"},
        {3, "mtdGrossRegular", "mtdGrossRegular"},
        {2, "mtdGrossRegular", nullptr}, // the roll-over clears it first
        {2, "qtdNet", "qtdNet"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column);
        CycleFixture fresh;
        TestDatabase& d = fresh.db;
        d.Exec(
            "UPDATE Control SET PeriodEndingDate = '2026-03-13', CheckDate = '2026-03-16', CurrentMonth = ?, "
            "CurrentYear = 2026, CycleStep = 5",
            {c.currentMonth});
        const int e = fresh.Employee();
        // ytdGrossRegular 5 marks whether anything was posted. It must still read 5 after a
        // refusal.
        d.Insert("PayToDate", {{"EmployeeNumber", e},
                               {"CompanyNumber", 1},
                               {"ytdGrossRegular", Stored("5")},
                               {QString::fromLatin1(c.column), Stored("900000000000000")}});
        for (int n : {1, 2}) {
            fresh.Check(e, 1, 1, 0, "12000000000000", "12000000000000");
            d.Exec("UPDATE prChecks SET CheckNumber = ? WHERE rowid = (SELECT max(rowid) FROM prChecks)",
                   {n});
        }
        NoProgress progress;
        const Outcome out = UpdatePayroll(d.Connection(), {.allowRoll = true}, progress);
        if (!c.refusedAt) {
            EXPECT_TRUE(out.done) << out.refusal.toStdString();
            continue;
        }
        EXPECT_TRUE(out.refused);
        EXPECT_EQ(out.refusal,
                  QStringLiteral("Posting check 2 of employee %1 would take the to-date figure %2 past "
                                 "the largest amount. Nothing was posted.")
                      .arg(e)
                      .arg(QLatin1String(c.refusedAt)));
        EXPECT_TRUE(d.Presenter().shown.isEmpty()); // not even the roll-over question
        EXPECT_EQ(d.Scalar("SELECT count(*) FROM CheckHistory").toInt(), 0);
        EXPECT_EQ(d.Scalar("SELECT count(*) FROM prChecks").toInt(), 2);
        // A cross join of the single PayToDate row with Control checks the figure and the
        // unchanged month in one query.
        EXPECT_EQ(d.Rows("SELECT ytdGrossRegular, CurrentMonth FROM PayToDate, Control"),
                  (QList<QVariantList>{{Stored("5"), c.currentMonth}}));
    }
}

// Adjustment 5: check 80 took the whole 50 and pre-paid check 81 took 20 more, so 5 is removed
// with a notice. Adjustment 6 had 30 left but check 80 took 40, so it is removed and the notice
// reports the extra 10. Adjustment 7 goes from 100 to 60.
TEST_F(PayrollUpdateTest, ADecliningBalanceIsTakenFromWhatStandsAndNeverBelowZero) {
    // Balance 50.00: the run's check took all of it, a pre-paid check entered after the
    // calculation 20.00 more.
    const int e = f.Employee();
    PrintedCheck(e, 1, 1, 80);
    PrintedCheck(e, 1, 1, 81, -1);
    f.Adjustment(e, 5, 3, 1, 0, "50", "50");
    CheckAdjustment(e, 1, 1, 1, 80, 5, "50", 3, "50");
    db.Insert("prAdjustments", {{"EmployeeNumber", e},
                                {"AdjustmentNumber", 5},
                                {"Type", 3},
                                {"Amount", Stored("20")},
                                {"Balance", Stored("50")},
                                {"CheckGroup", -1},
                                {"CheckNumber", 81}});
    // Another declining adjustment whose balance was lowered since the calculation: 30.00 stand
    // now, the check took 40.00 of the 100.00 it saw.
    f.Adjustment(e, 6, 3, 1, 0, "40", "30");
    CheckAdjustment(e, 1, 1, 1, 80, 6, "40", 3, "100");
    // And one with room left: 100.00 stand, 40.00 taken.
    f.Adjustment(e, 7, 4, 1, 0, "40", "100");
    CheckAdjustment(e, 1, 1, 1, 80, 7, "40", 4, "100");
    // Both computer and pre-paid checks are posted in one run, so two checks draw on adjustment 5.
    const Outcome out = Update(true, true);
    EXPECT_TRUE(out.done);
    EXPECT_EQ(db.Rows("SELECT AdjustmentNumber, Balance FROM Adjustments ORDER BY AdjustmentNumber"),
              (QList<QVariantList>{{7, Stored("60")}}));
    // The checks were paid as printed: the to-date figures and the history carry what they took.
    EXPECT_EQ(db.Rows("SELECT AdjustmentNumber, ytdAmount FROM AdjToDate ORDER BY AdjustmentNumber"),
              (QList<QVariantList>{{5, Stored("70")}, {6, Stored("40")}, {7, Stored("40")}}));
    // The history totals are what the checks took: 50 + 40 + 40 = 130 for check 80, and 20 for
    // check 81.
    EXPECT_EQ(db.Rows("SELECT CheckNumber, Adjustments FROM CheckHistory ORDER BY CheckNumber"),
              (QList<QVariantList>{{80, Stored("130")}, {81, Stored("20")}}));
    const QString name = QStringLiteral("employee %1 (Worker)").arg(e);
    EXPECT_EQ(out.notices,
              (QStringList{
                  QStringLiteral("check 80 of %1 took 40.00 of declining adjustment 6, 10.00 more than the "
                                 "balance left (30.00); the adjustment is used up and removed.")
                      .arg(name),
                  QStringLiteral("check 81 of %1 took 20.00 of declining adjustment 5, whose balance was "
                                 "already used up or removed.")
                      .arg(name)}));
}

// With pre-paid checks alone, the latest check date decides the period. 2027-01-04 against
// December 2026 rolls the year, and both checks post into January.
TEST_F(PayrollUpdateTest, PrePaidChecksOnlyAreDecidedByTheirLatestDate) {
    // The figures hold December 2026; a hand-written check of 12/30 and one of 01/04 are posted.
    db.Exec("UPDATE Control SET CurrentYear = 2026, CurrentMonth = 12, CycleStep = 3");
    const int e = f.Employee();
    ToDate(e, 1, "100");
    const qlonglong december = PrintedCheck(e, 1, 1, 901, -1);
    const qlonglong january = PrintedCheck(e, 1, 1, 902, -1);
    db.Exec("UPDATE prChecks SET CheckDate = '2026-12-30' WHERE rowid = ?", {december});
    db.Exec("UPDATE prChecks SET CheckDate = '2027-01-04' WHERE rowid = ?", {january});
    Options o;
    o.computerChecks = false;
    o.prePaidChecks = true;
    // PostingPeriod and PostingText only read Control and the checks. They describe the roll-over
    // the update will then perform.
    const Posting posting = PostingPeriod(db.Connection(), o);
    EXPECT_EQ(posting.roll, Period::Year);
    EXPECT_EQ(PostingText(posting, o),
              "The latest check date, 01/04/2027, decides the period: the checks are "
              "posted into January 2027, a new year.");
    const Outcome out = Update(false, true);
    EXPECT_TRUE(out.done);
    EXPECT_TRUE(out.rolled);
    EXPECT_EQ(db.Rows("SELECT CurrentYear, CurrentMonth, CycleStep FROM Control"),
              (QList<QVariantList>{{2027, 1, 3}}));
    // Both checks are in the new year's figures; each keeps its own date in the history.
    EXPECT_EQ(db.Scalar("SELECT ytdGrossRegular FROM PayToDate"), Stored("1000"));
    EXPECT_EQ(db.Rows("SELECT CheckNumber, CheckDate FROM CheckHistory ORDER BY CheckNumber"),
              (QList<QVariantList>{{901, "2026-12-30"}, {902, "2027-01-04"}}));
    EXPECT_EQ(out.notices, QStringList{QStringLiteral("Pre-paid check 901 of employee %1 (Worker) is dated "
                                                      "12/30/2026 but was posted into the figures of January "
                                                      "2027; the check history keeps its date.")
                                           .arg(e)});
    // A later pre-paid check dated in the rolled-past December goes into January too.
    PrintedCheck(e, 1, 1, 903, -1);
    db.Exec("UPDATE prChecks SET CheckDate = '2026-12-31'");
    db.Presenter().shown.clear();
    const Outcome late = Update(false, true);
    EXPECT_FALSE(late.rolled);
    EXPECT_TRUE(db.Presenter().shown.isEmpty());
    EXPECT_EQ(late.notices.size(), 1);
    // 1000 in January plus 500 gives 1500, with one notice and no roll-over question shown.
    EXPECT_EQ(db.Scalar("SELECT mtdGrossRegular FROM PayToDate"), Stored("1500"));
}

// The pure form takes the figures' year and month and a date. A missing or earlier date gives
// None, a later year gives Year, and otherwise a quarter boundary decides between Quarter and
// Month.
TEST(PayrollUpdateRules, RollPeriods) {
    EXPECT_EQ(RollPeriod(2026, 3, QDate(2026, 3, 31)), Period::None);
    EXPECT_EQ(RollPeriod(2026, 3, QDate(2026, 2, 27)), Period::None); // never back
    EXPECT_EQ(RollPeriod(2026, 3, QDate()), Period::None);
    EXPECT_EQ(RollPeriod(2026, 12, QDate(2027, 1, 2)), Period::Year);
    EXPECT_EQ(RollPeriod(2026, 12, QDate(2027, 2, 5)), Period::Year);
    EXPECT_EQ(RollPeriod(2026, 5, QDate(2027, 5, 7)), Period::Year);
    // Stepping from month m - 1 into m crosses a quarter only when entering April, July or
    // October.
    for (int m = 2; m <= 12; ++m)
        EXPECT_EQ(RollPeriod(2026, m - 1, QDate(2026, m, 1)),
                  m == 4 || m == 7 || m == 10 ? Period::Quarter : Period::Month)
            << m;
    EXPECT_EQ(RollPeriod(2026, 1, QDate(2026, 3, 1)), Period::Month);
    // February to July skips a whole quarter, and that still counts as a quarter roll.
    EXPECT_EQ(RollPeriod(2026, 2, QDate(2026, 7, 1)), Period::Quarter);
}

} // namespace

// Looking at where an update would post (the update window, tolvar-cli) writes nothing; the
// update itself keeps the values it filled in for a Control without a current period.
TEST_F(PayrollUpdateTest, ReadingControlWritesNothingAndTheUpdateKeepsWhatItFilledIn) {
    // The current period is removed from Control to test how missing values are filled in.
    db.Exec("UPDATE Control SET CurrentMonth = NULL, CurrentYear = NULL, CurrentQuarter = NULL");
    // ReadControl fills in month 3, year 2026 and quarter 1, which match the March 2026 dates
    // SetUp left. The database row is not changed.
    const ControlValues read = ReadControl(db.Connection());
    EXPECT_EQ(read.currentMonth, 3);
    EXPECT_EQ(read.currentYear, 2026);
    EXPECT_EQ(read.currentQuarter, 1);
    EXPECT_EQ(PostingPeriod(db.Connection(), Options{}).roll, Period::None);
    EXPECT_EQ(db.Scalar("SELECT count(*) FROM Control WHERE CurrentMonth IS NULL AND CurrentYear IS NULL AND "
                        "CurrentQuarter IS NULL")
                  .toInt(),
              1);
    PrintedCheck(f.Employee(), 1, 1, 7);
    // An update that needs no roll-over posts and writes the filled-in period into Control.
    EXPECT_TRUE(Update(true, false, false).done);
    EXPECT_EQ(db.Rows("SELECT CurrentMonth, CurrentYear, CurrentQuarter FROM Control"),
              (QList<QVariantList>{{3, 2026, 1}}));
}
