/*
 * Edits one employee's pay transactions: an editable grid of pay lines above a read-only grid of
 * adjustments. Combo boxes fill the company, department, pay type and rate code cells, and typed
 * cells hold the check group, hours and amount. SetEmployee loads the transactions, builds one row
 * per pay line plus a blank row, widens the window and takes a snapshot of the entries; reject
 * compares against that snapshot before asking about saving. grdRates_CellChanged checks each
 * typed cell and puts back its last accepted text on a refusal. FromGrid reads every row back,
 * with the adjustments unchanged, for SAVE. Keys at the grid's end open new rows that copy the
 * company, department and check group of the row above.
 */
#include "windows/reports/frmPayTransactions.h"

#include "NumberText.h"
#include "engine/app/PickLists.h"
#include "engine/core/Lathmere.h"
#include "engine/core/LogError.h"
#include "engine/reports/clsReport.h"
#include "windows/app/AppGlobals.h"
#include "windows/app/ChildWindow.h"
#include "windows/forms/PickListControls.h"

#include <QApplication>
#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <functional>

namespace {
// Pay type n is shown at index n - 1, so Regular is 1 and Non-Taxable Other is 7; FromGrid adds
// the 1 back.
const QStringList PayTypes{"Regular", "Overtime",      "Vacation",         "Sick",
                           "Holiday", "Taxable Other", "Non-Taxable Other"};
// Index 0 stands for rate code H and index 1 for S.
const QStringList RateCodes{"Hourly", "Salaried"};
// Column indexes of grdRates, in header order.
enum Col { Company, Department, ChkGrp, PayType, RateCode, ColHours, Amount };

// Null when the cell holds no combo box, such as a typed cell.
QComboBox* Combo(QTableWidget* grid, int row, int col) {
    return qobject_cast<QComboBox*>(grid->cellWidget(row, col));
}
// Trimmed text, or empty when the cell has no item.
QString Text(QTableWidget* grid, int row, int col) {
    const QTableWidgetItem* item = grid->item(row, col);
    return item ? item->text().trimmed() : QString();
}
// A typed cell remembers its last accepted text, to go back to when an entry is refused.
QTableWidgetItem* Cell(const QString& text) {
    auto* item = new QTableWidgetItem(text);
    // UserRole holds the text that grdRates_CellChanged puts back on a refusal.
    item->setData(Qt::UserRole, text);
    return item;
}
// The pay grid: Tab from its last cell, Down from its last row and Enter on its last cell
// open a new row below (newRow makes it and says where the cursor goes in it).
class PayGrid : public QTableWidget {
  public:
    PayGrid(int columns, QWidget* parent, std::function<int()> newRow)
        : QTableWidget(0, columns, parent), newRow_(std::move(newRow)) {}

  protected:
    // Down on the last row, or Tab from the last cell of the last row, asks newRow_ for a row and
    // moves into it: Down keeps the column, Tab starts at column 0.
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override {
        const QModelIndex here = currentIndex();
        const bool lastRow = here.isValid() && here.row() == rowCount() - 1;
        if (lastRow && (action == MoveDown || (action == MoveNext && here.column() == columnCount() - 1))) {
            const int row = newRow_();
            return model()->index(row, action == MoveDown ? here.column() : 0);
        }
        return QTableWidget::moveCursor(action, modifiers);
    }
    void keyPressEvent(QKeyEvent* event) override {
        const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
        // Enter on the last cell opens a row instead of the default Enter handling; every other
        // key is handled as usual.
        if (enter && AtLastCell()) {
            OpenRowBelow();
            return;
        }
        QTableWidget::keyPressEvent(event);
    }

  public:
    bool AtLastCell() const {
        const QModelIndex here = currentIndex();
        return here.isValid() && here.row() == rowCount() - 1 && here.column() == columnCount() - 1;
    }
    // After the key has been handled (an open editor hands in its entry first).
    void OpenRowBelow() {
        // Checked again once the key is handled; if the cursor has left the last cell by then, no
        // row is added.
        QTimer::singleShot(0, this, [this] {
            if (!AtLastCell()) return;
            setCurrentCell(newRow_(), 0);
            setFocus();
        });
    }

