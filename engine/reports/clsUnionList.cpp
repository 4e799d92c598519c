/*
 * Reads every union from the UnionName table in union number order and prints a listing. Each
 * union gets a line with its number, name, phone and e-mail, up to two address lines, a
 * city/state/zip line and a blank line. Rows gathers the data and print_report lays it out.
 * ReportHeader starts each page and resets lines_, which print_report adds to and checks before
 * each union.
 */
#include "engine/reports/clsUnionList.h"

#include "NumberText.h"
#include "engine/core/Lathmere.h"
#include "engine/core/LogError.h"
#include "engine/core/TolvarGlobal.h"
#include "engine/core/clsConnection.h"
#include "engine/reports/ReportText.h"

#include <QSqlQuery>

namespace {
QString Tab(int column) {
    return clsReport::Tab(column);
}
} // namespace

QList<clsUnionList::Row> clsUnionList::Rows(clsConnection& connection) {
    QSqlQuery q = Db::Exec(connection.cn(),
                           QStringLiteral("SELECT UnionNumber, Name, Phone, Email, Address1, Address2, City, "
                                          "State, Zip FROM UnionName ORDER BY UnionNumber"));
    // Address parts stored as NULL become absent, so their lines or pieces are left out. Name,
    // phone and e-mail go through noNulls instead and are always set.
    const auto part = [&q](const char* column) -> std::optional<QString> {
        const QVariant v = q.value(QLatin1String(column));
        if (v.isNull()) return std::nullopt;
        return Lathmere::noNulls(v);
    };
    QList<Row> rows;
    while (Db::Next(q)) {
        Row row;
        row.number = q.value(QStringLiteral("UnionNumber")).toLongLong();
        row.name = Lathmere::noNulls(q.value(QStringLiteral("Name")));
        row.phone = Lathmere::noNulls(q.value(QStringLiteral("Phone")));
        row.email = Lathmere::noNulls(q.value(QStringLiteral("Email")));
        row.address1 = part("Address1");
        row.address2 = part("Address2");
        row.city = part("City");
        row.state = part("State");
        row.zip = part("Zip");
        rows << row;
    }
    return rows;
}

void clsUnionList::print_report() {
    TV_PROC("clsUnionList_print_report");
    const QList<Row> rows = Rows(*connection_);
    page_ = 0;
    ReportHeader();
    for (const Row& row : rows) {
        if (lines_ > rpt_.PageSize() - 14) {
            rpt_.NewPage();
            ReportHeader();
        }
        // Name and phone are blank-filled to their stored widths (60 and 16), so phone and
        // e-mail stand in their columns however the row was written.
        rpt_.Send({Lathmere::lpad(NumberText::FormatPattern(double(row.number), QStringLiteral("###0")), 4) +
                   QStringLiteral("  ") + Lathmere::rtpad(row.name, 60) + Lathmere::rtpad(row.phone, 16) +
                   QLatin1Char(' ') + row.email});
        ++lines_;
        // A missing address line is skipped, not printed blank, so a union without an address
        // takes three lines.
        for (const auto& address : {row.address1, row.address2})
            if (address) {
                rpt_.Send({Tab(7), *address});
                ++lines_;
            }
        // The place line is sent even when all three parts are absent, as an empty line. Without a
        // city it is not tabbed in, and the state keeps its leading comma.
        QStringList place;
        if (row.city) place << Tab(7) << *row.city;
        if (row.state) place << QStringLiteral(", ") + *row.state;
        if (row.zip) place << QStringLiteral(" ") + *row.zip;
        rpt_.Send(place);
        rpt_.Send();
        // Counts the place line and the blank line that follows it.
        lines_ += 2;
    }
    rpt_.EndDoc();
}

void clsUnionList::ReportHeader() {
    ++page_;
    rpt_.Send({Tab(40), QStringLiteral("UNION LIST"), Tab(70), QStringLiteral("page %1").arg(page_)});
    rpt_.Send({Tab(40), ReportText::MediumDate(today)});
    rpt_.Send();
    rpt_.Send();
    rpt_.Send({QStringLiteral(" UN#  Name/Address"), Tab(65), QStringLiteral("Phone / Email")});
    // The header sends five lines, so the count restarts at five on each page.
    lines_ = 5;
}
