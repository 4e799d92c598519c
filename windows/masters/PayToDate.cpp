/*
 * Edits one employee's month-, quarter- and year-to-date figures for one company. The constructor
 * builds three identical tab pages from ToDateFigures::Figures(). txtFigures[p] and
 * grdAdjustments[p] are indexed by period p in the order of TabCaption and Periods. Changing the
 * employee or the company goes through MayDropEntries and then LoadFigures, which fills every
 * field and grid and keeps a Snapshot in loaded_. HasChanges compares a fresh snapshot with
 * loaded_. cmdSave_Click turns the entries into figures with Entries and stores them with
 * ToDateFigures::Save. While loading_ is set, description changes made by the code are not spread
 * to the other grids.
 */
#include "windows/masters/PayToDate.h"

#include "engine/app/PickLists.h"
#include "engine/core/Hours.h"
#include "engine/core/Lathmere.h"
#include "engine/core/LogError.h"
#include "engine/reports/ReportText.h"
#include "entryfield/Vantry.h"
#include "windows/app/AppGlobals.h"
#include "windows/forms/PickListControls.h"
#include "windows/forms/RecordNotice.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMap>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

using ToDateFigures::Figures;
using ToDateFigures::Periods;

namespace {
// Index p here matches Periods[p], txtFigures[p] and grdAdjustments[p].
const QString TabCaption[3] = {QStringLiteral("Month to Date"), QStringLiteral("Quarter to Date"),
                               QStringLiteral("Year to Date")};

// Hours fields take 8 characters and money fields 11. Both kinds use 3 decimals and are
// right-justified.
Vantry* FigureField(QWidget* parent, const QString& tag, bool hours) {
    auto* field = new Vantry(parent);
    field->setObjectName(QStringLiteral("txt") + tag);
    field->setProperty("Tag", tag);
    field->SetSTYLE(Vantry::txtNUMERIC);
    field->SetMaxLength(hours ? 8 : 11);
    field->SetDecimals(3);
    field->SetJustify(Vantry::txtRight);
    field->SetAutoTab(true);
    field->setFixedHeight(22);
    field->setMinimumWidth(hours ? 70 : 95);
    return field;
}

QString StoredText(const QVariant& stored, bool hours) {
    // A null stored value shows blank rather than as a number. Entries saves a blank back as 0.
    if (stored.isNull()) return QString();
    if (hours) return Hours::FromStored(stored).ToString();
    return ReportText::Money3(Money::FromStored(stored));
}

// Entered text as an amount: blank is 0; nullopt when it is no number.
std::optional<Money> Amount(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return Money();
    return Money::Parse(t);
}
} // namespace

