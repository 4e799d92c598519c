/*
 * Builds the payroll posting window and runs the posting from it. The constructor lays out the
 * widgets and reads the period ending date and whether pre-paid checks are waiting. SetPrePaidOnly
 * then ticks and locks the two boxes, and each later box change redraws lblPeriod through
 * ShowPostingPeriod. PROCESS calls UpdatePayroll with the ticked boxes and a BarProgress, asks
 * before a second call that may roll the to-date figures, and closes the window unless the update
 * was refused. running_ stops a second run and blocks closing while posting.
 */
#include "windows/cycle/pr7PayUpdate.h"

#include "engine/core/LogError.h"
#include "engine/cycle/PayrollUpdate.h"
#include "windows/app/AppGlobals.h"
#include "windows/forms/BarProgress.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace pr7PayUpdate {

namespace {
// Shows the wait cursor while the object lives. In Cmd_Click its block also encloses the roll
// question, so the wait cursor stays up while that question is asked.
struct Hourglass {
    Hourglass() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~Hourglass() { QApplication::restoreOverrideCursor(); }
};
} // namespace

Window::Window(bool prePaidOnly, QWidget* parent) : ChildWindow(WindowName, parent) {
    TV_PROC("pr7PayUpdate_Form_Load");

    Label2 = new QLabel(this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setFrameStyle(QFrame::Box | QFrame::Plain);
    Label2->setAlignment(Qt::AlignCenter);
    Label2->setWordWrap(true);
    Label2->setMinimumHeight(ChildWindow::TwipsToPixels(700));
    QFont font = Label2->font();
    font.setPointSizeF(12);
    font.setBold(true);
    Label2->setFont(font);

    lblPeriod = new QLabel(this);
    lblPeriod->setObjectName(QStringLiteral("lblPeriod"));
    lblPeriod->setAlignment(Qt::AlignCenter);
    lblPeriod->setWordWrap(true);

    const char* boxes[2] = {"Post Computer Printed Checks", "Post Pre-Printed Checks"};
    for (int i = 0; i < 2; ++i) {
        chkPost[i] = new QCheckBox(QString::fromLatin1(boxes[i]), this);
        chkPost[i]->setObjectName(QStringLiteral("chkPost_%1").arg(i));
    }
    const char* captions[2] = {"PROCESS", "Cancel"};
    for (int i = 0; i < 2; ++i) {
        Cmd[i] = new QPushButton(QString::fromLatin1(captions[i]), this);
        Cmd[i]->setObjectName(QStringLiteral("Cmd_%1").arg(i));
        connect(Cmd[i], &QPushButton::clicked, this, [this, i] { Cmd_Click(i); });
    }
    Cmd[0]->setDefault(true);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setVisible(false);

    auto* boxesRow = new QHBoxLayout;
    boxesRow->addWidget(chkPost[0]);
    boxesRow->addWidget(chkPost[1]);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Cmd[0]);
    buttons->addWidget(Cmd[1]);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label2, 1);
    layout->addWidget(lblPeriod);
    layout->addLayout(boxesRow);
    layout->addWidget(ProgressBar1);
    layout->addLayout(buttons);
    SetPlacement(0, 0, 3000, 7695);

    // If reading fails, period stays a null QDate and is still passed to ReadyText. prePaids_
    // keeps false, so the pre-printed box is disabled.
    QDate period;
    try {
        period = ReadControl(TolvarGlobal::gConnection).periodEndingDate;
        prePaids_ = HasPrePaidChecks(TolvarGlobal::gConnection);
    } catch (const TolvarError& e) {
        ShowError(QStringLiteral("The payroll control values could not be read."), MsgStyle::Critical,
                  Caption, &e);
    }
    // This runs before the toggled connections are made, so its setChecked calls do not trigger
    // ShowPostingPeriod; it calls that itself once. The window is not visible yet, so the value
    // read above is used as it is.
    SetPrePaidOnly(prePaidOnly);
    Label2->setText(ReadyText(period));
    for (QCheckBox* box : chkPost)
        connect(box, &QCheckBox::toggled, this, [this] { ShowPostingPeriod(); });
}

void Window::SetPrePaidOnly(bool prePaidOnly) {
    prePaidOnly_ = prePaidOnly;
    // Only a window that is already shown reads again whether pre-paid checks are waiting.
    if (isVisible()) {
        try {
            prePaids_ = HasPrePaidChecks(TolvarGlobal::gConnection); // checks entered since it opened
        } catch (const TolvarError&) {
            // The box stays as it was; posting reads the checks again.
        }
    }
    setWindowTitle(prePaidOnly ? Caption + PrePaidOnlySuffix : Caption);
    // Pre-paid-only mode locks both boxes with only pre-printed ticked. Otherwise computer checks
    // start ticked, and pre-printed is offered only when prePaids_ is true. Example: prePaidOnly
    // false and no pre-paid checks gives box 0 ticked and enabled, and box 1 unticked and
    // disabled.
    chkPost[0]->setChecked(!prePaidOnly);
    chkPost[1]->setChecked(prePaidOnly);
    chkPost[0]->setEnabled(!prePaidOnly);
    chkPost[1]->setEnabled(!prePaidOnly && prePaids_);
    ShowPostingPeriod();
}

