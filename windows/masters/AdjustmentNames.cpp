/*
 * Edits the adjustment names in a four-column grid. The constructor builds the grid and buttons,
 * reads the ledger accounts once when the ledger is on, and then calls Form_Activate.
 * Form_Activate reloads every stored name through AddRow and appends one blank row.
 * KeepBlankRowBelow, hooked to item edits, keeps a blank row at the bottom for new entries.
 * GridRows turns the grid back into rows for SaveAdjustments, and DeleteAdjustment removes the
 * current row after asking.
 */
#include "windows/masters/AdjustmentNames.h"

#include "engine/core/LogError.h"
#include "windows/app/AppGlobals.h"
#include "windows/forms/GridCells.h"
#include "windows/forms/PickListControls.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

using AdjustmentMaintenance::AdjustmentNameRow;

// The ledger setting is read once here, and every row added later follows this stored value.
AdjustmentNames::AdjustmentNames(QWidget* parent)
    : ChildWindow(QStringLiteral("AdjustmentNames"), parent), ledgerOn_(TolvarGlobal::GeneralLedgerOn) {
    TV_PROC("AdjustmentNames_Form_Load");
    setWindowTitle(Caption);

    grdAdjustments = new QTableWidget(0, 4, this);
    grdAdjustments->setObjectName(QStringLiteral("grdAdjustments"));
    grdAdjustments->setHorizontalHeaderLabels({QStringLiteral("Description"), QStringLiteral("Union"),
                                               QStringLiteral("Account"), QStringLiteral("Number")});
    grdAdjustments->setSelectionMode(QAbstractItemView::SingleSelection);
    const int widths[] = {230, 50, 190, 60};
    // Example: 50 + 230 + 50 + 190 + 60 = 580 px.
    int needed = 50; // row numbers, frame and scroll bar
    for (int c = 0; c < 4; ++c) {
        grdAdjustments->setColumnWidth(c, widths[c]);
        needed += widths[c];
    }
    grdAdjustments->setMinimumWidth(needed); // every column shows, the number's too
    // Every item change in the grid runs KeepBlankRowBelow, so typing a description into the
    // bottom row adds a new blank row under it.
    connect(grdAdjustments, &QTableWidget::itemChanged, this, [this] { KeepBlankRowBelow(); });

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    const QString captions[] = {QStringLiteral("SAVE"), QStringLiteral("DELETE"), QStringLiteral("EXIT")};
    for (int i = 0; i < 3; ++i) {
        Cmd[i] = new QPushButton(captions[i], this);
        Cmd[i]->setObjectName(QStringLiteral("Cmd_%1").arg(i));
        connect(Cmd[i], &QPushButton::clicked, this, [this, i] { Cmd_Click(i); });
        buttons->addWidget(Cmd[i]);
    }
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grdAdjustments);
    layout->addLayout(buttons);

    // The last size given is the larger of 8490 and the layout's minimum width plus 10, passed
    // through PixelsToTwips, so a layout wider than that floor is not squeezed.
    SetPlacement(0, 0, 5115, std::max(8490, PixelsToTwips(minimumSizeHint().width() + 10)));
    lstAccounts = new QListWidget(this);
    lstAccounts->setObjectName(QStringLiteral("lstAccounts"));
    lstAccounts->hide();
    // Key 0 with empty text stands for no account, and a name with no stored account selects it in
    // AddRow. Without the ledger, accounts_ stays empty and lstAccounts is filled with nothing.
    if (ledgerOn_) accounts_ = PickLists::Rows{{QString(), 0}} + TolvarGlobal::AccountRows(true);
    TolvarGlobal::FillList(lstAccounts, accounts_);
    Form_Activate();
}

void AdjustmentNames::Form_Activate() {
    TV_PROC("AdjustmentNames_Form_Activate");
    // Blocking the grid's signals keeps the rebuild from running KeepBlankRowBelow for each new
    // item.
    const QSignalBlocker quiet(grdAdjustments);
    grdAdjustments->setRowCount(0);
    try {
        for (const AdjustmentNameRow& name :
             AdjustmentMaintenance::LoadAdjustmentNames(TolvarGlobal::gConnection))
            AddRow(name);
    } catch (const TolvarError& e) {
        ShowError(QStringLiteral("The adjustment names could not be read."), MsgStyle::Critical,
                  windowTitle(), &e);
    }
    // The blank row is added even when reading failed, so the grid always has a row to type into.
    AddRow(AdjustmentNameRow{});
    grdAdjustments->setCurrentCell(0, 0);
    MarkEntriesSaved();
}

