#include "windows/cycle/pr1PayStart.h"
#include "windows/app/AppGlobals.h"

#include "engine/core/LogError.h"
#include "engine/cycle/PayrollStart.h"
#include "windows/cycle/pr1PayProcess.h"
#include "windows/forms/DatePicker.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>

namespace pr1PayStart {

Window::Window(QWidget* parent) : ChildWindow(WindowName, parent) {
    TV_PROC("pr1PayStart_Form_Load");
    setWindowTitle(Caption);

    dtPeriod = new DatePicker(this);
    dtPeriod->setObjectName(QStringLiteral("dtPeriod"));
    dtPeriod->setProperty("Tag", QStringLiteral("PeriodEndingDate"));
    // A typed date counts as one change when the field is left, not one per keystroke.
    dtPeriod->setKeyboardTracking(false);
    connect(dtPeriod, &QDateEdit::dateChanged, this, &Window::dtPeriod_Change);

    dtCheck = new DatePicker(this);
    dtCheck->setObjectName(QStringLiteral("dtCheck"));
    dtCheck->setProperty("Tag", QStringLiteral("CheckDate"));

    lstCycle = new QListWidget(this);
    lstCycle->setObjectName(QStringLiteral("lstCycle"));
    lstCycle->setProperty("Tag", QStringLiteral("CycleWeek"));
    for (int week = 1; week <= 5; ++week) {
        auto* item = new QListWidgetItem(QString::number(week), lstCycle);
        item->setData(Qt::UserRole, week);
    }
    lstCycle->setFixedHeight(lstCycle->sizeHintForRow(0) * 5 + 2 * lstCycle->frameWidth());
    lstCycle->setMaximumWidth(60);

    chkBiWeekly = new QCheckBox(QStringLiteral("Print Bi-Weekly Pay Checks"), this);
    chkBiWeekly->setObjectName(QStringLiteral("chkBiWeekly"));
    chkBiWeekly->setProperty("Tag", QStringLiteral("BiWeeklyFlag"));

    cmdProcess = new QPushButton(QStringLiteral("PROCESS"), this);
    cmdProcess->setObjectName(QStringLiteral("cmdProcess"));
    cmdProcess->setDefault(true);
    connect(cmdProcess, &QPushButton::clicked, this, &Window::cmdProcess_Click);
    cmdCancel = new QPushButton(QStringLiteral("CANCEL"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    connect(cmdCancel, &QPushButton::clicked, this, &Window::cmdCancel_Click);

    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("Period Ending:"), dtPeriod);
    fields->addRow(QStringLiteral("Date to Print on Checks:"), dtCheck);
    fields->addRow(QStringLiteral("Cycle Week:"), lstCycle);
    fields->addRow(QString(), chkBiWeekly);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdProcess);
    buttons->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addStretch();
    layout->addLayout(buttons);

    // The window's own size, or more when this screen's fonts need it to show every caption.
    const int frameWidth = 2 * style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth) + 8;
    const int frameHeight = style()->pixelMetric(QStyle::PM_TitleBarHeight) + frameWidth;
    const QSize least = layout->minimumSize();
    SetPlacement(0, 0, std::max(3465, PixelsToTwips(least.height() + frameHeight)),
                 std::max(4020, PixelsToTwips(least.width() + frameWidth)));
    Form_Activate();
}

int Window::SelectedWeek() const {
    const QListWidgetItem* item = lstCycle->currentItem();
    return item && item->isSelected() ? item->data(Qt::UserRole).toInt() : 0;
}

void Window::SelectWeek(int week) {
    if (week >= 1 && week <= lstCycle->count()) lstCycle->setCurrentRow(week - 1);
}

void Window::Form_Activate() {
    TV_PROC("pr1PayStart_Form_Activate");
    StartSettings settings;
    settings.periodEndingDate = settings.checkDate = QDate::currentDate();
    try {
        settings = LoadSuggestedSettings(TolvarGlobal::gConnection);
    } catch (const TolvarError&) {
        // The window shows today, week 1 and no flag when the Control row cannot be read.
    }
    // Showing the stored dates is not a change of the period by the operator.
    const QSignalBlocker quiet(dtPeriod);
    dtPeriod->SetValue(settings.periodEndingDate);
    dtCheck->SetValue(settings.checkDate);
    shownPeriod_ = settings.periodEndingDate;
    SelectWeek(settings.cycleWeek);
    chkBiWeekly->setChecked(settings.biWeekly);
}

void Window::dtPeriod_Change() {
    TV_PROC("pr1PayStart_dtPeriod_Change");
    const QVariant period = dtPeriod->Value();
    if (period.isNull()) return; // emptied: no week to choose
    const QDate newPeriod = period.toDate();
    SelectWeek(CycleWeekFromDate(newPeriod));
    // The check date moves with the period, keeping its distance from the period's end.
    const QVariant check = dtCheck->Value();
    dtCheck->SetValue(MovedCheckDate(check.isNull() ? QDate() : check.toDate(), shownPeriod_, newPeriod));
    shownPeriod_ = newPeriod;
}

void Window::cmdProcess_Click() {
    TV_PROC("pr1PayStart_cmdProcess_Click");
    StartSettings settings;
    settings.periodEndingDate = dtPeriod->Value().toDate();
    settings.checkDate = dtCheck->Value().toDate();
    settings.cycleWeek = SelectedWeek();
    settings.biWeekly = chkBiWeekly->isChecked();
    // A run is built for its period and pays on its check date: neither may be missing.
    if (!settings.periodEndingDate.isValid()) {
        ShowError(QStringLiteral("Enter the period ending date."), MsgStyle::OK, Caption);
        dtPeriod->setFocus();
        return;
    }
    if (!settings.checkDate.isValid()) {
        ShowError(QStringLiteral("Enter the date to print on checks."), MsgStyle::OK, Caption);
        dtCheck->setFocus();
        return;
    }
    if (settings.cycleWeek == 0) {
        ShowError(QStringLiteral("Select the cycle week."), MsgStyle::OK, Caption);
        lstCycle->setFocus();
        return;
    }
    // A check dated before its period or more than a year after it is a slip of the date picker:
    // the clerk is told why and chooses the date again.
    if (const QString problem = CheckDateProblem(settings); !problem.isEmpty()) {
        ShowError(problem + QStringLiteral("\nChoose the date to print on checks again."), MsgStyle::OK,
                  Caption);
        dtCheck->setFocus();
        return;
    }
    try {
        SaveSettings(TolvarGlobal::gConnection, settings);
    } catch (const TolvarError& e) {
        // The run is not built on the dates of an earlier run.
        if (e.Number() == ErrorNumber::Refused) // another program's step holds the run lock
            ShowError(e.Description(), MsgStyle::OK, Caption);
        else
            ShowError(QStringLiteral("The payroll run's dates could not be saved; the run was not started."),
                      MsgStyle::Critical, Caption, &e);
        return;
    }
    pr1PayProcess::RunModal(this);
    Unload();
}

void Window::cmdCancel_Click() {
    TV_PROC("pr1PayStart_cmdCancel_Click");
    Unload();
}

Window* Open() {
    return ChildWindow::ShowOnce<Window>(WindowName);
}

} // namespace pr1PayStart
