/*
 * Drives the payroll calculation from a child window. The constructor shows a banner with the
 * stored period ending date, and PROCESS hides the buttons, runs Calculate with a progress bar and
 * the banner as its report, and shows the returned messages and warnings. running_ blocks a second
 * PROCESS and, through QueryUnload, closing the window while the calculation runs. When both
 * phases are done the banner is replaced by the run's figures and Cancel becomes DONE; otherwise,
 * or when the figures cannot be read, the window unloads itself.
 */
#include "windows/cycle/pr4PayCalc.h"
#include "windows/app/AppGlobals.h"

#include "engine/core/LogError.h"
#include "engine/cycle/PayrollCalculation.h"
#include "engine/cycle/RunSummary.h"
#include "engine/cycle/TaxComputation.h"
#include "windows/forms/BarProgress.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

namespace pr4PayCalc {

namespace {
// Restores the pointer on every way out.
struct Hourglass {
    // The override cursor stacks, so each object pairs exactly one set with one restore when it
    // goes out of scope.
    Hourglass() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~Hourglass() { QApplication::restoreOverrideCursor(); }
};
} // namespace

Window::Window(QWidget* parent) : ChildWindow(WindowName, parent) {
    TV_PROC("pr4PayCalc_Form_Load");
    setWindowTitle(Caption);

    Label2 = new QLabel(this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setFrameStyle(QFrame::Box | QFrame::Plain);
    Label2->setAlignment(Qt::AlignCenter);
    Label2->setWordWrap(true);
    Label2->setMinimumHeight(ChildWindow::TwipsToPixels(700));
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPointSizeF(13.5);
    font.setBold(true);
    font.setItalic(true);
    Label2->setFont(font);

    cmdProcess = new QPushButton(QStringLiteral("PROCESS"), this);
    cmdProcess->setObjectName(QStringLiteral("cmdProcess"));
    cmdProcess->setDefault(true);
    connect(cmdProcess, &QPushButton::clicked, this, &Window::cmdProcess_Click);
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    connect(cmdCancel, &QPushButton::clicked, this, &Window::cmdCancel_Click);
    // Cancel is the window's cancel button.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, [this] {
        // While PROCESS runs the buttons are hidden, so Escape does nothing; after ShowSummary it
        // presses DONE.
        if (cmdCancel->isVisible()) cmdCancel_Click();
    });

    lblProgress = new QLabel(QStringLiteral("PROGRESS"), this);
    lblProgress->setObjectName(QStringLiteral("lblProgress"));
    lblProgress->setVisible(false);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setVisible(false);

    // The buttons and, once PROCESS is pressed, the progress share the space below the banner:
    // the progress shows where the buttons were.
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdProcess);
    buttons->addWidget(cmdCancel);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label2, 1);
    layout->addWidget(lblProgress);
    layout->addWidget(ProgressBar1);
    layout->addLayout(buttons);

    SetPlacement(0, 0, 2985, 7965);

    QDate period;
    try {
        period = LoadSettings(TolvarGlobal::gConnection).periodEndingDate;
    } catch (const TolvarError&) {
        // The banner then names no date; PROCESS reads the settings again and reports.
    }
    Label2->setText(ReadyText(period));
}

QString Window::ReadyText(const QDate& periodEndingDate) {
    return QStringLiteral("Ready to Process Payroll for ") +
           (periodEndingDate.isValid() ? periodEndingDate.toString(QStringLiteral("MM/dd/yyyy")) : QString());
}

void Window::cmdProcess_Click() {
    TV_PROC("pr4PayCalc_cmdProcess_Click");
    // Keeps a second click from starting another calculation while the first is still inside
    // Calculate.
    if (running_) return;
    running_ = true;
    {
        // Scoped to this block, so the pointer is back to normal before the summary is shown or
        // the window unloads.
        Hourglass hourglass;
        cmdProcess->setVisible(false);
        cmdCancel->setVisible(false);
        lblProgress->setVisible(true);
        ProgressBar1->setVisible(true);
        try {
            // Each phase names itself in the banner and runs the bar from empty to full.
            BarProgress progress(ProgressBar1, Label2);
            const Outcome outcome = Calculate(TolvarGlobal::gConnection, progress, guardedStep_);
            // If either phase is left undone, calculated_ stays false and the window unloads once
            // the messages are shown.
            calculated_ = outcome.payrollDone && outcome.taxesDone;
            if (outcome.message) ShowMessage(*outcome.message);
            if (!outcome.warnings.IsEmpty()) ShowMessage(WarningNotice(outcome.warnings));
        } catch (const TolvarError& e) {
            if (e.Number() == ErrorNumber::Refused) // another program holds the run lock
                ShowError(e.Description(), MsgStyle::OK, Caption);
            else
                ShowError(QStringLiteral("Payroll Process Error"), MsgStyle::Critical, Caption, &e);
        }
    }
    // Cleared before Unload, since QueryUnload answers false while it is set.
    running_ = false;
    // A summary that cannot be read falls through to Unload, as if there were none to show.
    if (calculated_ && ShowSummary()) return;
    Unload();
}

bool Window::ShowSummary() {
    // The window ends with the run's figures, as tolvar-cli prints them; DONE closes it.
    QString figures;
    try {
        figures = RunSummary::Text(RunSummary::Read(TolvarGlobal::gConnection));
    } catch (const TolvarError&) {
        return false; // the calculation stands; only its figures are not shown
    }
    Label2->setText(QStringLiteral("Payroll calculated: ") + figures + QLatin1Char('.'));
    lblProgress->setVisible(false);
    ProgressBar1->setVisible(false);
    // The same button now closes the window through cmdCancel_Click, and Escape reaches it again
    // because it is visible.
    cmdCancel->setText(QStringLiteral("DONE"));
    cmdCancel->setVisible(true);
    cmdCancel->setDefault(true);
    cmdCancel->setFocus();
    return true;
}

void Window::cmdCancel_Click() {
    TV_PROC("pr4PayCalc_cmdCancel_Click");
    Unload();
}

Window* Open(std::optional<int> guardedStep) {
    Window* w = ChildWindow::ShowOnce<Window>(WindowName);
    // Set after ShowOnce, so a window that is already open takes the new guard; opening without a
    // guard clears any earlier one.
    if (w) w->guardedStep_ = guardedStep;
    return w;
}

} // namespace pr4PayCalc
