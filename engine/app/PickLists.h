#pragma once
// The rows of the program's pick lists: for each list, the text the operator sees and the key
// the program stores, in the list's fixed order. The window code only puts them into controls
// (shell/PickListControls.h).
//
// A list whose control carries the Tag "FP" is a keyed list (searched and read by key); other
// lists get the longer plain texts (a company list shows its number in front of the name).
#include <QList>
#include <QSqlRecord>
#include <QString>
#include <QVariant>
#include <optional>

class clsConnection;

namespace PickLists {

struct Row {
    QString text; // what the list shows
    QVariant key; // what the program stores
};
using Rows = QList<Row>;

// Every loader raises its failure to the caller; the windows' list loaders show it over the
// list's own text ("Error while reading Companies table: ").
//
// Companies by name. fp: the padded name; plain: "007 : " and the padded name.
Rows Companies(clsConnection& connection, bool fp);
// Departments by name, of one company (companyNumber not 0) or of all.
Rows Departments(clsConnection& connection, int companyNumber = 0);
// Employees by EmployeeID (byId) or by last, first and middle name.
// fp: "ID: Last, First Middle"; plain: "ID Last, First Middle".
Rows Employees(clsConnection& connection, bool byId, bool fp);
// States by code: "CA-California".
Rows States(clsConnection& connection);
// Unions by name.
Rows Unions(clsConnection& connection);
// Tax tables in table order: the padded description.
Rows TaxTables(clsConnection& connection);
// Adjustment names in table order, or the adjustments of one employee (only adjustment
// numbers that have a name). The description filled to 32, never cut.
Rows Adjustments(clsConnection& connection, std::optional<int> employeeNumber = std::nullopt);
// Ledger accounts from the ledger connection (velmora.db), of one major category when one is
// given. order 0 by description, 1 by category and account number, 2 by the old numbers.
// fp: the description filled to 50 (never cut); plain: the key in at least four digits, a
// blank and the description.
Rows Accounts(clsConnection& ledger, bool fp, int order = 0, const QString& majorCategory = {});

// The position of the first row whose shown text matches text exactly, trailing blanks aside
// (shown texts are blank-filled to a width); -1 when no row matches.
int Find(const Rows& rows, const QString& text);
// The key of that row; an invalid QVariant when no row matches.
QVariant Search(const Rows& rows, const QString& text);

// The first 50 characters of text, blank-filled to exactly 50.
QString Pad50(const QString& text);

} // namespace PickLists

namespace TolvarGlobal {
// An employee's full name from a row with FirstName, MiddleName and LastName: "First Middle
// Last", or "First Last" when there is no middle name.
QString ParseName(const QSqlRecord& employee);
} // namespace TolvarGlobal
