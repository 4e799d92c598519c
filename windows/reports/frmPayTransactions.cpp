#include "windows/reports/frmPayTransactions.h"

#include "engine/app/PickLists.h"
#include "engine/core/Lathmere.h"
#include "engine/core/LogError.h"
#include "engine/core/TolvarGlobal.h"
#include "engine/reports/clsReport.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
const QStringList PayTypes{"Regular", "Overtime",      "Vacation",         "Sick",
                           "Holiday", "Taxable Other", "Non-Taxable Other"};
const QStringList RateCodes{"Hourly", "Salaried"};
enum Col { Company, Department, ChkGrp, PayType, RateCode, Hours, Amount };

QComboBox* Combo(QTableWidget* grid, int row, int col) {
    return qobject_cast<QComboBox*>(grid->cellWidget(row, col));
}
QString Text(QTableWidget* grid, int row, int col) {
    const QTableWidgetItem* item = grid->item(row, col);
    return item ? item->text().trimmed() : QString();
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
    grdRates = new QTableWidget(0, 7, this);
    grdRates->setObjectName(QStringLiteral("grdRates"));
    grdRates->setHorizontalHeaderLabels(
        {"Company", "Department", "ChkGrp", "PayType", "RateCode", "Hours", "Amount"});
    grdRates->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    lblAdjustments = new QLabel(QStringLiteral("ADJUSTMENT TRANSACTIONS"), this);
    lblAdjustments->setObjectName(QStringLiteral("lblAdjustments"));
    grdAdjustments = new QTableWidget(0, 7, this);
    grdAdjustments->setObjectName(QStringLiteral("grdAdjustments"));
    grdAdjustments->setHorizontalHeaderLabels(
        {"Company", "Department", "ChkGrp", "Description", "Type", "TaxCode", "Amount"});
    grdAdjustments->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto* buttons = new QHBoxLayout;
    const char* captions[] = {"SAVE", "DELETE", "EXIT"};
    for (int i = 0; i < 3; ++i) {
        auto* b = new QPushButton(QString::fromLatin1(captions[i]), this);
        b->setObjectName(QStringLiteral("Cmd_%1").arg(i));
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

    for (const PickLists::Row& c : PickLists::Companies(true))
        companies_ << qMakePair(c.key.toLongLong(), c.text.trimmed());
    connect(grdRates, &QTableWidget::currentCellChanged, this,
            [this](int row, int column, int, int) { grdRates_LeaveCell(row, column); });
}

void frmPayTransactions::FillDepartments(QComboBox* box, qint64 company) const {
    const QSignalBlocker block(box);
    box->clear();
    // Company 0 (a blank row) offers no departments rather than every company's.
    if (company == 0) return;
    for (const PickLists::Row& d : PickLists::Departments(int(company)))
        box->addItem(d.text.trimmed(), d.key.toLongLong());
}

void frmPayTransactions::AddRateRow(const PayTransactionEntry::PayLine& line) {
    const int row = grdRates->rowCount();
    grdRates->insertRow(row);
    auto* company = new QComboBox;
    company->addItem(QString(), qint64(0));
    for (const auto& [number, name] : companies_)
        company->addItem(name, number);
    company->setCurrentIndex(std::max(0, company->findData(line.company)));
    auto* department = new QComboBox;
    FillDepartments(department, line.company);
    department->setCurrentIndex(department->findData(line.department));
    connect(company, &QComboBox::currentIndexChanged, this, [this, company, department] {
        // A new company offers its own departments, the first one chosen.
        FillDepartments(department, company->currentData().toLongLong());
        department->setCurrentIndex(department->count() ? 0 : -1);
    });
    auto* payType = new QComboBox;
    payType->addItems(PayTypes);
    payType->setCurrentIndex(line.payType - 1);
    auto* rateCode = new QComboBox;
    rateCode->addItems(RateCodes);
    rateCode->setCurrentIndex(QStringLiteral("HS").indexOf(line.rateCode.left(1).toUpper()));
    grdRates->setCellWidget(row, Company, company);
    grdRates->setCellWidget(row, Department, department);
    grdRates->setItem(row, ChkGrp, new QTableWidgetItem(QString::number(line.checkGroup)));
    grdRates->setCellWidget(row, PayType, payType);
    grdRates->setCellWidget(row, RateCode, rateCode);
    grdRates->setItem(row, Hours, new QTableWidgetItem(QString::number(line.hours)));
    grdRates->setItem(row, Amount, new QTableWidgetItem(line.amount.ToPlainString()));
}

void frmPayTransactions::SetEmployee(qint64 employeeNumber) {
    TV_PROC("frmPayTransactions_Form_Activate");
    const PayTransactionEntry::Transactions t = PayTransactionEntry::Load(employeeNumber);
    employee_ = t.employeeNumber;
    setWindowTitle(PayTransactionEntry::Caption(employee_));
    grdRates->setRowCount(0);
    for (const auto& line : t.pay)
        AddRateRow(line);
    AddRateRow({}); // a blank row to add a transaction in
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
    if (grdRates->rowCount()) grdRates->setCurrentCell(0, 0);
}

void frmPayTransactions::HideAdjustments() {
    grdAdjustments->hide();
    lblAdjustments->hide();
}

// Moving into an empty cell of a new row takes the value of the row above.
void frmPayTransactions::grdRates_LeaveCell(int row, int column) {
    if (row < 1) return;
    if (column == Company || column == Department || column == PayType || column == RateCode) {
        QComboBox* here = Combo(grdRates, row, column);
        QComboBox* above = Combo(grdRates, row - 1, column);
        if (!here || !above) return;
        if (column == Company && here->currentData().toLongLong() == 0)
            here->setCurrentIndex(above->currentIndex());
        else if (column == Department && here->currentIndex() < 0)
            here->setCurrentIndex(here->findData(above->currentData()));
    } else if (column == Hours || column == Amount) {
        if (Lathmere::Val(Text(grdRates, row, column)) == 0 && grdRates->item(row - 1, column))
            grdRates->setItem(row, column, new QTableWidgetItem(Text(grdRates, row - 1, column)));
    }
}

PayTransactionEntry::Transactions frmPayTransactions::FromGrid() const {
    PayTransactionEntry::Transactions t;
    t.employeeNumber = employee_;
    for (int row = 0; row < grdRates->rowCount(); ++row) {
        PayTransactionEntry::PayLine line;
        line.company = Combo(grdRates, row, Company)->currentData().toLongLong();
        line.department = Combo(grdRates, row, Department)->currentData().toLongLong();
        line.checkGroup = int(Lathmere::Val(Text(grdRates, row, ChkGrp)));
        line.payType = Combo(grdRates, row, PayType)->currentIndex() + 1;
        line.rateCode =
            Combo(grdRates, row, RateCode)->currentIndex() == 1 ? QStringLiteral("S") : QStringLiteral("H");
        line.hours = Lathmere::Val(Text(grdRates, row, Hours));
        line.amount = Money::Parse(Text(grdRates, row, Amount)).value_or(Money());
        t.pay << line;
    }
    t.adjustments = adjustments_;
    return t;
}

void frmPayTransactions::Cmd_Click(int index) {
    TV_PROC("frmPayTransactions_Cmd_Click");
    TolvarGlobal::NoNewReport = true;
    try {
        switch (index) {
        case 0:
            PayTransactionEntry::Save(FromGrid());
            accept();
            break;
        case 1:
            if (grdRates->currentRow() >= 0 &&
                ShowError(QStringLiteral("Are you sure you want to delete this payrate?"), MsgStyle::YesNo,
                          windowTitle()) == MsgAnswer::Yes)
                grdRates->removeRow(grdRates->currentRow());
            break;
        default:
            reject();
        }
    } catch (const TolvarError& error) {
        ShowError(QString(), MsgStyle::Critical, windowTitle(), &error);
    }
}
