/*
 * Maintains companies and their departments in two side-by-side lists. The company list is filled
 * through GetCompanies, and selecting a company reloads the department list through
 * LoadDepartments; both reloads keep the previously chosen row selected by its key. Eight buttons,
 * and Enter or a double-click on a list, open CompanyDetail or DepartmentDetail through
 * OpenDetail, run the MoveDpt dialog, or remove a record after CheckRemoval and a series of Yes/No
 * questions. Saves from the detail windows arrive through RecordNotice and reload the matching
 * list.
 */
#include "windows/masters/CompanyDepartment.h"

#include "engine/core/LogError.h"
#include "engine/masters/CompanyMaintenance.h"
#include "windows/app/AppGlobals.h"
#include "windows/forms/PickListControls.h"
#include "windows/forms/RecordNotice.h"
#include "windows/masters/CompanyDetail.h"
#include "windows/masters/DepartmentDetail.h"
#include "windows/masters/MasterForm.h"
#include "windows/masters/MoveDpt.h"

#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

namespace {
const QString kRefusalTitle = QStringLiteral("Brenmar");

// Gives -1 when no row is current or the current row is not selected, so a cleared selection
// counts as no choice. A row with a Qt::UserRole key gives that key; a row without one falls back
// to CompanyMaintenance::NumberOfRow on its text.
int RowNumber(const QListWidget* list) {
    const QListWidgetItem* item = list->currentItem();
    if (!item || !item->isSelected()) return -1;
    const QVariant key = item->data(Qt::UserRole);
    return key.isValid() ? key.toInt() : CompanyMaintenance::NumberOfRow(item->text());
}

// Opens a detail window over the list: an open one of its kind closes first (asking about its
// unsaved entries; Cancel keeps it), and one that could not read its record is not shown.
template <class Detail, class... Args> void OpenDetail(const ChildWindow& list, Args... args) {
    // Each open window of the same detail type is asked to unload; the first one that refuses
    // stops the open, and nothing new is created.
    for (ChildWindow* open : ChildWindow::OpenWindows())
        if (qobject_cast<Detail*>(open) && !open->Unload()) return;
    auto* detail = new Detail(args...);
    if (!detail->Loaded()) {
        delete detail;
        return;
    }
    // The new window opens at the list window's top-left corner.
    detail->SetTopLeft(list.Top(), list.Left());
    detail->ShowChild();
}
} // namespace

CompanyDepartment::CompanyDepartment(QWidget* parent)
    : ChildWindow(QStringLiteral("CompanyDepartment"), parent) {
    TV_PROC("CompanyDepartment_Form_Load");
    setWindowTitle(Caption);
    lstCompanies = new QListWidget(this);
    lstCompanies->setObjectName(QStringLiteral("lstCompanies"));
    lstDepartments = new QListWidget(this);
    lstDepartments->setObjectName(QStringLiteral("lstDepartments"));
    for (QListWidget* list : {lstCompanies, lstDepartments}) {
        list->setFont(QFont(QStringLiteral("Courier New"), 9));
        list->setSelectionMode(QAbstractItemView::SingleSelection);
    }

    // The position of each caption here is the button index used by cmdCompanyDepartment_Click,
    // not the on-screen order: the grids below place 0, 7, 1, 5 under the companies and 2, 6, 3, 4
    // under the departments.
    static const char* const captions[8] = {"Add New Company", "Remove Company",    "Add Department",
                                            "Move Department", "Remove Department", "EXIT",
                                            "Edit Department", "Edit Company"};
    for (int i = 0; i < 8; ++i) {
        cmdCompanyDepartment[i] = MasterForm::NewButton(
            this, QStringLiteral("cmdCompanyDepartment_%1").arg(i), QString::fromLatin1(captions[i]));
        connect(cmdCompanyDepartment[i], &QPushButton::clicked, this,
                [this, i] { cmdCompanyDepartment_Click(i); });
    }

    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("Companies")), 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("Departments")), 0, 1);
    grid->addWidget(lstCompanies, 1, 0);
    grid->addWidget(lstDepartments, 1, 1);
    auto* companyButtons = new QGridLayout;
    companyButtons->addWidget(cmdCompanyDepartment[0], 0, 0);
    companyButtons->addWidget(cmdCompanyDepartment[7], 0, 1);
    companyButtons->addWidget(cmdCompanyDepartment[1], 1, 0);
    companyButtons->addWidget(cmdCompanyDepartment[5], 1, 1);
    auto* departmentButtons = new QGridLayout;
    departmentButtons->addWidget(cmdCompanyDepartment[2], 0, 0);
    departmentButtons->addWidget(cmdCompanyDepartment[6], 0, 1);
    departmentButtons->addWidget(cmdCompanyDepartment[3], 1, 0);
    departmentButtons->addWidget(cmdCompanyDepartment[4], 1, 1);
    grid->addLayout(companyButtons, 2, 0);
    grid->addLayout(departmentButtons, 2, 1);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);

    // Moving through the company list by keyboard or mouse shows its departments; Enter or a
    // double-click edits the row.
    connect(lstCompanies, &QListWidget::itemSelectionChanged, this, [this] { lstCompanies_Click(); });
    connect(lstCompanies, &QListWidget::itemActivated, this, [this] { lstCompanies_DblClick(); });
    connect(lstDepartments, &QListWidget::itemActivated, this, [this] { lstDepartments_DblClick(); });
    MasterForm::BindKeys(this, nullptr, cmdCompanyDepartment[5]);

    MasterForm::Place(this, 0, 0, 4545, 8265);
    lstDepartments->clear();
    LoadCompanies();
    // What the detail windows save shows here.
    RecordNotice::Listen(this, RecordNotice::Kind::Company, [this](const QVariant&) { LoadCompanies(); });
    // With the Company listener above, any Company change reloads both lists and any Department
    // change reloads only the departments; the key sent is not used.
    RecordNotice::Listen(this, RecordNotice::Kind::Department,
                         [this](const QVariant&) { LoadDepartments(); });
}

