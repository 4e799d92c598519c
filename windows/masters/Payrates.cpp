/*
 * Shows and edits one employee's standing pay lines in an eight-column grid whose cells are
 * drop-downs, date pickers and numeric editors. The constructor builds the widgets, sizes the
 * columns from the longest names, loads the stored lines through Form_Activate and then widens the
 * grid to fit. Every edit that can complete a row leads to KeepBlankRowBelow, which reads the grid
 * back through GridRows and appends a blank row whenever the last one is filled, so there is
 * always a row to type into. SAVE passes all rows to SavePayRates.
 */
#include "windows/masters/Payrates.h"

#include "engine/core/LogError.h"
#include "engine/cycle/PayrollCalculation.h"
#include "windows/app/AppGlobals.h"
#include "windows/forms/DatePicker.h"
#include "windows/forms/GridCells.h"
#include "windows/forms/PickListControls.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>

using PayRateMaintenance::PayRateRow;

Payrates::Payrates(int employeeNumber, const QString& employeeName, QWidget* parent)
    : ChildWindow(QStringLiteral("Payrates"), parent), employeeNumber_(employeeNumber) {
    TV_PROC("Payrates_Form_Load");
    setWindowTitle(DesignCaption + QLatin1Char(' ') + employeeName);

    // Columns follow the Column enum order, ColCompany at 0 through ColAmount at 7; the headings
    // here and the widths array in SizeColumns rely on that order.
    grdRates = new QTableWidget(0, 8, this);
    grdRates->setObjectName(QStringLiteral("grdRates"));
    grdRates->setHorizontalHeaderLabels({QStringLiteral("Company"), QStringLiteral("Department"),
                                         QStringLiteral("PayType"), QStringLiteral("StartDate"),
                                         QStringLiteral("EndDate"), QStringLiteral("RateCode"),
                                         QStringLiteral("Hours"), QStringLiteral("Amount")});
    // Hours take two decimals and amounts four, each kept within just under 100 million either
    // way; SizeColumns sizes these two columns for the widest of those values.
    grdRates->setItemDelegateForColumn(ColHours,
                                       new GridCells::NumberDelegate(2, -99999999.99, 99999999.99, grdRates));
    grdRates->setItemDelegateForColumn(
        ColAmount, new GridCells::NumberDelegate(4, -99999999.9999, 99999999.9999, grdRates));
    grdRates->setSelectionMode(QAbstractItemView::SingleSelection);
    // Typed hours and amounts raise itemChanged, while widget cells are wired to the same check in
    // AddRow; loading and the blank-row append block this signal so the check does not run into
    // itself.
    connect(grdRates, &QTableWidget::itemChanged, this, [this] { KeepBlankRowBelow(); });

    // What the run does with the rates of the pay types it multiplies, from the calculation's
    // own factors.
    const auto factorText = [](int payType) {
        return pr4PayCalc::HourlyRateFactor(payType).Text() + QStringLiteral(" x the Amount");
    };
    lblFactors = new QLabel(
        QStringLiteral("Hourly lines: the run pays Overtime at %1 and Holiday at %2. Enter the straight "
                       "hourly rate as the Amount of an Overtime line.")
            .arg(factorText(pr4PayCalc::PayType::Overtime), factorText(pr4PayCalc::PayType::Holiday)),
        this);
    lblFactors->setObjectName(QStringLiteral("lblFactors"));
    lblFactors->setWordWrap(true);

    cmdDelete = new QPushButton(QStringLiteral("DELETE RATE"), this);
    cmdDelete->setObjectName(QStringLiteral("cmdDelete"));
    cmdSave = new QPushButton(QStringLiteral("SAVE"), this);
    cmdSave->setObjectName(QStringLiteral("cmdSave"));
    cmdCancel = new QPushButton(QStringLiteral("CANCEL"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    connect(cmdDelete, &QPushButton::clicked, this, &Payrates::cmdDelete_Click);
    connect(cmdSave, &QPushButton::clicked, this, &Payrates::cmdSave_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &Payrates::cmdCancel_Click);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdDelete);
    buttons->addWidget(cmdSave);
    buttons->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grdRates);
    layout->addWidget(lblFactors);
    layout->addLayout(buttons);

    // Both lists are created hidden; companies_ fills the company list once, while FillDepartments
    // refills the department list for each row whose company is loaded or changed.
    for (QListWidget** list : {&lstCompanies, &lstDepartments}) {
        *list = new QListWidget(this);
        (*list)->setProperty("Tag", QStringLiteral("FP"));
        (*list)->hide();
    }
    lstCompanies->setObjectName(QStringLiteral("lstCompanies"));
    lstDepartments->setObjectName(QStringLiteral("lstDepartments"));

    companies_ = TolvarGlobal::CompanyRows(true);
    TolvarGlobal::FillList(lstCompanies, companies_);
    // SizeColumns runs before the rows load and FitGrid after, so the grid's width includes any
    // column the loaded cells made wider.
    SizeColumns();
    SetPlacement(0, 0, 4425, 11055);
    Form_Activate();
    FitGrid();
}

