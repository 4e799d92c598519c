/*
 * Builds the rows of the program's pick lists (companies, departments, employees, states, unions,
 * tax tables, adjustments, accounts) as pairs of display text and key, and finds a row again by
 * its text. Each loader writes its SQL and a lambda that turns one record into a row. Load runs
 * the query and keeps its order. LoadByName also gives each row a folded name key and stable-sorts
 * by it, so the SQL ORDER BY only breaks ties. Find and Search match text while ignoring trailing
 * blanks, so they work on texts padded by Pad50 or rtpad.
 */
#include "engine/app/PickLists.h"

#include "engine/core/Lathmere.h"
#include "engine/core/LogError.h"
#include "engine/core/clsConnection.h"

#include <QSqlQuery>
#include <algorithm>

namespace {
// A null column gives an empty string, and any other value is trimmed of surrounding white space,
// so loaders can join parts without checking for null.
QString Trim(const QVariant& value) {
    return value.isNull() ? QString() : value.toString().trimmed();
}

// Runs a loader's query and adds one row per record; a failure is raised to the caller.
template <class MakeRow>
PickLists::Rows Load(const QSqlDatabase& db, const QString& sql, const QVariantList& values,
                     MakeRow makeRow) {
    PickLists::Rows rows;
    QSqlQuery q = Db::Exec(db, sql, values);
    while (Db::Next(q))
        rows << makeRow(q);
    return rows;
}

// Name-ordered lists sort by Lathmere::NameKey of the name that nameOf gives for a record, so
// case and accents do not part "de Vries" from the D's or "Élan" from the E's; the query's own
// order decides between equal keys.
template <class MakeRow, class NameOf>
PickLists::Rows LoadByName(const QSqlDatabase& db, const QString& sql, const QVariantList& values,
                           MakeRow makeRow, NameOf nameOf) {
    QList<QPair<QString, PickLists::Row>> keyed;
    // Load is used only to run the loop: each real row goes into keyed with its key, and the empty
    // Row returned to Load is thrown away.
    Load(db, sql, values, [&](const QSqlQuery& q) {
        keyed.append({nameOf(q), makeRow(q)});
        return PickLists::Row{};
    });
    // Keys are compared as plain QStrings. Because the sort is stable, rows with equal keys keep
    // the query's lower(Name), rowid order.
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    PickLists::Rows rows;
    rows.reserve(keyed.size());
    for (const auto& [key, row] : keyed)
        rows << row;
    return rows;
}

QString NameKeyOf(const QSqlQuery& q, const char* column) {
    return Lathmere::NameKey(Trim(q.value(QLatin1String(column))));
}
} // namespace

