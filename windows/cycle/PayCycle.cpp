/*
 * Builds the payroll cycle grid and keeps it matched to the database: each activation rereads the
 * cycle state into step_, and each CLICK passes that step through the row's guard before it runs a
 * report or opens a step window. Report rows record their step at once and reread. Step windows
 * are watched, so the grid rereads when they are destroyed. Activation arrives by two routes: the
 * workspace's subWindowActivated signal inside the main window, and WindowActivate when the window
 * stands alone.
 */
#include "windows/cycle/PayCycle.h"

#include "engine/core/LogError.h"
#include "engine/cycle/CycleControl.h"
#include "engine/reports/clsPayFinal.h"
#include "engine/reports/clsPayTrans.h"
#include "windows/app/AppGlobals.h"
#include "windows/cycle/frmAchFile.h"
#include "windows/cycle/pr1PayStart.h"
#include "windows/cycle/pr4PayCalc.h"
#include "windows/cycle/pr5PrintChecks.h"
#include "windows/cycle/pr7PayUpdate.h"
#include "windows/reports/rptMaster.h"

#include <QEvent>
#include <QHeaderView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

using namespace CycleControl;

PayCycle::PayCycle(QWidget* parent) : ChildWindow(WindowName, parent) {
    TV_PROC("PayCycle_Form_Load");
    setWindowTitle(Caption);

    grdCycle = new QTableWidget(RowCount, 3, this);
    grdCycle->setObjectName(QStringLiteral("grdCycle"));
    grdCycle->setHorizontalHeaderLabels(
        {QStringLiteral("Payroll Step"), QStringLiteral("Date/Time"), QStringLiteral("Process")});
    grdCycle->verticalHeader()->setVisible(false);
    grdCycle->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdCycle->setSelectionMode(QAbstractItemView::NoSelection);
    grdCycle->setFocusPolicy(Qt::NoFocus);
    grdCycle->horizontalHeader()->setSectionResizeMode(ColStep, QHeaderView::Stretch);
    grdCycle->horizontalHeader()->setSectionResizeMode(ColStamp, QHeaderView::ResizeToContents);
    grdCycle->horizontalHeader()->setSectionResizeMode(ColProcess, QHeaderView::ResizeToContents);
    // Rows are numbered 1 to RowCount to match the step and guard functions; the table index is
    // row - 1, and the number is also kept in UserRole on the name item.
    for (int row = 1; row <= RowCount; ++row) {
        auto* name = new QTableWidgetItem(StepName(row));
        name->setData(Qt::UserRole, row);
        grdCycle->setItem(row - 1, ColStep, name);
        grdCycle->setItem(row - 1, ColStamp, new QTableWidgetItem);
        auto* click = new QPushButton(QStringLiteral("CLICK"), grdCycle);
        click->setObjectName(QStringLiteral("grdCycle_Click_%1").arg(row));
        connect(click, &QPushButton::clicked, this, [this, row] { grdCycle_ButtonClicked(row); });
        grdCycle->setCellWidget(row - 1, ColProcess, click);
    }
    // Every step shows at once: rows as high as their button, no scrolling.
    const int rowHeight = grdCycle->fontMetrics().height() + 12;
    grdCycle->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grdCycle->verticalHeader()->setDefaultSectionSize(rowHeight);
    grdCycle->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grdCycle->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The minimum height is the header, plus every fixed-height row, plus the frame on both sides,
    // so no row is cut off while the scroll bars are off.
    grdCycle->setMinimumHeight(grdCycle->horizontalHeader()->sizeHint().height() + RowCount * rowHeight +
                               2 * grdCycle->frameWidth());
    // ... and every column shows whole, the CLICK buttons too, however narrow the window is made.
    int longestStep = 0;
    for (int row = 1; row <= RowCount; ++row)
        longestStep = std::max(longestStep, grdCycle->fontMetrics().horizontalAdvance(StepName(row)));
    // The minimum width adds the widest step name, a sample stamp text and the first CLICK
    // button's size hint, each with fixed pixel padding, plus the frame on both sides.
    grdCycle->setMinimumWidth(
        longestStep + 20 +
        grdCycle->fontMetrics().horizontalAdvance(QStringLiteral("12/31/2026 12:59:59 PM")) + 20 +
        grdCycle->cellWidget(0, ColProcess)->sizeHint().width() + 12 + 2 * grdCycle->frameWidth());

    Cmd = new QPushButton(QStringLiteral("EXIT"), this);
    Cmd->setObjectName(QStringLiteral("Cmd"));
    connect(Cmd, &QPushButton::clicked, this, &PayCycle::Cmd_Click);

    cmdAchFile = new QPushButton(QStringLiteral("DIRECT DEPOSIT FILE"), this);
    cmdAchFile->setObjectName(QStringLiteral("cmdAchFile"));
    connect(cmdAchFile, &QPushButton::clicked, this, &PayCycle::cmdAchFile_Click);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grdCycle);
    layout->addWidget(cmdAchFile);
    layout->addWidget(Cmd);

    // The window's own height, or more when this screen's rows need it to show all seven.
    const int frameHeight = style()->pixelMetric(QStyle::PM_TitleBarHeight) +
                            2 * style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth) + 8;
    // SetPlacement takes twips with the height third and the width fourth; the layout's minimum
    // pixels plus the frame estimate are converted back and never go below 3285 by 6210.
    SetPlacement(0, 0, std::max(3285, PixelsToTwips(layout->minimumSize().height() + frameHeight)),
                 std::max(6210, PixelsToTwips(layout->minimumSize().width() + 16)));

    // Coming back to the grid from a step window or a report shows the new step: inside the
    // main window that is the workspace activating this window's frame.
    if (QMdiArea* workspace = Workspace()) {
        // The signal fires for every subwindow of the workspace, and sub is null when none is
        // active, so only this window's own frame triggers a reread.
        connect(workspace, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* sub) {
            if (sub && sub->widget() == this) Form_Activate();
        });
    }
    // Read once at construction, so the grid and step_ are filled before the first click.
    Form_Activate();
}

