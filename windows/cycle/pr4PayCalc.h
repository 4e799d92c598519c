#pragma once
// pr4PayCalc: "Calculate Payroll", row 3 of the cycle grid. A banner names the period to be
// calculated; PROCESS runs both phases of the calculation (cycle/PayrollCalculation.h,
// cycle/TaxComputation.h) with the banner naming the phase and a progress bar following the
// employees and then the checks, and closes the window when they are done.
#include "windows/app/ChildWindow.h"

#include <optional>

class QLabel;
class QProgressBar;
class QPushButton;

namespace pr4PayCalc {

inline const QString WindowName = QStringLiteral("pr4PayCalc");

class Window : public ChildWindow {
    Q_OBJECT
  public:
    explicit Window(QWidget* parent = nullptr);

    // "Ready to Process Payroll for " and the period ending date.
    static QString ReadyText(const QDate& periodEndingDate);

    void cmdProcess_Click();
    void cmdCancel_Click();
    // Whether PROCESS is running (the window cannot be closed meanwhile).
    bool Running() const { return running_; }

    QLabel* Label2;
    QPushButton* cmdProcess;
    QPushButton* cmdCancel;
    QLabel* lblProgress;
    QProgressBar* ProgressBar1;

  protected:
    bool QueryUnload() override { return !running_; }

  private:
    // After a calculation that went through: the banner shows the run's figures and Cancel
    // becomes DONE. False when the figures could not be read.
    bool ShowSummary();
    bool running_ = false;
    bool calculated_ = false;
    // The step at which the cycle window's guard let the clerk calculate; the calculation is
    // refused when another program has moved the step since.
    std::optional<int> guardedStep_;
    friend Window* Open(std::optional<int> guardedStep);
};

// The cycle grid's row 3: the one calculation window, brought to the front when open.
Window* Open(std::optional<int> guardedStep = std::nullopt);

} // namespace pr4PayCalc
