/*
 * Tests the start of a payroll run. This covers the date rules that derive a cycle week, move a
 * check date with its period and suggest the next run's dates, and the pay-frequency and rate-date
 * tests that decide who is paid. It also covers Process_Transactions building prTrans from
 * PayRates, and saving, loading and refusing settings in the Control row. Value functions are
 * checked against case tables; the database tests build data in a CycleFixture and read the tables
 * back.
 */
#include "engine/cycle/PayrollStart.h"
#include "CycleFixture.h"
#include "engine/core/Progress.h"
#include "engine/database/PayFrequency.h"

#include <gtest/gtest.h>

using PayFrequency::IsPaid;
using pr1PayProcess::RateApplies;

// The week comes from the day of the month alone: days 1–10 are week 1, 11–17 week 2, 18–24 week 3
// and 25–31 week 4.
TEST(PayrollStart, CycleWeekFromThePeriodDate) {
    const struct {
        int day, week;
    } cases[] = {{1, 1}, {10, 1}, {11, 2}, {17, 2}, {18, 3}, {24, 3}, {25, 4}, {31, 4}};
    for (const auto& c : cases)
        EXPECT_EQ(pr1PayStart::CycleWeekFromDate(QDate(2024, 1, c.day)), c.week) << "day " << c.day;
}

// The check date moves by as many days as the period did. From 12/12 to 12/26 is 14 days, taking
// 12/18 to 1/1; moving 1/31 back to 1/24 takes 2/2 to 1/26. The new period's end is used when
// there is no check date, no former period, or a check date before the former period.
TEST(PayrollStart, CheckDateMovesAsFarAsThePeriod) {
    using pr1PayStart::MovedCheckDate;
    const struct {
        QDate check, oldPeriod, newPeriod, moved;
    } cases[] = {
        // 12/18 shown with the period 12/12: the period to 12/26 moves it to 1/1, after the period.
        {QDate(2026, 12, 18), QDate(2026, 12, 12), QDate(2026, 12, 26), QDate(2027, 1, 1)},
        {QDate(2024, 2, 2), QDate(2024, 1, 31), QDate(2024, 1, 24), QDate(2024, 1, 26)},  // back as well
        {QDate(2024, 1, 29), QDate(2024, 1, 26), QDate(2024, 1, 26), QDate(2024, 1, 29)}, // unchanged
        {QDate(), QDate(2024, 1, 26), QDate(2024, 2, 2),
         QDate(2024, 2, 2)}, // no check date: the period's end
        {QDate(2024, 1, 29), QDate(), QDate(2024, 2, 2), QDate(2024, 2, 2)},               // no former period
        {QDate(2024, 3, 11), QDate(2026, 12, 13), QDate(2024, 3, 15), QDate(2024, 3, 15)}, // check was before
    };
    for (const auto& c : cases)
        EXPECT_EQ(MovedCheckDate(c.check, c.oldPeriod, c.newPeriod), c.moved)
            << c.newPeriod.toString(Qt::ISODate).toStdString();
}

