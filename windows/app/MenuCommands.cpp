// The main window's menu items and the windows they open. A menu item without a line here
// stays visible and disabled. A window added later gets one line, for instance
//   main.SetCommand("tasks_employee", [] { ChildWindow::ShowOnce<Employees>("Employees"); });
// (ChildWindow::ShowOnce brings an open window to the front instead of opening a second one.)
#include "windows/app/ChildWindow.h"
#include "windows/app/frmMain.h"
#include "windows/cycle/PayCycle.h"
#include "windows/cycle/frmPrePaids.h"
#include "windows/masters/AdjustmentNames.h"
#include "windows/masters/CompanyDepartment.h"
#include "windows/masters/Employees.h"
#include "windows/masters/PayToDate.h"
#include "windows/masters/TaxTableList.h"
#include "windows/masters/Unions.h"
#include "windows/masters/frmControl.h"
#include "windows/masters/frmMaintenance.h"
#include "windows/reports/Labels.h"
#include "windows/reports/ReportDialogs.h"
#include "windows/reports/rptMaster.h"

#include "engine/core/LogError.h"
#include "windows/app/AppGlobals.h"

namespace {
// A report without a dialog: written at once into a new viewer.
void ShowReport(const QString& name) {
    try {
        rptMaster::Show(name);
    } catch (const TolvarError& error) {
        ShowError(QString(), MsgStyle::Critical, name, &error);
    }
}
} // namespace

void RegisterMenuCommands(frmMain& main) {
    (void)main;
    main.SetCommand("payroll_cycle", [] { OpenPayCycle(); });
    main.SetCommand("tasks_company", [] { ChildWindow::ShowOnce<CompanyDepartment>("CompanyDepartment"); });
    main.SetCommand("tasks_getCompanies", [] { frmMaintenance::Open(0); });
    main.SetCommand("tasks_getDepartments", [] { frmMaintenance::Open(1); });
    main.SetCommand("tasks_employee", [] { ChildWindow::ShowOnce<Employees>("Employees"); });
    main.SetCommand("tasks_unions", [] { ChildWindow::ShowOnce<Unions>("Unions"); });
    main.SetCommand("tasks_adjustments", [] { OpenAdjustmentNames(); });
    main.SetCommand("tasks_tax", [] { OpenTaxTableList(); });
    main.SetCommand("tasks_control", [] { ChildWindow::ShowOnce<frmControl>("frmControl"); });
    main.SetCommand("tasks_paytodate", [] { OpenPayToDate(); });
    main.SetCommand("reports_employee", [] { ShowReport(QStringLiteral("EmployeeList")); });
    main.SetCommand("reports_roster", [] { ReportDialogs::OpenRoster(); });
    main.SetCommand("reports_labels", [] { OpenLabels(); });
    main.SetCommand("reports_union", [] { ShowReport(QStringLiteral("UnionList")); });
    main.SetCommand("reports_checkhistory", [] { ReportDialogs::OpenCheckHistory(); });
    main.SetCommand("reports_uearn", [] { ShowReport(QStringLiteral("UnionEarnings")); });
    main.SetCommand("reports_mtd", [] { ShowReport(QStringLiteral("MtdQtdYtd")); });
    main.SetCommand("reports_941", [] { ReportDialogs::Open941(); });
    main.SetCommand("tasks_prepaid", [] { OpenPrePaids(); });
}
