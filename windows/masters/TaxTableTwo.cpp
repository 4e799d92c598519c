/*
 * Edits the tax brackets of one tax table, as one tab per pay period with a SINGLE and a MARRIED
 * grid on each. Grid tab*2+side is stored in spTable[k], so index k lines up with bracket set k
 * from TaxTableMaintenance. Form_Activate clears every grid, refills it from LoadBrackets and then
 * marks the entries saved. GridBrackets reads the grids back into sets. Save_Tables hands those
 * sets to SaveBrackets, and both the SAVE button and the SaveEntries override go through it.
 * OpenTaxTableTwo keeps a single window: an open one is brought forward rather than a second one
 * being built.
 */
#include "windows/masters/TaxTableTwo.h"

#include "engine/core/LogError.h"
#include "windows/app/AppGlobals.h"
#include "windows/forms/GridCells.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

using TaxTableMaintenance::BracketSetCount;
using TaxTableMaintenance::TaxBracket;

// TaxCode is trimmed here, and OpenTaxTableTwo compares trimmed codes, so " A" and "A" count as
// the same table.
TaxTableTwo::TaxTableTwo(const QString& taxCode, const QString& description, QWidget* parent)
    : ChildWindow(QStringLiteral("TaxTableTwo"), parent), TaxCode(taxCode.trimmed()),
      Description(description) {
    TV_PROC("TaxTableTwo_Form_Load");
    setWindowTitle(Caption);
    tabTables = new QTabWidget(this);
    tabTables->setObjectName(QStringLiteral("tabTables"));
    for (int tab = 0; tab < TaxTableMaintenance::PeriodCount; ++tab) {
        auto* page = new QWidget;
        auto* grid = new QGridLayout(page);
        for (int side = 0; side < 2; ++side) {
            // On tab 1, the SINGLE grid is k 2 and the MARRIED grid is k 3. spTable must have a
            // slot for every k this loop produces.
            const int k = tab * 2 + side;
            auto* table = new QTableWidget(Rows, 5, page);
            table->setObjectName(QStringLiteral("spTable_%1").arg(k));
            table->setHorizontalHeaderLabels({QStringLiteral("Over"), QStringLiteral("Not Over"),
                                              QStringLiteral("Amount"), QStringLiteral("Plus %"),
                                              QStringLiteral("Amt Over")});
            for (int c : {ColOver, ColNotOver, ColAmount, ColAmountOver})
                table->setItemDelegateForColumn(c, new GridCells::NumberDelegate(2, 0, 99999999.99, table));
            // Plus % gets its own delegate because its bounds (0 to 100, 3 as the first argument)
            // differ from those shared by the four amount columns.
            table->setItemDelegateForColumn(ColPercent, new GridCells::NumberDelegate(3, 0, 100, table));
            table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
            // Room for amounts such as 99999999.99 in every column, beside the row numbers.
            const QFontMetrics metrics(table->font());
            // Each of the five columns gets the width of "99999999.99" plus 12 px. For example, if
            // that text is 70 px wide, the columns take 5 * 82 = 410 px, before the row-number
            // header, the scroll bar and 4 px are added.
            table->setMinimumWidth(5 * (metrics.horizontalAdvance(QStringLiteral("99999999.99")) + 12) +
                                   metrics.horizontalAdvance(QStringLiteral("999")) + 12 +
                                   table->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 4);
            table->verticalHeader()->setDefaultSectionSize(22);
            spTable[k] = table;
            grid->addWidget(
                new QLabel(side == 0 ? QStringLiteral("SINGLE") : QStringLiteral("MARRIED"), page), 0, side,
                Qt::AlignHCenter);
            grid->addWidget(table, 1, side);
        }
        tabTables->addTab(page, TaxTableMaintenance::PeriodNames()[tab]);
    }
    cmdSave = new QPushButton(QStringLiteral("SAVE"), this);
    cmdSave->setObjectName(QStringLiteral("cmdSave"));
    cmdSave->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("CANCEL"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    connect(cmdSave, &QPushButton::clicked, this, &TaxTableTwo::cmdSave_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &TaxTableTwo::cmdCancel_Click);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdSave);
    buttons->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabTables);
    layout->addLayout(buttons);

    SetPlacement(150, 150, 7170, 10245);
    // expandedTo keeps the placed size unless the layout asks for more, so the grids are never
    // squeezed below the minimum width set above.
    resize(size().expandedTo(layout->sizeHint()));
    // Runs the load here so the window is filled before ShowChild displays it.
    Form_Activate();
}

