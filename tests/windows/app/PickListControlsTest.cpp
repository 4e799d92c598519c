#include "windows/forms/PickListControls.h"

#include "testkit/TestDatabase.h"

#include <QComboBox>
#include <QListWidget>
#include <QSignalSpy>
#include <QTreeWidget>
#include <gtest/gtest.h>

using PickLists::Pad50;

TEST(PickListControls, LoadersFillTheNamedControlsWithTextAndKey) {
    TestDatabase db;
    db.Insert("Company", {{"CompanyNumber", 7}, {"Name", "Acme Tools"}});
    db.Insert("Department", {{"Department Number", 3}, {"Company Number", 7}, {"Name", "Shop"}});
    db.Insert("Employee",
              {{"EmployeeNumber", 5}, {"EmployeeID", "E5"}, {"FirstName", "Ann"}, {"LastName", "Young"}});
    QWidget window;
    auto* companies = new QComboBox(&window);
    companies->setObjectName("lstCompanies");
    companies->addItem("stale");
    auto* keyedCompanies = new QTreeWidget(&window);
    keyedCompanies->setObjectName("lstCompanies2");
    keyedCompanies->setProperty("Tag", "FP");
    auto* departments = new QComboBox(&window);
    departments->setObjectName("lstDepartments");
    departments->setEditable(true);
    departments->setEditText("typed");
    auto* employees = new QListWidget(&window);
    employees->setObjectName("lstEmployees");
    employees->setProperty("Tag", "FP");
    QSignalSpy changes(companies, &QComboBox::currentIndexChanged);

    TolvarGlobal::GetCompanies(&window);
    ASSERT_EQ(companies->count(), 1);
    EXPECT_EQ(companies->itemText(0), "007 : " + Pad50("Acme Tools"));
    EXPECT_EQ(companies->itemData(0).toInt(), 7);
    EXPECT_EQ(companies->currentIndex(), -1);
    EXPECT_EQ(changes.count(), 0);

    TolvarGlobal::GetCompanies(keyedCompanies); // the control itself, by its own name
    EXPECT_EQ(keyedCompanies->topLevelItemCount(), 0) << "not named lstCompanies";
    keyedCompanies->setObjectName("lstCompanies");
    TolvarGlobal::GetCompanies(keyedCompanies);
    ASSERT_EQ(keyedCompanies->topLevelItemCount(), 1);
    EXPECT_EQ(keyedCompanies->topLevelItem(0)->text(0), Pad50("Acme Tools"));
    EXPECT_EQ(keyedCompanies->topLevelItem(0)->data(0, Qt::UserRole).toInt(), 7);

    TolvarGlobal::GetDepartments(&window, 7);
    EXPECT_EQ(departments->count(), 1);
    EXPECT_EQ(departments->itemData(0).toInt(), 3);
    EXPECT_EQ(departments->currentText(), "");

    TolvarGlobal::GetEmployees(&window, false);
    ASSERT_EQ(employees->count(), 1);
    EXPECT_EQ(employees->item(0)->text(), "E5: Young, Ann ");
    EXPECT_EQ(employees->item(0)->data(Qt::UserRole).toInt(), 5);
}

TEST(PickListControls, SearchListGivesTheKeyOfAnExactShownText) {
    QComboBox list;
    TolvarGlobal::FillList(&list, {{Pad50("Acme"), 7}, {Pad50("Acme Tools"), 8}});
    EXPECT_EQ(TolvarGlobal::SearchList(&list, Pad50("Acme Tools").left(50), 1), "8");
    EXPECT_EQ(TolvarGlobal::SearchList(&list, "Acme", 1), "7");
    EXPECT_EQ(TolvarGlobal::SearchList(&list, "Acme", 0), Pad50("Acme"));
    EXPECT_EQ(TolvarGlobal::SearchList(&list, "Acme T", 1), "");
    QListWidget box;
    TolvarGlobal::FillList(&box, {{"CA-California", "CA"}});
    EXPECT_EQ(TolvarGlobal::SearchList(&box, "CA-California", 1), "CA");
}

// The window's loader shows a list that cannot be read over the list's text, titled with the
// loader, and leaves the list empty.
TEST(PickListControls, AnUnreadableListIsReportedWithItsText) {
    TestDatabase db;
    db.Exec("DROP TABLE Company");
    db.Exec("DROP TABLE UnionName");
    QWidget window;
    auto* companies = new QComboBox(&window);
    companies->setObjectName("lstCompanies");
    companies->addItem("stale");
    auto* unions = new QComboBox(&window);
    unions->setObjectName("lstUnions");
    TolvarGlobal::GetCompanies(&window);
    TolvarGlobal::GetUnions(&window);
    EXPECT_EQ(companies->count(), 0);
    const auto& shown = db.Presenter().shown;
    ASSERT_EQ(shown.size(), 2);
    EXPECT_TRUE(shown[0].text.startsWith("Error while reading Companies table: \n\nError "));
    EXPECT_EQ(shown[0].buttons, MsgStyle::Critical);
    EXPECT_EQ(shown[0].title, "TolvarGlobal_GetCompanies");
    EXPECT_TRUE(shown[1].text.startsWith("Error while reading Unions table: "));
    EXPECT_EQ(db.Scalar("SELECT count(*) FROM \"Error Log\" WHERE \"Module/Procedure\" = "
                        "'TolvarGlobal_GetCompanies'")
                  .toInt(),
              1);
}
