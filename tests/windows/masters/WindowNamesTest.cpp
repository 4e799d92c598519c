// Every master-data window of this executable carries its own name and caption, and each
// control its name, caption or label, bound column and fixed items.
#include "WindowNames.h"
#include "testkit/WindowTestKit.h"

#include "testkit/TestDatabase.h"
#include "windows/masters/CompanyDepartment.h"
#include "windows/masters/CompanyDetail.h"
#include "windows/masters/DepartmentDetail.h"
#include "windows/masters/Employee.h"
#include "windows/masters/Employees.h"
#include "windows/masters/MoveDpt.h"
#include "windows/masters/Union.h"
#include "windows/masters/Unions.h"
#include "windows/masters/frmControl.h"

#include <gtest/gtest.h>

// The company and department rows give DepartmentDetail a company to name and MoveDpt a department
// to move.
TEST(MasterWindowNames, CompanyWindows) {
    TestDatabase db;
    CloseWindows closer;
    db.Insert("Company", {{"CompanyNumber", 1}, {"Name", "Acme"}});
    db.Insert("Department", {{"Department Number", 5}, {"Name", "Shipping"}, {"Company Number", 1}});

    // The eight buttons form one indexed set whose indexes don't follow the order of the actions:
    // Edit Department is 6 and Edit Company is 7.
    ExpectWindow(new CompanyDepartment, "CompanyDepartment", "Companies and Departments",
                 {{"lstCompanies"},
                  {"lstDepartments"},
                  {"cmdCompanyDepartment_0", "Add New Company"},
                  {"cmdCompanyDepartment_1", "Remove Company"},
                  {"cmdCompanyDepartment_2", "Add Department"},
                  {"cmdCompanyDepartment_3", "Move Department"},
                  {"cmdCompanyDepartment_4", "Remove Department"},
                  {"cmdCompanyDepartment_5", "EXIT"},
                  {"cmdCompanyDepartment_6", "Edit Department"},
                  {"cmdCompanyDepartment_7", "Edit Company"}});

    // std::nullopt opens the form for a new company. Each caption is the text of the label whose
    // buddy is the box, colon included, and the hint " 1 to 12" must match with its leading space.
    ExpectWindow(new CompanyDetail(std::nullopt), "CompanyDetail", "Company",
                 {{"txtCompanyNumber", "CompanyNumber:", "CompanyNumber"},
                  {"txtName", "Name:", "Name"},
                  {"txtStreetAddress", "StreetAddress:", "StreetAddress"},
                  {"txtCity", "City:", "City"},
                  {"txtState", "State:", "State"},
                  {"txtZip", "Zip:", "Zip"},
                  {"txtFederalID", "FederalID:", "FederalID"},
                  {"txtStateID", "StateID:", "StateID"},
                  {"txtFiscalYearEnd", "FiscalYearEnd:", "FiscalYearEnd"},
                  {"txtCurrentFiscalYear", "CurrentFiscalYear:", "CurrentFiscalYear"},
                  {"cmdSave", "SAVE"},
                  {"cmdExit", "EXIT"}},
                 {" 1 to 12"});

    // Built for company 1, the window shows that company's name, Acme, as a label.
    ExpectWindow(new DepartmentDetail(1, std::nullopt), "DepartmentDetail", "Department",
                 {{"txtDepartmentNumber", "Department Number:", "Department Number"},
                  {"txtName", "Name:", "Name"},
                  {"txtStreetAddress", "Street Address:", "Street Address"},
                  {"txtCity", "City:", "City"},
                  {"txtState", "State:", "State"},
                  {"txtZip", "Zip:", "Zip"},
                  {"txtCompanyNumber", "Company Number:", "Company Number"},
                  {"cmdSave", "SAVE"},
                  {"cmdExit", "EXIT"}},
                 {"Acme"});

    // MoveDpt is built on the stack for department 5, whose number and name show as "5:Shipping".
    MoveDpt move(5);
    ExpectWindow(&move, "MoveDpt", "Move Department to Another Company",
                 {{"lstCompanies"}, {"cmdSave", "SAVE"}, {"cmdCancel", "CANCEL"}}, {"5:Shipping"});
}