void Payrates::SizeColumns() {
    // Every column whole at its longest value: the longest company and department name, the
    // longest pay type, a date, and the widest hours and amount the cells take.
    const QFontMetrics fm(grdRates->font());
    // The extra width leaves room for the drop-down arrow of the combo-box and date-picker cells.
    const int arrow = grdRates->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 16; // drop-down button
    const auto widest = [&fm](const QStringList& texts) {
        int w = 0;
        for (const QString& t : texts)
            w = std::max(w, fm.horizontalAdvance(t.trimmed()));
        return w;
    };
    QStringList companyNames, departmentNames;
    for (const PickLists::Row& c : companies_)
        companyNames << c.text;
    // If the department names cannot be read the list stays empty, and the column falls back to
    // its heading width or the 60-pixel floor.
    try {
        for (const PickLists::Row& d : TolvarGlobal::DepartmentRows(0))
            departmentNames << d.text;
    } catch (const TolvarError&) {
        // the column keeps the room its heading needs
    }
    const int cellPadding = 14;
    const int widths[] = {widest(companyNames) + arrow,
                          widest(departmentNames) + arrow,
                          widest(PayRateMaintenance::PayTypeNames()) + arrow,
                          fm.horizontalAdvance(QStringLiteral("00/00/0000")) + arrow,
                          fm.horizontalAdvance(QStringLiteral("00/00/0000")) + arrow,
                          widest(PayRateMaintenance::RateCodeNames()) + arrow,
                          fm.horizontalAdvance(QStringLiteral("-99999999.99")) + cellPadding,
                          fm.horizontalAdvance(QStringLiteral("-99999999.9999")) + cellPadding};
    // Each column takes the largest of its content width, its heading plus 20, and 60 pixels; a
    // 140-pixel longest company name with a 16-pixel scrollbar extent gives 172, which beats a
    // shorter heading.
    for (int c = 0; c < 8; ++c) {
        const int heading =
            grdRates->fontMetrics().horizontalAdvance(grdRates->horizontalHeaderItem(c)->text()) + 20;
        grdRates->setColumnWidth(c, std::max({widths[c], heading, 60}));
    }
}

void Payrates::FitGrid() {
    // As wide as its columns (the drop-downs of the loaded rows may have widened them), within
    // the screen: past its width the grid scrolls instead.
    int needed = grdRates->verticalHeader()->sizeHint().width() + 2 * grdRates->frameWidth() +
                 grdRates->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 4;
    for (int c = 0; c < grdRates->columnCount(); ++c)
        needed += grdRates->columnWidth(c);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        needed = std::min(needed, screen->availableGeometry().width() - 60);
    // The minimum only grows, so a later call never narrows the grid.
    grdRates->setMinimumWidth(std::max(grdRates->minimumWidth(), needed));
    // The window is resized to its layout only before it is shown, leaving a visible window's size
    // alone.
    if (!isVisible() && layout()) resize(size().expandedTo(layout()->sizeHint()));
}

void Payrates::Form_Activate() {
    TV_PROC("Payrates_Form_Activate");
    // Blocking signals keeps itemChanged from appending blank rows between the lines as they load.
    const QSignalBlocker quiet(grdRates);
    grdRates->setRowCount(0);
    try {
        for (const PayRateRow& rate :
             PayRateMaintenance::LoadPayRates(TolvarGlobal::gConnection, employeeNumber_))
            AddRow(rate);
    } catch (const TolvarError& e) {
        ShowError(QStringLiteral("The pay rates could not be read."), MsgStyle::Critical, windowTitle(), &e);
    }
    // The blank row is appended even after a read error, below whatever rows were read before it.
    AddRow(PayRateRow{});
    grdRates->setCurrentCell(0, 0);
    MarkEntriesSaved();
}