  private:
    std::function<int()> newRow_;
};

// Hours with two decimals, or as many more as they carry.
QString HoursText(Hours hours) {
    // For text with a decimal point, trailing zeros are dropped while more than two decimals
    // remain: 8.5000 becomes 8.50 and 7.125 stays as it is.
    QString text = hours.ToPlainString();
    while (text.endsWith(QLatin1Char('0')) && text.indexOf(QLatin1Char('.')) < text.size() - 3)
        text.chop(1);
    return text;
}
} // namespace

frmPayTransactions::frmPayTransactions(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmPayTransactions"));
    setWindowTitle(QStringLiteral("PR Transactions for:"));
    auto* banner =
        new QLabel(QStringLiteral("NOTE: Use different check groups to prevent adjustments being taken when "
                                  "departments differ for multiple transactions."),
                   this);
    banner->setWordWrap(true);
    auto* lblRates = new QLabel(QStringLiteral("PAY TRANSACTIONS"), this);
    // The grid makes its new rows through AddRowBelow.
    grdRates = new PayGrid(7, this, [this] { return AddRowBelow(); });
    grdRates->setObjectName(QStringLiteral("grdRates"));
    grdRates->setHorizontalHeaderLabels(
        {"Company", "Department", "ChkGrp", "PayType", "RateCode", "Hours", "Amount"});
    grdRates->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    lblAdjustments = new QLabel(QStringLiteral("ADJUSTMENT TRANSACTIONS"), this);
    lblAdjustments->setObjectName(QStringLiteral("lblAdjustments"));
    grdAdjustments = new QTableWidget(0, 7, this);
    grdAdjustments->setObjectName(QStringLiteral("grdAdjustments"));
    grdAdjustments->setHorizontalHeaderLabels(
        {"Company", "Department", "ChkGrp", "Description", "Type", "TaxCode", "Amount"});
    // The adjustments are shown only; FromGrid takes them from adjustments_, not from this grid.
    grdAdjustments->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto* buttons = new QHBoxLayout;
    const char* captions[] = {"SAVE", "DELETE", "EXIT"};
    for (int i = 0; i < 3; ++i) {
        auto* b = new QPushButton(QString::fromLatin1(captions[i]), this);
        b->setObjectName(QStringLiteral("Cmd_%1").arg(i));
        // With autoDefault off, only SAVE answers Enter, except where keyPressEvent takes Enter
        // inside the pay grid.
        b->setAutoDefault(false);
        if (i == 0) b->setDefault(true);
        connect(b, &QPushButton::clicked, this, [this, i] { Cmd_Click(i); });
        buttons->addWidget(b);
    }
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(banner);
    layout->addWidget(lblRates);
    layout->addWidget(grdRates, 2);
    layout->addWidget(lblAdjustments);
    layout->addWidget(grdAdjustments, 1);
    layout->addLayout(buttons);
    resize(720, 420);

    // The company list is read once and reused for every row's company box.
    for (const PickLists::Row& c : TolvarGlobal::CompanyRows(true))
        companies_ << qMakePair(c.key.toLongLong(), c.text.trimmed());
    // currentCellChanged reports the cell being entered, so grdRates_LeaveCell fills the new cell,
    // not the one left.
    connect(grdRates, &QTableWidget::currentCellChanged, this,
            [this](int row, int column, int, int) { grdRates_LeaveCell(row, column); });
    connect(grdRates, &QTableWidget::itemChanged, this,
            [this](QTableWidgetItem* item) { grdRates_CellChanged(item); });
}

void frmPayTransactions::reject() {
    // EXIT, Escape and the close box: changed transactions are asked about first.
    if (ChildWindow::EntriesOf(this) != saved_) {
        // The part of the caption after its first colon names the employee in the question.
        const int answer =
            ChildWindow::AskSaveChanges(QStringLiteral("the transactions of ") +
                                            PayTransactionEntry::Caption(TolvarGlobal::gConnection, employee_)
                                                .section(QLatin1Char(':'), 1)
                                                .trimmed(),
                                        windowTitle());
        if (answer == MsgAnswer::Yes) {
            Cmd_Click(0);
            return;
        }
        if (answer != MsgAnswer::No) return;
    }
    QDialog::reject();
}