bool PayCycle::event(QEvent* e) {
    // Standing alone (no workspace), the window itself is activated.
    if (e->type() == QEvent::WindowActivate && isWindow()) Form_Activate();
    return ChildWindow::event(e);
}

void PayCycle::Form_Activate() {
    TV_PROC("PayCycle_Form_Activate");
    // Inside the workspace the frame is the QMdiSubWindow parent; a minimised or maximised frame
    // is brought back to normal at every activation.
    QWidget* frame = isWindow() ? this : parentWidget();
    if (frame && (frame->isMinimized() || frame->isMaximized())) frame->showNormal();
    // All stamps are cleared first, so only the current step's row shows one, and a failed read
    // leaves every stamp empty.
    for (int row = 0; row < RowCount; ++row)
        grdCycle->item(row, ColStamp)->setText(QString());
    try {
        const CycleState state = ReadCycleState(TolvarGlobal::gConnection);
        step_ = state.step;
        // A StampRow of 0 puts no stamp in any row.
        if (const int row = StampRow(state))
            grdCycle->item(row - 1, ColStamp)->setText(StampText(state.stamp));
        readFailed_ = false;
        // The direct deposit button is live from ChecksPrinted up to, but not including,
        // FilesUpdated; after a failed read, step_ and the button keep their earlier values.
        cmdAchFile->setEnabled(step_ >= Step::ChecksPrinted && step_ < Step::FilesUpdated);
    } catch (const TolvarError& e) {
        // Said once, not at every activation (closing the message activates the window again).
        if (!readFailed_) {
            // The next good read resets readFailed_, so a later failure is reported again.
            readFailed_ = true;
            ShowError(QStringLiteral("The payroll cycle step could not be read."), MsgStyle::Critical,
                      Caption, &e);
        }
    }
}

namespace {
// Shows a row guard's refusal or asks its questions (No the default); true when the step may run.
bool Allowed(const Guard& guard) {
    // A refusal with empty text refuses without a message.
    if (guard.refused) {
        if (!guard.refusal.isEmpty()) ShowError(guard.refusal, MsgStyle::OK, guard.title);
        return false;
    }
    // Questions are asked in order, and any answer but Yes, including the default No, stops at
    // that question.
    for (const QString& question : guard.questions)
        if (ShowError(question, MsgStyle::YesNo | MsgStyle::DefaultButton2, Caption) != MsgAnswer::Yes)
            return false;
    return true;
}
} // namespace

void PayCycle::grdCycle_ButtonClicked(int row) {
    TV_PROC("PayCycle_grdCycle_ButtonClicked");
    try {
        // The guard judges the step loaded at the last activation, not a fresh read.
        if (!Allowed(RowGuard(row, step_))) return;
        switch (row) {
        case Row::StartNewCycle:
            WatchStepWindow(pr1PayStart::Open());
            break;
        case Row::CalculatePayroll:
            WatchStepWindow(pr4PayCalc::Open(step_));
            break;
        case Row::DisplayTransactionList:
        case Row::DisplayInitialRegister:
        case Row::DisplayFinalRegister:
            RunStepReport(row);
            // The step is recorded only after the report has been shown without raising; a failure
            // goes to the catch, which still rereads.
            SetCycleStep(TolvarGlobal::gConnection, StepRecordedByRow(row));
            Form_Activate();
            break;
        case Row::PrintChecks:
            WatchStepWindow(pr5PrintChecks::Open());
            break;
        case Row::UpdateFiles:
            WatchStepWindow(pr7PayUpdate::Open());
            break;
        }
    } catch (const TolvarError& e) {
        ShowError(QStringLiteral("\"%1\" could not be run.").arg(StepName(row)), MsgStyle::Critical, Caption,
                  &e);
        // Rereading after a failure keeps the grid matching the database, however much of the step
        // ran.
        Form_Activate();
    }
}

void PayCycle::RunStepReport(int row) {
    // The viewer keeps the report while it is open.
    rptMaster::Show(row == Row::DisplayTransactionList ? QString::fromLatin1(clsPayTrans::Name)
                                                       : QString::fromLatin1(clsPayFinal::Name));
}

void PayCycle::WatchStepWindow(QWidget* window) {
    if (!window) return;
    // Form_Activate runs whenever the step window is destroyed, however it was closed; a null
    // window from Open is ignored.
    connect(window, &QObject::destroyed, this, &PayCycle::Form_Activate);
}

void PayCycle::Cmd_Click() {
    TV_PROC("PayCycle_Cmd_Click");
    Unload();
}

void PayCycle::cmdAchFile_Click() {
    TV_PROC("PayCycle_cmdAchFile_Click");
    OpenAchFile();
}

void PayCycle::Form_Unload() {
    TV_PROC("PayCycle_Form_Unload");
    // A finished run goes back to "no run" so the next one starts without questions.
    ResetFinishedCycle(TolvarGlobal::gConnection, step_);
}

PayCycle* OpenPayCycle() {
    return ChildWindow::ShowOnce<PayCycle>(PayCycle::WindowName);
}
