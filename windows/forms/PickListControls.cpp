/*
 * Fills Qt list controls (combo box, list widget or tree widget) from PickLists row sets, and
 * searches them afterwards. Each GetX helper finds its control by object name through ListControl,
 * reads the rows and passes them to FillList. FillList clears the control with its signals
 * blocked, stores each key under Qt::UserRole and leaves nothing selected. The Rows helpers wrap
 * their loaders in Read, which turns a TolvarError into a shown message and an empty row set.
 * SearchList rebuilds a row set from the control it is given and asks PickLists::Find for the
 * match.
 */
#include "windows/forms/PickListControls.h"

#include "engine/core/LogError.h"
#include "windows/app/AppGlobals.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalBlocker>
#include <QStyle>
#include <QTreeWidget>
#include <algorithm>

namespace TolvarGlobal {

bool IsKeyedList(const QWidget* list) {
    // A null control, or one whose Tag is unset or anything other than exactly "FP", is not keyed.
    return list && list->property("Tag").toString() == QLatin1String("FP");
}

QWidget* ListControl(QWidget* frm, const QString& name) {
    if (!frm) return nullptr;
    // A window that bears the name itself is matched before its children are searched; findChild
    // searches recursively and returns the first child with that name.
    if (frm->objectName() == name) return frm;
    return frm->findChild<QWidget*>(name);
}

void FitToItems(QComboBox* combo) {
    combo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    int widest = 0;
    // Example: a widest item of 120 px and a 17 px scroll bar give an open list at least 153 px
    // wide, with 16 px of spare room.
    for (int i = 0; i < combo->count(); ++i)
        widest = std::max(widest, combo->fontMetrics().horizontalAdvance(combo->itemText(i)));
    // The open list shows every name whole even where the closed box is given less room.
    combo->view()->setMinimumWidth(widest + combo->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 16);
    combo->updateGeometry();
}

void FillList(QWidget* list, const PickLists::Rows& rows) {
    if (!list) return;
    // Signals stay blocked for the whole refill, so clearing and adding rows fires no selection or
    // index change into the window's handlers.
    const QSignalBlocker quiet(list);
    if (auto* combo = qobject_cast<QComboBox*>(list)) {
        combo->clear();
        for (const PickLists::Row& row : rows)
            combo->addItem(row.text, row.key);
        // Adding the first item to an empty combo makes it current; resetting to -1 leaves the box
        // showing no choice.
        combo->setCurrentIndex(-1);
        FitToItems(combo);
    } else if (auto* box = qobject_cast<QListWidget*>(list)) {
        box->clear();
        int widest = 0;
        for (const PickLists::Row& row : rows) {
            auto* item = new QListWidgetItem(row.text, box);
            item->setData(Qt::UserRole, row.key);
            widest = std::max(widest, box->fontMetrics().horizontalAdvance(row.text));
        }
        box->setCurrentRow(-1);
        // The list is never narrower than its longest row, so no name is cut (it only grows).
        const int needed =
            widest + 2 * box->frameWidth() + box->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 8;
        // Example: a widest row of 100 px, a 1 px frame and a 17 px scroll bar give 100 + 2 + 17 +
        // 8 = 127; a minimum already above 127 is left unchanged.
        if (needed > box->minimumWidth()) box->setMinimumWidth(needed);
    } else if (auto* tree = qobject_cast<QTreeWidget*>(list)) {
        tree->clear();
        QList<QTreeWidgetItem*> items;
        for (const PickLists::Row& row : rows) {
            auto* item = new QTreeWidgetItem;
            item->setText(0, row.text);
            item->setData(0, Qt::UserRole, row.key);
            // A tree with a second column shows the key there as text; a one-column tree keeps the
            // key only in the item data.
            if (tree->columnCount() > 1) item->setText(1, row.key.toString());
            items << item;
        }
        tree->addTopLevelItems(items);
        tree->setCurrentItem(nullptr);
        for (int c = 0; c < tree->columnCount(); ++c)
            tree->resizeColumnToContents(c);
    }
}

namespace {
// A pick list read through load. A failure is shown over text (critical, titled with the loader
// that failed, which its Error Log row names too) and leaves the list empty.
template <class Load> PickLists::Rows Read(const QString& text, Load load) {
    try {
        return load();
    } catch (const TolvarError& e) {
        // An error numbered NoCurrentRecord is passed over silently, while every other TolvarError
        // is shown first; both give an empty list. Exceptions of other types are not caught here.
        if (e.Number() != ErrorNumber::NoCurrentRecord) ShowError(text, MsgStyle::Critical, e.Proc(), &e);
        return {};
    }
}
} // namespace

PickLists::Rows CompanyRows(bool fp) {
    return Read(QStringLiteral("Error while reading Companies table: "),
                [fp] { return PickLists::Companies(TolvarGlobal::gConnection, fp); });
}

PickLists::Rows DepartmentRows(int companyNumber) {
    return Read(QStringLiteral("Error while reading Departments table: "),
                [companyNumber] { return PickLists::Departments(TolvarGlobal::gConnection, companyNumber); });
}

PickLists::Rows EmployeeRows(bool byId, bool fp) {
    return Read(QStringLiteral("Error while reading Employee Table: "),
                [byId, fp] { return PickLists::Employees(TolvarGlobal::gConnection, byId, fp); });
}

PickLists::Rows AccountRows(bool fp, int order, const QString& majorCategory) {
    // Capturing by reference is enough because Read calls the loader before AccountRows returns;
    // this loader reads the ledger connection, not the main one.
    return Read(QStringLiteral("Error while reading Accounts table: "), [&] {
        return PickLists::Accounts(TolvarGlobal::gLedgerConnection, fp, order, majorCategory);
    });
}

void GetCompanies(QWidget* frm) {
    QWidget* list = ListControl(frm, QStringLiteral("lstCompanies"));
    if (!list) return;
    FillList(list, CompanyRows(IsKeyedList(list)));
}

void GetDepartments(QWidget* frm, int companyNumber) {
    QWidget* list = ListControl(frm, QStringLiteral("lstDepartments"));
    if (!list) return;
    FillList(list, DepartmentRows(companyNumber));
    // Only an editable combo has edit text to clear; the blocker keeps this clearing from reaching
    // the window's text-change handlers.
    if (auto* combo = qobject_cast<QComboBox*>(list); combo && combo->isEditable()) {
        const QSignalBlocker quiet(combo);
        combo->setEditText(QString());
    }
}

void GetEmployees(QWidget* frm, bool byId) {
    QWidget* list = ListControl(frm, QStringLiteral("lstEmployees"));
    if (!list) return;
    FillList(list, EmployeeRows(byId, IsKeyedList(list)));
}

void GetStates(QWidget* frm) {
    // States are read without Read, so a TolvarError from the loader reaches the caller and
    // nothing is shown here; a missing lstStates is handled by FillList's null check.
    FillList(ListControl(frm, QStringLiteral("lstStates")), PickLists::States(TolvarGlobal::gConnection));
}

void GetUnions(QWidget* frm) {
    FillList(ListControl(frm, QStringLiteral("lstUnions")),
             Read(QStringLiteral("Error while reading Unions table: "),
                  [] { return PickLists::Unions(TolvarGlobal::gConnection); }));
}

void GetTaxTables(QWidget* frm, QWidget* list) {
    FillList(list ? list : ListControl(frm, QStringLiteral("lstTaxtables")),
             Read(QStringLiteral("Error while reading Tax Tables: "),
                  [] { return PickLists::TaxTables(TolvarGlobal::gConnection); }));
}

void GetAdjustments(QWidget* frm, std::optional<int> employeeNumber) {
    FillList(ListControl(frm, QStringLiteral("lstAdjustments")),
             PickLists::Adjustments(TolvarGlobal::gConnection, employeeNumber));
}

void getAccounts(QWidget* list, int order, const QString& majorCategory) {
    if (!list) return;
    FillList(list, AccountRows(IsKeyedList(list), order, majorCategory));
}

QString SearchList(QWidget* list, const QString& text, int col) {
    // Rows are rebuilt from the control itself, so the search sees exactly what is listed now.
    PickLists::Rows rows;
    if (auto* combo = qobject_cast<QComboBox*>(list)) {
        for (int i = 0; i < combo->count(); ++i)
            rows << PickLists::Row{combo->itemText(i), combo->itemData(i)};
    } else if (auto* box = qobject_cast<QListWidget*>(list)) {
        for (int i = 0; i < box->count(); ++i)
            rows << PickLists::Row{box->item(i)->text(), box->item(i)->data(Qt::UserRole)};
    } else if (auto* tree = qobject_cast<QTreeWidget*>(list)) {
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            rows << PickLists::Row{tree->topLevelItem(i)->text(0),
                                   tree->topLevelItem(i)->data(0, Qt::UserRole)};
    }
    // A null control, or one of any other type, leaves rows empty before the search.
    const int found = PickLists::Find(rows, text);
    if (found < 0) return QString();
    // Example: a row shown as "Sales" with key 4 gives "Sales" for col 0, and "4" for col 1 or any
    // other col.
    return col == 0 ? rows[found].text : rows[found].key.toString();
}

} // namespace TolvarGlobal
