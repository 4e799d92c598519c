/*
 * Builds the placed text of employee mailing labels. Labels walks every employee in table order
 * and keeps those whose ID falls in the range. It moves a column, row and page counter forward for
 * each kept employee and puts three lines at the origin that OriginX and OriginY work out from the
 * label grid and the operator's shifts.
 */
#include "engine/reports/MailingLabels.h"

#include "engine/core/Lathmere.h"
#include "engine/core/LogError.h"
#include "engine/core/clsConnection.h"

#include <QSqlQuery>

namespace MailingLabels {

int OriginX(int column, const Shifts& shifts) {
    // column must be 1 to Across because it indexes shifts.column. With no shift, column 1 gives
    // 33 - 32 = 1, column 2 gives 34 and column 3 gives 67.
    return LabelWidth * column + shifts.column[std::size_t(column - 1)] - (LabelWidth - 1);
}

int OriginY(int row, const Shifts& shifts) {
    return LabelHeight * row + shifts.top - 3;
}

QList<PlacedText> Labels(clsConnection& connection, const QString& startId, const QString& endId,
                         const Shifts& shifts) {
    TV_PROC("Labels_Cmd_Click");
    const QString from = startId.trimmed(), to = endId.trimmed();
    QSqlQuery q =
        Db::Exec(connection.cn(), QStringLiteral("SELECT EmployeeID, FirstName, LastName, Address1, "
                                                 "City, State, Zip FROM Employee ORDER BY EmployeeNumber"));
    QList<PlacedText> out;
    int page = 1, row = 1, column = 0;
    while (Db::Next(q)) {
        const QString id = Lathmere::noNulls(q.value(0)).toUpper();
        // The ID is upper-cased but the bounds are only trimmed, and the test uses QString's
        // character order.
        if (id < from || id > to) continue;
        // column starts at 0, so the first kept employee lands on page 1, row 1, column 1. The
        // 31st kept employee wraps to page 2, row 1, column 1.
        if (++column > Across) {
            column = 1;
            if (++row > Down) {
                row = 1;
                ++page;
            }
        }
        const int x = OriginX(column, shifts), y = OriginY(row, shifts);
        auto text = [&](int i) { return Lathmere::noNulls(q.value(i)); };
        out.append({page, x, y, text(1) + QLatin1Char(' ') + text(2)});
        out.append({page, x, y + 1, text(3)});
        out.append({page, x, y + 2, text(4) + QStringLiteral(", ") + text(5) + QLatin1Char(' ') + text(6)});
    }
    return out;
}

} // namespace MailingLabels
