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
    Reports::SetUp(rpt_, QString::fromLatin1(Name), shared_from_this(), output);
    rpt_.FontName(QStringLiteral("Courier New"));
    rpt_.FontSize(12);
    print_report();
}

std::shared_ptr<ReportObject> RunRoster(clsConnection& connection, const ReportOutput& output) {
    return clsRoster::Create(connection, clsRoster::AllEmployees, output);
}

void clsRoster::print_report() {
    TV_PROC("clsRoster_print_report");
    QString sql =
        QStringLiteral("SELECT EmployeeID, FirstName, MiddleName, LastName, PayFrequency FROM Employee");
    if (Selection == ActiveOnly) {
        sql += QStringLiteral(" WHERE PayFrequency <> 0");
        title_ = QStringLiteral("ACTIVE EMPLOYEES");
    } else if (Selection == TerminatedOnly) {
        sql += QStringLiteral(" WHERE PayFrequency = 0");
        title_ = QStringLiteral("INACTIVE EMPLOYEES");
    } else {
        title_ = QStringLiteral("ALL EMPLOYEES  * = INACTIVE");
    }
    sql += QStringLiteral(" ORDER BY LastName, FirstName, MiddleName");
    QSqlQuery q = Db::Exec(connection_->cn(), sql);
    // Sorted by last, first and middle name without regard to case or accents (the query's
    // order decides between equal names).
    QList<QPair<QStringList, QString>> named;
    while (Db::Next(q)) {
        const bool mark = Selection == AllEmployees && q.value(4).toInt() == 0;
        const QString last = Lathmere::noNulls(q.value(3)), first = Lathmere::noNulls(q.value(1)),
                      middle = Lathmere::noNulls(q.value(2));
        named.append({{Lathmere::NameKey(last), Lathmere::NameKey(first), Lathmere::NameKey(middle)},
                      (mark ? QStringLiteral("*") : QStringLiteral(" ")) +
                          Lathmere::lpad(Lathmere::noNulls(q.value(0)).left(4), 4) + QLatin1Char(' ') + last +
                          QStringLiteral(", ") + first + QLatin1Char(' ') + middle});
    }
    std::stable_sort(named.begin(), named.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    QStringList entries;
    for (const auto& [keys, entry] : named)
        entries << entry;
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
        if (first > 0) rpt_.NewPage();
        ReportHeader();
        for (int row = 0; row < rows; ++row) {
            QStringList items;
            for (int column = 0; column < Columns; ++column) {
                const qsizetype i = first + qsizetype(column) * rows + row;
                if (i < entries.size()) items << Tab(ColumnAt[column]) << entries[i];
            }
            rpt_.Send(items);
            ++lines_;
        }
    }
    rpt_.EndDoc();
}

void clsRoster::ReportHeader() {
    ++page_;
    rpt_.Send({QStringLiteral(" ") + ReportText::MediumDate(today), Tab(30),
               QStringLiteral("EMPLOYEE ROSTER"), Tab(72), QStringLiteral("page %1").arg(page_)});
    rpt_.Send({Tab(30), title_});
    rpt_.Send();
    rpt_.Send();
    rpt_.Send({QStringLiteral(" EMP# NAME"), Tab(32), QStringLiteral("EMP# NAME"), Tab(64),
               QStringLiteral("EMP# NAME")});
    rpt_.Send();
    lines_ = 11;
}
