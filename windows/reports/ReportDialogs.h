#pragma once
// The report dialogs: frmRoster ("Employee Roster") chooses which employees the roster lists;
// frmCheckHistory ("Print Check History") the employee IDs, the check dates and the layout of
// the check history; frm941 the quarter, the company and the state limit. A dialog fills its
// report's parameters and is accepted (DISPLAY) or rejected (CANCEL, EXIT, Escape). The one
// dialog cycle (ReportDialogs::Cycle) shows the report in a new viewer and, when the operator
// closes that viewer, the dialog again, until the dialog is left.
#include "engine/reports/ReportCatalog.h"

#include <QDialog>
#include <functional>

class cls941;
class clsCheckHistory;
class QComboBox;
class QLabel;
class clsRoster;
class DatePicker;
class QCheckBox;
class QPushButton;
class QRadioButton;
class Vantry;

class frmRoster : public QDialog {
    Q_OBJECT
  public:
    explicit frmRoster(clsRoster* roster, QWidget* parent = nullptr);
    void Cmd_Click(int index); // 0 DISPLAY, 1 CANCEL

    QRadioButton* optSelection[3];
    QPushButton* Cmd[2];

  private:
    clsRoster* roster_;
};

class frmCheckHistory : public QDialog {
    Q_OBJECT
  public:
    // calledFrom: the window that asked for the report (its employee and dates are in report),
    // blank from the menu, where the dialog remembers what was typed.
    explicit frmCheckHistory(clsCheckHistory* report, const QString& calledFrom = {},
                             QWidget* parent = nullptr);
    void Cmd_Click(int index); // 0 DISPLAY, 1 EXIT

    Vantry* txtEmployee[2];
    DatePicker* dtChecks[2];
    QCheckBox* chkTotalsOnly;
    QCheckBox* chkByDepartment;
    QPushButton* Cmd[2];

  protected:
    void done(int result) override;

  private:
    clsCheckHistory* report_;
    QString calledFrom_;
};

class frm941 : public QDialog {
    Q_OBJECT
  public:
    explicit frm941(cls941* report, QWidget* parent = nullptr);
    void Cmd_Click(int index); // 0 DISPLAY, 1 CANCEL

    QComboBox* lstQuarter;
    Vantry* txtYear;
    QCheckBox* chkCompany;
    QComboBox* lstCompanies;
    Vantry* txtStateMax;
    QLabel* lblStateMaxNote;
    QPushButton* Cmd[2];

  protected:
    void done(int result) override;

  private:
    void ShowStateMaxNote();
    cls941* report_;
};

namespace ReportDialogs {
// One turn of a dialog cycle: shows the dialog and gives back how to write the report it asked
// for, or nothing when the operator left the dialog.
using Turn = std::function<std::function<void(const ReportOutput&)>()>;
// The dialog cycle of a report with parameters: a turn, the report in a new viewer, and when
// the operator closes that viewer the next turn; it ends when a turn gives nothing or the
// report fails (the failure is shown under title).
void Cycle(const QString& title, Turn turn);
// Shows dialog through the dialog runner; true when the operator accepted it.
bool Answered(QDialog& dialog);

// "Employee &Roster": the roster dialog, then the roster, again after each roster.
void OpenRoster();
// "&Check History Report" (calledFrom blank), or the Employee window's "CHECK HISTORY" for
// one employee ID and this calendar year (calledFrom: the window's name), each turn after the
// first as from the menu.
void OpenCheckHistory(const QString& calledFrom = {}, const QString& employeeId = {});
// "&941 Report": the 941 dialog, then the report, again after each report.
void Open941();
// How the dialogs are shown; tests replace it to answer a dialog without showing it.
void SetDialogRunner(std::function<int(QDialog&)> run);
} // namespace ReportDialogs
