#pragma once
// pr7PayUpdate: "Payroll Update", row 7 of the cycle grid and POST of the pre-paid check list.
// Two boxes choose the checks to post (computer-printed, pre-printed); PROCESS rolls the to-date
// figures when the checks are paid in a new month and posts the checks (cycle/PayrollUpdate.h)
// with the status text naming each employee and a progress bar, then closes the window. The
// check date decides the period: lblPeriod says which date decides and the month the checks go
// into. A refusal (checks not printed, a figure that would overflow) is shown and the window
// stays; the update's notices are shown before it closes.
#include "windows/app/ChildWindow.h"

class QCheckBox;
class QLabel;
class QProgressBar;
class QPushButton;

namespace pr7PayUpdate {

inline const QString WindowName = QStringLiteral("pr7PayUpdate");

class Window : public ChildWindow {
    Q_OBJECT
  public:
    // prePaidOnly: opened by the pre-paid check list, posting its checks only.
    explicit Window(bool prePaidOnly = false, QWidget* parent = nullptr);

    void Cmd_Click(int index);
    bool Running() const { return running_; }
    bool PrePaidOnly() const { return prePaidOnly_; }
    // Posts the pre-paid checks only (caption, boxes ticked and locked), or offers both kinds.
    void SetPrePaidOnly(bool prePaidOnly);

    QLabel* Label2;
    QLabel* lblPeriod;
    QCheckBox* chkPost[2];
    QPushButton* Cmd[2];
    QProgressBar* ProgressBar1;

  protected:
    bool QueryUnload() override { return !running_; }

  private:
    // lblPeriod for the boxes as they are ticked.
    void ShowPostingPeriod();
    bool running_ = false;
    bool prePaidOnly_ = false;
    bool prePaids_ = false; // pre-paid checks are waiting
};

// The one update window, brought to the front when open. An open window that is not posting
// yet is set to the mode asked for: POST of the pre-paid list always posts pre-paid checks
// only, row 7 of the cycle grid offers both kinds.
Window* Open(bool prePaidOnly = false);

} // namespace pr7PayUpdate
