#pragma once
// pr7PayUpdate: "Payroll Update", row 7 of the cycle grid and POST of the pre-paid check list.
// Two boxes choose the checks to post (computer-printed, pre-printed); PROCESS rolls the to-date
// figures when a new month has begun and posts the checks (cycle/PayrollUpdate.h) with the
// status text naming each employee and a progress bar, then closes the window.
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

    QLabel* Label2;
    QCheckBox* chkPost[2];
    QPushButton* Cmd[2];
    QProgressBar* ProgressBar1;

  protected:
    bool QueryUnload() override { return !running_; }

  private:
    bool running_ = false;
};

// The one update window, brought to the front when open; prePaidOnly as above.
Window* Open(bool prePaidOnly = false);

} // namespace pr7PayUpdate
