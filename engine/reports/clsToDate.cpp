/*
 * Prints the MTD/QTD/YTD report. Create binds the connection and engine and prints right away.
 * Rows joins PayToDate with Employee, sums AdjToDate per employee for deductions, and fills three
 * Figures for each row. print_report writes three lines and a blank for each row while adding the
 * figures into per-period totals, then writes the totals. lines_, set to 5 by ReportHeader and
 * raised by 4 per row, decides the page breaks.
 */
#include "engine/reports/clsToDate.h"

#include "engine/core/Lathmere.h"
#include "engine/core/LogError.h"
#include "engine/core/TolvarGlobal.h"
#include "engine/core/clsConnection.h"
#include "engine/database/PayColumns.h"
#include "engine/reports/ReportText.h"

#include <QSet>
#include <QSqlQuery>

namespace {
QString Tab(int column) {
    return clsReport::Tab(column);
}
// Indexed by Period; a prefix plus a stored name forms a column such as "mtdTaxFederal", and alone
// it names the AdjToDate sum aliases.
const char* const Prefix[3] = {"mtd", "qtd", "ytd"};
const char* const Label[3] = {"MTD", "QTD", "YTD"};
} // namespace

std::shared_ptr<clsToDate> clsToDate::Create(clsConnection& connection, const ReportOutput& output) {
    TV_PROC("clsToDate_Class_Initialize");
    auto report = std::make_shared<clsToDate>();
    report->connection_ = &connection;
    Reports::SetUp(report->rpt_, QString::fromLatin1(Name), report, output);
    report->print_report();
    return report;
}

std::shared_ptr<ReportObject> RunToDate(clsConnection& connection, const ReportOutput& output) {
    return clsToDate::Create(connection, output);
}

QString clsToDate::AmountText(const Figures& f, bool totals) const {
    QString text;
    for (const Money& m :
         {f.taxableGross, f.nonTaxableGross, f.federal, f.state, f.local, f.fica, f.disability, f.deductions})
        text += Lathmere::sformat(m, -11);
    // Only net's width argument differs between detail lines (11) and totals (-11); every other
    // figure uses -11.
    return text + Lathmere::sformat(f.net, totals ? -11 : 11);
}

QList<clsToDate::Row> clsToDate::Rows(clsConnection& connection) {
    const QSqlDatabase db = connection.cn();
    QSqlQuery q =
        Db::Exec(db, QStringLiteral("SELECT PayToDate.*, Employee.EmployeeID, Employee.LastName, "
                                    "Employee.FirstName, Employee.MiddleName FROM PayToDate, Employee "
                                    "WHERE Employee.EmployeeNumber = PayToDate.EmployeeNumber "
                                    "ORDER BY EmployeeID NULLS FIRST, PayToDate.EmployeeNumber, "
                                    "CompanyNumber NULLS FIRST, PayToDate.rowid"));
    QList<Row> rows;
    QSet<qint64> seen;
    while (Db::Next(q)) {
        Row row;
        row.employee = q.value(QStringLiteral("EmployeeNumber")).toLongLong();
        row.id = Lathmere::noNulls(q.value(QStringLiteral("EmployeeID")));
        row.firstName = Lathmere::noNulls(q.value(QStringLiteral("FirstName")));
        row.middleName = Lathmere::noNulls(q.value(QStringLiteral("MiddleName")));
        row.lastName = Lathmere::noNulls(q.value(QStringLiteral("LastName")));
        // In query order, the first PayToDate row of an employee is flagged, and that row alone
        // later adds the deductions to the totals.
        row.firstOfEmployee = !seen.contains(row.employee);
        seen.insert(row.employee);
        // Runs once per PayToDate row, so each of an employee's companies gets the same sums.
        QSqlQuery d =
            Db::Exec(db,
                     QStringLiteral("SELECT SUM(mtdAmount) AS mtd, SUM(qtdAmount) AS qtd, "
                                    "SUM(ytdAmount) AS ytd FROM AdjToDate WHERE EmployeeNumber = ?"),
                     {row.employee});
        // When no result row comes back, deductions stay zero.
        const bool haveDeductions = Db::Next(d);
        for (int p = Month; p <= Year; ++p) {
            const QString prefix = QString::fromLatin1(Prefix[p]);
            const auto stored = [&](const char* column) {
                return Money::FromStored(q.value(prefix + QLatin1String(column)));
            };
            // Month figures are rounded to cents each; quarter and year figures are as stored.
            const auto amount = [&](const char* column) {
                const Money m = stored(column);
                return p == Month ? m.RoundCents() : m;
            };
            Figures& f = row.periods[std::size_t(p)];
            for (const PayColumns::PayColumn& pay : PayColumns::All)
                (pay.taxable ? f.taxableGross : f.nonTaxableGross) += amount(pay.gross);
            f.federal = amount("TaxFederal");
            f.state = amount("TaxState");
            f.local = amount("TaxLocal");
            // Both FICA parts are summed and then rounded once, for every period: 10.004 + 5.004
            // gives 15.01, not 15.00.
            f.fica = (stored("FICAOASDI") + stored("FICAMed")).RoundCents();
            f.disability = amount("StateDisability");
            f.deductions = haveDeductions ? Money::FromStored(d.value(prefix)) : Money();
            // Month deductions are rounded like the other month figures.
            if (p == Month) f.deductions = f.deductions.RoundCents();
            f.net = amount("Net");
        }
        rows << row;
    }
    return rows;
}