void Window::ShowPostingPeriod() {
    Options options;
    options.computerChecks = chkPost[0]->isChecked();
    options.prePaidChecks = chkPost[1]->isChecked();
    QString text;
    // With neither box ticked the label is emptied and the period is not read.
    if (options.computerChecks || options.prePaidChecks) {
        try {
            text = PostingText(PostingPeriod(TolvarGlobal::gConnection, options), options);
        } catch (const TolvarError&) {
            // The control values could not be read; opening the window has said so.
        }
    }
    lblPeriod->setText(text);
}

// Index 0 is PROCESS and index 1 is Cancel.
void Window::Cmd_Click(int index) {
    TV_PROC("pr7PayUpdate_Cmd_Click");
    if (index == 1) {
        Unload();
        return;
    }
    if (running_) return;
    if (!chkPost[0]->isChecked() && !chkPost[1]->isChecked()) {
        ShowError(QStringLiteral("You have not chosen any check types to post."), MsgStyle::OK, QString());
        return;
    }
    // running_ is set before the buttons are disabled and cleared only after the block.
    // QueryUnload therefore refuses to close the window through the whole posting and the roll
    // question.
    running_ = true;
    Outcome outcome;
    {
        Hourglass hourglass;
        Cmd[0]->setEnabled(false);
        Cmd[1]->setEnabled(false);
        Options options;
        options.computerChecks = chkPost[0]->isChecked();
        options.prePaidChecks = chkPost[1]->isChecked();
        // The status names every check: it changes with the bar, not for each check.
        BarProgress progress(ProgressBar1);
        // The lambda holds progress by reference. It is safe only because options, and both
        // UpdatePayroll calls, stay inside this block, where progress lives.
        options.status = [this, &progress](const QString& text) { progress.Status(Label2, text); };
        try {
            outcome = UpdatePayroll(TolvarGlobal::gConnection, options, progress);
            // The first call runs without allowRoll. When it reports that a roll is needed and the
            // clerk answers Yes, the same options run again with allowRoll set. A No keeps the
            // first outcome, whose refusal and notices are shown below.
            if (outcome.rollNeeded != Period::None &&
                ShowError(RollQuestion(outcome.rollNeeded), MsgStyle::YesNo, Caption) == MsgAnswer::Yes) {
                options.allowRoll = true;
                outcome = UpdatePayroll(TolvarGlobal::gConnection, options, progress);
            }
            if (outcome.failure) ShowMessage(*outcome.failure);
        } catch (const TolvarError& e) {
            // A refused run is recorded in the outcome and handled below, so the window stays
            // open. Any other error is shown here.
            if (e.Number() == ErrorNumber::Refused) { // another program's step holds the run lock
                outcome.refused = true;
                outcome.refusal = e.Description();
            } else {
                ShowError(QStringLiteral("The payroll files could not be updated."), MsgStyle::Critical,
                          Caption, &e);
            }
        }
    }
    running_ = false;
    // Only a refused outcome leaves the window open, with both buttons enabled again. Every other
    // path ends in Unload.
    if (outcome.refused) {
        // Nothing was done: the clerk reads why and may choose again.
        ShowError(outcome.refusal, MsgStyle::OK, Caption);
        Cmd[0]->setEnabled(true);
        Cmd[1]->setEnabled(true);
        return;
    }
    // Notices are shown first, then any refusal text the update returned, and both before the
    // window closes.
    if (!outcome.notices.isEmpty()) ShowError(NoticeText(outcome.notices), MsgStyle::OK, Caption);
    if (!outcome.refusal.isEmpty()) ShowError(outcome.refusal, MsgStyle::OK, Caption);
    Unload();
}

// The factory runs only when no window of this name is open. The null check covers ShowOnce
// returning no window.
Window* Open(bool prePaidOnly) {
    Window* window =
        ChildWindow::ShowOnce<Window>(WindowName, [prePaidOnly] { return new Window(prePaidOnly); });
    // A window opened earlier for the other kind of posting takes the one asked for now, unless
    // it is posting already.
    if (window && !window->Running() && window->PrePaidOnly() != prePaidOnly)
        window->SetPrePaidOnly(prePaidOnly);
    return window;
}

} // namespace pr7PayUpdate
