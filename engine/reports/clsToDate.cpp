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
constexpr int Deductions = 7, Net = 8; // column indexes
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

QString clsToDate::AmountText(const Columns& amounts, bool totals) const {
    QString text;
    for (int c = 0; c < 9; ++c)
        text += Lathmere::sformat(amounts[std::size_t(c)], c == Net && !totals ? 11 : -11);
    return text;
}

void clsToDate::print_report() {
    TV_PROC("clsToDate_print_report");
    const QSqlDatabase db = connection_->cn();
    page_ = lines_ = 0;
    totals_ = {};
    rpt_.FontName(QStringLiteral("Courier New"));
    QSqlQuery q =
        Db::Exec(db, QStringLiteral("SELECT PayToDate.*, Employee.EmployeeID, Employee.LastName, "
                                    "Employee.FirstName, Employee.MiddleName FROM PayToDate, Employee "
                                    "WHERE Employee.EmployeeNumber = PayToDate.EmployeeNumber "
                                    "ORDER BY EmployeeID, PayToDate.EmployeeNumber, CompanyNumber"));
    ReportHeader();
    QSet<qint64> deductionsCounted;
    while (Db::Next(q)) {
        if (lines_ > rpt_.PageSize() - 15) {
            rpt_.NewPage();
            ReportHeader();
        }
        const qint64 employee = q.value(QStringLiteral("EmployeeNumber")).toLongLong();
        QSqlQuery d =
            Db::Exec(db,
                     QStringLiteral("SELECT SUM(mtdAmount), SUM(qtdAmount), SUM(ytdAmount) FROM AdjToDate "
                                    "WHERE EmployeeNumber = ?"),
                     {employee});
        const bool haveDeductions = Db::Next(d);
        const bool countDeductions = !deductionsCounted.contains(employee);
        deductionsCounted.insert(employee);
        for (int p = 0; p < 3; ++p) {
            const QString prefix = QString::fromLatin1(Prefix[p]);
            // Month figures are rounded to cents each; quarter and year figures are as stored.
            const auto amount = [&](const char* column) {
                const Money m = Money::FromStored(q.value(prefix + QLatin1String(column)));
                return p == 0 ? m.RoundCents() : m;
            };
            Columns a{};
            for (const PayColumns::PayColumn& pay : PayColumns::All)
                a[pay.taxable ? 0 : 1] += amount(pay.gross);
            a[2] = amount("TaxFederal");
            a[3] = amount("TaxState");
            a[4] = amount("TaxLocal");
            a[5] = (Money::FromStored(q.value(prefix + QStringLiteral("FICAOASDI"))) +
                    Money::FromStored(q.value(prefix + QStringLiteral("FICAMed"))))
                       .RoundCents();
            a[6] = amount("StateDisability");
            a[Deductions] = haveDeductions ? Money::FromStored(d.value(p)) : Money();
            if (p == 0) a[Deductions] = a[Deductions].RoundCents();
            a[Net] = amount("Net");
            QStringList items;
            if (p == 0)
                items << Lathmere::noNulls(q.value(QStringLiteral("EmployeeID")));
            else if (p == 1)
                items << (Lathmere::noNulls(q.value(QStringLiteral("FirstName"))) + QLatin1Char(' ') +
                          Lathmere::noNulls(q.value(QStringLiteral("MiddleName"))) + QLatin1Char(' ') +
                          Lathmere::noNulls(q.value(QStringLiteral("LastName"))))
                             .left(24);
            rpt_.Send(items +
                      QStringList{Tab(25), QString::fromLatin1(Label[p]), Tab(28), AmountText(a, false)});
            for (int c = 0; c < 9; ++c) {
                if (c == Deductions && !countDeductions) continue;
                totals_[std::size_t(p)][std::size_t(c)] += c == Net ? a[Net].RoundCents() : a[std::size_t(c)];
            }
        }
        rpt_.Send();
        lines_ += 4;
    }
    for (int p = 0; p < 3; ++p)
        rpt_.Send({p == 0 ? QStringLiteral("REPORT TOTALS") : QString(), Tab(25),
                   QString::fromLatin1(Label[p]), Tab(28), AmountText(totals_[std::size_t(p)], true)});
    rpt_.EndDoc();
}

void clsToDate::ReportHeader() {
    ++page_;
    rpt_.Send(
        {Tab(55), QStringLiteral("MTD/QTD/YTD REPORT"), Tab(115), QStringLiteral("page %1").arg(page_)});
    rpt_.Send({Tab(58), ReportText::MediumDate(QDate::currentDate())});
    rpt_.Send();
    rpt_.Send();
    rpt_.Send({Tab(31),
               QStringLiteral("TX.GROSS  NTX.GROSS      F.W/H      S.W/H      C.W/H       FICA        SDI  "
                              "     DED.        NET")});
    lines_ = 5;
}