void Payrates::AddRow(const PayRateRow& rate) {
    const int row = grdRates->rowCount();
    grdRates->insertRow(row);
    QComboBox* company = GridCells::SetComboCell(grdRates, row, ColCompany, companies_);
    GridCells::SelectKey(company, rate.companyNumber);
    // The department drop-down is filled from this row's own company before its key is selected,
    // so the key is looked up among that company's departments.
    FillDepartments(row, rate.companyNumber);
    GridCells::SelectKey(GridCells::ComboCell(grdRates, row, ColDepartment), rate.departmentNumber);
    QComboBox* payType =
        GridCells::SetCodeCell(grdRates, row, ColPayType, PayRateMaintenance::PayTypeNames());
    // Combo index is pay type minus one, the same mapping used just below and in GridRows, which
    // adds the one back.
    for (int type : {pr4PayCalc::PayType::Overtime, pr4PayCalc::PayType::Holiday})
        payType->setItemData(type - 1,
                             QStringLiteral("An hourly line is paid at %1 x its Amount")
                                 .arg(pr4PayCalc::HourlyRateFactor(type).Text()),
                             Qt::ToolTipRole);
    payType->setCurrentIndex(rate.payType - 1);
    GridCells::SetDateCell(grdRates, row, ColStartDate, rate.startDate);
    GridCells::SetDateCell(grdRates, row, ColEndDate, rate.endDate);
    GridCells::SetCodeCell(grdRates, row, ColRateCode, PayRateMaintenance::RateCodeNames())
        ->setCurrentIndex(int(QStringLiteral("HS").indexOf(rate.rateCode)));
    const bool blank = rate.IsBlank();
    // A blank row shows empty hours and amount cells rather than zeros.
    GridCells::SetHoursCell(grdRates, row, ColHours, blank ? std::nullopt : std::optional(rate.hours));
    GridCells::SetMoneyCell(grdRates, row, ColAmount, blank ? std::nullopt : std::optional(rate.amount));

    // The handler captures the widget, not the row number, and RowOf finds its row at the time of
    // the click, because deleting a row shifts every row below it.
    connect(company, &QComboBox::activated, this,
            [this, company] { grdRates_CompanyCloseUp(RowOf(company)); });
    for (int c : {ColDepartment, ColPayType, ColRateCode})
        connect(GridCells::ComboCell(grdRates, row, c), &QComboBox::activated, this,
                [this] { KeepBlankRowBelow(); });
    for (int c : {ColStartDate, ColEndDate})
        connect(static_cast<DatePicker*>(grdRates->cellWidget(row, c)), &QDateEdit::dateChanged, this,
                [this] { KeepBlankRowBelow(); });
}

// Searches every cell; -1 tells grdRates_CompanyCloseUp the widget is no longer in the grid.
int Payrates::RowOf(const QWidget* widget) const {
    for (int r = 0; r < grdRates->rowCount(); ++r)
        for (int c = 0; c < grdRates->columnCount(); ++c)
            if (grdRates->cellWidget(r, c) == widget) return r;
    return -1;
}

void Payrates::FillDepartments(int row, int companyNumber) {
    // Departments are keyed lists of the row's own company, so two departments of the same
    // name in different companies are never mistaken for each other.
    const PickLists::Rows departments =
        companyNumber != 0 ? TolvarGlobal::DepartmentRows(companyNumber) : PickLists::Rows{};
    TolvarGlobal::FillList(lstDepartments, departments);
    QComboBox* combo = GridCells::SetComboCell(grdRates, row, ColDepartment, departments);
    // Company 0 means none chosen: the department list is empty and the drop-down stays disabled
    // until a company is picked.
    combo->setEnabled(companyNumber != 0);
}

void Payrates::grdRates_CompanyCloseUp(int row) {
    TV_PROC("Payrates_grdRates_ComboCloseUp");
    if (row < 0) return;
    const int company = GridCells::ChosenKey(GridCells::ComboCell(grdRates, row, ColCompany)).toInt();
    FillDepartments(row, company);
    QComboBox* department = GridCells::ComboCell(grdRates, row, ColDepartment);
    // The first department of the new company is preselected, so the row does not keep a
    // department from the old one.
    if (department->count() > 0) department->setCurrentIndex(0);
    KeepBlankRowBelow();
}

