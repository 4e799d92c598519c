#pragma once
// frmPrePaids: "Current Pre-Paid Checks", the list of the checks written by hand that wait for
// the payroll update. ADD and EDIT open the entry window (frmPrePaid) modally, DELETE removes a
// check with its adjustments, REPORT shows the pre-paid register, POST opens the payroll update
// for pre-paid checks only. A right click offers Add, Edit and Delete.
#include "engine/cycle/PrePaidChecks.h"
#include "windows/app/ChildWindow.h"

#include <optional>

class QMenu;
class QPushButton;
class QTableWidget;

class frmPrePaids : public ChildWindow {
    Q_OBJECT
  public:
    static inline const QString WindowName = QStringLiteral("frmPrePaids");
    enum Column { ColEmployee, ColCheck, ColDate, ColNet, ColEmployeeNumber };
    enum Button { Add, Edit, Delete, Exit, Report, Post };

    explicit frmPrePaids(QWidget* parent = nullptr);

    void GetPrePaids();
    void Cmd_Click(int index);
    void edit_add_Click();
    void edit_edit_Click();
    void edit_delete_Click();
    // The check of the active row; nullopt when no row is active.
    std::optional<PrePaidChecks::Key> ChosenCheck() const;

    QTableWidget* grdChecks;
    QPushButton* Cmd[6];
    QMenu* edit;

  protected:
    void Form_Unload() override;
    bool event(QEvent* e) override;

  private:
    // Runs the entry window for a new check (no key) or the given one, then refills the list.
    void RunEntry(const std::optional<PrePaidChecks::Key>& key);
};

// The main menu's "&Pre-Paid Checks".
frmPrePaids* OpenPrePaids();
