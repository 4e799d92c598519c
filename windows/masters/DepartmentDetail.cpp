/*
 * Builds the department edit window the same way as the company one: Lathmere moves Tag-named
 * MasterForm fields to and from a Department record. The ZIP field is the special case. Its key
 * presses are filtered to digits and the dash, and its text is reformatted when the clerk leaves
 * it. On SAVE it must parse through CompanyMaintenance::ZipNumber before anything is written, and
 * the parsed number replaces the text in the record. The owning company is fixed: its existence is
 * checked when adding, it comes from the stored row when editing, and its name is shown beside the
 * disabled number.
 */
#include "windows/masters/DepartmentDetail.h"

#include "Vantry.h"
#include "engine/core/Lathmere.h"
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
const QString kTitle = QStringLiteral("Department Detail");
// Table name of the record built on SAVE.
const QString kTable = QStringLiteral("Department");
} // namespace

// departmentNumber_ is -1 when adding until AddDepartment fills it; when editing, companyNumber_
// is replaced by the stored row's company.
DepartmentDetail::DepartmentDetail(int companyNumber, std::optional<int> departmentNumber, QWidget* parent)
    : ChildWindow(QStringLiteral("DepartmentDetail"), parent), adding_(!departmentNumber),
      companyNumber_(companyNumber), departmentNumber_(departmentNumber.value_or(-1)) {
    TV_PROC("DepartmentDetail_Form_Load");
    setWindowTitle(Caption);
    auto* grid = new QGridLayout;
    txtDepartmentNumber =
        MasterForm::NewField(this, "txtDepartmentNumber", "Department Number", 3, Field::Numeric);
    MasterForm::AddRow(grid, 0, QStringLiteral("Department Number:"), txtDepartmentNumber);
    MasterForm::AddRow(grid, 1, QStringLiteral("Name:"), MasterForm::NewField(this, "txtName", "Name", 50));
    MasterForm::AddRow(grid, 2, QStringLiteral("Street Address:"),
                       MasterForm::NewField(this, "txtStreetAddress", "Street Address", 50));
    MasterForm::AddRow(grid, 3, QStringLiteral("City:"), MasterForm::NewField(this, "txtCity", "City", 50));
    MasterForm::AddRow(grid, 4, QStringLiteral("State:"),
                       MasterForm::NewField(this, "txtState", "State", 2, Field::Upper));
    txtZip = MasterForm::NewField(this, "txtZip", "Zip", 10, Field::Text);
    MasterForm::AddRow(grid, 5, QStringLiteral("Zip:"), txtZip);
    // The column keeps a number: the field takes the digits and the ZIP+4 dash, and on leaving
    // shows the ZIP as it will be kept.
    connect(txtZip, &Vantry::KeyDown, this, [](short* code, short* shift) {
        // Key codes: digits 48-57 (numeric pad 96-105), the dash 189 (pad 109); the other
        // printable keys (space, letters, punctuation, pad operators) are refused here, before
        // the field takes them. Keys with Ctrl (copy, paste) and the moving keys pass.
        const short c = *code;
        // Examples through the tests below: code 53 without Shift is a digit and passes; with
        // Shift it is still printable but neither digit nor dash, so it is zeroed with a beep; pad
        // code 101 passes shifted or not; code 13 lies outside every printable range and passes.
        const bool shifted = (*shift & 1) != 0;
        // Bit 2 of the shift state ends the filter at once, so any key held with it reaches the
        // field unchanged.
        if ((*shift & 2) != 0) return;
        const bool digit = (c >= 48 && c <= 57 && !shifted) || (c >= 96 && c <= 105);
        const bool dash = (c == 189 && !shifted) || c == 109;
        const bool printable =
            c == 32 || (c >= 48 && c <= 90) || (c >= 96 && c <= 111) || (c >= 186 && c <= 222);
        if (printable && !digit && !dash) {
            *code = 0;
            QApplication::beep();
        }
    });
    // Uses the same parse as SAVE, so what the field shows after the clerk leaves it is the form
    // it will be stored in.
    connect(txtZip, &Vantry::LostFocus, this, [this] {
        // What cannot be kept stays as typed until SAVE says why.
        if (const std::optional<qint64> zip = CompanyMaintenance::ZipNumber(txtZip->Text()))
            txtZip->SetText(Lathmere::ZipText(double(*zip)));
    });
    txtCompanyNumber = MasterForm::NewField(this, "txtCompanyNumber", "Company Number", 3, Field::Numeric);
    // The company number is for display only in both modes; it is set from companyNumber_ when
    // adding and by move_tbl_scr when editing.
    txtCompanyNumber->SetEnabled(false);
    lblCompanyName = new QLabel(this);
    lblCompanyName->setObjectName(QStringLiteral("lblCompanyName"));
    auto* company = new QWidget(this);
    auto* companyRow = new QHBoxLayout(company);
    companyRow->setContentsMargins(0, 0, 0, 0);
    companyRow->addWidget(txtCompanyNumber);
    companyRow->addWidget(lblCompanyName, 1);
    MasterForm::AddRow(grid, 6, QStringLiteral("Company Number:"), company);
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
    MasterForm::BindKeys(this, nullptr, cmdExit);

    MasterForm::Place(this, 0, 0, 3585, 7020);
    txtDepartmentNumber->SetEnabled(true);
    try {
        if (adding_) {
            // Adding only checks that the company row exists; a missing one becomes
            // NoCurrentRecord and fails the load.
            if (!CompanyMaintenance::ReadCompany(TolvarGlobal::gConnection, companyNumber_))
                throw TolvarError(ErrorNumber::NoCurrentRecord, QStringLiteral("No current record."));
            txtCompanyNumber->SetText(QString::number(companyNumber_));
        } else {
            const std::optional<Record> row =
                CompanyMaintenance::ReadDepartment(TolvarGlobal::gConnection, departmentNumber_);
            if (!row) throw TolvarError(ErrorNumber::NoCurrentRecord, QStringLiteral("No current record."));
            Lathmere::move_tbl_scr(*row, this);
            // The column is a number; the clerk sees a ZIP ("02134", not "2134.00").
            txtZip->SetText(Lathmere::ZipText(row->Value(QStringLiteral("Zip"))));
            // Editing takes the stored row's company over the constructor argument, so the name
            // label below shows that company.
            companyNumber_ = row->Value(QStringLiteral("Company Number")).toInt();
            txtDepartmentNumber->SetEnabled(false);
        }
        // Runs in both modes; a failure here is reported with the mode's message and also clears
        // loaded_.
        lblCompanyName->setText(CompanyMaintenance::CompanyName(TolvarGlobal::gConnection, companyNumber_));
    } catch (const TolvarError& e) {
        ShowError(adding_ ? QStringLiteral("Error locating Company: ")
                          : QStringLiteral("Error while reading Department table: "),
                  MsgStyle::Critical, kTitle, &e);
        loaded_ = false;
    }
    // Loaded values count as saved only when every read succeeded.
    if (loaded_) MarkEntriesSaved();
}