// After a posted run (step 7) the period moves one week if weekly employees exist, or two weeks if
// only bi-weekly ones do; the check date moves the same distance. With both kinds, the bi-weekly
// flag alternates. At step 5 or 0 the stored settings come back unchanged. A check date before the
// period is replaced by the new period's end. The week is recomputed from the new period, so 12/26
// + 7 = 1/2 gives week 1.
TEST(PayrollStart, SuggestedDatesFollowTheLastPostedRun) {
    using namespace pr1PayStart;
    const struct {
        const char* what;
        QDate period, check;
        bool biWeekly;
        int step;
        bool weekly, biWeeklyPaid;
        QDate nextPeriod, nextCheck;
        int week;
        bool nextBiWeekly;
    } cases[] = {
        {"weekly, posted", QDate(2026, 12, 18), QDate(2026, 12, 21), false, 7, true, false,
         QDate(2026, 12, 25), QDate(2026, 12, 28), 4, false},
        {"weekly across the year end", QDate(2026, 12, 26), QDate(2027, 1, 2), false, 7, true, false,
         QDate(2027, 1, 2), QDate(2027, 1, 9), 1, false},
        {"weekly with bi-weekly turns: the other turn", QDate(2026, 3, 6), QDate(2026, 3, 6), true, 7, true,
         true, QDate(2026, 3, 13), QDate(2026, 3, 13), 2, false},
        {"weekly, bi-weekly turn next", QDate(2026, 3, 13), QDate(2026, 3, 13), false, 7, true, true,
         QDate(2026, 3, 20), QDate(2026, 3, 20), 3, true},
        {"bi-weekly only", QDate(2026, 3, 6), QDate(2026, 3, 10), true, 7, false, true, QDate(2026, 3, 20),
         QDate(2026, 3, 24), 3, true},
        {"run under way: as stored", QDate(2026, 3, 6), QDate(2026, 3, 10), true, 5, false, true,
         QDate(2026, 3, 6), QDate(2026, 3, 10), 1, true},
        {"no run yet: as stored", QDate(2026, 3, 6), QDate(2026, 3, 10), false, 0, true, false,
         QDate(2026, 3, 6), QDate(2026, 3, 10), 1, false},
        {"check date before the period", QDate(2026, 3, 6), QDate(2026, 3, 5), false, 7, true, false,
         QDate(2026, 3, 13), QDate(2026, 3, 13), 2, false},
    };
    for (const auto& c : cases) {
        LastRun last;
        last.settings.periodEndingDate = c.period;
        last.settings.checkDate = c.check;
        // The last run's week is derived from its period, as a saved run would hold it.
        last.settings.cycleWeek = CycleWeekFromDate(c.period);
        last.settings.biWeekly = c.biWeekly;
        last.cycleStep = c.step;
        last.weeklyEmployees = c.weekly;
        last.biWeeklyEmployees = c.biWeeklyPaid;
        const StartSettings next = SuggestedSettings(last);
        EXPECT_EQ(next.periodEndingDate, c.nextPeriod) << c.what;
        EXPECT_EQ(next.checkDate, c.nextCheck) << c.what;
        EXPECT_EQ(next.cycleWeek, c.week) << c.what;
        EXPECT_EQ(next.biWeekly, c.nextBiWeekly) << c.what;
    }
}

// The arguments 7 and 9 are the frequencies that the IsPaid table pays bi-weekly only and every
// week. With only the bi-weekly employee, Control's 12/12 and 12/15 move two weeks to 12/26 and
// 12/29. Once a weekly employee exists they move one week, and the stored bi-weekly flag is
// cleared for that turn.
TEST(PayrollStart, SuggestedDatesFromTheDatabase) {
    CycleFixture f;
    f.db.Exec("UPDATE Control SET PeriodEndingDate = '2026-12-12', CheckDate = '2026-12-15', "
              "BiWeeklyFlag = 1, CycleStep = 7");
    f.Employee(7); // bi-weekly only
    pr1PayStart::StartSettings next = pr1PayStart::LoadSuggestedSettings(f.db.Connection());
    EXPECT_EQ(next.periodEndingDate, QDate(2026, 12, 26));
    EXPECT_EQ(next.checkDate, QDate(2026, 12, 29));
    f.Employee(9); // and someone weekly
    next = pr1PayStart::LoadSuggestedSettings(f.db.Connection());
    EXPECT_EQ(next.periodEndingDate, QDate(2026, 12, 19));
    EXPECT_EQ(next.checkDate, QDate(2026, 12, 22));
    EXPECT_FALSE(next.biWeekly);
}

// Frequencies 1–4 pay one week each, 5 weeks 1 and 3, 6 weeks 2 and 4, and 9 every week; 0, 8 and
// 10 pay none. Only 7 depends on the flag: it pays every week when bi-weekly and never otherwise.
// Only 7 and 9 pay week 5.
TEST(PayrollStart, PayFrequencyForEveryCycleWeek) {
    // Weeks 1-5 paid ('x') without and with the bi-weekly flag.
    const struct {
        int frequency;
        const char* plain;
        const char* biWeekly;
    } cases[] = {{0, "-----", "-----"}, {1, "x----", "x----"}, {2, "-x---", "-x---"}, {3, "--x--", "--x--"},
                 {4, "---x-", "---x-"}, {5, "x-x--", "x-x--"}, {6, "-x-x-", "-x-x-"}, {7, "-----", "xxxxx"},
                 {8, "-----", "-----"}, {9, "xxxxx", "xxxxx"}, {10, "-----", "-----"}};
    for (const auto& c : cases)
        for (int week = 1; week <= 5; ++week) {
            EXPECT_EQ(IsPaid(c.frequency, week, false), c.plain[week - 1] == 'x')
                << c.frequency << " w" << week;
            EXPECT_EQ(IsPaid(c.frequency, week, true), c.biWeekly[week - 1] == 'x')
                << c.frequency << " w" << week;
        }
}

