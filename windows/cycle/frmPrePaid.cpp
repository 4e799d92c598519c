/*
 * Builds the modal entry dialog for one pre-paid check and moves it between the screen and a
 * PrePaidChecks::Check. The constructor lays out the header lists, seven hours and gross rows, six
 * withholding fields, the net and a fixed-size adjustment grid. It then either loads the keyed
 * check or offers the control table's check date. FromScreen is the single path from widgets to a
 * Check, and both the computed-net label and SaveCheck read through it. key_ decides whether SAVE
 * closes the window (editing) or clears it for the next check (new). entries_ is the snapshot that
 * reject compares against before asking about unsaved changes.
 */
#include "windows/cycle/frmPrePaid.h"

#include "Vantry.h"
#include "engine/app/PickLists.h"
#include "engine/core/LogError.h"
#include "engine/masters/ControlTable.h"
#include "windows/app/AppGlobals.h"
#include "windows/app/ChildWindow.h"
#include "windows/forms/DatePicker.h"
#include "windows/forms/GridCells.h"
#include "windows/forms/PickListControls.h"
#include "windows/masters/MasterForm.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>

using PrePaidChecks::Check;
using PrePaidChecks::Key;

namespace {
// Labels for the seven pay rows. Index i labels the hours and gross fields built from
// PayColumns::All[i], so the order must follow that table.
const char* const KindLabels[7] = {"Regular", "Overtime",      "Vacation",  "Sick",
                                   "Holiday", "Other Taxable", "NonTaxable"};
// Labels for the six withholding fields. Index i pairs with PrePaidChecks::WithholdingColumns[i].
const char* const WithholdingLabels[6] = {"Federal",  "State",      "Local",
                                          "FICA Med", "FICA OASDI", "State Disability"};

// Makes a numeric field with the given tag, width and decimals, starting at "0" so an untouched
// amount shows and reads as zero.
Vantry* Number(QWidget* parent, const QString& name, const QString& tag, int width, int decimals) {
    Vantry* field = MasterForm::NewField(parent, name, tag, width, MasterForm::Field::Numeric, decimals);
    field->SetText(QStringLiteral("0"));
    return field;
}

// Text that Money::Parse rejects, including blank, counts as zero money, so FromScreen and the
// live net never fail on a half-typed field.
Money AmountOf(const Vantry* field) {
    return Money::Parse(field->Text().trimmed()).value_or(Money());
}

QString AmountText(Money m) {
    return m.ToString();
}

// A list with nothing chosen (index -1) gives a null QVariant, which callers test with isValid.
QVariant ChosenKey(const QComboBox* list) {
    return list->currentIndex() >= 0 ? list->currentData() : QVariant();
}

// Matches item data as long long, e.g. key 42 among items 17 and 42 picks index 1. A null key, or
// one not in the list, sets index -1 so the list shows no choice.
void ChooseKey(QComboBox* list, const QVariant& key) {
    int found = -1;
    for (int i = 0; i < list->count() && found < 0; ++i)
        if (!key.isNull() && list->itemData(i).toLongLong() == key.toLongLong()) found = i;
    list->setCurrentIndex(found);
}
} // namespace

