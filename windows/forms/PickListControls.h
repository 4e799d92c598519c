#pragma once
// The pick-list loaders: each finds its list control on a window by the control's usual name
// (or takes the control itself), empties it and fills it with the rows of shell/PickLists.h,
// the shown text as the item's text and the key in Qt::UserRole (QComboBox item data,
// QListWidgetItem data, column 0 of a QTreeWidgetItem). A control whose "Tag" property is
// "FP" gets the keyed-list texts. Filling raises no change signals and leaves no row chosen.
#include "engine/app/PickLists.h"

#include <QWidget>
#include <optional>

class QComboBox;

namespace TolvarGlobal {
// Fills a QComboBox, QListWidget or QTreeWidget with rows. A drop-down is then as wide as its
// longest item (FitToItems), a list box at least as wide as its longest row; a tree's columns
// fit their texts.
void FillList(QWidget* list, const PickLists::Rows& rows);
// Makes the drop-down ask for the width of its longest item, and its open list show every item
// whole.
void FitToItems(QComboBox* combo);
// Whether the control is a keyed ("FP") list.
bool IsKeyedList(const QWidget* list);
// The control of that name: frm itself when it bears the name, else its child; nullptr if none.
QWidget* ListControl(QWidget* frm, const QString& name);

// The rows of a pick list for a window that fills its controls itself. A list that cannot be
// read is shown over the list's own text ("Error while reading Companies table: ", critical,
// titled with the loader that failed) and gives no rows.
PickLists::Rows CompanyRows(bool fp);
PickLists::Rows DepartmentRows(int companyNumber = 0);
PickLists::Rows EmployeeRows(bool byId, bool fp);
PickLists::Rows AccountRows(bool fp, int order = 0, const QString& majorCategory = {});

void GetCompanies(QWidget* frm);                          // lstCompanies
void GetDepartments(QWidget* frm, int companyNumber = 0); // lstDepartments; its text is emptied
void GetEmployees(QWidget* frm, bool byId);               // lstEmployees
void GetStates(QWidget* frm);                             // lstStates
void GetUnions(QWidget* frm);                             // lstUnions
void GetTaxTables(QWidget* frm, QWidget* list = nullptr); // list, else lstTaxtables
void GetAdjustments(QWidget* frm, std::optional<int> employeeNumber = std::nullopt); // lstAdjustments
void getAccounts(QWidget* list, int order = 0, const QString& majorCategory = {});

// The first item whose shown text matches text exactly (trailing blanks aside): col 0 gives
// its shown text, any other col its key as text; "" when no item matches.
QString SearchList(QWidget* list, const QString& text, int col);
} // namespace TolvarGlobal