void frmPayTransactions::FillDepartments(QComboBox* box, qint64 company) const {
    // Signals are blocked so clearing and refilling emit no department changes.
    const QSignalBlocker block(box);
    box->clear();
    // Company 0 (a blank row) offers no departments rather than every company's.
    if (company == 0) return;
    for (const PickLists::Row& d : TolvarGlobal::DepartmentRows(int(company)))
        box->addItem(d.text.trimmed(), d.key.toLongLong());
}

void frmPayTransactions::AddRateRow(const PayTransactionEntry::PayLine& line) {
    const int row = grdRates->rowCount();
    grdRates->insertRow(row);
    // Item 0 is a blank company with number 0 for blank rows; a company number not in the list
    // falls back to it.
    auto* company = new QComboBox;
    company->addItem(QString(), qint64(0));
    for (const auto& [number, name] : companies_)
        company->addItem(name, number);
    company->setCurrentIndex(std::max(0, company->findData(line.company)));
    auto* department = new QComboBox;
    FillDepartments(department, line.company);
    // A department not found leaves none chosen (index -1).
    department->setCurrentIndex(department->findData(line.department));
    // Connected per row, with that row's two boxes captured.
    connect(company, &QComboBox::currentIndexChanged, this, [this, company, department] {
        // A new company offers its own departments, the first one chosen.
        FillDepartments(department, company->currentData().toLongLong());
        department->setCurrentIndex(department->count() ? 0 : -1);
    });
    auto* payType = new QComboBox;
    payType->addItems(PayTypes);
    // A pay type outside 1 to 7 leaves no pay type chosen.
    payType->setCurrentIndex(line.payType - 1);
    auto* rateCode = new QComboBox;
    rateCode->addItems(RateCodes);
    // The code's first letter, upper-cased, is found in "HS": H gives 0, Hourly, and S gives 1,
    // Salaried.
    rateCode->setCurrentIndex(QStringLiteral("HS").indexOf(line.rateCode.left(1).toUpper()));
    grdRates->setCellWidget(row, Company, company);
    grdRates->setCellWidget(row, Department, department);
    grdRates->setItem(row, ChkGrp, Cell(QString::number(line.checkGroup)));
    grdRates->setCellWidget(row, PayType, payType);
    grdRates->setCellWidget(row, RateCode, rateCode);
    grdRates->setItem(row, ColHours, Cell(HoursText(line.hours)));
    grdRates->setItem(row, Amount, Cell(line.amount.ToPlainString()));
}

int frmPayTransactions::AddRowBelow() {
    PayTransactionEntry::PayLine line;
    // Only when a row exists; the first row of an empty grid starts blank.
    if (const int last = grdRates->rowCount() - 1; last >= 0) {
        // The new line is charged where the line above is and goes on the same check; its
        // hours and amount take the line above's as the cursor enters them.
        line.company = Combo(grdRates, last, Company)->currentData().toLongLong();
        line.department = Combo(grdRates, last, Department)->currentData().toLongLong();
        line.checkGroup = Text(grdRates, last, ChkGrp).toInt();
    }
    AddRateRow(line);
    return grdRates->rowCount() - 1;
}

void frmPayTransactions::keyPressEvent(QKeyEvent* event) {
    // Enter in the last cell's editor reaches the window: it opens a new row, not SAVE.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Focus anywhere inside the grid counts, an open cell editor included.
    if (enter && grdRates->isAncestorOf(QApplication::focusWidget())) {
        // grdRates is always created as a PayGrid, so the cast holds.
        if (auto* grid = static_cast<PayGrid*>(grdRates); grid->AtLastCell()) {
            grid->OpenRowBelow();
            return;
        }
    }
    QDialog::keyPressEvent(event);
}