namespace PickLists {

// The text is cut to its first 50 characters before Lathmere::rtpad is applied with width 50.
QString Pad50(const QString& text) {
    return Lathmere::rtpad(text.left(50), 50);
}

// Without fp, the company number comes first, zero-filled to at least three digits: company 7
// gives "007 : " before the padded name, and 1234 gives "1234 : ". The key is always the company
// number.
Rows Companies(clsConnection& connection, bool fp) {
    TV_PROC("TolvarGlobal_GetCompanies");
    return LoadByName(
        connection.cn(), QStringLiteral("SELECT * FROM Company ORDER BY lower(Name) NULLS FIRST, rowid"), {},
        [fp](const QSqlQuery& q) {
            const int number = q.value(QStringLiteral("CompanyNumber")).toInt();
            QString text = Pad50(Lathmere::noNulls(q.value(QStringLiteral("Name"))));
            if (!fp) text = QStringLiteral("%1 : ").arg(number, 3, 10, QLatin1Char('0')) + text;
            return Row{text, number};
        },
        [](const QSqlQuery& q) { return NameKeyOf(q, "Name"); });
}

// A companyNumber of 0 lists every department. The column name holds a space, so it goes through
// Db::Quote. A null name becomes a padded empty text.
Rows Departments(clsConnection& connection, int companyNumber) {
    TV_PROC("TolvarGlobal_GetDepartments");
    QString sql = QStringLiteral("SELECT * FROM Department");
    QVariantList values;
    if (companyNumber != 0) {
        sql +=
            QStringLiteral(" WHERE ") + Db::Quote(QStringLiteral("Company Number")) + QStringLiteral(" = ?");
        values << companyNumber;
    }
    sql += QStringLiteral(" ORDER BY lower(Name) NULLS FIRST, rowid");
    return LoadByName(
        connection.cn(), sql, values,
        [](const QSqlQuery& q) {
            const QVariant name = q.value(QStringLiteral("Name"));
            return Row{Pad50(name.isNull() ? QString() : name.toString()),
                       q.value(QStringLiteral("Department Number")).toInt()};
        },
        [](const QSqlQuery& q) { return NameKeyOf(q, "Name"); });
}

// The text is the ID, then ": " with fp or " " without, then "Last, First Middle". A missing
// middle name leaves a trailing blank.
Rows Employees(clsConnection& connection, bool byId, bool fp) {
    TV_PROC("TolvarGlobal_GetEmployees");
    const QString sql = QStringLiteral("SELECT * FROM Employee") +
                        (byId ? QStringLiteral(" ORDER BY lower(EmployeeID) NULLS FIRST, rowid")
                              : QStringLiteral(" ORDER BY lower(LastName) NULLS FIRST, lower(FirstName) "
                                               "NULLS FIRST, lower(MiddleName) NULLS FIRST, rowid"));
    const auto makeRow = [fp](const QSqlQuery& q) {
        const QString name = Trim(q.value(QStringLiteral("LastName"))) + QStringLiteral(", ") +
                             Trim(q.value(QStringLiteral("FirstName"))) + QLatin1Char(' ') +
                             Trim(q.value(QStringLiteral("MiddleName")));
        const QString id = Trim(q.value(QStringLiteral("EmployeeID")));
        return Row{id + (fp ? QStringLiteral(": ") : QStringLiteral(" ")) + name,
                   q.value(QStringLiteral("EmployeeNumber")).toInt()};
    };
    // Ordered by ID, the rows keep the SQL order as it is, with no name key.
    if (byId) return Load(connection.cn(), sql, {}, makeRow);
    // Last, first and middle name compared in turn: the parts joined by a character below
    // every letter.
    return LoadByName(connection.cn(), sql, {}, makeRow, [](const QSqlQuery& q) {
        // For example, "Lee" and "Leeds" give keys "lee\1…" and "leeds\1…". Character 1 sorts
        // below 'd', so Lee comes first whatever the first names are.
        return NameKeyOf(q, "LastName") + QChar(1) + NameKeyOf(q, "FirstName") + QChar(1) +
               NameKeyOf(q, "MiddleName");
    });
}

// The key is the state code itself, not a number, and the text is "code-name". Rows are not folded
// or re-sorted, so they stay in the code's stored order.
Rows States(clsConnection& connection) {
    TV_PROC("TolvarGlobal_GetStates");
    Rows rows;
    QSqlQuery q = Db::Exec(connection.cn(), QStringLiteral("SELECT * FROM States ORDER BY Code NULLS FIRST"));
    while (Db::Next(q)) {
        const QString code = q.value(QStringLiteral("Code")).toString();
        rows << Row{code + QLatin1Char('-') + q.value(QStringLiteral("StateName")).toString(), code};
    }
    return rows;
}

// Sorted like LoadByName, by the folded name with the query order breaking ties. The text is the
// raw name, neither trimmed nor padded.
Rows Unions(clsConnection& connection) {
    TV_PROC("TolvarGlobal_GetUnions");
    QList<QPair<QString, Row>> keyed;
    QSqlQuery q = Db::Exec(connection.cn(),
                           QStringLiteral("SELECT * FROM UnionName ORDER BY lower(Name) NULLS FIRST, rowid"));
    while (Db::Next(q))
        keyed.append({NameKeyOf(q, "Name"), Row{q.value(QStringLiteral("Name")).toString(),
                                                q.value(QStringLiteral("UnionNumber")).toInt()}});
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    Rows rows;
    for (const auto& [key, row] : keyed)
        rows << row;
    return rows;
}

// The key is the TaxCode text, and rows stay in the order they were entered.
Rows TaxTables(clsConnection& connection) {
    TV_PROC("TolvarGlobal_GetTaxTables");
    return Load(connection.cn(), QStringLiteral("SELECT * FROM TaxControl ORDER BY rowid"), {},
                [](const QSqlQuery& q) {
                    return Row{Pad50(q.value(QStringLiteral("Description")).toString()),
                               q.value(QStringLiteral("TaxCode")).toString()};
                });
}

// Given an employee, each of that employee's adjustments is joined to its name row to get the
// Description, so an adjustment with no matching name row is left out. Without one, every
// adjustment name is listed. The text is the description padded to 32.
Rows Adjustments(clsConnection& connection, std::optional<int> employeeNumber) {
    TV_PROC("TolvarGlobal_GetAdjustments");
    QSqlQuery q =
        employeeNumber
            ? Db::Exec(connection.cn(),
                       QStringLiteral("SELECT Adjustments.*, AdjustmentNames.Description "
                                      "FROM Adjustments, AdjustmentNames "
                                      "WHERE Adjustments.EmployeeNumber = ? "
                                      "AND AdjustmentNames.AdjustmentNumber = Adjustments.AdjustmentNumber "
                                      "ORDER BY Adjustments.rowid"),
                       {*employeeNumber})
            : Db::Exec(connection.cn(), QStringLiteral("SELECT * FROM AdjustmentNames ORDER BY rowid"));
    Rows rows;
    while (Db::Next(q))
        rows << Row{Lathmere::rtpad(q.value(QStringLiteral("Description")).toString(), 32),
                    q.value(QStringLiteral("AdjustmentNumber")).toInt()};
    return rows;
}

// Reads the ledger connection, not the payroll one. A blank majorCategory lists all accounts, and
// any other value is trimmed before it is matched. order 1 sorts by category and account number, 2
// by the old numbers, and anything else by description.
Rows Accounts(clsConnection& ledger, bool fp, int order, const QString& majorCategory) {
    TV_PROC("TolvarGlobal_getAccounts");
    QString sql = QStringLiteral("SELECT * FROM Accounts");
    QVariantList values;
    if (!majorCategory.trimmed().isEmpty()) {
        sql += QStringLiteral(" WHERE MajorCategory = ?");
        values << majorCategory.trimmed();
    }
    switch (order) {
    case 1:
        sql += QStringLiteral(" ORDER BY MajorCategory NULLS FIRST, MinorCategory NULLS FIRST, ") +
               Db::Quote(QStringLiteral("Account Number")) + QStringLiteral(" NULLS FIRST, rowid");
        break;
    case 2:
        sql += QStringLiteral(" ORDER BY OldAccountNumber NULLS FIRST, OldSubNumber NULLS FIRST, rowid");
        break;
    default:
        sql += QStringLiteral(" ORDER BY lower(Description) NULLS FIRST, rowid");
        break;
    }
    return Load(ledger.cn(), sql, values, [fp](const QSqlQuery& q) {
        const QString description = q.value(QStringLiteral("Description")).toString();
        const int key = q.value(QStringLiteral("Key")).toInt();
        // Without fp, the key is zero-filled to four digits before the description: key 42 with
        // "Cash" gives "0042 Cash".
        const QString text = fp ? Lathmere::rtpad(description, 50)
                                : QStringLiteral("%1 ").arg(key, 4, 10, QLatin1Char('0')) + description;
        return Row{text, key};
    });
}

// Only trailing spaces are ignored, not tabs or leading blanks. "Acme" matches a row whose text is
// "Acme" padded to 50. Returns the index of the first match, or -1.
int Find(const Rows& rows, const QString& text) {
    const auto withoutTrailingBlanks = [](const QString& s) {
        qsizetype n = s.size();
        while (n > 0 && s.at(n - 1) == QLatin1Char(' '))
            --n;
        return s.left(n);
    };
    const QString wanted = withoutTrailingBlanks(text);
    for (int i = 0; i < rows.size(); ++i)
        if (withoutTrailingBlanks(rows[i].text) == wanted) return i;
    return -1;
}

// Gives the key of the first row whose text matches, or an invalid QVariant when none does.
QVariant Search(const Rows& rows, const QString& text) {
    const int i = Find(rows, text);
    return i < 0 ? QVariant() : rows[i].key;
}

} // namespace PickLists

namespace TolvarGlobal {
// First and middle names are joined and trimmed, so a missing middle name leaves one blank: "John
// Smith". With neither first nor middle name, the result is " Smith", with a leading blank.
QString ParseName(const QSqlRecord& employee) {
    const auto field = [&](const char* name) {
        const QVariant v = employee.value(QLatin1String(name));
        return v.isNull() ? QString() : v.toString().trimmed();
    };
    return (field("FirstName") + QLatin1Char(' ') + field("MiddleName")).trimmed() + QLatin1Char(' ') +
           field("LastName");
}
} // namespace TolvarGlobal
