#include "engine/reports/cls941.h"

#include "engine/core/Lathmere.h"
#include "engine/core/LogError.h"
#include "engine/core/TolvarGlobal.h"
#include "engine/core/clsConnection.h"

#include <QDate>
#include <QSqlQuery>

namespace {
QString Tab(int column) {
    return clsReport::Tab(column);
}
const char* const Gross[6] = {"GrossRegular",  "GrossOverTime", "GrossHoliday",
                              "GrossVacation", "GrossSick",     "GrossTaxable"};
} // namespace

cls941::~cls941() {
    if (OnEnd && !TolvarGlobal::NoNewReport) OnEnd();
}

std::pair<Money, Money> cls941::StateSplit(Money y, Money q, Money limit) {
    if (y <= limit) return {q, Money()};
    const Money excess = y - limit;
    if (excess < q) return {q - excess, excess};
    return {Money(), q};
}

Money StoredStateMaximum(clsConnection& connection) {
    return Money::FromStored(Db::Scalar(connection.cn(), QStringLiteral("SELECT StateMaximum FROM Control")));
}

void StoreStateMaximum(clsConnection& connection, Money limit) {
    Db::Exec(connection.cn(), QStringLiteral("UPDATE Control SET StateMaximum = ?"), {limit.ToStored()});
}

void cls941::Run(clsConnection& connection, const ReportOutput& output) {
    connection_ = &connection;
    TV_PROC("cls941_rpt941");
    Reports::SetUp(rpt_, QString::fromLatin1(Name), shared_from_this(), output);
    rpt_.FontName(QStringLiteral("Courier New"));
    rpt_.FontSize(12);
    rpt_.SetBatch(true);
    print_report();
}

std::shared_ptr<cls941> Run941(clsConnection& connection, int quarter, int year, qint64 company, Money limit,
                               const ReportOutput& output) {
    auto report = std::make_shared<cls941>();
    report->rptQuarter = quarter;
    report->rptYear = year;
    report->Company = company;
    report->StateMax = limit;
    if (company > 0) {
        const QVariant name = Db::Scalar(
            connection.cn(), QStringLiteral("SELECT Name FROM Company WHERE CompanyNumber = ?"), {company});
        report->CompanyName =
            name.isValid() ? Lathmere::noNulls(name) : QStringLiteral("Company %1").arg(company);
    }
    report->Run(connection, output);
    return report;
}

std::shared_ptr<ReportObject> Run941ThisQuarter(clsConnection& connection, const ReportOutput& output) {
    const QDate today = QDate::currentDate();
    return Run941(connection, (today.month() + 2) / 3, today.year(), 0, StoredStateMaximum(connection),
                  output);
}

QStringList cls941::AmountItems(const Totals& t) const {
    return {Tab(45), Lathmere::sformat(t[0], 11) + Lathmere::sformat(t[1], 11), Tab(76),
            Lathmere::sformat(t[2], 11) + Lathmere::sformat(t[3], 11)};
}