frmPrePaid::frmPrePaid(const std::optional<Key>& key, QWidget* parent) : QDialog(parent), key_(key) {
    TV_PROC("frmPrePaid_Form_Load");
    setObjectName(QStringLiteral("frmPrePaid"));
    setWindowTitle(PrePaidChecks::EntryCaption);
    setModal(true);

    lstEmployees = new QComboBox(this);
    lstEmployees->setObjectName(QStringLiteral("lstEmployees"));
    lstCompanies = new QComboBox(this);
    lstCompanies->setObjectName(QStringLiteral("lstCompanies"));
    lstDepartments = new QComboBox(this);
    lstDepartments->setObjectName(QStringLiteral("lstDepartments"));
    lstDepartments->setProperty("Tag", QStringLiteral("DepartmentNumber"));
    txtCheck = Number(this, QStringLiteral("txtCheck"), QStringLiteral("CheckNumber"), 6, 0);
    // The check number starts blank, unlike the amounts, so FromScreen's toLongLong fails and
    // checkNumber stays unset until a number is typed.
    txtCheck->SetText(QString());
    dtCheck = new DatePicker(this);
    dtCheck->setObjectName(QStringLiteral("dtCheck"));
    // A read failure is shown and the window still opens with whatever the lists hold.
    try {
        TolvarGlobal::FillList(lstEmployees, TolvarGlobal::EmployeeRows(true, false));
        TolvarGlobal::FillList(lstCompanies, TolvarGlobal::CompanyRows(false));
        TolvarGlobal::FillList(lstDepartments, TolvarGlobal::DepartmentRows());
    } catch (const TolvarError& e) {
        ShowError(QStringLiteral("The lists could not be read."), MsgStyle::Critical,
                  PrePaidChecks::EntryCaption, &e);
    }
    // activated fires only on a user's choice, not on setCurrentIndex, so Load's ChooseKey calls
    // do not refill departments or adjustment lists.
    connect(lstEmployees, &QComboBox::activated, this, [this] { lstEmployees_Click(); });
    connect(lstCompanies, &QComboBox::activated, this, [this] { lstCompanies_Click(); });

    auto* head = new QGridLayout;
    MasterForm::AddRow(head, 0, QStringLiteral("Employee"), lstEmployees);
    MasterForm::AddRow(head, 1, QStringLiteral("Company"), lstCompanies);
    MasterForm::AddRow(head, 2, QStringLiteral("Department"), lstDepartments);
    MasterForm::AddRow(head, 3, QStringLiteral("Check #"), txtCheck);
    MasterForm::AddRow(head, 4, QStringLiteral("Check Date"), dtCheck);

    auto* amounts = new QGridLayout;
    amounts->addWidget(new QLabel(QStringLiteral("Hours"), this), 0, 1);
    amounts->addWidget(new QLabel(QStringLiteral("Gross"), this), 0, 2);
    // Row 0 holds the column headings, so pay kind i sits on grid row i + 1.
    for (int i = 0; i < 7; ++i) {
        txtHours[i] =
            Number(this, QStringLiteral("txtHours_%1").arg(i), QLatin1String(PayColumns::All[i].hours), 7, 3);
        txtGross[i] =
            Number(this, QStringLiteral("txtGross_%1").arg(i), QLatin1String(PayColumns::All[i].gross), 9, 2);
        amounts->addWidget(new QLabel(QLatin1String(KindLabels[i]), this), i + 1, 0);
        amounts->addWidget(txtHours[i], i + 1, 1);
        amounts->addWidget(txtGross[i], i + 1, 2);
    }
    // Withholding uses columns 3 and 4 on rows 1 to 6. Net goes on row 7 and the computed net on
    // row 8.
    for (int i = 0; i < 6; ++i) {
        txtWith[i] = Number(this, QStringLiteral("txtWith_%1").arg(i),
                            QLatin1String(PrePaidChecks::WithholdingColumns[i]), 9, 2);
        amounts->addWidget(new QLabel(QLatin1String(WithholdingLabels[i]), this), i + 1, 3);
        amounts->addWidget(txtWith[i], i + 1, 4);
    }
    txtNet = Number(this, QStringLiteral("txtNet"), QStringLiteral("Net"), 9, 2);
    amounts->addWidget(new QLabel(QStringLiteral("Net"), this), 7, 3);
    amounts->addWidget(txtNet, 7, 4);
    // The net the typed amounts give, beside the net as written, so a slip shows while typing.
    lblComputedNet = new QLabel(this);
    lblComputedNet->setObjectName(QStringLiteral("lblComputedNet"));
    amounts->addWidget(lblComputedNet, 8, 3, 1, 2, Qt::AlignRight);

    grdAdjustments = new QTableWidget(AdjustmentRows, 3, this);
    grdAdjustments->setObjectName(QStringLiteral("grdAdjustments"));
    grdAdjustments->setHorizontalHeaderLabels(
        {QStringLiteral("Adjustment"), QStringLiteral("Amount"), QStringLiteral("Type")});
    grdAdjustments->verticalHeader()->setVisible(false);
    // Amount cells edit through a delegate with two decimals between -9999999.99 and 99999999.99,
    // so negative adjustments can be typed.
    grdAdjustments->setItemDelegateForColumn(
        1, new GridCells::NumberDelegate(2, -9999999.99, 99999999.99, grdAdjustments));
    grdAdjustments->setMinimumHeight(ChildWindow::TwipsToPixels(2400));
    // The adjustment column shows a whole description (up to 32 characters) and its arrow.
    {
        // The description width comes from a combo box's own font metrics, because the cells will
        // hold combo boxes.
        QComboBox sample;
        // 32 average characters, plus a scroll-bar extent for the drop-down arrow, plus 24 pixels
        // of margin.
        const int description = sample.fontMetrics().averageCharWidth() * 32 +
                                sample.style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 24;
        grdAdjustments->horizontalHeader()->setMinimumSectionSize(60);
        // The amount column fits the widest value the delegate allows, "-99999999.99", plus 16
        // pixels.
        grdAdjustments->setColumnWidth(
            1, grdAdjustments->fontMetrics().horizontalAdvance(QStringLiteral("-99999999.99")) + 16);
        // The minimum width sums the description column, the amount column, room for "Declining
        // Dollar" in the type column, the frame on both sides and a vertical scroll bar.
        grdAdjustments->setMinimumWidth(
            description + grdAdjustments->columnWidth(1) +
            grdAdjustments->fontMetrics().horizontalAdvance(QStringLiteral("Declining Dollar")) + 24 +
            2 * grdAdjustments->frameWidth() +
            grdAdjustments->style()->pixelMetric(QStyle::PM_ScrollBarExtent));
        // The drop-downs are sized with their column when they are made, so the column has its
        // width from the start; the type column takes what room is left.
        grdAdjustments->setColumnWidth(0, description);
        // The amount column keeps its width, and the type column stretches to the grid's edge.
        grdAdjustments->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Fixed);
        grdAdjustments->horizontalHeader()->setStretchLastSection(true);
    }

    // Caption index i equals the Button enum value that Cmd_Click switches on.
    const char* captions[3] = {"SAVE", "CLEAR", "EXIT"};
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (int i = 0; i < 3; ++i) {
        Cmd[i] = new QPushButton(QString::fromLatin1(captions[i]), this);
        Cmd[i]->setObjectName(QStringLiteral("Cmd_%1").arg(i));
        // Buttons in a QDialog are auto-default otherwise, and Enter in a field would press SAVE.
        Cmd[i]->setAutoDefault(false);
        connect(Cmd[i], &QPushButton::clicked, this, [this, i] { Cmd_Click(i); });
        buttons->addWidget(Cmd[i]);
    }

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(head);
    layout->addLayout(amounts);
    layout->addWidget(new QLabel(QStringLiteral("Adjustments"), this));
    layout->addWidget(grdAdjustments, 1);
    layout->addLayout(buttons);

    // The grid's combo and item cells must exist before Load selects into them and before
    // FromScreen reads them.
    LoadAdjustmentList();
    // Load clears key_ when the check cannot be read, so the window then behaves as a new entry.
    if (key_) {
        Load();
    } else {
        // A check written for this run usually carries the run's check date.
        try {
            if (const std::optional<Record> control = ControlTable::ReadControl(TolvarGlobal::gConnection)) {
                // Only the first ten characters, the ISO date part, are parsed, so a stored value
                // with a time still reads. An invalid date leaves the picker unchanged.
                const QDate date = QDate::fromString(
                    control->Value(QStringLiteral("CheckDate")).toString().left(10), Qt::ISODate);
                if (date.isValid()) dtCheck->SetValue(date);
            }
        } catch (const TolvarError&) {
            // Only the offered date is missing; the clerk picks one.
        }
    }
    // Each Vantry's inner editor named "txtBase" updates the computed net on every keystroke. The
    // hooks are made after Load, so loading does not recompute once per field.
    for (Vantry* field : findChildren<Vantry*>())
        if (auto* editor = field->findChild<QLineEdit*>(QStringLiteral("txtBase")))
            connect(editor, &QLineEdit::textChanged, this, [this] { ShowComputedNet(); });
    // A combo choice also reaches this, because grdAdjustments_LeaveCell's setText on the type
    // cell emits itemChanged.
    connect(grdAdjustments, &QTableWidget::itemChanged, this, [this] { ShowComputedNet(); });
    ShowComputedNet();
    connect(grdAdjustments, &QTableWidget::currentCellChanged, this,
            [this](int, int, int previousRow, int previousColumn) {
                // Leaving a cell of column 0 refreshes the type name of the row that was left.
                if (previousRow >= 0 && previousColumn == 0) grdAdjustments_LeaveCell(previousRow);
            });
    grdAdjustments->setCurrentCell(0, 0);
    // The snapshot is taken after loading and defaults, so only the clerk's own changes count as
    // unsaved.
    entries_ = ChildWindow::EntriesOf(this);
}

