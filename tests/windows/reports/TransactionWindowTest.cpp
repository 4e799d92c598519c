// The transaction window: amounts typed as a clerk types them, entries it cannot take refused
// in their cell, a new row copying company and department from the row above, and changed
// transactions asked about before the window closes.
#include "testkit/TestDatabase.h"
#include "windows/reports/frmPayTransactions.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {
enum Col { Company, Department, ChkGrp, PayType, RateCode, ColHours, Amount };

struct OneEmployee {
    TestDatabase db;
    qlonglong employee = 0;
    std::unique_ptr<frmPayTransactions> made; // made once the companies exist
    OneEmployee() {
        db.Insert("Company", {{"CompanyNumber", 1}, {"Name", "Acme"}});
        db.Insert("Department", {{"Department Number", 10}, {"Company Number", 1}, {"Name", "Assembly"}});
        db.Insert("Department", {{"Department Number", 20}, {"Company Number", 1}, {"Name", "Shipping"}});
        employee = db.Insert("Employee", {{"EmployeeID", "7"}, {"FirstName", "Ann"}, {"LastName", "Able"}});
        db.Insert("prTrans", {{"EmployeeNumber", employee},
                              {"CompanyNumber", 1},
                              {"DepartmentNumber", 20},
                              {"CheckGroup", 0},
                              {"PayType", 1},
                              {"RateCode", "H"},
                              {"Hours", 40.0},
                              {"Amount", 150000}});
        made = std::make_unique<frmPayTransactions>();
        made->SetEmployee(employee);
    }
    frmPayTransactions& Window() { return *made; }
    QComboBox* Combo(int row, int col) {
        return qobject_cast<QComboBox*>(made->grdRates->cellWidget(row, col));
    }
    QString Cell(int row, int col) { return made->grdRates->item(row, col)->text(); }
};
} // namespace

TEST(TransactionWindow, AmountsTakeDollarsAndThousandsCommas) {
    OneEmployee t;
    t.Window().grdRates->item(0, Amount)->setText("$1,200.50");
    t.Window().Cmd_Click(0);
    EXPECT_TRUE(t.db.Presenter().shown.isEmpty());
    EXPECT_EQ(t.db.Rows("SELECT Amount FROM prTrans"), QList<QVariantList>({{12005000}}));
}

TEST(TransactionWindow, EntriesItCannotTakeAreRefusedInTheirCell) {
    struct Case {
        int column;
        const char* typed;
        const char* says;
    };
    const Case cases[] = {{Amount, "12x", "is not an amount"},
                          {Amount, "1,20.00", "is not an amount"},
                          {ColHours, "forty", "is not a number of hours"},
                          {ChkGrp, "-1", "pre-paid checks"}};
    for (const Case& c : cases) {
        OneEmployee t;
        const QString before = t.Cell(0, c.column);
        t.Window().grdRates->item(0, c.column)->setText(QString::fromLatin1(c.typed));
        EXPECT_EQ(t.Cell(0, c.column), before) << c.typed;
        ASSERT_EQ(t.db.Presenter().shown.size(), 1) << c.typed;
        EXPECT_TRUE(t.db.Presenter().shown[0].text.contains(QLatin1String(c.says)))
            << t.db.Presenter().shown[0].text.toStdString();
        t.Window().Cmd_Click(0);
        EXPECT_EQ(t.db.Rows("SELECT CheckGroup, Hours, Amount FROM prTrans"),
                  QList<QVariantList>({{0, 40.0, 150000}}))
            << c.typed;
    }
}

TEST(TransactionWindow, ANewRowCopiesCompanyAndDepartmentFromTheRowAbove) {
    OneEmployee t;
    ASSERT_EQ(t.Window().grdRates->rowCount(), 2);
    t.Window().grdRates->setCurrentCell(1, Company);
    EXPECT_EQ(t.Combo(1, Company)->currentText(), "Acme");
    EXPECT_EQ(t.Combo(1, Department)->currentData().toInt(), 20); // Shipping, not the first department
}

TEST(TransactionWindow, ExitAsksAboutChangedTransactions) {
    OneEmployee t;
    t.Window().show();
    t.Window().grdRates->item(0, ColHours)->setText("38");
    t.db.Presenter().answers = {MsgAnswer::Cancel};
    t.Window().Cmd_Click(2);
    ASSERT_EQ(t.db.Presenter().shown.size(), 1);
    EXPECT_EQ(t.db.Presenter().shown[0].text, "Save changes to the transactions of Able, Ann?");
    EXPECT_TRUE(t.Window().isVisible());
    t.db.Presenter().answers = {MsgAnswer::Yes};
    t.Window().Cmd_Click(2);
    EXPECT_FALSE(t.Window().isVisible());
    EXPECT_EQ(t.db.Scalar("SELECT Hours FROM prTrans").toDouble(), 38.0);
}

// Tab from the last cell, Down from the last row and Enter on the last cell (while typing in
// it) each open a new row charged like the row above, on the same check group; none of them
// saves or closes the window.
TEST(TransactionWindow, TabDownAndEnterFromTheLastRowOpenANewRow) {
    OneEmployee t;
    frmPayTransactions& w = t.Window();
    w.show();
    QApplication::setActiveWindow(&w);
    QTableWidget* grid = w.grdRates;
    grid->setCurrentCell(1, Company); // the blank row takes the company and department above
    grid->item(1, ChkGrp)->setText("1");
    grid->item(1, Amount)->setText("100");
    grid->setFocus();

    grid->setCurrentCell(1, Amount);
    QTest::keyClick(grid, Qt::Key_Tab);
    ASSERT_EQ(grid->rowCount(), 3);
    EXPECT_EQ(grid->currentRow(), 2);
    EXPECT_EQ(grid->currentColumn(), Company);

    grid->setCurrentCell(2, ColHours);
    QTest::keyClick(grid, Qt::Key_Down);
    ASSERT_EQ(grid->rowCount(), 4);
    EXPECT_EQ(grid->currentRow(), 3);
    EXPECT_EQ(grid->currentColumn(), ColHours);

    grid->setCurrentCell(3, Amount);
    grid->editItem(grid->item(3, Amount));
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    editor->setText("25");
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();
    ASSERT_EQ(grid->rowCount(), 5);
    EXPECT_EQ(t.Cell(3, Amount), "25");
    EXPECT_EQ(grid->currentRow(), 4);
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(t.db.Scalar("SELECT COUNT(*) FROM prTrans").toInt(), 1); // nothing saved yet

    for (int row = 2; row < 5; ++row) {
        EXPECT_EQ(t.Combo(row, Company)->currentText(), "Acme") << row;
        EXPECT_EQ(t.Combo(row, Department)->currentData().toInt(), 20) << row;
        EXPECT_EQ(t.Cell(row, ChkGrp), "1") << row;
    }
    // Tab within a row still moves along it.
    grid->setCurrentCell(4, ColHours);
    QTest::keyClick(grid, Qt::Key_Tab);
    EXPECT_EQ(grid->rowCount(), 5);
    EXPECT_EQ(grid->currentColumn(), Amount);
}