// No rows are inserted here, so only names, captions, tags and fixed lists are checked.
TEST(MasterWindowNames, EmployeeWindows) {
    TestDatabase db;
    CloseWindows closer;
    // fraOrder is a frame, so its caption is its title, and the two option buttons form an indexed
    // set.
    ExpectWindow(new Employees, "Employees", "Employees",
                 {{"lstEmployees", nullptr, "FP"},
                  {"fraOrder", "Order By:"},
                  {"optOrder_0", "Employee ID"},
                  {"optOrder_1", "Employee Name"},
                  {"cmdEdit", "EDIT"},
                  {"cmdAdd", "ADD"},
                  {"cmdExit", "EXIT"}});

    // Dependents run from 0 through 20 and then 99, giving 22 items.
    QStringList dependents;
    for (int n = 0; n <= 20; ++n)
        dependents << QString::number(n);
    dependents << "99";
    // The same bytes serve all three dependents lists, and counts must outlive the ExpectWindow
    // call that reads constData().
    const QByteArray counts = dependents.join('|').toLatin1();
    ExpectWindow(new Employee(std::nullopt), "Employee", "Employee Maintenance",
                 {{"txtEmployeeID", "Employee ID:", "EmployeeID"},
                  {"txtFirstName", "First Name:", "FirstName"},
                  {"txtMiddleName", "Middle Name:", "MiddleName"},
                  {"txtLastName", "Last Name:", "LastName"},
                  {"mskSocialSecurity", "Social Security #:", "SocialSecurity"},
                  {"txtAddress1", "Address:", "Address1"},
                  {"txtAddress2", nullptr, "Address2"},
                  {"txtCity", "City:", "City"},
                  {"lstStates", "State:", "State"},
                  {"txtZip", "Zip:", "Zip"},
                  {"mskHomePhone", "Home Phone:", "HomePhone"},
                  {"mskWorkPhone", "Work Phone:", "WorkPhone"},
                  {"txtEmail", "Email Address:", "Email"},
                  {"txtEmergencyContact", "Emergency Contact:", "EmergencyContact"},
                  {"mskEmergencyPhone", "Emergency Phone #:", "EmergencyPhone"},
                  {"dtHireDate", "Hire Date:", "HireDate"},
                  {"lstUnions", "Union:", "UnionCode"},
                  {"lstPayFrequency", "Pay Frequency:", "PayFrequency",
                   "Terminated|Monthly 1st week|Monthly 2nd week|Monthly 3rd week|Monthly 4th week|"
                   "Semi-Monthly 1st & 3rd weeks|Semi-Monthly 2nd & 4th weeks|Bi-Weekly|Weekly"},
                  {"lstTaxableCode", "Taxable Code:", "TaxableCode",
                   "No Tax|FICA Only|State/Local Only|FICA/Federal Only|All Taxes"},
                  {"lstMaritalStatus", "Marital Status:", "MarriageStatus", "Married|Single"},
                  {"lstFederalTax", "Federal Tax Table", "FederalTaxCode"},
                  {"lstStateTax", "State Tax Table", "StateTaxCode", "<none>"},
                  {"lstLocalTax", "Local Tax Table", "LocalTaxCode", "<none>"},
                  {"lstFederalDependents", "Federal Dependents", "FederalDependents", counts.constData()},
                  {"lstStateDependents", "State Dependents", "StateDependents", counts.constData()},
                  {"lstLocalDependents", "Local Dependents", "LocalDependents", counts.constData()},
                  {"txtAdditionalFederalTax", "Additional Fed Tax", "AdditionalFederalTax"},
                  {"txtAdditionalStateTax", "Additional State Tax", "AdditionalStateTax"},
                  {"txtAdditionalLocalTax", "Additional Local Tax", "AdditionalLocalTax"},
                  {"cmdPayRates", "PAY RATES"},
                  {"cmdAdjustments", "ADJUSTMENTS"},
                  {"cmdCheckHistory", "CHECK HISTORY"},
                  {"cmdToDate", "MTD/QTD/YTD"},
                  {"cmdSave", "SAVE"},
                  {"cmdExit", "EXIT"}});
}

// Unions and Union are checked with no union rows stored.
TEST(MasterWindowNames, UnionAndControlWindows) {
    TestDatabase db;
    CloseWindows closer;
    ExpectWindow(new Unions, "Unions", "Unions",
                 {{"lstUnions"},
                  {"cmdEdit", "EDIT"},
                  {"cmdAdd", "ADD"},
                  {"cmdDelete", "DELETE"},
                  {"cmdExit", "EXIT"}});

    // lstStates and txtZip both resolve to the label text "State/Zip:". LabelNaming also accepts a
    // label whose buddy holds the control.
    ExpectWindow(new Union(std::nullopt), "Union", "Union Maintenance",
                 {{"txtName", "Union Name:", "Name"},
                  {"txtAddress1", "Address:", "Address1"},
                  {"txtAddress2", nullptr, "Address2"},
                  {"txtCity", "City:", "City"},
                  {"lstStates", "State/Zip:", "State"},
                  {"txtZip", "State/Zip:", "Zip"},
                  {"txtPhone", "Phone:", "Phone"},
                  {"txtEmail", "Email:", "Email"},
                  {"cmdSave", "SAVE"},
                  {"cmdCancel", "CANCEL"}});

    // Captions must match exactly, double spaces included, and each Tag is the Control column name
    // with its hyphen kept, as in FICA-OASDI. fraHours is a frame, so it is checked by its title.
    ExpectWindow(
        new frmControl, "frmControl", "Payroll Control Table",
        {{"txtFICAPct", "FICA OASDI  Percentage", "FICA-Pct"},
         {"txtFICAOASDI", "FICA OASDI Maximum", "FICA-OASDI"},
         {"txtMEDPct", "FICA Medical  Percentage", "MED-Pct"},
         {"txtFICAMed", "FICA Medical Maximum", "FICA-Med"},
         {"chkSeparateCompanyChecks", "Separate Checks by Company", "SeparateCompanyChecks"},
         {"chkGeneralLedger", "Post to General Ledger", "GeneralLedger"},
         {"txtCycleWeek", "Current Cycle Week", "CycleWeek"},
         {"chkBiWeeklyFlag", "Pay Bi-Weekly Employees", "BiWeeklyFlag"},
         {"chkDeductStateDisability", "Deduct state disability from net pay", "DeductStateDisability"},
         {"dtPeriodEndingDate", "Period Ending Date", "PeriodEndingDate"},
         {"dtCheckDate", "Check Date", "CheckDate"},
         {"fraHours", "Hours Per Pay Period"},
         {"txtHoursWeekly", "Weekly", "HoursWeekly"},
         {"txtHoursBiWeekly", "Bi-Weekly", "HoursBiWeekly"},
         {"txtHoursSemiMonthly", "Semi-Monthly", "HoursSemiMonthly"},
         {"txtHoursMonthly", "Monthly", "HoursMonthly"},
         {"txtCurrentMonth", "Current Month", "CurrentMonth"},
         {"txtCurrentYear", "Current Year", "CurrentYear"},
         {"txtCurrentQuarter", "Current Quarter", "CurrentQuarter"},
         {"cmdSave", "SAVE"},
         {"cmdCancel", "CANCEL"}});
}
