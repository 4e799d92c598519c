#pragma once
// The report dialogs: frmRoster ("Employee Roster") chooses which employees the roster lists;
// frmCheckHistory ("Print Check History") the employee IDs, the check dates and the layout of
// the check history. Each comes back after its report's viewer is closed, until the operator
// leaves it with CANCEL or EXIT (NoNewReport).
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
    // CANCEL, Escape and closing the dialog all end the dialog cycle.
    void reject() override;

    QRadioButton* optSelection[3];
    QPushButton* Cmd[2];

  private:
    clsRoster* roster_;
};

class frmCheckHistory : public QDialog {
    Q_OBJECT
  public:
    explicit frmCheckHistory(clsCheckHistory* report, QWidget* parent = nullptr);
    void Cmd_Click(int index); // 0 DISPLAY, 1 EXIT
    void reject() override;

    Vantry* txtEmployee[2];
    DatePicker* dtChecks[2];
    QCheckBox* chkTotalsOnly;
    QCheckBox* chkByDepartment;
    QPushButton* Cmd[2];

  protected:
    void done(int result) override;

  private:
    clsCheckHistory* report_;
};

class frm941 : public QDialog {
    Q_OBJECT
  public:
    explicit frm941(cls941* report, QWidget* parent = nullptr);
    void Cmd_Click(int index); // 0 DISPLAY, 1 CANCEL
    void reject() override;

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
// "Employee &Roster": the roster dialog, then the roster, again after each roster.
void OpenRoster();
// "&Check History Report" (calledFrom blank), or the Employee window's "CHECK HISTORY" for
// one employee ID and this calendar year (calledFrom: the window's name).
void OpenCheckHistory(const QString& calledFrom = {}, const QString& employeeId = {});
// "&941 Report": the 941 dialog, then the report, again after each report.
void Open941();
// How the dialogs are shown; tests replace it to answer a dialog without showing it.
void SetDialogRunner(std::function<int(QDialog&)> run);
} // namespace ReportDialogs
