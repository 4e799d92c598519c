// The Direct Deposit window of Employee Maintenance: the stored accounts shown, a refused SAVE
// told with its reason and nothing stored, a good SAVE stored whole.
#include "engine/masters/DirectDepositMaintenance.h"
#include "testkit/TestDatabase.h"
#include "testkit/WindowTestKit.h"
#include "windows/masters/DirectDepositAccounts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {
class DirectDepositWindow : public ::testing::Test {
  protected:
    void SetUp() override {
        DirectDeposit::Account a;
        a.sequence = 1;
        a.routing = "021000021";
        a.account = "12-345";
        a.type = "C";
        a.amount = Money::FromDollars(200);
        DirectDeposit::Account b = a;
        b.sequence = 2;
        b.routing = "011000015";
        b.account = "999";
        b.type = "S";
        b.amount = Money();
        b.prenote = true;
        DirectDepositMaintenance::SaveAccounts(db.Connection(), 7, {a, b});
        window = OpenDirectDepositAccounts(7, "Ann B Cole");
    }
    void TearDown() override { CloseWindow(window.data()); }
    QList<QVariantList> Stored() {
        return db.Rows(
            "SELECT Sequence, RoutingNumber, AccountNumber, AccountType, Amount, Percent, Prenote FROM "
            "DirectDeposit WHERE EmployeeNumber = 7 ORDER BY Sequence");
    }

    TestDatabase db;
    QPointer<DirectDepositAccounts> window;
};
} // namespace

TEST_F(DirectDepositWindow, ShowsTheAccountsAndStoresOnlyWhatTheRulesAllow) {
    ASSERT_TRUE(window);
    EXPECT_EQ(window->windowTitle(), "Direct Deposit for: Ann B Cole");
    EXPECT_EQ(window->lines[0].amount->text(), "200.00");
    EXPECT_EQ(window->lines[1].type->currentData().toString(), "S");
    EXPECT_TRUE(window->lines[1].prenote->isChecked());
    EXPECT_TRUE(window->lines[2].routing->text().isEmpty());
    const auto before = Stored();

    // A wrong check digit on line 3: told, nothing stored, the window stays.
    window->lines[2].routing->setText("011000016");
    window->lines[2].account->setText("55");
    window->lines[2].percent->setText("10");
    EXPECT_FALSE(window->cmdSave_Click());
    ASSERT_FALSE(db.Presenter().shown.isEmpty());
    EXPECT_TRUE(
        db.Presenter().shown.last().text.startsWith("Account 3: the routing number 011000016 has a wrong "
                                                    "check digit"))
        << db.Presenter().shown.last().text.toStdString();
    EXPECT_EQ(Stored(), before);
    ASSERT_TRUE(window);

    // A percentage of three decimals is refused by the window itself.
    window->lines[2].routing->setText("011000015");
    window->lines[2].percent->setText("10.125");
    EXPECT_FALSE(window->cmdSave_Click());
    EXPECT_TRUE(db.Presenter().shown.last().text.contains("at most 2 decimals"));

    // Line 2 emptied, line 3 corrected: stored whole, and the window closes.
    window->lines[1].routing->clear();
    window->lines[2].percent->setText("10");
    window->lines[0].prenote->setChecked(true);
    EXPECT_TRUE(window->cmdSave_Click());
    EXPECT_EQ(Stored(), (QList<QVariantList>{{1, "021000021", "12-345", "C", 2000000, 0.0, 1},
                                             {3, "011000015", "55", "C", 0, 10.0, 0}}));
}
