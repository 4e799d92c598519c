/*
 * Builds the company edit window from MasterForm fields whose Tag names a Company column, and
 * fills it from the stored row through Lathmere::move_tbl_scr when a company number is given.
 * CompanyMaintenance checks the two fiscal-year fields when the clerk leaves them, and SAVE checks
 * them again. SAVE then copies every tagged field back into a Company record with move_scr_tbl and
 * adds or updates the row. A failed read clears loaded_, which callers check through Loaded()
 * before showing the window. A successful save posts a RecordNotice and closes through CloseSaved.
 */
#include "windows/masters/CompanyDetail.h"

#include "Vantry.h"
#include "engine/core/LogError.h"
#include "engine/database/Record.h"
#include "engine/masters/CompanyMaintenance.h"
#include "windows/app/AppGlobals.h"
#include "windows/forms/FormBinding.h"
#include "windows/forms/RecordNotice.h"
#include "windows/masters/MasterForm.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

using MasterForm::Field;

namespace {
// Caption of the error boxes raised while reading and saving; the window's own title is Caption.
const QString kTitle = QStringLiteral("Company Detail");
}

// adding_ is true when no number is given; companyNumber_ is then -1 until AddCompany's record
// supplies the new number.
CompanyDetail::CompanyDetail(std::optional<int> companyNumber, QWidget* parent)
    : ChildWindow(QStringLiteral("CompanyDetail"), parent), adding_(!companyNumber),
      companyNumber_(companyNumber.value_or(-1)) {
    TV_PROC("CompanyDetail_Form_Load");
    setWindowTitle(Caption);
    auto* grid = new QGridLayout;
    txtCompanyNumber = MasterForm::NewField(this, "txtCompanyNumber", "CompanyNumber", 3, Field::Numeric);
    MasterForm::AddRow(grid, 0, QStringLiteral("CompanyNumber:"), txtCompanyNumber);
    struct TextField {
        const char* label;
        const char* column;
        int width;
    };
    // Each entry gives the row label, the column that becomes both the field's Tag and its object
    // name ("txt" + column, e.g. txtStreetAddress), and the width handed to NewField.
    const TextField texts[] = {{"Name:", "Name", 50},      {"StreetAddress:", "StreetAddress", 50},
                               {"City:", "City", 50},      {"State:", "State", 2},
                               {"Zip:", "Zip", 10},        {"FederalID:", "FederalID", 11},
                               {"StateID:", "StateID", 11}};
    int row = 1;
    for (const TextField& t : texts) {
        Vantry* field = MasterForm::NewField(this, QStringLiteral("txt") + QLatin1String(t.column),
                                             QLatin1String(t.column), t.width);
        MasterForm::AddRow(grid, row++, QLatin1String(t.label), field);
    }
    txtFiscalYearEnd = MasterForm::NewField(this, "txtFiscalYearEnd", "FiscalYearEnd", 2, Field::Numeric);
    // The fiscal-year-end field shares its grid cell with a hint label, so both sit in one
    // margin-free row widget.
    auto* fiscalEnd = new QWidget(this);
    auto* fiscalEndRow = new QHBoxLayout(fiscalEnd);
    fiscalEndRow->setContentsMargins(0, 0, 0, 0);
    fiscalEndRow->addWidget(txtFiscalYearEnd);
    fiscalEndRow->addWidget(new QLabel(QStringLiteral(" 1 to 12")));
    MasterForm::AddRow(grid, row++, QStringLiteral("FiscalYearEnd:"), fiscalEnd);
    txtCurrentFiscalYear =
        MasterForm::NewField(this, "txtCurrentFiscalYear", "CurrentFiscalYear", 4, Field::Numeric);
    MasterForm::AddRow(grid, row++, QStringLiteral("CurrentFiscalYear:"), txtCurrentFiscalYear);
    // The bank the direct deposit file goes to; the ACH company ID, when left empty, becomes "1"
    // and the digits of the federal ID.
    const TextField bank[] = {{"Bank Routing #:", "BankRouting", 9},
                              {"Bank Name:", "BankName", 23},
                              {"Bank Account #:", "BankAccount", 17},
                              {"ACH Company ID:", "AchCompanyId", 10},
                              {"ACH Destination:", "AchDestinationName", 23}};
    // Same pattern for the bank fields; their rows continue after CurrentFiscalYear.
    for (const TextField& t : bank) {
        Vantry* field = MasterForm::NewField(this, QStringLiteral("txt") + QLatin1String(t.column),
                                             QLatin1String(t.column), t.width);
        MasterForm::AddRow(grid, row++, QLatin1String(t.label), field);
    }
    grid->setColumnStretch(1, 1);

    cmdSave = MasterForm::NewButton(this, "cmdSave", QStringLiteral("SAVE"));
    cmdExit = MasterForm::NewButton(this, "cmdExit", QStringLiteral("EXIT"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdSave);
    buttons->addWidget(cmdExit);
    auto* page = new QVBoxLayout(this);
    page->addLayout(grid);
    page->addStretch();
    page->addLayout(buttons);

    connect(cmdSave, &QPushButton::clicked, this, [this] { cmdSave_Click(); });
    connect(cmdExit, &QPushButton::clicked, this, [this] { cmdExit_Click(); });
    // Only these two fields get an entry check; the other fields are stored as typed.
    for (Vantry* field : {txtFiscalYearEnd, txtCurrentFiscalYear})
        connect(field, &Vantry::LostFocus, this, [this, field] { Field_LostFocus(field); });
    // EXIT is both the default and the cancel button; Escape leaves, Enter is not bound so
    // that it cannot throw the operator's entries away.
    MasterForm::BindKeys(this, nullptr, cmdExit);

    MasterForm::Place(this, 0, 0, 6495, 7080);
    // Enabled for a new company; for an existing one it is disabled below once the read is tried,
    // whether or not the read succeeded.
    txtCompanyNumber->SetEnabled(true);
    if (!adding_) {
        try {
            const std::optional<Record> row =
                CompanyMaintenance::ReadCompany(TolvarGlobal::gConnection, companyNumber_);
            // A missing row is turned into an error so that it takes the same path as a failed
            // read: the message, then loaded_ = false.
            if (!row) throw TolvarError(ErrorNumber::NoCurrentRecord, QStringLiteral("No current record."));
            Lathmere::move_tbl_scr(*row, this);
        } catch (const TolvarError& e) {
            ShowError(QStringLiteral("Error while reading Company table: "), MsgStyle::Critical, kTitle, &e);
            loaded_ = false;
        }
        txtCompanyNumber->SetEnabled(false);
    }
    // Marks the loaded values as the saved state, so only later edits count as unsaved; skipped
    // when loading failed.
    if (loaded_) MarkEntriesSaved();
}

// Dispatches on the Tag property; any other tag, or an empty refusal text, passes and returns
// true.
bool CompanyDetail::Field_LostFocus(Vantry* field) {
    const QString tag = field->property("Tag").toString();
    QString refusal;
    if (tag == QLatin1String("FiscalYearEnd"))
        refusal = CompanyMaintenance::CheckFiscalYearEnd(field->Text());
    else if (tag == QLatin1String("CurrentFiscalYear"))
        refusal = CompanyMaintenance::CheckCurrentFiscalYear(field->Text());
    if (refusal.isEmpty()) return true;
    ShowError(refusal, MsgStyle::OK, Caption);
    field->setFocus(Qt::OtherFocusReason);
    return false;
}

void CompanyDetail::cmdSave_Click() {
    TV_PROC("CompanyDetail_cmdSave_Click");
    // The fiscal-year checks also guard a save made without leaving the field.
    for (Vantry* field : {txtFiscalYearEnd, txtCurrentFiscalYear}) {
        // A field never filled in is stored as 0, as leaving it would have allowed.
        if (field->Text().trimmed().isEmpty()) continue;
        // Chooses the check by Tag: FiscalYearEnd, or CurrentFiscalYear for the other field of the
        // pair.
        const bool refused = field->property("Tag") == QLatin1String("FiscalYearEnd")
                                 ? !CompanyMaintenance::CheckFiscalYearEnd(field->Text()).isEmpty()
                                 : !CompanyMaintenance::CheckCurrentFiscalYear(field->Text()).isEmpty();
        if (!refused) continue;
        // Leaving the field for this button has told the operator already.
        QWidget* focus = QApplication::focusWidget();
        // When the focus is already in the refused field, the LostFocus handler has shown the
        // message and put the focus back, so the save stops without a second message; otherwise
        // Field_LostFocus shows it now.
        if (focus && (focus == field || field->isAncestorOf(focus))) return;
        Field_LostFocus(field);
        return;
    }
    try {
        Record record(QStringLiteral("Company"));
        // Copies the window's tagged fields into a fresh Company record; an edit then addresses
        // the row by companyNumber_ rather than by the record's content.
        Lathmere::move_scr_tbl(record, this);
        if (adding_) {
            CompanyMaintenance::AddCompany(TolvarGlobal::gConnection, record);
            // The new number is read from the record after AddCompany, and the RecordNotice below
            // carries it.
            companyNumber_ = record.Value(QStringLiteral("CompanyNumber")).toInt();
        } else {
            CompanyMaintenance::UpdateCompany(TolvarGlobal::gConnection, companyNumber_, record);
        }
    } catch (const TolvarError& e) {
        // Duplicate-key and refused saves are the clerk's to correct and appear as plain OK
        // messages; anything else is a critical error with details. In every case the window stays
        // open with its entries.
        if (e.Number() == ErrorNumber::DuplicateKey || e.Number() == ErrorNumber::Refused)
            ShowError(e.Description(), MsgStyle::OK, kTitle);
        else
            ShowError(QStringLiteral("Error while saving Company: "), MsgStyle::Critical, kTitle, &e);
        return;
    }
    // Tells the list windows which company changed, before this window closes.
    RecordNotice::Changed(RecordNotice::Kind::Company, companyNumber_);
    CloseSaved(windowTitle());
}

void CompanyDetail::cmdExit_Click() {
    Unload();
}
