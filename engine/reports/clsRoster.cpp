/*
 * Prints the employee roster. Create stores the selection and calls Run, which binds the
 * connection and sets up the engine through Reports::SetUp, then print_report lays the names out.
 * Rows filters employees by PayFrequency, where 0 means inactive, and re-sorts them by NameKey.
 * print_report fills three newspaper columns per page, and each page opens with ReportHeader's six
 * lines, numbered through page_.
 */
#include "engine/reports/clsRoster.h"

#include "engine/core/Lathmere.h"
#include "engine/core/LogError.h"
#include "engine/core/TolvarGlobal.h"
#include "engine/core/clsConnection.h"
#include "engine/reports/ReportText.h"

#include <QSqlQuery>
#include <algorithm>
#include <cmath>

namespace {
QString Tab(int column) {
    return clsReport::Tab(column);
}
constexpr int Columns = 3; // columns of names on a page
// Entries start at columns 1, 31 and 61. Each row writes its columns in order, so an entry longer
// than 30 characters is overwritten by the next column's entry.
constexpr int ColumnAt[Columns] = {1, 31, 61};
} // namespace

std::shared_ptr<clsRoster> clsRoster::Create(clsConnection& connection, int selection,
                                             const ReportOutput& output) {
    TV_PROC("clsRoster_Roster");
    auto report = std::make_shared<clsRoster>();
    report->Selection = selection;
    report->Run(connection, output);
    return report;
}

void clsRoster::Run(clsConnection& connection, const ReportOutput& output) {
    connection_ = &connection;
    // shared_from_this needs the roster to be owned by a shared_ptr already, as Create ensures; on
    // an object not owned that way it throws.
    Reports::SetUp(rpt_, QString::fromLatin1(Name), shared_from_this(), output);
    rpt_.FontName(QStringLiteral("Courier New"));
    // Size 12 fixes PageSize at 66, which gives 45 rows per column.
    rpt_.FontSize(12);
    print_report();
}

std::shared_ptr<ReportObject> RunRoster(clsConnection& connection, const ReportOutput& output) {
    return clsRoster::Create(connection, clsRoster::AllEmployees, output);
}

QList<clsRoster::Row> clsRoster::Rows(clsConnection& connection, int selection) {
    QString sql =
        QStringLiteral("SELECT EmployeeID, FirstName, MiddleName, LastName, PayFrequency FROM Employee");
    // Any selection other than 1 or 2 adds no filter and lists everyone.
    if (selection == ActiveOnly)
        sql += QStringLiteral(" WHERE PayFrequency <> 0");
    else if (selection == TerminatedOnly)
        sql += QStringLiteral(" WHERE PayFrequency = 0");
    sql += QStringLiteral(
        " ORDER BY LastName NULLS FIRST, FirstName NULLS FIRST, MiddleName NULLS FIRST, EmployeeNumber");
    QSqlQuery q = Db::Exec(connection.cn(), sql);
    // Each row is paired with its last, first and middle NameKey; QStringList's < compares these
    // in that order.
    QList<QPair<QStringList, Row>> keyed;
    while (Db::Next(q)) {
        Row row;
        row.id = Lathmere::noNulls(q.value(QStringLiteral("EmployeeID")));
        row.firstName = Lathmere::noNulls(q.value(QStringLiteral("FirstName")));
        row.middleName = Lathmere::noNulls(q.value(QStringLiteral("MiddleName")));
        row.lastName = Lathmere::noNulls(q.value(QStringLiteral("LastName")));
        row.inactive = q.value(QStringLiteral("PayFrequency")).toInt() == 0;
        keyed.append({{Lathmere::NameKey(row.lastName), Lathmere::NameKey(row.firstName),
                       Lathmere::NameKey(row.middleName)},
                      row});
    }
    // The stable sort keeps the SQL order among rows with equal keys.
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    QList<Row> rows;
    for (const auto& [keys, row] : keyed)
        rows << row;
    return rows;
}

void clsRoster::print_report() {
    TV_PROC("clsRoster_print_report");
    const QString title = Selection == ActiveOnly       ? QStringLiteral("ACTIVE EMPLOYEES")
                          : Selection == TerminatedOnly ? QStringLiteral("INACTIVE EMPLOYEES")
                                                        : QStringLiteral("ALL EMPLOYEES  * = INACTIVE");
    QStringList entries;
    // An entry is a marker ("*" only for inactive employees in the all-employees roster), the ID
    // cut to four characters and padded by lpad, then "Last, First Middle".
    for (const Row& row : Rows(*connection_, Selection))
        entries << (Selection == AllEmployees && row.inactive ? QStringLiteral("*") : QStringLiteral(" ")) +
                       Lathmere::lpad(row.id.left(4), 4) + QLatin1Char(' ') + row.lastName +
                       QStringLiteral(", ") + row.firstName + QLatin1Char(' ') + row.middleName;
    // With no employees, the document ends without any heading or page.
    if (entries.isEmpty()) {
        rpt_.EndDoc();
        return;
    }
    // Names fill the columns top to bottom, three columns to a page; a page with names left
    // over is followed by another.
    const int rows = std::max(1, rpt_.PageSize() - 21);
    const qsizetype perPage = qsizetype(rows) * Columns;
    page_ = 0;
    for (qsizetype first = 0; first < entries.size(); first += perPage) {
        // The page break comes before each page after the first, so no empty page follows the
        // last.
        if (first > 0) rpt_.NewPage();
        ReportHeader(title);
        for (int row = 0; row < rows; ++row) {
            QStringList items;
            for (int column = 0; column < Columns; ++column) {
                // Entries run down a column first: with 45 rows, column 1 of row 0 is entry first
                // + 45.
                const qsizetype i = first + qsizetype(column) * rows + row;
                if (i < entries.size()) items << Tab(ColumnAt[column]) << entries[i];
            }
            // Rows past the last name are still sent, as empty lines, so a partial last page has
            // every row line.
            rpt_.Send(items);
        }
    }
    rpt_.EndDoc();
}

void clsRoster::ReportHeader(const QString& title) {
    // page_ is reset in print_report, so numbering restarts with each run.
    ++page_;
    rpt_.Send({QStringLiteral(" ") + ReportText::MediumDate(today), Tab(30),
               QStringLiteral("EMPLOYEE ROSTER"), Tab(72), QStringLiteral("page %1").arg(page_)});
    rpt_.Send({Tab(30), title});
    rpt_.Send();
    rpt_.Send();
    rpt_.Send({QStringLiteral(" EMP# NAME"), Tab(32), QStringLiteral("EMP# NAME"), Tab(64),
               QStringLiteral("EMP# NAME")});
    rpt_.Send();
}