// Each call rebuilds every row's drop-down from the chosen employee's list. With no employee, or a
// failed read, the lists are empty.
void frmPrePaid::LoadAdjustmentList() {
    // Column 1 of every row lists the chosen employee's standing adjustments.
    const QVariant employee = ChosenKey(lstEmployees);
    PickLists::Rows rows;
    try {
        if (employee.isValid()) rows = PickLists::Adjustments(TolvarGlobal::gConnection, employee.toInt());
    } catch (const TolvarError& e) {
        ShowError(QStringLiteral("The adjustments could not be read."), MsgStyle::Critical,
                  PrePaidChecks::EntryCaption, &e);
    }
    for (int r = 0; r < AdjustmentRows; ++r) {
        // The row's current choice is captured before the combo is replaced and chosen again by
        // key in the new list.
        const QVariant chosen = GridCells::ComboCell(grdAdjustments, r, 0)
                                    ? GridCells::ChosenKey(GridCells::ComboCell(grdAdjustments, r, 0))
                                    : QVariant();
        QComboBox* combo = GridCells::SetComboCell(grdAdjustments, r, 0, rows);
        // As wide as its column, whatever the list holds (an employee not chosen yet: nothing).
        combo->setMinimumWidth(grdAdjustments->columnWidth(0) - 2);
        if (chosen.isValid()) GridCells::SelectKey(combo, chosen);
        connect(combo, &QComboBox::activated, this, [this, r] { grdAdjustments_LeaveCell(r); });
        // Amount and type items are created only once, so typed amounts survive a change of
        // employee.
        if (!grdAdjustments->item(r, 1)) GridCells::SetMoneyCell(grdAdjustments, r, 1, Money());
        if (!grdAdjustments->item(r, 2)) {
            auto* type = new QTableWidgetItem;
            // The type cell is enabled but neither editable nor selectable. Only
            // grdAdjustments_LeaveCell writes it.
            type->setFlags(Qt::ItemIsEnabled);
            grdAdjustments->setItem(r, 2, type);
        }
    }
}

