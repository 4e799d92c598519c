/*
 * Edits the single Control row of payroll settings. Number fields, check boxes and date pickers
 * each carry a "Tag" naming their Control column, and Lathmere::move_tbl_scr and move_scr_tbl copy
 * between them and a Record. The four hours fields also carry "HoursColumn". After the binding
 * runs, both on reading and on saving, the window rewrites those values itself through Hours, so
 * their three decimals survive. The ledger switch checks for the ledger database when it is
 * ticked. SaveControl stores the row. A Refused error is shown as a plain message, and any other
 * error as a critical one.
 */
#include "windows/masters/frmControl.h"

#include "NumberText.h"
#include "Vantry.h"
#include "engine/app/Startup.h"
#include "engine/core/Hours.h"
#include "engine/core/Lathmere.h"
#include "engine/core/LogError.h"
#include "engine/database/Record.h"
#include "engine/masters/ControlTable.h"
#include "windows/app/AppGlobals.h"
#include "windows/forms/DatePicker.h"
#include "windows/forms/FormBinding.h"
#include "windows/masters/MasterForm.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using MasterForm::Field;

namespace {
const QString kTable = QStringLiteral("Control");

// Hyphens are removed only from the object name. "FICA-Pct" gives the object name "txtFICAPct",
// while the Tag keeps "FICA-Pct" as the column. The fixed-width font keeps left-padded numbers
// aligned.
Vantry* Number(QWidget* parent, const char* column, int width, int decimals) {
    Vantry* field = MasterForm::NewField(
        parent, QStringLiteral("txt") + QString::fromLatin1(column).remove(QLatin1Char('-')),
        QLatin1String(column), width, Field::Numeric, decimals, true);
    field->SetFont(QFont(QStringLiteral("Courier New"), 9));
    return field;
}

QCheckBox* Check(QWidget* parent, const char* column, const char* caption) {
    auto* box = new QCheckBox(QLatin1String(caption), parent);
    box->setObjectName(QStringLiteral("chk") + QLatin1String(column));
    box->setProperty("Tag", QLatin1String(column));
    return box;
}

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
    MasterForm::AddRow(fica, 0, QStringLiteral("FICA OASDI  Percentage"), Number(this, "FICA-Pct", 6, 4));
    MasterForm::AddRow(fica, 1, QStringLiteral("FICA OASDI Maximum"), Number(this, "FICA-OASDI", 9, 2));
    MasterForm::AddRow(fica, 2, QStringLiteral("FICA Medical  Percentage"), Number(this, "MED-Pct", 6, 4));
    MasterForm::AddRow(fica, 3, QStringLiteral("FICA Medical Maximum"), Number(this, "FICA-Med", 9, 2));
    MasterForm::AddRow(fica, 4, QStringLiteral("Additional Medicare Percentage"),
                       Number(this, "AddlMedicarePct", 6, 4));
    MasterForm::AddRow(fica, 5, QStringLiteral("Additional Medicare Threshold"),
                       Number(this, "AddlMedicareThreshold", 9, 2));
    MasterForm::AddRow(fica, 6, QStringLiteral("Current Cycle Week"), Number(this, "CycleWeek", 1, 0));
    MasterForm::AddRow(fica, 7, QStringLiteral("Period Ending Date"), Date(this, "PeriodEndingDate"));
    MasterForm::AddRow(fica, 8, QStringLiteral("Check Date"), Date(this, "CheckDate"));
    MasterForm::AddRow(fica, 9, QStringLiteral("Current Month"), Number(this, "CurrentMonth", 2, 0));
    MasterForm::AddRow(fica, 10, QStringLiteral("Current Year"), Number(this, "CurrentYear", 4, 0));
    MasterForm::AddRow(fica, 11, QStringLiteral("Current Quarter"), Number(this, "CurrentQuarter", 1, 0));

    auto* hours = new QGroupBox(QStringLiteral("Hours Per Pay Period"), this);
    hours->setObjectName(QStringLiteral("fraHours"));
    auto* hoursGrid = new QGridLayout(hours);
    const char* const hourColumns[4] = {"HoursWeekly", "HoursBiWeekly", "HoursSemiMonthly", "HoursMonthly"};
    const char* const hourLabels[4] = {"Weekly", "Bi-Weekly", "Semi-Monthly", "Monthly"};
    // The same index i pairs each column in hourColumns with its label in hourLabels.
    for (int i = 0; i < 4; ++i) {
        // Hours keep three decimals. The binding shows these REAL columns as money (two
        // decimals), which would round 86.667 to 86.67 on every save; so after the binding has
        // run, the window shows and stores them again itself ("HoursColumn" below).
        Vantry* field = Number(this, hourColumns[i], 7, 3);
        field->setProperty("HoursColumn", QLatin1String(hourColumns[i]));
        MasterForm::AddRow(hoursGrid, i, QLatin1String(hourLabels[i]), field);
    }