void TaxTableTwo::Form_Activate() {
    TV_PROC("TaxTableTwo_Form_Activate");
    setWindowTitle(Caption + QStringLiteral(" - ") + Description);
    // clearContents drops the cell items but keeps the headers and the 20 rows, so a reload shows
    // no leftovers from a longer earlier set.
    for (QTableWidget* table : spTable)
        table->clearContents();
    try {
        const TaxTableMaintenance::BracketSets sets =
            TaxTableMaintenance::LoadBrackets(TolvarGlobal::gConnection, TaxCode);
        for (int k = 0; k < BracketSetCount; ++k) {
            // Only the first Rows (20) brackets of a set fit into its grid; any further ones are
            // not shown.
            for (int row = 0; row < sets[k].size() && row < Rows; ++row) {
                const TaxBracket& b = sets[k][row];
                GridCells::SetMoneyCell(spTable[k], row, ColOver, b.atLeast);
                GridCells::SetMoneyCell(spTable[k], row, ColNotOver, b.lessThan);
                GridCells::SetMoneyCell(spTable[k], row, ColAmount, b.amount);
                GridCells::SetNumberCell(spTable[k], row, ColPercent, b.percentage);
                GridCells::SetMoneyCell(spTable[k], row, ColAmountOver, b.amountOver);
            }
        }
    } catch (const TolvarError& e) {
        // After a load error the grids stay cleared. MarkEntriesSaved below still runs, so those
        // empty grids are not counted as unsaved changes.
        ShowError(e.Description(), MsgStyle::Critical, windowTitle(), &e);
    }
    MarkEntriesSaved();
}

TaxTableMaintenance::BracketSets TaxTableTwo::GridBrackets() const {
    TaxTableMaintenance::BracketSets sets;
    for (int k = 0; k < BracketSetCount; ++k) {
        for (int row = 0; row < Rows; ++row) {
            // A row is skipped only when all five cells are empty. A row with just Amount filled
            // is kept. Gaps close up: if rows 0 and 3 are filled, the set holds two brackets, in
            // grid order.
            bool empty = true;
            for (int c = 0; c < 5; ++c)
                empty = empty && GridCells::IsEmptyCell(spTable[k], row, c);
            if (empty) continue;
            const auto money = [&](int c) { return GridCells::MoneyCell(spTable[k], row, c); };
            // The order of the TaxBracket fields (atLeast, lessThan, amount, percentage,
            // amountOver) matches the column order of the grid.
            sets[k] << TaxBracket{money(ColOver), money(ColNotOver), money(ColAmount),
                                  GridCells::NumberCell(spTable[k], row, ColPercent), money(ColAmountOver)};
        }
    }
    return sets;
}

bool TaxTableTwo::Save_Tables() {
    TV_PROC("TaxTableTwo_Save_Tables");
    try {
        TaxTableMaintenance::SaveBrackets(TolvarGlobal::gConnection, TaxCode, GridBrackets());
    } catch (const TolvarError& e) {
        ShowError(QStringLiteral("The brackets were not saved; the stored brackets are unchanged."),
                  MsgStyle::Critical, windowTitle(), &e);
        // On false, cmdSave_Click does not call CloseSaved, so the window stays open with its
        // entries.
        return false;
    }
    return true;
}

void TaxTableTwo::cmdSave_Click() {
    if (Save_Tables()) CloseSaved(windowTitle());
}

// This is the override ChildWindow calls to save pending entries. It shares Save_Tables, so the
// error report and the result are the same as for SAVE.
bool TaxTableTwo::SaveEntries() {
    return Save_Tables();
}

void TaxTableTwo::cmdCancel_Click() {
    Unload();
}

TaxTableTwo* OpenTaxTableTwo(const QString& taxCode, const QString& description) {
    // The window is looked up by its object name, so at most one TaxTableTwo is reused.
    if (auto* open = qobject_cast<TaxTableTwo*>(ChildWindow::Find(QStringLiteral("TaxTableTwo")))) {
        open->BringToFront();
        // For a different tax code the open window is still returned, with its own table and
        // Description unchanged; no new window is built.
        if (open->TaxCode != taxCode.trimmed())
            ShowError(
                QStringLiteral("The brackets of another tax table are open. Save or cancel them first."),
                MsgStyle::OK, open->windowTitle());
        return open;
    }
    auto* window = new TaxTableTwo(taxCode, description);
    window->ShowChild();
    return window;
}
