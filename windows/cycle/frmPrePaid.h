#pragma once
// frmPrePaid: "Pre-Paid Check Entry", one hand-written check: employee, company, department,
// number and date, the hours, gross, withholding and net as written, and its adjustments
// (chosen among the employee's standing adjustments). SAVE refuses a check without employee,
// company or number, or with a number another check of the employee has, and asks before it
// saves a net that does not agree with the amounts; a new check is then cleared for the next
// one (number, date, company and department stay), an edited one closes the window.
#include "engine/cycle/PrePaidChecks.h"

#include <QDialog>
#include <optional>

class DatePicker;
class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;
class Vantry;

class frmPrePaid : public QDialog {
    Q_OBJECT
  public:
    static constexpr int AdjustmentRows = 12;
    enum Button { Save, Clear, Exit };

    // key: the check to edit; none for new checks.
    explicit frmPrePaid(const std::optional<PrePaidChecks::Key>& key = std::nullopt,
                        QWidget* parent = nullptr);

    void Cmd_Click(int index);
    void ClearScreen();
    // The check as the fields hold it.
    PrePaidChecks::Check FromScreen() const;
    void lstEmployees_Click();
    void lstCompanies_Click();
    void grdAdjustments_LeaveCell(int row);
    // The checks saved since the window opened.
    int Saved() const { return saved_; }
    // EXIT, Escape and the close box ask "Save changes to the pre-paid check?" when entries
    // changed since the window opened or the last save (Yes saves, Cancel keeps the window).
    void reject() override;

    QComboBox* lstEmployees;
    QComboBox* lstCompanies;
    QComboBox* lstDepartments;
    Vantry* txtCheck;
    DatePicker* dtCheck;
    Vantry* txtHours[7];
    Vantry* txtGross[7];
    Vantry* txtWith[6];
    Vantry* txtNet;
    QLabel* lblComputedNet;
    QTableWidget* grdAdjustments;
    QPushButton* Cmd[3];

  private:
    void Load();
    void LoadAdjustmentList();
    void ShowComputedNet();
    // Checks and saves the check on the screen; false (and said) when it was not saved.
    bool SaveCheck();
    std::optional<PrePaidChecks::Key> key_;
    QStringList entries_; // the entries as loaded or last saved
    int saved_ = 0;
};
