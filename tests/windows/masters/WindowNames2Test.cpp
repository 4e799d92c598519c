// The pay-rate, adjustment and tax-table windows carry their own names and captions, and each
// control its name, caption, bound column and fixed items.
#include "WindowNames.h"
#include "testkit/WindowTestKit.h"

#include "testkit/TestDatabase.h"
#include "windows/app/AppGlobals.h"
#include "windows/masters/AdjustmentNames.h"
#include "windows/masters/EmployeeAdjustments.h"
#include "windows/masters/Payrates.h"
#include "windows/masters/TaxTableList.h"
#include "windows/masters/TaxTableOne.h"
#include "windows/masters/TaxTableTwo.h"

#include <QPointer>
#include <gtest/gtest.h>

// Payrates and EmployeeAdjustments take an employee number and a name, and the name appears in the
// caption.
TEST(MasterWindowNames, PayRateAndAdjustmentWindows) {
    TestDatabase db;
    db.Insert("Company", {{"CompanyNumber", 1}, {"Name", "Acme"}});
    TolvarGlobal::GeneralLedgerOn = false;

    QPointer<Payrates> rates = new Payrates(7, "Ann Cole");
    // Each grid drop-down is a child named after its grid and column: grdRates_2_0 belongs to
    // column 2, PayType, and grdRates_5_0 to column 5, RateCode.
    ExpectWindow(
        rates, "Payrates", "Payrates for: Ann Cole",
        {{"grdRates", nullptr, nullptr, "Company|Department|PayType|StartDate|EndDate|RateCode|Hours|Amount"},
         {"grdRates_2_0", nullptr, nullptr,
          "Regular|Overtime|Vacation|Sick|Holiday|Taxable Other|Non-Taxable Other"},
         {"grdRates_5_0", nullptr, nullptr, "Hourly|Salaried"},
         {"lstCompanies", nullptr, "FP"},
         {"lstDepartments", nullptr, "FP"},
         {"cmdDelete", "DELETE RATE"},
         {"cmdSave", "SAVE"},
         {"cmdCancel", "CANCEL"}});
    // The single Company row inserted above gives the single entry.
    EXPECT_EQ(rates->lstCompanies->count(), 1);
    CloseWindow(rates.data());

    QPointer<AdjustmentNames> names = new AdjustmentNames;
    // lstAccounts is only checked for being present exactly once, with no caption, tag or items.
    ExpectWindow(names, "AdjustmentNames", "Adjustment Descriptions",
                 {{"grdAdjustments", nullptr, nullptr, "Description|Union|Account|Number"},
                  {"lstAccounts"},
                  {"Cmd_0", "SAVE"},
                  {"Cmd_1", "DELETE"},
                  {"Cmd_2", "EXIT"}});
    CloseWindow(names.data());

    QPointer<EmployeeAdjustments> adjustments = new EmployeeAdjustments(7, "Ann Cole");
    // In this grid, column 1 (Type), column 2 (Frequency) and column 3 (TaxCode) have drop-downs.
    ExpectWindow(
        adjustments, "EmployeeAdjustments", "Adjustments for: Ann Cole",
        {{"grdAdjustments", nullptr, nullptr, "Description|Type|Frequency|TaxCode|Amount|Balance|OneTime"},
         {"grdAdjustments_1_0", nullptr, nullptr, "Fixed Dollar|Fixed %|Declining Dollar|Declining %"},
         {"grdAdjustments_2_0", nullptr, nullptr,
          "1st week|2nd week|3rd week|4th week|1st & 3rd week|2nd & 4th week|1st or 2nd biweekly|"
          "3rd or 4th biweekly|Each Check"},
         {"grdAdjustments_3_0", nullptr, nullptr,
          "Taxable|Non-Taxable|Add/Tax/Deduct|Pre-Tax (income tax only)"},
         {"lstAdjustments"},
         {"Cmd_0", "SAVE"},
         {"Cmd_1", "DELETE"},
         {"Cmd_2", "EXIT"}});
    CloseWindow(adjustments.data());
}