void frmPayTransactions::SetEmployee(qint64 employeeNumber) {
    TV_PROC("frmPayTransactions_Form_Activate");
    const PayTransactionEntry::Transactions t =
        PayTransactionEntry::Load(TolvarGlobal::gConnection, employeeNumber);
    // The employee number is taken from what was loaded.
    employee_ = t.employeeNumber;
    setWindowTitle(PayTransactionEntry::Caption(TolvarGlobal::gConnection, employee_));
    grdRates->setRowCount(0);
    for (const auto& line : t.pay)
        AddRateRow(line);
    AddRateRow({}); // a blank row to add a transaction in
    // Kept whole for FromGrid; the grid below only shows them.
    adjustments_ = t.adjustments;
    grdAdjustments->setRowCount(0);
    for (const auto& a : adjustments_) {
        const int row = grdAdjustments->rowCount();
        grdAdjustments->insertRow(row);
        const QStringList cells{QString::number(a.company),
                                QString::number(a.department),
                                QString::number(a.checkGroup),
                                a.description,
                                a.type.toString(),
                                QString::number(a.code),
                                a.amount.ToString()};
        for (int c = 0; c < cells.size(); ++c)
            grdAdjustments->setItem(row, c, new QTableWidgetItem(cells[c]));
    }
    // Starts the cursor in the first cell, the first pay line or the blank row.
    if (grdRates->rowCount()) grdRates->setCurrentCell(0, 0);
    // Wide enough to show every column of both grids, amounts included.
    int wanted = 0;
    for (QTableWidget* grid : {grdRates, grdAdjustments}) {
        grid->resizeColumnsToContents();
        if (grid == grdRates) {
            // The cells to fill take their widest entry, not only what they hold now.
            const QFontMetrics fm(grid->font());
            // The widest entries allowed for: -99999.9999 hours and -99999999.9999 in the amount,
            // each with 16 pixels of padding.
            grid->setColumnWidth(ColHours,
                                 std::max(grid->columnWidth(ColHours),
                                          fm.horizontalAdvance(QStringLiteral("-99999.9999")) + 16));
            grid->setColumnWidth(Amount,
                                 std::max(grid->columnWidth(Amount),
                                          fm.horizontalAdvance(QStringLiteral("-99999999.9999")) + 16));
        }
        // A grid's full width: its row header, both frame edges, a vertical scroll bar and every
        // column.
        int columns = grid->verticalHeader()->sizeHint().width() + 2 * grid->frameWidth() +
                      grid->verticalScrollBar()->sizeHint().width();
        for (int c = 0; c < grid->columnCount(); ++c)
            columns += grid->columnWidth(c);
        wanted = std::max(wanted, columns);
    }
    // 24 pixels are added for the dialog's margins and the width is capped 40 pixels short of the
    // screen; the window only ever widens here, never narrows.
    int room = wanted + 24;
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        room = std::min(room, screen->availableGeometry().width() - 40);
    if (room > width()) resize(room, height());
    // The snapshot is taken after filling, so a freshly loaded dialog counts as unchanged.
    saved_ = ChildWindow::EntriesOf(this);
}

void frmPayTransactions::HideAdjustments() {
    grdAdjustments->hide();
    lblAdjustments->hide();
}

// Moving into an empty cell of a new row takes the value of the row above.
void frmPayTransactions::grdRates_LeaveCell(int row, int column) {
    // Row 0 has no row above to copy.
    if (row < 1) return;
    if (column == Company || column == Department || column == PayType || column == RateCode) {
        QComboBox* here = Combo(grdRates, row, column);
        QComboBox* above = Combo(grdRates, row - 1, column);
        if (!here || !above) return;
        // Only a blank company takes the row above's; the index can be copied because every row's
        // company box lists the same companies. The change refills the departments and picks the
        // first, which the next lines then replace with the department above.
        if (column == Company && here->currentData().toLongLong() == 0) {
            // The row above's department comes along with its company.
            here->setCurrentIndex(above->currentIndex());
            QComboBox* department = Combo(grdRates, row, Department);
            QComboBox* departmentAbove = Combo(grdRates, row - 1, Department);
            if (department && departmentAbove)
                department->setCurrentIndex(department->findData(departmentAbove->currentData()));
        } else if (column == Department && here->currentIndex() < 0)
            here->setCurrentIndex(here->findData(above->currentData()));
    } else if (column == ColHours || column == Amount) {
        // Hours or an amount reading 0, blank included, takes the row above's text, when that row
        // has an item in the column.
        if (NumberText::Val(Text(grdRates, row, column)) == 0 && grdRates->item(row - 1, column))
            grdRates->setItem(row, column, Cell(Text(grdRates, row - 1, column)));
    }
}