void frmPrePaid::Load() {
    TV_PROC("frmPrePaid_Form_Activate");
    std::optional<Check> check;
    try {
        check = PrePaidChecks::Load(TolvarGlobal::gConnection, *key_);
    } catch (const TolvarError& e) {
        ShowError(QStringLiteral("The check could not be read."), MsgStyle::Critical,
                  PrePaidChecks::EntryCaption, &e);
    }
    // A missing or unreadable check clears key_, and the window stays open as a new entry.
    if (!check) {
        key_.reset();
        return;
    }
    ChooseKey(lstEmployees, check->employee ? QVariant(*check->employee) : QVariant());
    // Locking the employee list also keeps the adjustment choices tied to the loaded employee.
    lstEmployees->setEnabled(false); // the employee of a check stays
    ChooseKey(lstCompanies, check->company ? QVariant(*check->company) : QVariant());
    ChooseKey(lstDepartments, check->department);
    txtCheck->SetText(QString::number(*check->checkNumber));
    dtCheck->SetValue(check->checkDate.isValid() ? QVariant(check->checkDate) : QVariant());
    for (int i = 0; i < 7; ++i) {
        txtHours[i]->SetText(check->hours[i].ToString());
        txtGross[i]->SetText(AmountText(check->gross[i]));
    }
    for (int i = 0; i < 6; ++i)
        txtWith[i]->SetText(AmountText(check->withholding[i]));
    txtNet->SetText(AmountText(check->net));
    // Rebuilds the drop-downs for the loaded employee, since the constructor's call ran with no
    // employee chosen.
    LoadAdjustmentList();
    // Only the first AdjustmentRows adjustments are shown. Each row's type name is looked up as it
    // is filled.
    for (int r = 0; r < AdjustmentRows && r < check->adjustments.size(); ++r) {
        const auto& a = check->adjustments[r];
        GridCells::SelectKey(GridCells::ComboCell(grdAdjustments, r, 0), a.adjustmentNumber);
        GridCells::SetMoneyCell(grdAdjustments, r, 1, a.amount);
        grdAdjustments_LeaveCell(r);
    }
}

