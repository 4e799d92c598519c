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

void clsUnionList::print_report() {
    TV_PROC("clsUnionList_print_report");
    QSqlQuery q = Db::Exec(connection_->cn(),
                           QStringLiteral("SELECT UnionNumber, Name, Phone, Email, Address1, Address2, City, "
                                          "State, Zip FROM UnionName ORDER BY UnionNumber"));
    page_ = 0;
    ReportHeader();
    while (Db::Next(q)) {
        if (lines_ > rpt_.PageSize() - 14) {
            rpt_.NewPage();
            ReportHeader();
        }
        // Name and phone are blank-filled to their stored widths (60 and 16), so phone and
        // e-mail stand in their columns however the row was written.
        rpt_.Send(
            {Lathmere::lpad(NumberText::FormatPattern(q.value(0).toDouble(), QStringLiteral("###0")), 4) +
             QStringLiteral("  ") + Lathmere::rtpad(Lathmere::noNulls(q.value(1)), 60) +
             Lathmere::rtpad(Lathmere::noNulls(q.value(2)), 16) + QLatin1Char(' ') +
             Lathmere::noNulls(q.value(3))});
        ++lines_;
        for (int column : {4, 5})
            if (!q.value(column).isNull()) {
                rpt_.Send({Tab(7), Lathmere::noNulls(q.value(column))});
                ++lines_;
            }
        QStringList place;
        if (!q.value(6).isNull()) place << Tab(7) << Lathmere::noNulls(q.value(6));
        if (!q.value(7).isNull()) place << QStringLiteral(", ") + Lathmere::noNulls(q.value(7));
        if (!q.value(8).isNull()) place << QStringLiteral(" ") + Lathmere::noNulls(q.value(8));
        rpt_.Send(place);
        rpt_.Send();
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
    lines_ = 5;
}