void Payrates::KeepBlankRowBelow() {
    const QList<PayRateRow> rows = GridRows();
    // An empty grid, left after deleting its last row, also gets a blank row; the row is appended
    // with signals blocked so the insertion does not re-enter through itemChanged.
    if (rows.isEmpty() || !rows.last().IsBlank()) {
        const QSignalBlocker quiet(grdRates);
        AddRow(PayRateRow{});
    }
}

QList<PayRateRow> Payrates::GridRows() const {
    QList<PayRateRow> rows;
    for (int r = 0; r < grdRates->rowCount(); ++r) {
        PayRateRow rate;
        rate.companyNumber = GridCells::ChosenKey(GridCells::ComboCell(grdRates, r, ColCompany)).toInt();
        rate.departmentNumber =
            GridCells::ChosenKey(GridCells::ComboCell(grdRates, r, ColDepartment)).toInt();
        // An unselected pay-type combo (index -1) reads as pay type 0.
        rate.payType = GridCells::ComboCell(grdRates, r, ColPayType)->currentIndex() + 1;
        rate.startDate = GridCells::DateCell(grdRates, r, ColStartDate);
        rate.endDate = GridCells::DateCell(grdRates, r, ColEndDate);
        rate.rateCode = GridCells::ComboCell(grdRates, r, ColRateCode)->currentText().left(1);
        rate.hours = GridCells::HoursCell(grdRates, r, ColHours);
        rate.amount = GridCells::MoneyCell(grdRates, r, ColAmount);
        rows << rate;
    }
    return rows;
}

void Payrates::cmdDelete_Click() {
    TV_PROC("Payrates_cmdDelete_Click");
    const int row = grdRates->currentRow();
    if (row < 0) return;
    // DefaultButton2 makes No the default; any answer but Yes leaves the grid as it is.
    if (ShowError(QStringLiteral("Are you sure you want to delete this payrate?"),
                  MsgStyle::YesNo | MsgStyle::DefaultButton2, windowTitle()) != MsgAnswer::Yes)
        return;
    // Only the grid changes here; the stored rates change when SAVE runs. Deleting the blank row
    // makes KeepBlankRowBelow add a fresh one.
    grdRates->removeRow(row);
    KeepBlankRowBelow();
}

void Payrates::cmdSave_Click() {
    TV_PROC("Payrates_cmdSave_Click");
    PayRateMaintenance::SaveResult result;
    try {
        result = PayRateMaintenance::SavePayRates(TolvarGlobal::gConnection, employeeNumber_, GridRows());
    } catch (const TolvarError& e) {
        ShowError(QStringLiteral("The pay rates were not saved; the stored rates are unchanged."),
                  MsgStyle::Critical, windowTitle(), &e);
        return;
    }
    // SavePayRates gets every row, the trailing blank one included, and its result holds the count
    // stored and the rows skipped.
    if (!result.skipped.isEmpty()) {
        // The complete rows are stored; the window stays open so the others can be finished.
        ShowError(QStringLiteral("%1 pay rate(s) saved. These rows were not saved: %2")
                      .arg(result.stored)
                      .arg(result.Describe()),
                  MsgStyle::OK, windowTitle());
        return;
    }
    // Only a save that skipped no row closes the window.
    CloseSaved(windowTitle());
}

void Payrates::cmdCancel_Click() {
    Unload();
}

Payrates* OpenPayrates(int employeeNumber, const QString& employeeName, QWidget* parent) {
    if (auto* open = qobject_cast<Payrates*>(ChildWindow::Find(QStringLiteral("Payrates")))) {
        open->BringToFront();
        if (open->EmployeeNumber() != employeeNumber)
            ShowError(
                QStringLiteral("The pay rates of another employee are open. Save or cancel them first."),
                MsgStyle::OK, open->windowTitle());
        // The open window is returned in both cases, so the caller may get a window for a
        // different employee than it asked for.
        return open;
    }
    auto* window = new Payrates(employeeNumber, employeeName, parent);
    window->ShowChild();
    return window;
}