void frmPayTransactions::grdRates_CellChanged(QTableWidgetItem* item) {
    const int column = item->column();
    const QString text = item->text().trimmed();
    QString refusal;
    // Only the check group, hours and amount are checked; the other columns return before anything
    // changes.
    if (column == ChkGrp)
        refusal = PayTransactionEntry::CheckGroupRefusal(text);
    else if (column == ColHours && !PayTransactionEntry::ParseHours(text))
        refusal = QStringLiteral("\"%1\" is not a number of hours.").arg(text);
    else if (column == Amount && !PayTransactionEntry::ParseAmount(text))
        refusal =
            QStringLiteral("\"%1\" is not an amount (for example 1200, 1,200.00 or $1,200.00).").arg(text);
    else if (column != ChkGrp && column != ColHours && column != Amount)
        return;
    // Blocked so setting the text or its UserRole does not call this method again.
    const QSignalBlocker quiet(grdRates);
    // An accepted entry becomes the new text to fall back on.
    if (refusal.isEmpty()) {
        item->setData(Qt::UserRole, item->text());
        return;
    }
    item->setText(item->data(Qt::UserRole).toString());
    ShowError(refusal, MsgStyle::OK, windowTitle());
}

PayTransactionEntry::Transactions frmPayTransactions::FromGrid() const {
    PayTransactionEntry::Transactions t;
    t.employeeNumber = employee_;
    for (int row = 0; row < grdRates->rowCount(); ++row) {
        PayTransactionEntry::PayLine line;
        // Every row is read, the blank row included, which gives company 0, department 0 and check
        // group 0.
        line.company = Combo(grdRates, row, Company)->currentData().toLongLong();
        line.department = Combo(grdRates, row, Department)->currentData().toLongLong();
        line.checkGroup = Text(grdRates, row, ChkGrp).toInt();
        line.payType = Combo(grdRates, row, PayType)->currentIndex() + 1;
        // Index 1 gives S; any other index, none chosen included, gives H.
        line.rateCode =
            Combo(grdRates, row, RateCode)->currentIndex() == 1 ? QStringLiteral("S") : QStringLiteral("H");
        // Hours or an amount that cannot be parsed is read as zero.
        line.hours = PayTransactionEntry::ParseHours(Text(grdRates, row, ColHours)).value_or(Hours());
        line.amount = PayTransactionEntry::ParseAmount(Text(grdRates, row, Amount)).value_or(Money());
        t.pay << line;
    }
    t.adjustments = adjustments_;
    return t;
}

void frmPayTransactions::Cmd_Click(int index) {
    TV_PROC("frmPayTransactions_Cmd_Click");
    try {
        switch (index) {
        case 0:
            // A failed save throws, the error is shown below and the dialog stays open; on success
            // the snapshot is renewed before the dialog closes.
            PayTransactionEntry::Save(TolvarGlobal::gConnection, FromGrid());
            saved_ = ChildWindow::EntriesOf(this);
            accept();
            break;
        case 1:
            // Asked only when a row is current, with No as the default answer.
            if (grdRates->currentRow() >= 0 &&
                ShowError(QStringLiteral("Are you sure you want to delete this payrate?"),
                          MsgStyle::YesNo | MsgStyle::DefaultButton2, windowTitle()) == MsgAnswer::Yes)
                grdRates->removeRow(grdRates->currentRow());
            break;
        default:
            // EXIT goes through reject, which asks about unsaved changes.
            reject();
        }
    } catch (const TolvarError& error) {
        ShowError(QString(), MsgStyle::Critical, windowTitle(), &error);
    }
}