void frmPrePaid::ShowComputedNet() {
    // For example, gross 1000.00, withholding 150.00 and adjustments 50.00 give 800.00 by the
    // label's formula. A Net of 810.00 adds "(differs from Net)".
    const PrePaidChecks::Check check = FromScreen();
    const Money computed = PrePaidChecks::ComputedNet(check);
    lblComputedNet->setText(QStringLiteral("Gross - withholding - adjustments = %1%2")
                                .arg(computed.ToString(), computed == check.net
                                                              ? QString()
                                                              : QStringLiteral("  (differs from Net)")));
}

void frmPrePaid::lstEmployees_Click() {
    TV_PROC("frmPrePaid_lstEmployees_Click");
    // The drop-downs are rebuilt for the new employee. Earlier choices are re-selected by key.
    LoadAdjustmentList();
}

void frmPrePaid::lstCompanies_Click() {
    TV_PROC("frmPrePaid_lstCompanies_Click");
    const QVariant company = ChosenKey(lstCompanies);
    try {
        // With no company chosen, 0 is passed. The department shown before is not kept by this
        // code.
        TolvarGlobal::FillList(lstDepartments,
                               TolvarGlobal::DepartmentRows(company.isValid() ? company.toInt() : 0));
    } catch (const TolvarError& e) {
        ShowError(QStringLiteral("The departments could not be read."), MsgStyle::Critical,
                  PrePaidChecks::EntryCaption, &e);
    }
}

void frmPrePaid::grdAdjustments_LeaveCell(int row) {
    const QVariant employee = ChosenKey(lstEmployees);
    const QVariant number = GridCells::ChosenKey(GridCells::ComboCell(grdAdjustments, row, 0));
    QString name;
    // The type name stays blank when no employee or adjustment is chosen, when no standing
    // adjustment is found, or when the lookup throws.
    if (employee.isValid() && number.isValid()) {
        try {
            if (const auto type =
                    PrePaidChecks::StandingType(TolvarGlobal::gConnection, employee.toInt(), number.toInt()))
                name = PrePaidChecks::TypeName(*type);
        } catch (const TolvarError&) {
            // the type name is only shown; saving reads the adjustment again
        }
    }
    // item(row, 2) exists because LoadAdjustmentList creates it for every row.
    grdAdjustments->item(row, 2)->setText(name);
}

Check frmPrePaid::FromScreen() const {
    Check c;
    // Lists with nothing chosen leave employee and company unset.
    if (const QVariant e = ChosenKey(lstEmployees); e.isValid()) c.employee = e.toInt();
    if (const QVariant k = ChosenKey(lstCompanies); k.isValid()) c.company = k.toInt();
    c.department = ChosenKey(lstDepartments);
    bool ok = false;
    // A number is kept only when the whole trimmed text converts, so "12a" leaves checkNumber
    // unset.
    const qlonglong number = txtCheck->Text().trimmed().toLongLong(&ok);
    if (ok) c.checkNumber = number;
    c.checkDate = dtCheck->Value().toDate();
    for (int i = 0; i < 7; ++i) {
        c.hours[i] = Hours::Parse(txtHours[i]->Text()).value_or(Hours());
        c.gross[i] = AmountOf(txtGross[i]);
    }
    for (int i = 0; i < 6; ++i)
        c.withholding[i] = AmountOf(txtWith[i]);
    c.net = AmountOf(txtNet);
    // Rows with no adjustment chosen are skipped, and any amount typed there is ignored. If only
    // row 3 has a choice, the check carries one adjustment.
    for (int r = 0; r < AdjustmentRows; ++r) {
        const QVariant number = GridCells::ChosenKey(GridCells::ComboCell(grdAdjustments, r, 0));
        if (!number.isValid()) continue;
        c.adjustments.append({number.toInt(), GridCells::MoneyCell(grdAdjustments, r, 1)});
    }
    return c;
}