// Parses the field's text once; on success it writes back the formatted ZIP, so the check and the
// reformat cannot disagree.
bool DepartmentDetail::ShowZipAsKept() {
    const std::optional<qint64> zip = CompanyMaintenance::ZipNumber(txtZip->Text());
    if (!zip) {
        ShowError(QStringLiteral("\"%1\" is not a ZIP code. Type five digits (02134), or nine as ZIP+4 "
                                 "(55401-1234).")
                      .arg(txtZip->Text().trimmed()),
                  MsgStyle::OK, kTitle);
        txtZip->setFocus();
        return false;
    }
    txtZip->SetText(Lathmere::ZipText(double(*zip)));
    return true;
}

void DepartmentDetail::cmdSave_Click() {
    TV_PROC("DepartmentDetail_cmdSave_Click");
    // A ZIP that cannot be kept stops the save before any record is built.
    if (!ShowZipAsKept()) return;
    try {
        Record record(kTable);
        Lathmere::move_scr_tbl(record, this);
        // The Zip column holds a number, so the parsed value replaces the text that move_scr_tbl
        // copied; ShowZipAsKept has just accepted this same text.
        record.SetValue(QStringLiteral("Zip"),
                        double(CompanyMaintenance::ZipNumber(txtZip->Text()).value_or(0)));
        if (adding_) {
            CompanyMaintenance::AddDepartment(TolvarGlobal::gConnection, record, companyNumber_);
            // The new number is read back from the record after AddDepartment, and the
            // RecordNotice below carries it.
            departmentNumber_ = record.Value(QStringLiteral("Department Number")).toInt();
        } else
            CompanyMaintenance::UpdateDepartment(TolvarGlobal::gConnection, departmentNumber_, record);
    } catch (const TolvarError& e) {
        // Only a duplicate key appears as a plain message; every other error is critical with
        // details, and the window stays open.
        if (e.Number() == ErrorNumber::DuplicateKey)
            ShowError(e.Description(), MsgStyle::OK, kTitle);
        else
            ShowError(QStringLiteral("Error while saving Department: "), MsgStyle::Critical, kTitle, &e);
        return;
    }
    RecordNotice::Changed(RecordNotice::Kind::Department, departmentNumber_);
    CloseSaved(windowTitle());
}

void DepartmentDetail::cmdExit_Click() {
    Unload();
}
