// The main window's menu items and the windows they open. A menu item without a line here
// stays visible and disabled. A window added later gets one line, for instance
//   main.SetCommand("tasks_employee", [] { ChildWindow::ShowOnce<Employees>("Employees"); });
// (ChildWindow::ShowOnce brings an open window to the front instead of opening a second one.)
#include "shell/ChildWindow.h"
#include "shell/frmMain.h"
#include "cycle/PayCycle.h"

void RegisterMenuCommands(frmMain& main) {
    (void)main;
    main.SetCommand("payroll_cycle", [] { OpenPayCycle(); });
}
