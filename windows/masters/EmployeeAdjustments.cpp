/*
 * Shows one employee's standing adjustments in an editable grid, with a blank row always kept at
 * the bottom for a new entry, and a hidden list holding the adjustment kinds behind the
 * description drop-downs. Form_Activate rebuilds the grid from the stored rows through AddRow and
 * then marks the entries as saved. SAVE collects every grid row through GridRows and hands all of
 * them to AdjustmentMaintenance::SaveEmployeeAdjustments. DELETE only removes a grid row, so the
 * stored rows change only on SAVE. OpenEmployeeAdjustments allows one such window at a time.
 */
#include "windows/masters/EmployeeAdjustments.h"

#include "engine/core/LogError.h"
#include "windows/app/AppGlobals.h"
#include "windows/forms/GridCells.h"
#include "windows/forms/PickListControls.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

using AdjustmentMaintenance::EmployeeAdjustmentRow;

EmployeeAdjustments::EmployeeAdjustments(int employeeNumber, const QString& employeeName, QWidget* parent)
    : ChildWindow(QStringLiteral("EmployeeAdjustments"), parent), employeeNumber_(employeeNumber) {
    TV_PROC("EmployeeAdjustments_Form_Load");
    setWindowTitle(DesignCaption + QLatin1Char(' ') + employeeName);

    // Seven columns, in the order of the Column enum, so ColDescription through ColOneTime index
    // them directly.
    grdAdjustments = new QTableWidget(0, 7, this);
    grdAdjustments->setObjectName(QStringLiteral("grdAdjustments"));
    grdAdjustments->setHorizontalHeaderLabels({QStringLiteral("Description"), QStringLiteral("Type"),
                                               QStringLiteral("Frequency"), QStringLiteral("TaxCode"),
                                               QStringLiteral("Amount"), QStringLiteral("Balance"),
                                               QStringLiteral("OneTime")});
    // Amount and Balance each get their own numeric delegate, owned by the grid.
    for (int c : {ColAmount, ColBalance})
        grdAdjustments->setItemDelegateForColumn(
            c, new GridCells::NumberDelegate(2, -99999999.99, 99999999.99, grdAdjustments));
    grdAdjustments->setSelectionMode(QAbstractItemView::SingleSelection);
    const int widths[] = {170, 120, 140, 110, 80, 80, 60};
    for (int c = 0; c < 7; ++c)
        grdAdjustments->setColumnWidth(c, widths[c]);
    // The minimum width is 40 plus the column widths (760), so 800, which keeps all seven columns
    // visible.
    int needed = 40; // row numbers, frame and scroll bar
    for (int w : widths)
        needed += w;
    grdAdjustments->setMinimumWidth(needed);
    // Editing any cell may fill the last row, so a fresh blank row is added below it.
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

    // The design placement comes first; the resize then only grows the window if the grid and
    // buttons need more room.
    SetPlacement(0, 0, 5610, 10245);
    resize(size().expandedTo(layout->sizeHint()));
    lstAdjustments = new QListWidget(this);
    lstAdjustments->setObjectName(QStringLiteral("lstAdjustments"));
    lstAdjustments->hide();
    // If the kinds cannot be read, the error is shown but the window still opens, and the
    // description drop-downs are built from whatever adjustments_ holds.
    try {
        adjustments_ = PickLists::Adjustments(TolvarGlobal::gConnection);
        TolvarGlobal::FillList(lstAdjustments, adjustments_);
    } catch (const TolvarError& e) {
        ShowError(QStringLiteral("The adjustment names could not be read."), MsgStyle::Critical,
                  windowTitle(), &e);
    }
    // Loads the grid once here; the constructor depends on adjustments_ being filled first.
    Form_Activate();
}

void EmployeeAdjustments::Form_Activate() {
    TV_PROC("EmployeeAdjustments_Form_Activate");
    // Blocks itemChanged while rows are rebuilt; otherwise each row filled in by AddRow would
    // trigger KeepBlankRowBelow and add extra blank rows.
    const QSignalBlocker quiet(grdAdjustments);
    grdAdjustments->setRowCount(0);
    try {
        for (const EmployeeAdjustmentRow& a :
             AdjustmentMaintenance::LoadEmployeeAdjustments(TolvarGlobal::gConnection, employeeNumber_))
            AddRow(a, false);
    } catch (const TolvarError& e) {
        // After a read failure the grid keeps only the blank row added below.
        ShowError(QStringLiteral("The adjustments could not be read."), MsgStyle::Critical, windowTitle(),
                  &e);
    }
    AddRow(EmployeeAdjustmentRow{}, true);
    grdAdjustments->setCurrentCell(0, 0);
    // The freshly loaded grid counts as unchanged, so closing right after a load does not ask
    // about unsaved entries.
    MarkEntriesSaved();
}

