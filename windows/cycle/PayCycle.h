#pragma once
// PayCycle: the payroll cycle window ("&Payroll Cycle" on the main menu). A grid of the seven
// steps of a run, each with a "CLICK" button; the row of the current step shows when it was
// reached. Every click goes through the row's guard (cycle/CycleControl.h) with the step
// loaded at the last activation; the display rows 2, 4 and 6 run their report and record
// their step here, the other rows open their step window.
#include "windows/app/ChildWindow.h"

class QPushButton;
class QTableWidget;

class PayCycle : public ChildWindow {
    Q_OBJECT
  public:
    static inline const QString WindowName = QStringLiteral("PayCycle");

    explicit PayCycle(QWidget* parent = nullptr);

    // Reads the step and its stamp and shows the stamp in the row of the step.
    void Form_Activate();
    // A "CLICK" button of the grid: row 1 to 7 selects the step.
    void grdCycle_ButtonClicked(int row);
    // "EXIT".
    void Cmd_Click();
    // "DIRECT DEPOSIT FILE": the run's bank file, once the checks are printed and before the update.
    void cmdAchFile_Click();

    // The step and the stamp as loaded at the last activation.
    int LoadedStep() const { return step_; }

    QTableWidget* grdCycle;
    QPushButton* Cmd;
    QPushButton* cmdAchFile;

    // Grid columns.
    static constexpr int ColStep = 0;
    static constexpr int ColStamp = 1;
    static constexpr int ColProcess = 2;

  protected:
    void Form_Unload() override;
    bool event(QEvent* event) override;

  private:
    // Shows the report of a display row in a new viewer; raises when it fails.
    void RunStepReport(int row);
    // Opens a step window and reads the step again once it has closed.
    void WatchStepWindow(QWidget* window);

    int step_ = 0;
    bool readFailed_ = false;
};

// The main menu's "&Payroll Cycle": the one cycle window, brought to the front when open.
PayCycle* OpenPayCycle();
