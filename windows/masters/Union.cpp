/*
 * Edits one UnionName row: the union whose number it is given, or a new one when it gets none.
 * NewText line edits and the lstStates combo each carry a "Tag" property naming their column.
 * Lathmere::move_tbl_scr and move_scr_tbl copy values between a Record and the widgets. If reading
 * fails in the constructor, loaded_ becomes false and Open deletes the window instead of showing
 * it. A save adds or updates the row, then raises RecordNotice so list windows such as Unions
 * reload.
 */
#include "windows/masters/Union.h"

#include "engine/core/LogError.h"
#include "engine/database/Record.h"
#include "engine/masters/UnionMaintenance.h"
#include "windows/app/AppGlobals.h"
#include "windows/forms/FormBinding.h"
#include "windows/forms/PickListControls.h"
#include "windows/forms/RecordNotice.h"
#include "windows/masters/MasterForm.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const QString kTable = QStringLiteral("UnionName");

// width is the maximum length. The minimum width counts width digit zeros clamped to 6..24, plus
// 12 px. For example, Name (60) gets 24 zeros' width and Zip (10) gets 10.
QLineEdit* NewText(QWidget* parent, const char* column, int width) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QStringLiteral("txt") + QLatin1String(column));
    edit->setProperty("Tag", QLatin1String(column));
    edit->setMaxLength(width);
    edit->setMinimumWidth(edit->fontMetrics().horizontalAdvance(QLatin1Char('0')) * qBound(6, width, 24) +
                          12);
    return edit;
}
} // namespace

// unionNumber_ stays 0 while adding, until AddUnion returns the new number.
Union::Union(std::optional<qint32> unionNumber, QWidget* parent)
    : ChildWindow(QStringLiteral("Union"), parent), adding_(!unionNumber),
      unionNumber_(unionNumber.value_or(0)) {
    TV_PROC("Union_Form_Load");
    setWindowTitle(Caption);
    auto* grid = new QGridLayout;
    MasterForm::AddRow(grid, 0, QStringLiteral("Union Name:"), NewText(this, "Name", 60));
    MasterForm::AddRow(grid, 1, QStringLiteral("Address:"), NewText(this, "Address1", 50));
    grid->addWidget(NewText(this, "Address2", 50), 2, 1);
    MasterForm::AddRow(grid, 3, QStringLiteral("City:"), NewText(this, "City", 50));
    lstStates = new QComboBox(this);
    lstStates->setObjectName(QStringLiteral("lstStates"));
    lstStates->setProperty("Tag", QStringLiteral("State"));
    auto* stateZip = new QWidget(this);
    auto* stateZipRow = new QHBoxLayout(stateZip);
    stateZipRow->setContentsMargins(0, 0, 0, 0);
    stateZipRow->addWidget(lstStates, 1);
    stateZipRow->addWidget(NewText(this, "Zip", 10));
    MasterForm::AddRow(grid, 4, QStringLiteral("State/Zip:"), stateZip);
    MasterForm::AddRow(grid, 5, QStringLiteral("Phone:"), NewText(this, "Phone", 16));
    MasterForm::AddRow(grid, 6, QStringLiteral("Email:"), NewText(this, "Email", 50));
    grid->setColumnStretch(1, 1);

    cmdSave = MasterForm::NewButton(this, "cmdSave", QStringLiteral("SAVE"));
    cmdCancel = MasterForm::NewButton(this, "cmdCancel", QStringLiteral("CANCEL"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdSave);
    buttons->addWidget(cmdCancel);
    auto* page = new QVBoxLayout(this);
    page->addLayout(grid);
    page->addStretch();
    page->addLayout(buttons);
    connect(cmdSave, &QPushButton::clicked, this, [this] { cmdSave_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    MasterForm::BindKeys(this, cmdSave, cmdCancel);

    MasterForm::Place(this, 0, 0, 3720, 5295);
    try {
        // GetStates runs inside the same try as the read, so a failure here also leaves the window
        // marked not loaded.
        TolvarGlobal::GetStates(this);
        if (!adding_) {
            const std::optional<Record> row =
                UnionMaintenance::ReadUnion(TolvarGlobal::gConnection, unionNumber_);
            // A missing row is turned into an error so that the catch below handles it like a
            // failed read.
            if (!row) throw TolvarError(ErrorNumber::NoCurrentRecord, QStringLiteral("No current record."));
            Lathmere::move_tbl_scr(*row, this);
        }
    } catch (const TolvarError& e) {
        ShowError(QStringLiteral("Error while reading Union table: "), MsgStyle::Critical, Caption, &e);
        // Open checks Loaded() and deletes a window that fails here, so the operator never sees a
        // half-filled form.
        loaded_ = false;
    }
    // Only a window that loaded completely marks its fields as saved.
    if (loaded_) MarkEntriesSaved();
}

Union* Union::Instance() {
    // Yields nullptr when no window of that name is open or it is not a Union.
    return dynamic_cast<Union*>(ChildWindow::Find(QStringLiteral("Union")));
}

Union* Union::Open(std::optional<qint32> unionNumber) {
    // Unsaved entries are asked about first; Cancel keeps that union open.
    if (Union* open = Instance(); open && !open->Unload()) return nullptr;
    auto* window = new Union(unionNumber);
    // The reason was already shown by the constructor, so Open only discards the window.
    if (!window->Loaded()) {
        delete window;
        return nullptr;
    }
    window->ShowChild();
    return window;
}

void Union::cmdSave_Click() {
    TV_PROC("Union_cmdSave_Click");
    try {
        Record record(kTable);
        Lathmere::move_scr_tbl(record, this);
        if (adding_) {
            // The returned number is kept and adding_ is cleared. The notice below then carries
            // the new union's number, and any later save updates that row instead of adding
            // another.
            unionNumber_ = UnionMaintenance::AddUnion(TolvarGlobal::gConnection, record);
            adding_ = false;
        } else {
            UnionMaintenance::UpdateUnion(TolvarGlobal::gConnection, unionNumber_, record);
        }
    } catch (const TolvarError& e) {
        ShowError(QStringLiteral("Error while saving Union: "), MsgStyle::Critical, Caption, &e);
        // On failure no notice is sent and the window stays open with the operator's entries.
        return;
    }
    // The notice is raised only after the row is stored. Unions listens for it and reloads its
    // list.
    RecordNotice::Changed(RecordNotice::Kind::Union, unionNumber_);
    CloseSaved(windowTitle());
}

void Union::cmdCancel_Click() {
    Unload();
}