void EmployeeAdjustments::AddRow(const EmployeeAdjustmentRow& a, bool blank) {
    // Rows are always appended, so the trailing blank row stays last.
    const int row = grdAdjustments->rowCount();
    grdAdjustments->insertRow(row);
    QComboBox* kind = GridCells::SetComboCell(grdAdjustments, row, ColDescription, adjustments_);
    if (!blank && !GridCells::SelectKey(kind, a.adjustmentNumber)) {
        // A kind deleted since: show the row for what it is instead of as an empty row.
        kind->addItem(QStringLiteral("(adjustment %1 is missing)").arg(a.adjustmentNumber),
                      a.adjustmentNumber);
        kind->setCurrentIndex(kind->count() - 1);
    }
    // A new row chooses its codes; a stored row shows its own.
    GridCells::SetCodeCell(grdAdjustments, row, ColType, AdjustmentMaintenance::AdjustmentTypeNames())
        ->setCurrentIndex(blank ? -1 : a.adjustmentType - 1);
    GridCells::SetCodeCell(grdAdjustments, row, ColFrequency, AdjustmentMaintenance::FrequencyNames())
        ->setCurrentIndex(blank ? -1 : a.frequency - 1);
    GridCells::SetCodeCell(grdAdjustments, row, ColTaxCode, AdjustmentMaintenance::TaxCodeNames())
        ->setCurrentIndex(blank ? -1 : a.taxCode - 1);
    GridCells::SetMoneyCell(grdAdjustments, row, ColAmount, blank ? std::nullopt : std::optional(a.amount));
    GridCells::SetMoneyCell(grdAdjustments, row, ColBalance, blank ? std::nullopt : std::optional(a.balance));
    GridCells::SetCheckCell(grdAdjustments, row, ColOneTime, a.oneTime);
    // Each row's description combo is connected, but KeepBlankRowBelow only checks the last row,
    // so choosing a kind in an earlier row adds no row.
    connect(kind, &QComboBox::activated, this, [this] { KeepBlankRowBelow(); });
}

void EmployeeAdjustments::KeepBlankRowBelow() {
    const int last = grdAdjustments->rowCount() - 1;
    // A blank row is added when the grid is empty, or when the last row has a description chosen.
    // For example, deleting the only row leaves last at -1, and a blank row is added.
    if (last < 0 || GridCells::ComboCell(grdAdjustments, last, ColDescription)->currentIndex() >= 0) {
        // Stops the new row's items from firing itemChanged, which would call this method again.
        const QSignalBlocker quiet(grdAdjustments);
        AddRow(EmployeeAdjustmentRow{}, true);
    }
}

QList<EmployeeAdjustmentRow> EmployeeAdjustments::GridRows() const {
    // Every row is returned, including the trailing blank one. Its unchosen drop-downs give code 0
    // (index -1 plus 1).
    QList<EmployeeAdjustmentRow> rows;
    for (int r = 0; r < grdAdjustments->rowCount(); ++r) {
        EmployeeAdjustmentRow a;
        a.adjustmentNumber =
            GridCells::ChosenKey(GridCells::ComboCell(grdAdjustments, r, ColDescription)).toLongLong();
        a.adjustmentType = GridCells::ComboCell(grdAdjustments, r, ColType)->currentIndex() + 1;
        a.frequency = GridCells::ComboCell(grdAdjustments, r, ColFrequency)->currentIndex() + 1;
        a.taxCode = GridCells::ComboCell(grdAdjustments, r, ColTaxCode)->currentIndex() + 1;
        a.amount = GridCells::MoneyCell(grdAdjustments, r, ColAmount);
        a.balance = GridCells::MoneyCell(grdAdjustments, r, ColBalance);
        a.oneTime = GridCells::CheckCell(grdAdjustments, r, ColOneTime);
        rows << a;
    }
    return rows;
}

void EmployeeAdjustments::Cmd_Click(int index) {
    TV_PROC("EmployeeAdjustments_Cmd_Click");
    switch (index) {
    case 0:
        SaveAdjustments();
        break;
    case 1: {
        const int row = grdAdjustments->currentRow();
        // Nothing is done when no row is current.
        if (row < 0) return;
        // The second button, No, is the default, so pressing Enter does not delete.
        if (ShowError(QStringLiteral("Are you sure you want to delete this adjustment?"),
                      MsgStyle::YesNo | MsgStyle::DefaultButton2, windowTitle()) != MsgAnswer::Yes)
            return;
        grdAdjustments->removeRow(row);
        // Restores a blank bottom row if the deleted row was the blank one, or was the only row.
        KeepBlankRowBelow();
        break;
    }
    case 2:
        Unload();
        break;
    }
}

void EmployeeAdjustments::SaveAdjustments() {
    TV_PROC("EmployeeAdjustments_SaveAdjustments");
    PayRateMaintenance::SaveResult result;
    try {
        result = AdjustmentMaintenance::SaveEmployeeAdjustments(TolvarGlobal::gConnection, employeeNumber_,
                                                                GridRows());
    } catch (const TolvarError& e) {
        // On failure the window stays open with the grid as entered, so the save can be tried
        // again.
        ShowError(QStringLiteral("The adjustments were not saved; the stored adjustments are unchanged."),
                  MsgStyle::Critical, windowTitle(), &e);
        return;
    }
    // When some rows were skipped, the count stored and the skipped rows are reported, and the
    // window stays open.
    if (!result.skipped.isEmpty()) {
        ShowError(QStringLiteral("%1 adjustment(s) saved. These rows were not saved: %2")
                      .arg(result.stored)
                      .arg(result.Describe()),
                  MsgStyle::OK, windowTitle());
        return;
    }
    CloseSaved(windowTitle());
}

EmployeeAdjustments* OpenEmployeeAdjustments(int employeeNumber, const QString& employeeName,
                                             QWidget* parent) {
    // Only one adjustments window exists, found by its object name. If it shows another employee,
    // that window is brought forward and the operator is told. It is still returned, so callers
    // may get a window for a different employee.
    if (auto* open =
            qobject_cast<EmployeeAdjustments*>(ChildWindow::Find(QStringLiteral("EmployeeAdjustments")))) {
        open->BringToFront();
        if (open->EmployeeNumber() != employeeNumber)
            ShowError(
                QStringLiteral("The adjustments of another employee are open. Save or exit them first."),
                MsgStyle::OK, open->windowTitle());
        return open;
    }
    auto* window = new EmployeeAdjustments(employeeNumber, employeeName, parent);
    window->ShowChild();
    return window;
}
