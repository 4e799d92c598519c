/*
 * Builds the Control-table window: numeric entry fields and date pickers in a grid, three check
 * boxes, and a group of hours fields. Each widget carries its column name in the Tag property. On
 * opening, the Control row is read and copied onto the widgets by Lathmere::move_tbl_scr. Save
 * copies the widgets back into a fresh Record with move_scr_tbl and passes its fields to
 * ControlTable::SaveControl. The window closes only when the save succeeds, and read and save
 * errors are shown as critical messages.
 */
#include "masters/frmControl.h"

#include "Vantry.h"
#include "masters/ControlTable.h"
#include "masters/MasterForm.h"
#include "shell/DatePicker.h"
#include "shell/FormBinding.h"
#include "shell/LogError.h"
#include "shell/Record.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using MasterForm::Field;

namespace {
const QString kTable = QStringLiteral("Control");

Vantry* Number(QWidget* parent, const char* column, int width, int decimals) {
    // The object name drops hyphens, so "FICA-Pct" gives "txtFICAPct". The column passed on keeps
    // its hyphen.
    Vantry* field = MasterForm::NewField(parent, QStringLiteral("txt") + QString::fromLatin1(column).remove(QLatin1Char('-')),
                                         QLatin1String(column), width, Field::Numeric, decimals, true);
    // Courier New is fixed-pitch, so the digits of stacked numeric fields line up.
    field->SetFont(QFont(QStringLiteral("Courier New"), 9));
    return field;
}

// The check box is named "chk" plus the column, with the column itself stored in Tag like the
// other widgets.
QCheckBox* Check(QWidget* parent, const char* column, const char* caption) {
    auto* box = new QCheckBox(QLatin1String(caption), parent);
    box->setObjectName(QStringLiteral("chk") + QLatin1String(column));
    box->setProperty("Tag", QLatin1String(column));
    return box;
}

// The date picker follows the same scheme, with a "dt" prefix and the column in Tag.
DatePicker* Date(QWidget* parent, const char* column) {
    auto* picker = new DatePicker(parent);
    picker->setObjectName(QStringLiteral("dt") + QLatin1String(column));
    picker->setProperty("Tag", QLatin1String(column));
    return picker;
}
} // namespace

frmControl::frmControl(QWidget* parent) : ChildWindow(QStringLiteral("frmControl"), parent) {
    TV_PROC("frmControl_Form_Load");
    setWindowTitle(Caption);
    auto* fica = new QGridLayout;
    // The width and decimals pairs set each field's format; for example, 6 and 4 are used for a
    // percentage and 9 and 2 for a money maximum.
    MasterForm::AddRow(fica, 0, QStringLiteral("FICA OASDI  Percentage"), Number(this, "FICA-Pct", 6, 4));
    MasterForm::AddRow(fica, 1, QStringLiteral("FICA OASDI Maximum"), Number(this, "FICA-OASDI", 9, 2));
    MasterForm::AddRow(fica, 2, QStringLiteral("FICA Medical  Percentage"), Number(this, "MED-Pct", 6, 4));
    MasterForm::AddRow(fica, 3, QStringLiteral("FICA Medical Maximum"), Number(this, "FICA-Med", 9, 2));
    MasterForm::AddRow(fica, 4, QStringLiteral("Current Cycle Week"), Number(this, "CycleWeek", 1, 0));
    MasterForm::AddRow(fica, 5, QStringLiteral("Period Ending Date"), Date(this, "PeriodEndingDate"));
    MasterForm::AddRow(fica, 6, QStringLiteral("Check Date"), Date(this, "CheckDate"));
    MasterForm::AddRow(fica, 7, QStringLiteral("Current Month"), Number(this, "CurrentMonth", 2, 0));
    MasterForm::AddRow(fica, 8, QStringLiteral("Current Quarter"), Number(this, "CurrentQuarter", 1, 0));

    auto* hours = new QGroupBox(QStringLiteral("Hours Per Pay Period"), this);
    hours->setObjectName(QStringLiteral("fraHours"));
    auto* hoursGrid = new QGridLayout(hours);
    MasterForm::AddRow(hoursGrid, 0, QStringLiteral("Weekly"), Number(this, "HoursWeekly", 7, 3));
    MasterForm::AddRow(hoursGrid, 1, QStringLiteral("Bi-Weekly"), Number(this, "HoursBiWeekly", 7, 3));
    MasterForm::AddRow(hoursGrid, 2, QStringLiteral("Semi-Monthly"), Number(this, "HoursSemiMonthly", 7, 3));
    MasterForm::AddRow(hoursGrid, 3, QStringLiteral("Monthly"), Number(this, "HoursMonthly", 7, 3));

    auto* flags = new QVBoxLayout;
    flags->addWidget(Check(this, "SeparateCompanyChecks", "Separate Checks by Company"));
    flags->addWidget(Check(this, "GeneralLedger", "Post to General Ledger"));
    flags->addWidget(Check(this, "BiWeeklyFlag", "Pay Bi-Weekly Employees"));
    auto* right = new QVBoxLayout;
    right->addLayout(flags);
    right->addWidget(hours);
    right->addStretch();

    cmdSave = MasterForm::NewButton(this, "cmdSave", QStringLiteral("SAVE"));
    cmdCancel = MasterForm::NewButton(this, "cmdCancel", QStringLiteral("CANCEL"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdSave);
    buttons->addWidget(cmdCancel);
    auto* columns = new QHBoxLayout;
    columns->addLayout(fica);
    columns->addLayout(right);
    auto* page = new QVBoxLayout(this);
    page->addLayout(columns);
    page->addStretch();
    page->addLayout(buttons);
    // Using this as the context object ends the connections when the window is destroyed.
    connect(cmdSave, &QPushButton::clicked, this, [this] { cmdSave_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    MasterForm::BindKeys(this, cmdSave, cmdCancel);

    SetPlacement(0, 0, 4920, 7200);
    try {
        const MasterRows::Fields row = ControlTable::ReadControl();
        // When the table has no row, the widgets keep their initial state and a later Save inserts
        // the row.
        if (!row.isEmpty()) Lathmere::move_tbl_scr(MasterForm::RecordOf(kTable, row), this);
    } catch (const TolvarError& e) {
        // A read failure is reported, but the window stays open with unfilled widgets.
        ShowError(QStringLiteral("Error while reading Control table: "), MsgStyle::Critical, Caption, &e);
    }
}

void frmControl::cmdSave_Click() {
    TV_PROC("frmControl_cmdSave_Click");
    try {
        // The Record is built only from the screen, so the fields sent to SaveControl are those
        // move_scr_tbl fills in.
        Record record(kTable);
        Lathmere::move_scr_tbl(record, this);
        ControlTable::SaveControl(MasterForm::FieldsOf(record));
    } catch (const TolvarError& e) {
        ShowError(QStringLiteral("Error while saving Control table: "), MsgStyle::Critical, Caption, &e);
        // Returning here keeps the window and its entries open, so the operator can correct them
        // and save again.
        return;
    }
    Unload();
}

// Cancel closes the window without writing anything.
void frmControl::cmdCancel_Click() { Unload(); }