void cls941::print_report() {
    TV_PROC("cls941_print_report");
    const QSqlDatabase db = connection_->cn();
    QString sql =
        QStringLiteral("SELECT PayToDate.*, Employee.EmployeeID, Employee.SocialSecurity, "
                       "Employee.FirstName, Employee.MiddleName, Employee.LastName "
                       "FROM PayToDate, Employee WHERE Employee.EmployeeNumber = PayToDate.EmployeeNumber");
    QVariantList values;
    if (Company > 0) {
        sql += QStringLiteral(" AND CompanyNumber = ?");
        values << Company;
    }
    sql += QStringLiteral(" ORDER BY CompanyNumber, EmployeeID, PayToDate.EmployeeNumber");
    QSqlQuery q = Db::Exec(db, sql, values);
    page_ = lines_ = 0;
    companyTotals_ = grandTotals_ = Totals{};
    if (!Db::Next(q)) {
        rpt_.EndDoc();
        return;
    }
    ReportHeader();
    qint64 company = -1;
    do {
        const qint64 rowCompany = q.value(QStringLiteral("CompanyNumber")).toLongLong();
        if (Company == 0 && rowCompany != company) {
            if (company != -1) {
                CompanyTotals(company);
                rpt_.NewPage();
                ReportHeader();
            }
        }
        company = rowCompany;
        Totals row{};
        for (const char* column : Gross) {
            row[0] += Money::FromStored(q.value(QStringLiteral("ytd") + QLatin1String(column)));
            row[1] += Money::FromStored(q.value(QStringLiteral("qtd") + QLatin1String(column)));
        }
        std::tie(row[2], row[3]) = StateSplit(row[0], row[1], StateMax);
        QString first = q.value(QStringLiteral("FirstName")).toString();
        while (first.endsWith(QLatin1Char(' ')))
            first.chop(1);
        const QString name = Lathmere::noNulls(q.value(QStringLiteral("LastName"))) + QStringLiteral(", ") +
                             first + QLatin1Char(' ') +
                             Lathmere::noNulls(q.value(QStringLiteral("MiddleName")));
        if (lines_ > rpt_.PageSize() - 12) {
            rpt_.NewPage();
            ReportHeader();
        }
        rpt_.Send(QStringList{Lathmere::noNulls(q.value(QStringLiteral("EmployeeID"))).left(4) +
                                  QLatin1Char(' ') +
                                  Lathmere::noNulls(q.value(QStringLiteral("SocialSecurity"))),
                              Tab(18), name.left(25)} +
                  AmountItems(row));
        ++lines_;
        for (int i = 0; i < 4; ++i)
            companyTotals_[std::size_t(i)] += row[std::size_t(i)];
    } while (Db::Next(q));
    CompanyTotals(company);
    rpt_.NewPage();
    ReportHeader();
    rpt_.Send(QStringList{Tab(5), QStringLiteral(" GRAND TOTALS=====>")} + AmountItems(grandTotals_));
    rpt_.EndDoc();
}

void cls941::CompanyTotals(qint64 company) {
    QString name = CompanyName;
    if (Company == 0) {
        const QVariant found = Db::Scalar(
            connection_->cn(), QStringLiteral("SELECT Name FROM Company WHERE CompanyNumber = ?"), {company});
        name = found.isValid() ? Lathmere::noNulls(found) : QStringLiteral("Company %1").arg(company);
    }
    rpt_.Send(QStringList{Tab(6), name.left(25).trimmed() + QStringLiteral(" TOTALS=====>")} +
              AmountItems(companyTotals_));
    ++lines_;
    for (int i = 0; i < 4; ++i)
        grandTotals_[std::size_t(i)] += companyTotals_[std::size_t(i)];
    companyTotals_ = Totals{};
}

void cls941::ReportHeader() {
    ++page_;
    static const char* const Suffix[4] = {"ST", "ND", "RD", "TH"};
    const int quarter = std::clamp(rptQuarter, 1, 4);
    rpt_.Send({Tab(45), QStringLiteral("QUARTERLY EARNINGS REPORT"), Tab(90),
               QStringLiteral("PAGE %1").arg(page_)});
    rpt_.Send({Tab(49), QStringLiteral("%1%2 QUARTER %3")
                            .arg(quarter)
                            .arg(QLatin1String(Suffix[quarter - 1]))
                            .arg(rptYear, 4, 10, QLatin1Char('0'))});
    rpt_.Send();
    rpt_.Send({Tab(8), QStringLiteral("S.S. NO.  NAME"), Tab(52), QStringLiteral("EARNINGS"), Tab(84),
               QStringLiteral("STATE")});
    rpt_.Send({Tab(42), QStringLiteral("=========================      =========================")});
    rpt_.Send({Tab(53), QStringLiteral("YTD        QTD             TAXABLE    NON-TAX")});
    lines_ = 11;
}
