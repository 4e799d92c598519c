// The payroll register on paper: every sheet holds what it is given, company totals included,
// and an amount wider than its column still shows.
#include "engine/core/Money.h"
#include "engine/reports/clsPayFinal.h"
#include "testkit/TestDatabase.h"

#include <gtest/gtest.h>

namespace {
QVariant Cash(const char* text) {
    return Money::Parse(QString::fromLatin1(text))->ToStored();
}
} // namespace

TEST(RegisterPages, AMultiCompanyRegisterKeepsToItsSheetsAndShowsWideAmounts) {
    TestDatabase db;
    db.Exec("UPDATE Control SET CycleStep = 4, PeriodEndingDate = '2024-06-07'");
    db.Insert("AdjustmentNames", {{"AdjustmentNumber", 1}, {"Description", "UNION"}});
    db.Insert("AdjustmentNames", {{"AdjustmentNumber", 2}, {"Description", "LOAN"}});
    // Three companies of 25 checks: each company's totals block is followed by the next
    // company's checks.
    int serial = 0;
    for (int company = 1; company <= 3; ++company)
        for (int i = 0; i < 25; ++i) {
            const qlonglong e = db.Insert(
                "Employee", {{"EmployeeID", QStringLiteral("%1").arg(++serial, 4, 10, QLatin1Char('0'))},
                             {"LastName", QStringLiteral("Worker")},
                             {"FirstName", QStringLiteral("Pat")}});
            db.Insert("prChecks", {{"EmployeeNumber", e},
                                   {"CompanyNumber", company},
                                   {"DepartmentNumber", 1},
                                   {"CheckGroup", 0},
                                   {"GrossRegular", Cash("20000")},
                                   {"Net", Cash("7654.33")}});
            for (const auto& [number, amount] : {std::pair{1, "5"}, std::pair{2, "12345.67"}})
                db.Insert("prAdjustments", {{"EmployeeNumber", e},
                                            {"AdjustmentNumber", number},
                                            {"Type", 1},
                                            {"Code", 2},
                                            {"Amount", Cash(amount)},
                                            {"CompanyNumber", company},
                                            {"DepartmentNumber", 1},
                                            {"CheckGroup", 0}});
        }
    QString text;
    ReportOutput out;
    out.printer = std::make_shared<PlainTextDevice>(&text, 15840); // 66 lines and the top margin
    RunPayrollFinal(db.Connection(), out);
    const QStringList pages = text.split(QLatin1Char('\f'));
    ASSERT_GT(pages.size(), 4);
    int totals = 0;
    for (int p = 0; p < pages.size(); ++p) {
        QString page = pages[p];
        while (page.endsWith(QLatin1Char('\n')))
            page.chop(1);
        EXPECT_LE(page.count(QLatin1Char('\n')) + 1, 71) << "sheet " << p + 1;
        totals += int(page.count(QStringLiteral("TOTALS for Company")));
    }
    EXPECT_EQ(totals, 3);
    // The 12,345.67 of slot 2 (7 columns wide) is pushed right, not dropped; so is a wide total.
    EXPECT_EQ(text.count(QStringLiteral("12345.67")), 75);
    EXPECT_TRUE(text.contains(QStringLiteral("ADJ-LOAN")));
    EXPECT_TRUE(text.contains(QStringLiteral("308641.75"))); // 25 x 12,345.67
}