// A null start or end leaves that side open, and both ends are inclusive, so a rate from 6/15 to
// 6/15 applies to the period ending 6/15.
TEST(PayrollStart, RateDateTest) {
    const QDate period(2024, 6, 15);
    const QDate none;
    const struct {
        QDate start, end;
        bool taken;
    } cases[] = {
        {none, none, true},
        {QDate(2024, 1, 1), QDate(2024, 12, 31), true}, // valid the whole year
        {period, period, true},                         // both ends count
        {QDate(2024, 6, 16), none, false},              // not started yet
        {none, QDate(2024, 6, 14), false},              // ended
        {QDate(2024, 1, 1), none, true},
        {none, QDate(2024, 12, 31), true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RateApplies(c.start, c.end, period), c.taken)
            << c.start.toString().toStdString() << " " << c.end.toString().toStdString();
}

// The period 6/7 is in week 1 of a bi-weekly run. The weekly employee gets only his current rate,
// since the overtime rate ended 5/31. The frequency-0 and week-2 employees get nothing, the
// bi-weekly one is paid, and the one without rates adds neither a line nor a paid employee. The
// earlier computer check and transaction are removed and the pre-paid check stays. New lines take
// group 0, the salaried amount keeps four decimals, and the step becomes 1.
TEST(PayrollStart, BuildsTheRunsTransactions) {
    CycleFixture f;
    f.SetRun(QDate(2024, 6, 7), 1, /*biWeekly*/ true);
    f.db.Exec("UPDATE Control SET CycleStep = 6");
    const int weekly = f.Employee(9);
    const int terminated = f.Employee(0);
    const int monthly2 = f.Employee(2);
    const int biWeekly = f.Employee(7);
    const int noRates = f.Employee(9);
    auto rate = [&](int employee, int payType, const char* code, double hours, double amount,
                    QVariant start = {}, QVariant end = {}) {
        f.db.Insert("PayRates", {{"EmployeeNumber", employee},
                                 {"CompanyNumber", 1},
                                 {"DepartmentNumber", 2},
                                 {"PayType", payType},
                                 {"RateCode", code},
                                 {"Hours", hours},
                                 {"Amount", amount},
                                 {"StartDate", start},
                                 {"EndDate", end}});
    };
    rate(weekly, 1, "H", 40, 12.5, "2024-01-01", "2024-12-31");
    rate(weekly, 2, "H", 5, 12.5, QVariant(), "2024-05-31"); // ended
    rate(terminated, 1, "S", 0, 900);
    rate(monthly2, 1, "S", 0, 3000);
    rate(biWeekly, 7, "S", 0, 45.1234);
    (void)noRates;
    // Last run's checks and transactions: the computer check and the transactions go, the
    // pre-paid check stays.
    f.Check(weekly, 1, 2, 0, "100", "100");
    f.Check(weekly, 1, 2, -1, "50", "50");
    f.Transaction(terminated, 1, 2, 1, 1, "S", 0, "1");

    NoProgress progress;
    const auto result = pr1PayProcess::Process_Transactions(f.db.Connection(), progress);
    EXPECT_EQ(result.employeesPaid, 2);
    EXPECT_EQ(result.transactions, 2);
    EXPECT_EQ(f.Step(), 1);
    const auto rows =
        f.db.Rows("SELECT EmployeeNumber, CompanyNumber, DepartmentNumber, CheckGroup, PayType, "
                  "RateCode, Hours, Amount FROM prTrans ORDER BY rowid");
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0], (QVariantList{weekly, 1, 2, 0, 1, "H", 40.0, Stored("12.5")}));
    EXPECT_EQ(rows[1], (QVariantList{biWeekly, 1, 2, 0, 7, "S", 0.0, Stored("45.1234")}));
    EXPECT_EQ(f.db.Scalar("SELECT count(*) FROM prChecks").toInt(), 1);
    EXPECT_EQ(f.db.Scalar("SELECT CheckGroup FROM prChecks").toInt(), -1);
}

// Rates are inserted with employees interleaved, yet the lines come out grouped per employee in
// employee order, each with pay type 1 before 3. The frequency-2 employee is not paid in week 1,
// and the rate for number 99 is ignored.
TEST(PayrollStart, PayLinesEnteredInAnyOrderGoToTheirOwnEmployees) {
    CycleFixture f;
    f.SetRun(QDate(2024, 6, 7), 1);
    const int first = f.Employee(9);
    const int unpaid = f.Employee(2);
    const int last = f.Employee(9);
    auto rate = [&](int employee, int payType, double amount) {
        f.db.Insert("PayRates", {{"EmployeeNumber", employee},
                                 {"CompanyNumber", 1},
                                 {"DepartmentNumber", 2},
                                 {"PayType", payType},
                                 {"RateCode", "S"},
                                 {"Hours", 0},
                                 {"Amount", amount}});
    };
    rate(last, 1, 300);
    rate(first, 1, 100);
    rate(unpaid, 1, 200);
    rate(last, 3, 30);
    rate(99, 1, 1); // of no employee
    rate(first, 3, 10);

    NoProgress progress;
    const auto result = pr1PayProcess::Process_Transactions(f.db.Connection(), progress);
    EXPECT_EQ(result.employeesPaid, 2);
    EXPECT_EQ(result.transactions, 4);
    EXPECT_EQ(f.db.Rows("SELECT EmployeeNumber, PayType, Amount FROM prTrans ORDER BY rowid"),
              (QList<QVariantList>{{first, 1, Stored("100")},
                                   {first, 3, Stored("10")},
                                   {last, 1, Stored("300")},
                                   {last, 3, Stored("30")}}));
}