void clsToDate::print_report() {
    TV_PROC("clsToDate_print_report");
    page_ = lines_ = 0;
    rpt_.FontName(QStringLiteral("Courier New"));
    const QList<Row> rows = Rows(*connection_);
    std::array<Figures, 3> totals{};
    ReportHeader();
    for (const Row& row : rows) {
        // Checked before each three-line block: at PageSize 66 a break comes once lines_ exceeds
        // 51, which is after 12 blocks (5 + 12 × 4 = 53).
        if (lines_ > rpt_.PageSize() - 15) {
            rpt_.NewPage();
            ReportHeader();
        }
        for (int p = Month; p <= Year; ++p) {
            const Figures& f = row.periods[std::size_t(p)];
            QStringList items;
            // The month line carries the ID and the quarter line the name, cut to 24 characters to
            // end before column 25; the year line has neither.
            if (p == Month)
                items << row.id;
            else if (p == Quarter)
                items << (row.firstName + QLatin1Char(' ') + row.middleName + QLatin1Char(' ') + row.lastName)
                             .left(24);
            rpt_.Send(items +
                      QStringList{Tab(25), QString::fromLatin1(Label[p]), Tab(28), AmountText(f, false)});
            Figures& t = totals[std::size_t(p)];
            t.taxableGross += f.taxableGross;
            t.nonTaxableGross += f.nonTaxableGross;
            t.federal += f.federal;
            t.state += f.state;
            t.local += f.local;
            t.fica += f.fica;
            t.disability += f.disability;
            // Deductions are repeated in every company block, so only the employee's first row
            // adds them to the totals.
            if (row.firstOfEmployee) t.deductions += f.deductions;
            // Net is rounded per row before it is totalled, so quarter and year totals sum rounded
            // nets, while their detail lines show net as stored.
            t.net += f.net.RoundCents();
        }
        rpt_.Send();
        lines_ += 4;
    }
    // The three totals lines share the detail layout, with "REPORT TOTALS" on the month line.
    for (int p = Month; p <= Year; ++p)
        rpt_.Send({p == Month ? QStringLiteral("REPORT TOTALS") : QString(), Tab(25),
                   QString::fromLatin1(Label[p]), Tab(28), AmountText(totals[std::size_t(p)], true)});
    rpt_.EndDoc();
}

void clsToDate::ReportHeader() {
    ++page_;
    rpt_.Send(
        {Tab(55), QStringLiteral("MTD/QTD/YTD REPORT"), Tab(115), QStringLiteral("page %1").arg(page_)});
    // The heading shows the day of printing.
    rpt_.Send({Tab(58), ReportText::MediumDate(QDate::currentDate())});
    rpt_.Send();
    rpt_.Send();
    rpt_.Send({Tab(31),
               QStringLiteral("TX.GROSS  NTX.GROSS      F.W/H      S.W/H      C.W/H       FICA        SDI  "
                              "     DED.        NET")});
    // Matches the five lines the heading sends.
    lines_ = 5;
}
