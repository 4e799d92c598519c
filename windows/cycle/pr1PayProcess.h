#pragma once
// pr1PayProcess: "Processing Payroll Transactions", the modal window that builds the run's
// pay transactions once the start window has saved the run's dates. It holds the operator
// off while it works and offers DONE when the build is over.
#include "engine/cycle/RunLock.h"

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

namespace pr1PayProcess {

inline const QString Caption = QStringLiteral("Processing Payroll Transactions");
// Shown while the build holds the run lock; another program's lock shows its holder instead.
inline const QString PleaseWait = RunLock::PleaseWait;

class Window : public QDialog {
    Q_OBJECT
  public:
    explicit Window(QWidget* parent = nullptr);

    // Builds the run (pr1PayProcess::Process_Transactions); true when it went through. The
    // window starts it by itself once shown.
    bool Process();
    bool Succeeded() const { return succeeded_; }
    void cmdDone_Click();

    QLabel* Label1;
    QProgressBar* ProgressBar1;
    QLabel* lblSummary; // the run's figures once it is built
    QPushButton* cmdDone;

  protected:
    void showEvent(QShowEvent* event) override;
    // No way out but DONE while the build runs.
    void reject() override;

  private:
    bool started_ = false;
    bool finished_ = false;
    bool succeeded_ = false;
};

// Shows the window modally over parent, builds the run and returns once DONE is pressed;
// true when the run was built.
bool RunModal(QWidget* parent = nullptr);

} // namespace pr1PayProcess