void AdjustmentNames::AddRow(const AdjustmentNameRow& name) {
    const int row = grdAdjustments->rowCount();
    grdAdjustments->insertRow(row);
    grdAdjustments->setItem(row, ColDescription, new QTableWidgetItem(name.description));
    GridCells::SetCheckCell(grdAdjustments, row, ColUnion, name.isUnion);
    if (ledgerOn_) {
        // An account missing from the ledger stays unchosen, and the stored key is kept.
        GridCells::SelectKey(GridCells::SetComboCell(grdAdjustments, row, ColAccount, accounts_),
                             name.account.value_or(0));
    } else {
        auto* none = new QTableWidgetItem;
        // Without the ledger the account cell has no flags, so it cannot be selected or edited.
        none->setFlags(Qt::NoItemFlags);
        grdAdjustments->setItem(row, ColAccount, none);
    }
    auto* number =
        new QTableWidgetItem(name.adjustmentNumber > 0 ? QString::number(name.adjustmentNumber) : QString());
    // The number is shown but cannot be edited; a new row's number is blank because only numbers
    // above 0 are written.
    number->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    number->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    grdAdjustments->setItem(row, ColNumber, number);
}

void AdjustmentNames::KeepBlankRowBelow() {
    const int last = grdAdjustments->rowCount() - 1;
    const QTableWidgetItem* description = last >= 0 ? grdAdjustments->item(last, ColDescription) : nullptr;
    // A row is added when the grid is empty or the last description has non-blank text. Example: a
    // last description of "  " trims to empty, so no row is added; a missing description item adds
    // none either.
    if (last < 0 || (description && !description->text().trimmed().isEmpty())) {
        // Blocked so that AddRow's new items do not re-enter this method through itemChanged.
        const QSignalBlocker quiet(grdAdjustments);
        AddRow(AdjustmentNameRow{});
    }
}

QList<AdjustmentNameRow> AdjustmentNames::GridRows() const {
    QList<AdjustmentNameRow> rows;
    for (int r = 0; r < grdAdjustments->rowCount(); ++r) {
        AdjustmentNameRow name;
        const QTableWidgetItem* description = grdAdjustments->item(r, ColDescription);
        name.description = description ? description->text() : QString();
        name.isUnion = GridCells::CheckCell(grdAdjustments, r, ColUnion);
        if (ledgerOn_) {
            const QVariant key = GridCells::ChosenKey(GridCells::ComboCell(grdAdjustments, r, ColAccount));
            if (key.isValid()) name.account = key.toLongLong();
        }
        // AddRow gives every row a Number item; blank text converts to 0, so the trailing blank
        // row and unsaved rows come back with number 0.
        name.adjustmentNumber = grdAdjustments->item(r, ColNumber)->text().toLongLong();
        rows << name;
    }
    return rows;
}

void AdjustmentNames::Cmd_Click(int index) {
    TV_PROC("AdjustmentNames_Cmd_Click");
    switch (index) {
    case 0:
        SaveAdjustments();
        break;
    case 1:
        DeleteAdjustment();
        break;
    case 2:
        Unload();
        break;
    }
}

void AdjustmentNames::SaveAdjustments() {
    TV_PROC("AdjustmentNames_SaveAdjustments");
    try {
        AdjustmentMaintenance::SaveAdjustmentNames(TolvarGlobal::gConnection, GridRows());
    } catch (const TolvarError& e) {
        ShowError(QStringLiteral("The adjustment names were not saved."), MsgStyle::Critical, windowTitle(),
                  &e);
        return;
    }
    CloseSaved(windowTitle());
}

void AdjustmentNames::DeleteAdjustment() {
    TV_PROC("AdjustmentNames_DeleteAdjustment");
    const int row = grdAdjustments->currentRow();
    if (row < 0) return;
    // A number of 0 means the row was never saved: no use count is read and nothing is deleted
    // from the database, but the row is still removed after a Yes.
    const qint64 number = grdAdjustments->item(row, ColNumber)->text().toLongLong();
    QString question = QStringLiteral("Are you sure you want to delete this Adjustment?");
    try {
        const int users =
            number > 0 ? AdjustmentMaintenance::AdjustmentNameUseCount(TolvarGlobal::gConnection, number) : 0;
        if (users > 0)
            question += QStringLiteral(" %1 standing adjustment(s) of employees still use it.").arg(users);
        // Only an explicit Yes goes on; any other answer leaves both the grid and the database
        // unchanged.
        if (ShowError(question, MsgStyle::YesNo | MsgStyle::DefaultButton2, windowTitle()) != MsgAnswer::Yes)
            return;
        if (number > 0) AdjustmentMaintenance::DeleteAdjustmentName(TolvarGlobal::gConnection, number);
    } catch (const TolvarError& e) {
        ShowError(QStringLiteral("The adjustment was not deleted."), MsgStyle::Critical, windowTitle(), &e);
        return;
    }
    grdAdjustments->removeRow(row);
    // Removing the bottom blank row leaves a described row last, so a new blank row is added.
    KeepBlankRowBelow();
}

AdjustmentNames* OpenAdjustmentNames() {
    return ChildWindow::ShowOnce<AdjustmentNames>(QStringLiteral("AdjustmentNames"));
}