CompanyDepartment* CompanyDepartment::Instance() {
    // A null from Find, or a window of another type under that name, gives null.
    return dynamic_cast<CompanyDepartment*>(ChildWindow::Find(QStringLiteral("CompanyDepartment")));
}

int CompanyDepartment::ChosenCompany() const {
    return RowNumber(lstCompanies);
}
int CompanyDepartment::ChosenDepartment() const {
    return RowNumber(lstDepartments);
}

void CompanyDepartment::LoadCompanies() {
    TV_PROC("CompanyDepartment_LoadCompanies");
    // The chosen key is read before GetCompanies clears the list, so it can be reselected
    // afterwards.
    const int chosen = ChosenCompany();
    {
        // Signals are blocked so that clearing and reselecting fire no itemSelectionChanged; the
        // departments then reload once, below, rather than once per change.
        const QSignalBlocker quiet(lstCompanies);
        TolvarGlobal::GetCompanies(this);
        for (int row = 0; row < lstCompanies->count(); ++row)
            if (lstCompanies->item(row)->data(Qt::UserRole).toInt() == chosen && chosen >= 0) {
                lstCompanies->setCurrentRow(row);
                lstCompanies->item(row)->setSelected(true);
            }
    }
    LoadDepartments();
}

void CompanyDepartment::LoadDepartments() {
    TV_PROC("CompanyDepartment_LoadDepartments");
    // The chosen department is read before clear() drops it, and it is reselected by key when the
    // same department is listed again.
    const int chosenDepartment = ChosenDepartment();
    const QSignalBlocker quiet(lstDepartments);
    lstDepartments->clear();
    const int company = ChosenCompany();
    // With no company chosen, the department list stays empty.
    if (company < 0) return;
    try {
        for (const auto& row : CompanyMaintenance::DepartmentRows(TolvarGlobal::gConnection, company)) {
            auto* item = new QListWidgetItem(row.text, lstDepartments);
            item->setData(Qt::UserRole, row.key);
            if (row.key == chosenDepartment) {
                lstDepartments->setCurrentItem(item);
                item->setSelected(true);
            }
        }
    } catch (const TolvarError& e) {
        // Rows added before the error stay in the list.
        ShowError(QStringLiteral("Error while reading Department table: "), MsgStyle::Critical, Caption, &e);
    }
}

void CompanyDepartment::lstCompanies_Click() {
    LoadDepartments();
}

void CompanyDepartment::lstCompanies_DblClick() {
    EditCompany();
}

void CompanyDepartment::lstDepartments_DblClick() {
    EditDepartment();
}

void CompanyDepartment::cmdCompanyDepartment_Click(int index) {
    TV_PROC("CompanyDepartment_cmdCompanyDepartment_Click");
    switch (index) {
    case 0:
        AddCompany();
        break;
    case 1:
        Remove(CompanyMaintenance::Master::Company);
        break;
    case 2:
        AddDepartment();
        break;
    case 3:
        MoveDepartment();
        break;
    case 4:
        Remove(CompanyMaintenance::Master::Department);
        break;
    case 5:
        Unload();
        break;
    case 6:
        EditDepartment();
        break;
    case 7:
        EditCompany();
        break;
    }
}

