// The rules of direct deposit accounts and the company's bank, and the CSV import that keeps
// them as the windows do.
#include "engine/core/LogError.h"
#include "engine/cycle/CycleImport.h"
#include "engine/database/CsvTransfer.h"
#include "engine/database/DirectDeposit.h"
#include "testkit/TestDatabase.h"

#include <gtest/gtest.h>

namespace {

TEST(DirectDepositRules, RoutingNumbersNeedNineDigitsAndTheirCheckDigit) {
    // 3*d1 + 7*d2 + d3 + 3*d4 + 7*d5 + d6 + 3*d7 + 7*d8 + d9 is a multiple of 10.
    for (const char* good : {"011000015", "021000021", "111000025", "091000019"})
        EXPECT_EQ(DirectDeposit::RoutingProblem(QString::fromLatin1(good)), QString()) << good;
    // Worked example: 021000021 gives 7·2 + 1 + 7·2 + 1 = 30, a multiple of 10. Changing the last
    // digit to 2 gives 31, which fails on the check digit.
    const QList<QPair<const char*, const char*>> bad{
        {"021000022", "check digit"}, {"011000016", "check digit"}, {"02100002", "9 digits"},
        {"0210000211", "9 digits"},   {"02100002A", "9 digits"},    {"", "9 digits"}};
    // A string that is too short, too long, contains a letter or is empty gets the 9 digits
    // message, not the check digit one.
    for (const auto& [routing, why] : bad)
        EXPECT_TRUE(
            DirectDeposit::RoutingProblem(QString::fromLatin1(routing)).contains(QString::fromLatin1(why)))
            << routing;
}

TEST(DirectDepositRules, AccountNumbersHoldDigitsBlanksAndHyphensOnly) {
    // Blanks and hyphens may separate the digits. 17 digits pass and 18 fail, and a value made
    // only of separators is refused.
    for (const char* good : {"123456789", "12-345 678", "12345678901234567"})
        EXPECT_EQ(DirectDeposit::AccountNumberProblem(QString::fromLatin1(good)), QString()) << good;
    for (const char* bad : {"123456789012345678", "12A45", "12.345", "", "- -"})
        EXPECT_NE(DirectDeposit::AccountNumberProblem(QString::fromLatin1(bad)), QString()) << bad;
}

TEST(DirectDepositRules, ImportRefusesWhatTheWindowRefuses) {
    TestDatabase db;
    // Returns the TolvarError description when the import is refused, or an empty string when it
    // succeeds.
    auto refusal = [&](const QString& table, const QString& csv) {
        try {
            CsvTransfer::Import(db.Connection(), table, csv, false, CycleImport::Rules());
        } catch (const TolvarError& e) {
            return e.Description();
        }
        return QString();
    };
    const QString head =
        QStringLiteral("EmployeeNumber,Sequence,RoutingNumber,AccountNumber,AccountType,Amount,"
                       "Percent,Prenote\n");
    EXPECT_TRUE(refusal("DirectDeposit", head + "7,1,021000022,123,C,0,0,0\n")
                    .contains("Line 2: employee 7: the routing number 021000022 has a wrong check digit"));
    EXPECT_TRUE(refusal("DirectDeposit", head + "7,1,021000021,12A,C,0,0,0\n")
                    .contains("Line 2: employee 7: the account number may hold only digits"));
    EXPECT_TRUE(
        refusal("DirectDeposit", head + "7,4,021000021,123,C,0,0,0\n").contains("sequence must be 1 to 3"));
    EXPECT_TRUE(refusal("DirectDeposit", head + "7,1,021000021,123,C,10,5,0\n").contains("not both"));
    EXPECT_TRUE(
        refusal("DirectDeposit", head + "7,1,021000021,123,C,0,12.345,0\n").contains("at most 2 decimals"));
    // Two accounts with neither an amount nor a percent both claim the rest, which is refused.
    EXPECT_TRUE(refusal("DirectDeposit", head + "7,1,021000021,123,C,0,0,0\n7,2,011000015,456,S,0,0,0\n")
                    .contains("employee 7: only one account may take the rest"));
    EXPECT_TRUE(refusal("DirectDeposit", head + "7,1,021000021,123,C,0,60,0\n7,2,011000015,456,S,0,50,0\n")
                    .contains("more than 100"));
    // Each file above was refused as a whole, so the table is still empty.
    EXPECT_EQ(db.Scalar("SELECT count(*) FROM DirectDeposit").toInt(), 0) << "a refused file adds nothing";
    // A fixed 200 on a hyphenated account plus the rest on a prenoted second account is accepted,
    // and both rows are added.
    EXPECT_EQ(refusal("DirectDeposit", head + "7,1,021000021,123-45,C,200,0,0\n7,2,011000015,456,S,0,0,1\n"),
              QString());
    EXPECT_EQ(db.Scalar("SELECT count(*) FROM DirectDeposit").toInt(), 2);
    // Company bank routing numbers go through the same check. 123456789 sums to 159 and is
    // refused, while a blank routing is allowed.
    EXPECT_TRUE(
        refusal("Company", "CompanyNumber,Name,BankRouting\n3,Acme,123456789\n").contains("company 3"));
    EXPECT_EQ(refusal("Company", "CompanyNumber,Name,BankRouting\n3,Acme,021000021\n4,Bolt,\n"), QString());
    EXPECT_TRUE(refusal("prDeposits", "EmployeeNumber\n1\n").contains("Line 2: check printing splits"));
}

TEST(DirectDepositRules, TheAchCompanyIdDefaultsToOneAndTheFederalIdDigits) {
    // The default is "1" followed by the federal ID's digits, with the hyphen dropped, and an
    // empty ID stays empty. The masked account shows four asterisks and the last four digits, with
    // the separators ignored.
    EXPECT_EQ(DirectDeposit::DefaultAchCompanyId("12-3456789"), "1123456789");
    EXPECT_EQ(DirectDeposit::DefaultAchCompanyId(""), "");
    EXPECT_EQ(DirectDeposit::MaskedAccount("12-3456 789"), "****6789");
}

} // namespace
