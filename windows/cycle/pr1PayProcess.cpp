/*
 * Runs the payroll build in a modal dialog that starts itself. The first showEvent centres the
 * window and queues Process, which drives a progress bar through Process_Transactions and, on
 * success, reads the run's figures into lblSummary. started_ keeps the build to one run, finished_
 * keeps the dialog open until the build returns, and succeeded_ is what RunModal hands back after
 * exec ends. Errors are shown in message boxes with the normal pointer, and the DONE button
 * appears whatever the outcome.
 */
#include "windows/cycle/pr1PayProcess.h"

#include "engine/core/LogError.h"
#include "engine/cycle/PayrollStart.h"
#include "engine/cycle/RunSummary.h"
#include "windows/app/AppGlobals.h"
#include "windows/app/ChildWindow.h"
#include "windows/app/frmMain.h"
#include "windows/forms/BarProgress.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

namespace pr1PayProcess {

Window::Window(QWidget* parent) : QDialog(parent) {
    TV_PROC("pr1PayProcess_Form_Load");
    setObjectName(QStringLiteral("pr1PayProcess"));
    setWindowTitle(Caption);
    setModal(true);
    // No control box and no minimise button: only DONE ends the window.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    Label1 = new QLabel(PleaseWait, this);
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPointSizeF(12);
    font.setBold(true);
    font.setItalic(true);
    Label1->setFont(font);
    Label1->setAlignment(Qt::AlignCenter);

    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setValue(0);

    // What the run holds once it is built, as tolvar-cli says it.
    lblSummary = new QLabel(this);
    lblSummary->setObjectName(QStringLiteral("lblSummary"));
    lblSummary->setAlignment(Qt::AlignCenter);
    // Hidden until Process has the figures; it stays hidden when the build fails or when its
    // figures cannot be read.
    lblSummary->setVisible(false);

    cmdDone = new QPushButton(QStringLiteral("DONE"), this);
    cmdDone->setObjectName(QStringLiteral("cmdDone"));
    // Shown only at the end of Process, so this button cannot end the window halfway through the
    // build.
    cmdDone->setVisible(false);
    connect(cmdDone, &QPushButton::clicked, this, &Window::cmdDone_Click);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(ProgressBar1);
    layout->addWidget(lblSummary);
    layout->addWidget(cmdDone, 0, Qt::AlignHCenter);
}

void Window::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A later show event must not build the run a second time.
    if (!started_) {
        // Centred on the main window (or the screen), so its title bar is always on the screen.
        const QWidget* main = frmMain::Instance();
        const QRect over = main && main->isVisible() ? main->frameGeometry()
                           : screen()                ? screen()->availableGeometry()
                                                     : QRect();
        if (over.isValid())
            move(over.center() - QPoint(frameGeometry().width() / 2, frameGeometry().height() / 2));
        started_ = true;
        // Once the window is on the screen.
        QTimer::singleShot(0, this, [this] { Process(); });
    }
}

bool Window::Process() {
    TV_PROC("pr1PayProcess_Process_Transactions");
    // Set here too, so that a caller who runs Process before showing the window keeps showEvent
    // from starting a second build.
    started_ = true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        BarProgress progress(ProgressBar1);
        Process_Transactions(TolvarGlobal::gConnection, progress);
        succeeded_ = true;
        // Replaces the wait text once the build has gone through.
        Label1->setText(QStringLiteral(" "));
    } catch (const TolvarError& e) {
        succeeded_ = false;
        if (e.Number() == ErrorNumber::Refused) { // another program holds the run lock
            Label1->setText(e.Description());
            // The pointer is restored for the message box and then set again, so the single
            // restore after the summary still balances the first set.
            QApplication::restoreOverrideCursor();
            ShowError(e.Description(), MsgStyle::OK, Caption);
            QApplication::setOverrideCursor(Qt::WaitCursor);
        } else {
            Label1->setText(QStringLiteral("The payroll transactions were not built."));
            QApplication::restoreOverrideCursor();
            ShowError(
                QStringLiteral(
                    "The payroll transactions could not be built. The payroll cycle step is unchanged."),
                MsgStyle::Critical, Caption, &e);
            QApplication::setOverrideCursor(Qt::WaitCursor);
        }
    }
    if (succeeded_) {
        try {
            lblSummary->setText(QStringLiteral("Payroll run started: ") +
                                RunSummary::Text(RunSummary::Read(TolvarGlobal::gConnection)) +
                                QLatin1Char('.'));
            lblSummary->setVisible(true);
        } catch (const TolvarError&) {
            // The run stands; only its figures are not shown.
        }
    }
    QApplication::restoreOverrideCursor();
    finished_ = true;
    cmdDone->setVisible(true);
    cmdDone->setDefault(true);
    cmdDone->setFocus();
    return succeeded_;
}

void Window::cmdDone_Click() {
    TV_PROC("pr1PayProcess_cmdDone_Click");
    accept();
}

void Window::reject() {
    // Escape and the window manager's close do nothing until the build is over.
    if (finished_) QDialog::reject();
}

bool RunModal(QWidget* parent) {
    Window window(parent);
    // exec blocks until DONE calls accept; the window lives on the stack, so its result is read
    // before it is destroyed.
    window.exec();
    return window.Succeeded();
}

} // namespace pr1PayProcess