// Saved settings read back unchanged. Once the Control row is deleted, loading gives cycle week 1,
// and saving inserts exactly one row.
TEST(PayrollStart, SettingsRoundTripThroughTheControlRow) {
    CycleFixture f;
    pr1PayStart::StartSettings s;
    s.periodEndingDate = QDate(2024, 2, 23);
    s.checkDate = QDate(2024, 3, 1);
    s.cycleWeek = 3;
    s.biWeekly = true;
    pr1PayStart::SaveSettings(f.db.Connection(), s);
    const auto back = pr1PayStart::LoadSettings(f.db.Connection());
    EXPECT_EQ(back.periodEndingDate, s.periodEndingDate);
    EXPECT_EQ(back.checkDate, s.checkDate);
    EXPECT_EQ(back.cycleWeek, 3);
    EXPECT_TRUE(back.biWeekly);
    // Without a Control row the settings add one.
    f.db.Exec("DELETE FROM Control");
    EXPECT_EQ(pr1PayStart::LoadSettings(f.db.Connection()).cycleWeek, 1);
    pr1PayStart::SaveSettings(f.db.Connection(), s);
    EXPECT_EQ(f.db.Scalar("SELECT count(*) FROM Control").toInt(), 1);
    EXPECT_EQ(f.db.Scalar("SELECT CycleWeek FROM Control").toInt(), 3);
}

// A check date is accepted from the period ending date up to one year after it, both ends
// included, so 2025-06-07 passes and 2025-06-08 does not. Earlier and null dates are refused.
// SaveSettings must then throw a Refused TolvarError with the same text CheckDateProblem returns,
// and write nothing.
TEST(PayrollStart, CheckDatesThatCannotBeRightAreRefusedAndNothingIsWritten) {
    CycleFixture f;
    const QDate period(2024, 6, 7);
    const struct {
        QDate check;
        const char* reason; // nullptr: accepted
    } cases[] = {{period, nullptr},
                 {QDate(2024, 6, 14), nullptr},
                 {QDate(2025, 6, 7), nullptr},
                 {QDate(2024, 6, 6), "is before the period ending date 2024-06-07"},
                 {QDate(1, 1, 1), "is before the period ending date"},
                 {QDate(2025, 6, 8), "is more than a year after the period ending date 2024-06-07"},
                 {QDate(9999, 12, 31), "is more than a year after"},
                 {QDate(), "needs the date to print on its checks"}};
    for (const auto& c : cases) {
        // Clearing both dates first means a refused save shows up as PeriodEndingDate still being
        // null.
        f.db.Exec("UPDATE Control SET PeriodEndingDate = NULL, CheckDate = NULL");
        pr1PayStart::StartSettings s;
        s.periodEndingDate = period;
        s.checkDate = c.check;
        const QString problem = pr1PayStart::CheckDateProblem(s);
        const std::string name = c.check.toString(Qt::ISODate).toStdString();
        if (!c.reason) {
            EXPECT_TRUE(problem.isEmpty()) << name << ": " << problem.toStdString();
            EXPECT_NO_THROW(pr1PayStart::SaveSettings(f.db.Connection(), s)) << name;
            // The accepted date is stored as ISO text.
            EXPECT_EQ(f.db.Scalar("SELECT CheckDate FROM Control").toString(), c.check.toString(Qt::ISODate));
            continue;
        }
        EXPECT_TRUE(problem.contains(c.reason)) << name << ": " << problem.toStdString();
        try {
            pr1PayStart::SaveSettings(f.db.Connection(), s);
            ADD_FAILURE() << name << " was saved";
        } catch (const TolvarError& e) {
            EXPECT_EQ(e.Number(), ErrorNumber::Refused) << name;
            EXPECT_EQ(e.Description(), problem) << name;
        }
        EXPECT_TRUE(f.db.Scalar("SELECT PeriodEndingDate FROM Control").isNull()) << name;
    }
}