void CompanyDepartment::AddCompany() {
    OpenDetail<CompanyDetail>(*this, std::nullopt);
}

void CompanyDepartment::EditCompany() {
    const int company = ChosenCompany();
    if (company < 0) {
        ShowError(QStringLiteral("You must select an Company to edit."), MsgStyle::OK, kRefusalTitle);
        return;
    }
    OpenDetail<CompanyDetail>(*this, company);
}

void CompanyDepartment::AddDepartment() {
    const int company = ChosenCompany();
    if (company < 0) {
        ShowError(QStringLiteral("You must select a Company to which to add a Department."), MsgStyle::OK,
                  kRefusalTitle);
        return;
    }
    OpenDetail<DepartmentDetail>(*this, company, std::nullopt);
    // The department list reloads right after the detail opens, and the Department notice handled
    // in the constructor reloads it again when a detail saves.
    LoadDepartments();
}

void CompanyDepartment::EditDepartment() {
    const int department = ChosenDepartment();
    if (department < 0) {
        ShowError(QStringLiteral("You must select a Department to edit."), MsgStyle::OK, kRefusalTitle);
        return;
    }
    OpenDetail<DepartmentDetail>(*this, ChosenCompany(), department);
}

void CompanyDepartment::MoveDepartment() {
    const int department = ChosenDepartment();
    if (department < 0) {
        ShowError(QStringLiteral("You must select a Department to move."), MsgStyle::OK, kRefusalTitle);
        return;
    }
    MoveDpt dialog(department, this);
    // The dialog runs only if it read its department; the list reloads either way.
    if (dialog.Loaded()) dialog.exec();
    LoadDepartments();
}

void CompanyDepartment::Remove(CompanyMaintenance::Master kind) {
    using CompanyMaintenance::Master;
    const bool company = kind == Master::Company;
    // The removal's questions are logged (critical style) under the removal's own name.
    const ProcGuard proc(company ? "CompanyMaintenance_RemoveCompany"
                                 : "CompanyMaintenance_RemoveDepartment");
    const int number = company ? ChosenCompany() : ChosenDepartment();
    if (number < 0) {
        ShowError(company ? QStringLiteral("You must select an Company to remove.")
                          : QStringLiteral("You must select a Department to remove."),
                  MsgStyle::OK, kRefusalTitle);
        return;
    }
    const QString title = company ? QStringLiteral("Company Table") : QStringLiteral("Department Table");
    const QString what = CompanyMaintenance::RemovalName(kind, number);
    // ask is true only for an explicit Yes, and any other answer stops the removal.
    const auto ask = [&title](const QString& question) {
        return ShowError(question, MsgStyle::CriticalYesNo | MsgStyle::DefaultButton2, title) ==
               MsgAnswer::Yes;
    };
    try {
        // CheckRemoval gives either a refusal text or the record's usage by other data; a refusal
        // ends the removal before any question is asked.
        CompanyMaintenance::RemovalCheck check =
            CompanyMaintenance::CheckRemoval(TolvarGlobal::gConnection, kind, number);
        // The clerk is asked again when the removal finds it named by more than was agreed to.
        for (;;) {
            if (!check.refusal.isEmpty()) {
                ShowError(check.refusal, MsgStyle::OK, QStringLiteral("Brenmar"));
                return;
            }
            // The usage question is asked only when some usage was found.
            if (check.usage.Any() && !ask(CompanyMaintenance::UsageQuestion(check.usage, what))) return;
            if (!ask(QStringLiteral("Do you really want to remove ") + what + QLatin1Char('?'))) return;
            // A department needs one more Yes than a company: two when unused, three when usage
            // was found.
            if (!company &&
                !ask(QStringLiteral("Are you absolutely certain you want to Remove this Department?")))
                return;
            // check.usage is what the clerk agreed to. When removed is false, outcome.found
            // replaces check and the loop starts over, so a new refusal or the new usage is shown
            // before another attempt.
            const CompanyMaintenance::RemovalOutcome outcome =
                CompanyMaintenance::Remove(TolvarGlobal::gConnection, kind, number, check.usage);
            if (outcome.removed) break;
            check = outcome.found;
        }
    } catch (const TolvarError& e) {
        ShowError(company ? QStringLiteral("Error while removing Company: ")
                          : QStringLiteral("Error while removing Department: "),
                  MsgStyle::Critical, title, &e);
        return;
    }
    // After a company is removed, its row is no longer found, so no company stays chosen and the
    // department list is left empty.
    if (company) {
        LoadCompanies();
        lstDepartments->clear();
    } else {
        LoadDepartments();
    }
}