TEST(MasterWindowNames, TaxTableWindows) {
    TestDatabase db;
    // The list is built on an empty database, so only its names and buttons are checked.
    QPointer<TaxTableList> list = new TaxTableList;
    ExpectWindow(list, "TaxTableList", "Tax Tables",
                 {{"lstTaxtables"},
                  {"cmdEdit", "EDIT"},
                  {"cmdAdd", "ADD"},
                  {"cmdDelete", "DELETE"},
                  {"cmdExit", "EXIT"}});
    CloseWindow(list.data());

    // An empty code opens page one for a new table.
    QPointer<TaxTableOne> one = new TaxTableOne(QString());
    // Each box's Tag is the column it is bound to, which is its name without the txt, cbo or chk
    // prefix. The last list holds label and frame texts that must appear somewhere on the window.
    ExpectWindow(one, "TaxTableOne", "Tax Table - Page One",
                 {{"txtTaxCode", nullptr, "TaxCode"},
                  {"txtDescription", nullptr, "Description"},
                  {"chkSeparate", "Use Separate Tables for Married and Single", "SeparateTables"},
                  {"txtDisabilityRate", nullptr, "DisabilityRate"},
                  {"txtDisabilityMax", nullptr, "DisabilityMax"},
                  {"cboDisabilityBasis", nullptr, "DisabilityBasis", "Monthly|Weekly"},
                  {"txtExemptionWeekly", nullptr, "ExemptionWeekly"},
                  {"txtExemptionBiWeekly", nullptr, "ExemptionBiWeekly"},
                  {"txtExemptionSemiMonthly", nullptr, "ExemptionSemiMonthly"},
                  {"txtExemptionMonthly", nullptr, "ExemptionMonthly"},
                  {"txtDeductionSingleWeekly", nullptr, "DeductionSingleWeekly"},
                  {"txtDeductionSingleBiWeekly", nullptr, "DeductionSingleBiWeekly"},
                  {"txtDeductionSingleSemiMonthly", nullptr, "DeductionSingleSemiMonthly"},
                  {"txtDeductionSingleMonthly", nullptr, "DeductionSingleMonthly"},
                  {"txtDeductionMarriedWeekly", nullptr, "DeductionMarriedWeekly"},
                  {"txtDeductionMarriedBiWeekly", nullptr, "DeductionMarriedBiWeekly"},
                  {"txtDeductionMarriedSemiMonthly", nullptr, "DeductionMarriedSemiMonthly"},
                  {"txtDeductionMarriedMonthly", nullptr, "DeductionMarriedMonthly"},
                  {"cmdTables", "TABLES"},
                  {"cmdSave", "SAVE"},
                  {"cmdExit", "EXIT"}},
                 {"Tax Code", "Tax Table Name", "Disability", "Rate", "Maximum", "Maximum Basis",
                  "Exemptions", "Deductions", "Single", "Married", "Weekly", "Bi-Weekly", "Semi-Monthly",
                  "Monthly"});
    CloseWindow(one.data());

    // Eight grids, one for each of the four period tabs and each marital status, share the same
    // five headings.
    QPointer<TaxTableTwo> two = new TaxTableTwo("FD", "Federal");
    const char* headings = "Over|Not Over|Amount|Plus %|Amt Over";
    ExpectWindow(two, "TaxTableTwo", "Tax Tables - Federal",
                 {{"tabTables", nullptr, nullptr, "Weekly|Bi-Weekly|Semi-Monthly|Monthly"},
                  {"spTable_0", nullptr, nullptr, headings},
                  {"spTable_1", nullptr, nullptr, headings},
                  {"spTable_2", nullptr, nullptr, headings},
                  {"spTable_3", nullptr, nullptr, headings},
                  {"spTable_4", nullptr, nullptr, headings},
                  {"spTable_5", nullptr, nullptr, headings},
                  {"spTable_6", nullptr, nullptr, headings},
                  {"spTable_7", nullptr, nullptr, headings},
                  {"cmdSave", "SAVE"},
                  {"cmdCancel", "CANCEL"}},
                 {"SINGLE", "MARRIED"});
    CloseWindow(two.data());
}