void frmPrePaid::ClearScreen() {
    TV_PROC("frmPrePaid_ClearScreen");
    for (Vantry* f : txtHours)
        f->SetText(QStringLiteral("0"));
    for (Vantry* f : txtGross)
        f->SetText(QStringLiteral("0"));
    for (Vantry* f : txtWith)
        f->SetText(QStringLiteral("0"));
    txtNet->SetText(QStringLiteral("0"));
    // The employee is cleared while number, date, company and department stay. The following
    // rebuild therefore leaves every drop-down empty.
    lstEmployees->setCurrentIndex(-1);
    LoadAdjustmentList();
    for (int r = 0; r < AdjustmentRows; ++r) {
        GridCells::ComboCell(grdAdjustments, r, 0)->setCurrentIndex(-1);
        GridCells::SetMoneyCell(grdAdjustments, r, 1, Money());
        grdAdjustments->item(r, 2)->setText(QString());
    }
}

bool frmPrePaid::SaveCheck() {
    const Check check = FromScreen();
    try {
        // The order is refusal first, then the net-difference question, then the save. saved_
        // counts only checks actually written.
        const QString refusal = PrePaidChecks::Refusal(TolvarGlobal::gConnection, check, key_);
        if (!refusal.isEmpty()) {
            ShowError(refusal, MsgStyle::OK, PrePaidChecks::EntryCaption);
            return false;
        }
        const QString difference = PrePaidChecks::NetDifference(check);
        if (!difference.isEmpty() &&
            ShowError(difference + QStringLiteral(" Save the check as written?"), MsgStyle::YesNo,
                      PrePaidChecks::EntryCaption) != MsgAnswer::Yes)
            return false;
        PrePaidChecks::Save(TolvarGlobal::gConnection, check, key_);
        ++saved_;
    } catch (const TolvarError& e) {
        ShowError(QStringLiteral("The check could not be saved."), MsgStyle::Critical,
                  PrePaidChecks::EntryCaption, &e);
        return false;
    }
    // If no number was typed, the message shows 0.
    ChildWindow::SaySaved(QStringLiteral("Pre-paid check %1").arg(check.checkNumber.value_or(0)));
    return true;
}

void frmPrePaid::reject() {
    // EXIT, Escape and the close box: a check with unsaved entries is asked about first.
    if (ChildWindow::EntriesOf(this) != entries_) {
        const int answer = ChildWindow::AskSaveChanges(QStringLiteral("the pre-paid check"), windowTitle());
        if (answer == MsgAnswer::Yes) {
            // If the save fails, the window stays open with its entries.
            if (!SaveCheck()) return;
        } else if (answer != MsgAnswer::No) {
            return;
        }
    }
    QDialog::reject();
}

void frmPrePaid::Cmd_Click(int index) {
    TV_PROC("frmPrePaid_Cmd_Click");
    switch (index) {
    case Save: {
        if (!SaveCheck()) return;
        // An edited check closes the dialog. A new one is cleared and re-snapshotted, so the
        // cleared screen counts as unchanged.
        if (key_) {
            accept();
        } else {
            ClearScreen();
            entries_ = ChildWindow::EntriesOf(this);
            lstEmployees->setFocus();
        }
        break;
    }
    case Clear:
        ClearScreen();
        // The re-snapshot means entries discarded by CLEAR are not asked about on exit.
        entries_ = ChildWindow::EntriesOf(this);
        break;
    case Exit:
        // EXIT goes through reject, so it gets the same unsaved-changes question as Escape and the
        // close box.
        reject();
        break;
    }
}