PayToDate::PayToDate(qint64 employee, QWidget* parent)
    : ChildWindow(QStringLiteral("PayToDate"), parent), wanted_(employee) {
    TV_PROC("PayToDate_Form_Load");
    setWindowTitle(Caption);
    auto* layout = new QVBoxLayout(this);
    auto* choose = new QHBoxLayout;
    lstEmployees = new QComboBox(this);
    lstEmployees->setObjectName(QStringLiteral("lstEmployees"));
    lstEmployees->setProperty("Tag", QStringLiteral("FP"));
    lstEmployees->setMinimumWidth(260);
    lstCompanies = new QComboBox(this);
    lstCompanies->setObjectName(QStringLiteral("lstCompanies"));
    lstCompanies->setProperty("Tag", QStringLiteral("FP"));
    lstCompanies->setMinimumWidth(200);
    lstAdjustments = new QComboBox(this);
    lstAdjustments->setObjectName(QStringLiteral("lstAdjustments"));
    // The hidden list only supplies the adjustment names and numbers that are copied into each
    // grid row's combo.
    lstAdjustments->setVisible(false);
    choose->addWidget(new QLabel(QStringLiteral("Employee:"), this));
    choose->addWidget(lstEmployees, 1);
    choose->addWidget(new QLabel(QStringLiteral("Company:"), this));
    choose->addWidget(lstCompanies, 1);
    layout->addLayout(choose);

    try {
        TolvarGlobal::FillList(lstEmployees, TolvarGlobal::EmployeeRows(false, true));
        TolvarGlobal::GetCompanies(this);
        TolvarGlobal::GetAdjustments(this);
    } catch (const TolvarError& error) {
        ShowError(QString(), MsgStyle::Critical, Caption, &error);
    }

    tabPeriods = new QTabWidget(this);
    tabPeriods->setObjectName(QStringLiteral("tabPeriods"));
    for (int p = 0; p < 3; ++p) {
        auto* page = new QWidget(tabPeriods);
        auto* grid = new QGridLayout(page);
        // Hours and gross side by side by kind of pay; every other group below them, its
        // heading on a row of its own unless its one figure has no label of its own (NET).
        QMap<QString, QPair<int, int>> place; // group -> column, next row
        int bottom = 0;
        for (const ToDateFigures::Figure& f : Figures()) {
            Vantry* field = FigureField(page, Periods[p] + f.column, f.hours);
            txtFigures[p] << field;
            if (!place.contains(f.group)) {
                const bool beside = f.group == QLatin1String("GROSS-");
                const int top = beside ? 0 : bottom;
                place.insert(f.group, {beside ? 2 : 0, top});
                if (!f.label.isEmpty()) {
                    grid->addWidget(new QLabel(f.group, page), top, beside ? 2 : 0, 1, 2);
                    place[f.group].second = top + 1;
                } else {
                    // An unlabelled figure's group name stands in column 0 on the same row as its
                    // field, which goes in column 1.
                    grid->addWidget(new QLabel(f.group, page), top, 0);
                }
            }
            auto& [column, row] = place[f.group];
            if (!f.label.isEmpty()) grid->addWidget(new QLabel(f.label, page), row, column);
            grid->addWidget(field, row, column + 1);
            // row is a reference into place, so ++row moves the group's next row on, and bottom
            // follows the deepest group.
            bottom = std::max(bottom, ++row);
        }
        auto* adjustments = new QTableWidget(GridRows, 2, page);
        adjustments->setObjectName(QStringLiteral("grdAdjustments_%1").arg(p));
        adjustments->setHorizontalHeaderLabels({QStringLiteral("DESCRIPTION"), QStringLiteral("AMOUNT")});
        adjustments->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
        adjustments->setMinimumWidth(330);
        for (int r = 0; r < GridRows; ++r) {
            auto* description = new QComboBox(adjustments);
            // A blank first entry with key 0 means no adjustment. Entries skips rows whose
            // description is blank.
            description->addItem(QString(), 0);
            // The names are copied once, so lstAdjustments has to be filled before this loop, and
            // adjustments added later do not appear.
            for (int i = 0; i < lstAdjustments->count(); ++i)
                description->addItem(lstAdjustments->itemText(i).trimmed(), lstAdjustments->itemData(i));
            adjustments->setCellWidget(r, 0, description);
            adjustments->setItem(r, 1, new QTableWidgetItem);
            adjustments->item(r, 1)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // Row n of the three grids is one adjustment: its description is chosen once.
            connect(description, &QComboBox::currentIndexChanged, this, [this, r, description](int) {
                // Changes made by SetDescription or LoadFigures set loading_ first, which stops
                // them from spreading again.
                if (loading_) return;
                SetDescription(r, description->currentData().toLongLong());
            });
        }
        grdAdjustments[p] = adjustments;
        grid->setRowStretch(bottom, 1);
        // The table fills column 4 from row 0 down to bottom. The stretch on row bottom keeps the
        // figures at the top of the page.
        grid->addWidget(adjustments, 0, 4, bottom, 1);
        tabPeriods->addTab(page, TabCaption[p]);
    }
    layout->addWidget(tabPeriods, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    cmdSave = new QPushButton(QStringLiteral("SAVE"), this);
    cmdSave->setObjectName(QStringLiteral("cmdSave"));
    cmdExit = new QPushButton(QStringLiteral("EXIT"), this);
    cmdExit->setObjectName(QStringLiteral("cmdExit"));
    buttons->addWidget(cmdSave);
    buttons->addWidget(cmdExit);
    layout->addLayout(buttons);
    connect(cmdSave, &QPushButton::clicked, this, [this] { cmdSave_Click(); });
    connect(cmdExit, &QPushButton::clicked, this, [this] { Unload(); });
    connect(lstEmployees, &QComboBox::activated, this, [this] { lstEmployees_Click(); });
    connect(lstCompanies, &QComboBox::activated, this, [this] { lstCompanies_Click(); });

    // The first company is chosen at the start so company_ is set before any employee is loaded.
    if (lstCompanies->count() > 0) {
        lstCompanies->setCurrentIndex(0);
        company_ = lstCompanies->itemData(0).toLongLong();
    }
    // 8955 by 6150 twips at the top left, or larger when this display's fonts need it.
    const QSize need = sizeHint() + QSize(20, 30);
    // The window is at least 8955 by 6150 twips, and larger when the layout's size hint plus 20 by
    // 30 pixels needs more.
    SetPlacement(0, 0, std::max(6150, PixelsToTwips(need.height())),
                 std::max(8955, PixelsToTwips(need.width())));

    // An employee added or renamed elsewhere shows in the list; the chosen one stays.
    RecordNotice::Listen(this, RecordNotice::Kind::Employee, [this](const QVariant&) {
        try {
            TolvarGlobal::FillList(lstEmployees, TolvarGlobal::EmployeeRows(false, true));
        } catch (const TolvarError& error) {
            ShowError(QString(), MsgStyle::Critical, Caption, &error);
        }
        const QSignalBlocker quiet(lstEmployees);
        // The shown employee is reselected by key. If it has left the list, findData gives -1 and
        // nothing is chosen.
        lstEmployees->setCurrentIndex(lstEmployees->findData(employee_));
    });
}

bool PayToDate::event(QEvent* e) {
    // Both the first showing and each activation call Form_Activate. After the first load,
    // ShowEmployee returns at once unless wanted_ names another employee.
    if (e->type() == QEvent::WindowActivate || e->type() == QEvent::Show) Form_Activate();
    return ChildWindow::event(e);
}

void PayToDate::Form_Activate() {
    ShowEmployee(wanted_);
}

void PayToDate::ShowEmployee(qint64 current) {
    if (current == 0 || current == employee_) return;
    const int row = lstEmployees->findData(current);
    // Kept entries or an employee the list does not hold: the window stays as it is, and is not
    // asked again each time it becomes active.
    wanted_ = employee_;
    if (row < 0 || !MayDropEntries()) return;
    wanted_ = current;
    lstEmployees->setCurrentIndex(row);
    employee_ = current;
    ChooseCompanyFor(current);
    LoadFigures();
}

void PayToDate::ChooseCompanyFor(qint64 employee) {
    QList<qint64> companies;
    try {
        companies = ToDateFigures::CompaniesWithFigures(TolvarGlobal::gConnection, employee);
    } catch (const TolvarError& error) {
        ShowError(QString(), MsgStyle::Critical, Caption, &error);
        return;
    }
    // The company is kept when the employee has no figures anywhere or already has them for this
    // company. Otherwise the list order decides: with figures in companies 3 and 7 and the list
    // ordered 7 then 3, company 7 is chosen.
    if (companies.isEmpty() || companies.contains(company_)) return;
    for (int i = 0; i < lstCompanies->count(); ++i) {
        const qint64 company = lstCompanies->itemData(i).toLongLong();
        if (!companies.contains(company)) continue;
        lstCompanies->setCurrentIndex(i);
        company_ = company;
        return;
    }
}

void PayToDate::lstEmployees_Click() {
    const qint64 chosen = lstEmployees->currentData().toLongLong();
    // activated also fires when the same item is picked again, and that changes nothing.
    if (chosen == employee_) return;
    if (!MayDropEntries()) {
        // On refusal the list goes back to the shown employee, found by key.
        lstEmployees->setCurrentIndex(lstEmployees->findData(employee_));
        return;
    }
    employee_ = chosen;
    wanted_ = chosen;
    ChooseCompanyFor(chosen);
    LoadFigures();
}

void PayToDate::lstCompanies_Click() {
    const qint64 chosen = lstCompanies->currentData().toLongLong();
    if (chosen == company_) return;
    if (!MayDropEntries()) {
        lstCompanies->setCurrentIndex(lstCompanies->findData(company_));
        return;
    }
    company_ = chosen;
    LoadFigures();
}

bool PayToDate::MayDropEntries() {
    // Before an employee is chosen there is nothing that could be saved.
    if (employee_ == 0 || !HasChanges()) return true;
    const int answer = AskSaveChanges(EntriesName(), Caption);
    // Yes saves, and the result of that save decides. Any answer other than Yes or No keeps the
    // entries.
    if (answer == MsgAnswer::Yes) return cmdSave_Click();
    return answer == MsgAnswer::No;
}

QString PayToDate::EntriesName() const {
    const int row = lstEmployees->findData(employee_);
    QString name = QStringLiteral("the to-date figures");
    // The name is the list text of the shown employee, trimmed. If that employee is not in the
    // list, only the general phrase is used.
    if (row >= 0) name += QStringLiteral(" of ") + lstEmployees->itemText(row).trimmed();
    return name;
}

bool PayToDate::SaveEntries() {
    return cmdSave_Click();
}

void PayToDate::SetDescription(int row, qint64 adjustmentNumber) {
    // loading_ is restored rather than cleared, so it stays set when LoadFigures calls this.
    const bool was = loading_;
    loading_ = true;
    for (QTableWidget* grid : grdAdjustments) {
        auto* box = qobject_cast<QComboBox*>(grid->cellWidget(row, 0));
        const int i = box->findData(adjustmentNumber);
        // A number the combo does not hold picks index 0, the blank row.
        box->setCurrentIndex(std::max(0, i));
    }
    loading_ = was;
}

void PayToDate::LoadFigures() {
    TV_PROC("PayToDate_LoadFigures");
    // adding_ is assumed until the read shows that a row exists.
    loading_ = true;
    adding_ = true;
    gridLoaded_ = false;
    unshown_.clear();
    // Every grid row is cleared first, so a shorter list of adjustments leaves no old rows behind.
    for (QTableWidget* grid : grdAdjustments)
        for (int r = 0; r < grid->rowCount(); ++r) {
            qobject_cast<QComboBox*>(grid->cellWidget(r, 0))->setCurrentIndex(0);
            grid->item(r, 1)->setText(QString());
        }
    try {
        const auto figures = ToDateFigures::Load(TolvarGlobal::gConnection, employee_, company_);
        adding_ = !figures.exists;
        for (int p = 0; p < 3; ++p)
            for (int i = 0; i < Figures().size(); ++i)
                txtFigures[p][i]->SetText(
                    StoredText(figures.values.value(Periods[p] + Figures()[i].column), Figures()[i].hours));
        int r = 0;
        for (const auto& a : figures.adjustments) {
            // Rows past GridRows, and adjustments missing from the name list, go to unshown_, so
            // Entries appends them and Save writes them back unchanged.
            if (r >= GridRows || lstAdjustments->findData(a.adjustmentNumber) < 0) {
                unshown_ << a;
                continue;
            }
            SetDescription(r, a.adjustmentNumber);
            for (int p = 0; p < 3; ++p)
                grdAdjustments[p]->item(r, 1)->setText(ReportText::Money3(a.amounts[std::size_t(p)]));
            ++r;
        }
        // If the read throws, gridLoaded_ stays false.
        gridLoaded_ = figures.adjustmentsLoaded;
    } catch (const TolvarError& error) {
        ShowError(QString(), MsgStyle::Critical, Caption, &error);
    }
    loading_ = false;
    // The snapshot is taken even after a failed read, so what is displayed counts as unchanged.
    loaded_ = Snapshot();
    MarkEntriesSaved();
}

QStringList PayToDate::Snapshot() const {
    // For each period the snapshot holds every figure's text, then each row's description and
    // amount, which makes 3 × (Figures().size() + 2 × GridRows) entries.
    QStringList s;
    for (int p = 0; p < 3; ++p) {
        for (Vantry* field : txtFigures[p])
            s << field->Text().trimmed();
        for (int r = 0; r < GridRows; ++r)
            s << qobject_cast<QComboBox*>(grdAdjustments[p]->cellWidget(r, 0))->currentText()
              << grdAdjustments[p]->item(r, 1)->text().trimmed();
    }
    return s;
}

bool PayToDate::HasChanges() const {
    return Snapshot() != loaded_;
}

bool PayToDate::Entries(ToDateFigures::EmployeeFigures& figures) const {
    // figures is reset first, so a refusal returns it partly filled but with nothing from earlier.
    figures = {};
    for (int p = 0; p < 3; ++p)
        for (int i = 0; i < Figures().size(); ++i) {
            const ToDateFigures::Figure& f = Figures()[i];
            const QString text = txtFigures[p][i]->Text().trimmed();
            const QString column = Periods[p] + f.column;
            if (f.hours) {
                // A blank hours field counts as Hours(), and any other text must parse.
                const std::optional<Hours> hours = text.isEmpty() ? Hours() : Hours::Parse(text);
                if (!hours) {
                    ShowError(QStringLiteral("%1 is not a number of hours.").arg(text), MsgStyle::Critical,
                              Caption);
                    // The first entry that is not a number stops the conversion with a message.
                    return false;
                }
                figures.values.insert(column, hours->ToStored());
            } else {
                const auto amount = Amount(text);
                if (!amount) {
                    ShowError(QStringLiteral("%1 is not an amount.").arg(text), MsgStyle::Critical, Caption);
                    return false;
                }
                figures.values.insert(column, amount->ToStored());
            }
        }
    for (int r = 0; r < GridRows; ++r) {
        const auto* month = qobject_cast<QComboBox*>(grdAdjustments[0]->cellWidget(r, 0));
        // Descriptions are read from the month grid only. SetDescription keeps the other two grids
        // the same.
        if (month->currentText().trimmed().isEmpty()) continue;
        ToDateFigures::Adjustment a;
        a.adjustmentNumber = month->currentData().toLongLong();
        for (int p = 0; p < 3; ++p) {
            const auto amount = Amount(grdAdjustments[p]->item(r, 1)->text());
            if (!amount) {
                ShowError(QStringLiteral("%1 is not an amount.").arg(grdAdjustments[p]->item(r, 1)->text()),
                          MsgStyle::Critical, Caption);
                return false;
            }
            a.amounts[std::size_t(p)] = *amount;
        }
        figures.adjustments << a;
    }
    // Rows the grids could not show are added after the grid rows.
    figures.adjustments << unshown_;
    figures.adjustmentsLoaded = gridLoaded_;
    return true;
}

bool PayToDate::cmdSave_Click() {
    TV_PROC("PayToDate_cmdSave_Click");
    if (employee_ == 0) {
        ShowError(QStringLiteral("Choose an employee first."), MsgStyle::OK, Caption);
        return false;
    }
    ToDateFigures::EmployeeFigures figures;
    if (!Entries(figures)) return false;
    try {
        // Save receives employee_ and company_, the ones shown, not the lists' current items.
        ToDateFigures::Save(TolvarGlobal::gConnection, employee_, company_, figures);
    } catch (const TolvarError& error) {
        // Nothing was stored; the entries stay for another try.
        ShowError(QStringLiteral("The figures were not saved."), MsgStyle::Critical, Caption, &error);
        return false;
    }
    // After a save the row exists, so adding_ is cleared and the current entries become the
    // baseline for HasChanges.
    adding_ = false;
    loaded_ = Snapshot();
    MarkEntriesSaved();
    SaySaved(EntriesName());
    return true;
}

void OpenPayToDate(qint64 employee) {
    // The factory only builds the window with employee as wanted_. Any window that ShowOnce
    // returns is also given a nonzero employee through ShowEmployee, which asks about unsaved
    // entries before switching and does nothing when that employee is already shown.
    PayToDate* window = ChildWindow::ShowOnce<PayToDate>(QStringLiteral("PayToDate"),
                                                         [employee] { return new PayToDate(employee); });
    if (window && employee != 0) window->ShowEmployee(employee);
}
