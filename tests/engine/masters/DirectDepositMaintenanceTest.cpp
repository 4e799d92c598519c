// Keeping an employee's bank accounts and a company's bank.
#include "engine/masters/DirectDepositMaintenance.h"
#include "engine/core/LogError.h"
#include "engine/masters/CompanyMaintenance.h"
#include "testkit/TestDatabase.h"

#include <gtest/gtest.h>

using namespace DirectDepositMaintenance;

namespace {

// Builds one checking-type account line. The amount text is parsed by Money::Parse and
// dereferenced, so only a text it accepts may be passed. A zero amount with zero percent is the
// line that takes the rest.
DirectDeposit::Account Line(int sequence, const char* routing, const char* account, const char* amount = "0",
                            qint64 percent = 0) {
    DirectDeposit::Account a;
    a.sequence = sequence;
    a.routing = QString::fromLatin1(routing);
    a.account = QString::fromLatin1(account);
    a.type = QStringLiteral("C");
    a.amount = *Money::Parse(QString::fromLatin1(amount));
    a.percentHundredths = percent;
    return a;
}

// Saves the lines for employee 5 and returns the refusal text, or an empty string when they were
// stored. Any thrown error must carry the Refused number.
QString Refusal(TestDatabase& db, const QList<DirectDeposit::Account>& accounts) {
    try {
        SaveAccounts(db.Connection(), 5, accounts);
    } catch (const TolvarError& e) {
        EXPECT_EQ(e.Number(), ErrorNumber::Refused);
        return e.Description();
    }
    return QString();
}

TEST(DirectDepositMaintenance, SavesAllAccountsOrNone) {
    TestDatabase db;
    // Stores a fixed 200.00 line and a line that takes the rest.
    ASSERT_EQ(Refusal(db, {Line(1, "021000021", "111", "200.00"), Line(2, "011000015", "222")}), QString());
    EXPECT_TRUE(Refusal(db, {Line(1, "021000021", "111"), Line(2, "011000016", "222")})
                    .startsWith("Account 2: the routing number 011000016 has a wrong check digit"));
    // Both lines have a zero amount and no percent, so both would take the rest and the set is
    // refused.
    EXPECT_TRUE(Refusal(db, {Line(1, "021000021", "111"), Line(2, "011000015", "222")})
                    .contains("only one account may take the rest"));
    // 10.005 has a fraction of a cent and is refused.
    EXPECT_TRUE(Refusal(db, {Line(1, "021000021", "111", "10.005")}).contains("whole cents"));
    // The stored accounts are still the first ones.
    const QList<DirectDeposit::Account> stored = ReadAccounts(db.Connection(), 5);
    ASSERT_EQ(stored.size(), 2);
    EXPECT_EQ(stored[0].amount, Money::FromDollars(200));
    EXPECT_TRUE(stored[1].TakesRest());
    // A successful save replaces the whole set, so only this one 33.33% line (3333 hundredths) is
    // read back.
    ASSERT_EQ(Refusal(db, {Line(3, "021000021", "9-9", "0", 3333)}), QString());
    const QList<DirectDeposit::Account> replaced = ReadAccounts(db.Connection(), 5);
    ASSERT_EQ(replaced.size(), 1);
    EXPECT_EQ(replaced[0].percentHundredths, 3333);
}

// ParsePercent returns hundredths of a percent, trims spaces and allows at most two decimals
// ("12.5" gives 1250). Negative or non-numeric text gives no value.
TEST(DirectDepositMaintenance, PercentagesAsTyped) {
    EXPECT_EQ(ParsePercent("25"), 2500);
    EXPECT_EQ(ParsePercent(" 12.5 "), 1250);
    EXPECT_EQ(ParsePercent("33.33"), 3333);
    EXPECT_FALSE(ParsePercent("33.333"));
    EXPECT_FALSE(ParsePercent("-5"));
    EXPECT_FALSE(ParsePercent("ten"));
    // PercentText shows two decimals, and 0 as an empty text.
    EXPECT_EQ(PercentText(1250), "12.50");
    EXPECT_EQ(PercentText(0), "");
}

// AddCompany checks the bank routing's check digit and refuses the first value. The second is
// stored together with an AchCompanyId built from the federal ID, here 12-3456789 giving
// 1123456789.
TEST(DirectDepositMaintenance, TheCompanyBankIsVerifiedWhenStored) {
    TestDatabase db;
    Record company(QStringLiteral("Company"));
    company.SetValue("CompanyNumber", 3);
    company.SetValue("Name", "Acme");
    company.SetValue("FederalID", "12-3456789");
    company.SetValue("BankRouting", "021000022");
    try {
        CompanyMaintenance::AddCompany(db.Connection(), company);
        ADD_FAILURE() << "a wrong check digit was stored";
    } catch (const TolvarError& e) {
        EXPECT_TRUE(e.Description().contains("check digit")) << e.Description().toStdString();
    }
    company.SetValue("BankRouting", "021000021");
    CompanyMaintenance::AddCompany(db.Connection(), company);
    EXPECT_EQ(db.Scalar("SELECT AchCompanyId FROM Company WHERE CompanyNumber = 3").toString(), "1123456789");
}

} // namespace