    auto* flags = new QVBoxLayout;
    flags->addWidget(Check(this, "SeparateCompanyChecks", "Separate Checks by Company"));
    QCheckBox* ledger = Check(this, "GeneralLedger", "Post to General Ledger");
    flags->addWidget(ledger);
    // Posting needs the ledger database; the switch is not ticked while it is missing.
    connect(ledger, &QCheckBox::clicked, this, [this, ledger](bool ticked) {
        const QString path = TolvarGlobal::LedgerDatabasePath(TolvarGlobal::DataFolder);
        // Unticking is always accepted. Ticking is undone when no file exists at the ledger path.
        if (!ticked || QFileInfo(path).isFile()) return;
        ledger->setChecked(false);
        ShowError(QStringLiteral("There is no general ledger database at %1.\nPosting to the General Ledger "
                                 "stays off until the ledger database is there.")
                      .arg(path),
                  MsgStyle::OK, Caption);
    });
    flags->addWidget(Check(this, "BiWeeklyFlag", "Pay Bi-Weekly Employees"));
    flags->addWidget(Check(this, "DeductStateDisability", "Deduct state disability from net pay"));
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
    connect(cmdSave, &QPushButton::clicked, this, [this] { cmdSave_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    MasterForm::BindKeys(this, cmdSave, cmdCancel);

    MasterForm::Place(this, 0, 0, 4920, 7200);
    try {
        const std::optional<Record> row = ControlTable::ReadControl(TolvarGlobal::gConnection);
        // With no Control row the fields keep their empty starting values. The header notes that
        // SAVE then adds the row.
        if (row) {
            Lathmere::move_tbl_scr(*row, this);
            // This loop runs after move_tbl_scr, so its text replaces the two-decimal text the
            // binding showed. A null column keeps whatever the binding left.
            for (Vantry* field : findChildren<Vantry*>()) {
                const QString column = field->property("HoursColumn").toString();
                if (column.isEmpty() || row->Value(column).isNull()) continue;
                // Hours::FromStored reads the stored value. The text is then padded on the left to
                // 7, the field width, so for example "86.667" fills seven places.
                field->SetText(Lathmere::lpad(Hours::FromStored(row->Value(column)).ToString(), 7));
            }
        }
    } catch (const TolvarError& e) {
        ShowError(QStringLiteral("Error while reading Control table: "), MsgStyle::Critical, Caption, &e);
    }
    // This also runs after a read error, so the empty form does not count as unsaved.
    MarkEntriesSaved();
}

namespace {
// An hours field: its decimal text exactly as typed; text in another form (blanks inside,
// letters after the number) is read as the number it starts with, as any number field reads.
Hours HoursOf(const Vantry* field) {
    const QString text = Lathmere::noNulls(field->Text());
    return Hours::Parse(text).value_or(Hours::FromStored(NumberText::Val(text)));
}
} // namespace

void frmControl::cmdSave_Click() {
    TV_PROC("frmControl_cmdSave_Click");
    try {
        Record record(kTable);
        // The binding fills the record first, and the loop below then overwrites each hours column
        // with the exact Hours value.
        Lathmere::move_scr_tbl(record, this);
        for (Vantry* field : findChildren<Vantry*>()) {
            const QString column = field->property("HoursColumn").toString();
            // A disabled hours field is skipped, so its column keeps the value move_scr_tbl put
            // there.
            if (!column.isEmpty() && field->Enabled()) record.SetValue(column, HoursOf(field).ToStored());
        }
        ControlTable::SaveControl(TolvarGlobal::gConnection, record);
    } catch (const TolvarError& e) {
        // A Refused error shows only its own description with an OK button, and the window stays
        // open for the operator to change the entry.
        if (e.Number() == ErrorNumber::Refused) { // a choice the run in progress holds
            ShowError(e.Description(), MsgStyle::OK, Caption);
            return;
        }
        ShowError(QStringLiteral("Error while saving Control table: "), MsgStyle::Critical, Caption, &e);
        return;
    }
    // The window closes only after SaveControl returns without an error.
    CloseSaved(Caption);
}

void frmControl::cmdCancel_Click() {
    Unload();
}
