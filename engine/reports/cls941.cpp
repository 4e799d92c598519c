/*
 * Builds the quarterly earnings (941) report. For each employee and company it shows year-to-date
 * and quarter-to-date taxable gross, with the quarter split into the part under the state wage
 * limit and the excess. Rows come either from the PayToDate totals or, for a quarter other than
 * the one those totals hold, are summed from CheckHistory. print_report picks the source, Rows
 * fills in company names, and the rows are paged with company totals and grand totals. Run941 sets
 * the quarter, year, company and limit before Run sets up the engine and prints. The state limit
 * itself lives in the Control table.
 */
#include "engine/reports/cls941.h"

#include "engine/core/Lathmere.h"
#include "engine/core/LogError.h"
#include "engine/core/TolvarGlobal.h"
#include "engine/core/clsConnection.h"
#include "engine/cycle/PayrollUpdate.h"
#include "engine/database/PayColumns.h"
#include "engine/database/Schema.h"

#include <QDate>
#include <QHash>
#include <QSqlQuery>

namespace {
QString Tab(int column) {
    return clsReport::Tab(column);
}
// The taxable gross of a row whose gross columns are named with prefix.
Money TaxableGross(const QSqlQuery& q, const QString& prefix = QString()) {
    PayColumns::CheckAmounts amounts;
    // Fills every pay column's gross from the row, reading the column named prefix plus that
    // column's gross name, such as the "ytd" ones. CheckAmounts::TaxableGross then decides which
    // columns count.
    for (int i = 0; i < PayColumns::Count; ++i)
        amounts.gross[i] = Money::FromStored(q.value(prefix + QLatin1String(PayColumns::All[i].gross)));
    return amounts.TaxableGross();
}

// The identity and name of the employee a row was joined with.
cls941::Row Person(const QSqlQuery& q) {
    cls941::Row e;
    e.id = Lathmere::noNulls(q.value(QStringLiteral("EmployeeID")));
    e.socialSecurity = Lathmere::noNulls(q.value(QStringLiteral("SocialSecurity")));
    QString first = q.value(QStringLiteral("FirstName")).toString();
    // Only trailing spaces are cut from the first name; the last and middle names go through
    // noNulls.
    while (first.endsWith(QLatin1Char(' ')))
        first.chop(1);
    e.name = Lathmere::noNulls(q.value(QStringLiteral("LastName"))) + QStringLiteral(", ") + first +
             QLatin1Char(' ') + Lathmere::noNulls(q.value(QStringLiteral("MiddleName")));
    return e;
}
} // namespace

// y is the year's taxable gross and q the quarter's; the first result is the taxable part of q and
// the second the excess. With a limit of 7000: y 6000, q 2000 gives {2000, 0}; y 8000, q 2000
// gives {1000, 1000}; y 12000, q 2000 gives {0, 2000}.
std::pair<Money, Money> cls941::StateSplit(Money y, Money q, Money limit) {
    if (y <= limit) return {q, Money()};
    const Money excess = y - limit;
    if (excess < q) return {q - excess, excess};
    return {Money(), q};
}

QuarterYear ToDateQuarter(clsConnection& connection) {
    TV_PROC("cls941_ToDateQuarter");
    QSqlQuery q =
        Db::Exec(connection.cn(), QStringLiteral("SELECT CurrentMonth, CurrentYear, PeriodEndingDate "
                                                 "FROM Control ORDER BY rowid LIMIT 1"));
    // With no Control row or a null month, an empty QuarterYear is returned; FromHistoryFor then
    // keeps to-date totals.
    if (!Db::Next(q) || q.value(QStringLiteral("CurrentMonth")).isNull()) return {};
    const int month = q.value(QStringLiteral("CurrentMonth")).toInt();
    // A month outside 1 to 12 also gives the empty QuarterYear.
    if (month < 1 || month > 12) return {};
    const QVariant storedYear = q.value(QStringLiteral("CurrentYear"));
    int year = storedYear.toInt();
    if (storedYear.isNull()) {
        // A control row without the year (before its first update): the year the update would
        // give it.
        const QDate period = Lathmere::ToDate(q.value(QStringLiteral("PeriodEndingDate")));
        year = Schema::YearOfMonth(month, period.isValid() ? period : QDate::currentDate());
    }
    return {pr7PayUpdate::QuarterOf(month), year};
}

Money StoredStateMaximum(clsConnection& connection) {
    // The limit is read from the Control table as a stored amount.
    return Money::FromStored(Db::Scalar(connection.cn(), QStringLiteral("SELECT StateMaximum FROM Control")));
}

void StoreStateMaximum(clsConnection& connection, Money limit) {
    // Every Control row gets the new limit.
    Db::Exec(connection.cn(), QStringLiteral("UPDATE Control SET StateMaximum = ?"), {limit.ToStored()});
}

void cls941::Run(clsConnection& connection, const ReportOutput& output) {
    connection_ = &connection;
    TV_PROC("cls941_rpt941");
    // shared_from_this needs the object to already be owned by a shared_ptr, as Run941's
    // make_shared provides.
    Reports::SetUp(rpt_, QString::fromLatin1(Name), shared_from_this(), output);
    rpt_.FontName(QStringLiteral("Courier New"));
    rpt_.FontSize(12);
    print_report();
}

std::shared_ptr<cls941> Run941(clsConnection& connection, int quarter, int year, qint64 company, Money limit,
                               const ReportOutput& output) {
    auto report = std::make_shared<cls941>();
    report->rptQuarter = quarter;
    report->rptYear = year;
    report->Company = company;
    report->StateMax = limit;
    // Company 0 means all companies; CompanyName is filled only for a single company.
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
    // (month + 2) / 3 gives the quarter: May gives 7 / 3 = 2. All companies are listed, with the
    // stored state limit.
    return Run941(connection, (today.month() + 2) / 3, today.year(), 0, StoredStateMaximum(connection),
                  output);
}

void cls941::Amounts::Add(const Amounts& o) {
    year += o.year;
    quarter += o.quarter;
    taxable += o.taxable;
    nonTaxable += o.nonTaxable;
}

QStringList cls941::AmountItems(const Amounts& a) const {
    return {Tab(45), Lathmere::sformat(a.year, 11) + Lathmere::sformat(a.quarter, 11), Tab(76),
            Lathmere::sformat(a.taxable, 11) + Lathmere::sformat(a.nonTaxable, 11)};
}

QList<cls941::Row> cls941::Rows(clsConnection& connection, int quarter, int year, qint64 company,
                                bool history) {
    QList<Row> rows =
        history ? FromHistory(connection, quarter, year, company) : FromToDate(connection, company);
    // Names are cached, so each company number is looked up once however many rows it has.
    QHash<qint64, QString> names;
    for (Row& row : rows) {
        auto found = names.constFind(row.company);
        if (found == names.constEnd()) {
            const QVariant name =
                Db::Scalar(connection.cn(),
                           QStringLiteral("SELECT Name FROM Company WHERE CompanyNumber = ?"), {row.company});
            // A company without a row is shown as "Company N".
            found = names.insert(row.company, name.isValid() ? Lathmere::noNulls(name)
                                                             : QStringLiteral("Company %1").arg(row.company));
        }
        row.companyName = *found;
    }
    return rows;
}

QList<cls941::Row> cls941::FromToDate(clsConnection& connection, qint64 company) {
    QString sql =
        QStringLiteral("SELECT PayToDate.*, Employee.EmployeeID, Employee.SocialSecurity, "
                       "Employee.FirstName, Employee.MiddleName, Employee.LastName "
                       "FROM PayToDate, Employee WHERE Employee.EmployeeNumber = PayToDate.EmployeeNumber");
    QVariantList values;
    if (company > 0) {
        sql += QStringLiteral(" AND CompanyNumber = ?");
        values << company;
    }
    // Rows are sorted by company first, so each company's rows are contiguous, which the company
    // break in print_report relies on.
    sql += QStringLiteral(" ORDER BY CompanyNumber NULLS FIRST, EmployeeID NULLS FIRST, "
                          "PayToDate.EmployeeNumber, PayToDate.rowid");
    QSqlQuery q = Db::Exec(connection.cn(), sql, values);
    QList<Row> lines;
    while (Db::Next(q)) {
        Row e = Person(q);
        e.company = q.value(QStringLiteral("CompanyNumber")).toLongLong();
        e.year = TaxableGross(q, QStringLiteral("ytd"));
        e.quarter = TaxableGross(q, QStringLiteral("qtd"));
        lines << e;
    }
    return lines;
}

// Per employee and company: the year's checks up to the quarter's end, and those of them dated
// in the quarter. Employees paid earlier in the year but not in the quarter are listed too, as
// their to-date rows would be.
QList<cls941::Row> cls941::FromHistory(clsConnection& connection, int quarter, int year, qint64 company) {
    // The quarter is clamped to 1 to 4 so the month arithmetic stays within the year.
    quarter = std::clamp(quarter, 1, 4);
    const QDate yearStart(year, 1, 1);
    const QDate quarterStart(year, quarter * 3 - 2, 1);
    // For quarter 2 this is April 1 to June 30.
    const QDate quarterEnd = quarterStart.addMonths(3).addDays(-1);
    QString sql = QStringLiteral("SELECT CheckHistory.*, Employee.EmployeeID, Employee.SocialSecurity, "
                                 "Employee.FirstName, Employee.MiddleName, Employee.LastName "
                                 "FROM CheckHistory, Employee WHERE Employee.EmployeeNumber = "
                                 "CheckHistory.EmployeeNumber AND CheckDate >= ? AND CheckDate <= ?");
    // The bounds are bound as ISO date strings and cover January 1 through the quarter's last day,
    // both included.
    QVariantList values{yearStart.toString(Qt::ISODate), quarterEnd.toString(Qt::ISODate)};
    if (company > 0) {
        sql += QStringLiteral(" AND CompanyNumber = ?");
        values << company;
    }
    sql += QStringLiteral(" ORDER BY CompanyNumber NULLS FIRST, EmployeeID NULLS FIRST, "
                          "CheckHistory.EmployeeNumber, CheckHistory.rowid");
    QSqlQuery q = Db::Exec(connection.cn(), sql, values);
    QList<Row> lines;
    qint64 lastEmployee = -1, lastCompany = -1;
    while (Db::Next(q)) {
        const qint64 employee = q.value(QStringLiteral("EmployeeNumber")).toLongLong();
        const qint64 checkCompany = q.value(QStringLiteral("CompanyNumber")).toLongLong();
        // The result is sorted so each employee and company pair is contiguous. A new row starts
        // when either changes, and consecutive checks of the same pair add into it.
        if (lines.isEmpty() || employee != lastEmployee || checkCompany != lastCompany) {
            lines << Person(q);
            lines.last().company = checkCompany;
            lastEmployee = employee;
            lastCompany = checkCompany;
        }
        const Money gross = TaxableGross(q);
        lines.last().year += gross;
        // Every check adds to the year total, but only checks dated on or after the quarter's
        // first day add to the quarter total.
        if (Lathmere::ToDate(q.value(QStringLiteral("CheckDate"))) >= quarterStart)
            lines.last().quarter += gross;
    }
    return lines;
}

bool cls941::FromHistoryFor(clsConnection& connection, int quarter, int year) {
    const QuarterYear held = ToDateQuarter(connection);
    // History is used only when the control row holds a quarter and it differs from the one asked
    // for. With no held quarter, to-date totals are used.
    return held.quarter != 0 && !(held == QuarterYear{quarter, year});
}

void cls941::print_report() {
    TV_PROC("cls941_print_report");
    // From forces a source; only Source::Auto asks FromHistoryFor.
    const bool history = From == Source::History ||
                         (From == Source::Auto && FromHistoryFor(*connection_, rptQuarter, rptYear));
    const QList<Row> lines = Rows(*connection_, rptQuarter, rptYear, Company, history);
    page_ = lines_ = 0;
    companyTotals_ = grandTotals_ = Amounts{};
    // none_of is also true for an empty list, so a history run with no rows, or only zero-quarter
    // rows, prints the no-checks page.
    if (history &&
        std::none_of(lines.begin(), lines.end(), [](const Row& e) { return !e.quarter.IsZero(); })) {
        NoChecks();
        return;
    }
    // A to-date run with no rows ends an empty document without a heading.
    if (lines.isEmpty()) {
        rpt_.EndDoc();
        return;
    }
    ReportHeader();
    const Row* previous = nullptr;
    for (const Row& e : lines) {
        // Company breaks happen only when all companies are listed; with one company every row
        // shares the same one.
        if (Company == 0 && previous && e.company != previous->company) {
            CompanyTotals(previous->companyName);
            rpt_.NewPage();
            ReportHeader();
        }
        previous = &e;
        // The split is of the row's quarter amount, judged against its year amount and the state
        // limit.
        Amounts row{e.year, e.quarter, {}, {}};
        std::tie(row.taxable, row.nonTaxable) = StateSplit(row.year, row.quarter, StateMax);
        // lines_ counts from 11 after each heading, and a new page starts once it passes
        // PageSize() - 12.
        if (lines_ > rpt_.PageSize() - 12) {
            rpt_.NewPage();
            ReportHeader();
        }
        rpt_.Send(QStringList{e.id.left(4) + QLatin1Char(' ') + e.socialSecurity, Tab(18), e.name.left(25)} +
                  AmountItems(row));
        ++lines_;
        companyTotals_.Add(row);
    }
    // previous is set here because the empty list returned earlier. A single-company run labels
    // its totals with CompanyName.
    CompanyTotals(Company == 0 ? previous->companyName : CompanyName);
    // The grand totals get a page and heading of their own.
    rpt_.NewPage();
    ReportHeader();
    rpt_.Send(QStringList{Tab(5), QStringLiteral(" GRAND TOTALS=====>")} + AmountItems(grandTotals_));
    rpt_.EndDoc();
}

// A past or later quarter without a posted check: the heading and a line saying so.
void cls941::NoChecks() {
    ReportHeader();
    rpt_.Send({Tab(8), QStringLiteral("No checks were posted in this quarter%1.")
                           .arg(Company > 0 ? QStringLiteral(" for ") + CompanyName.trimmed() : QString())});
    rpt_.EndDoc();
}

void cls941::CompanyTotals(const QString& name) {
    rpt_.Send(QStringList{Tab(6), name.left(25).trimmed() + QStringLiteral(" TOTALS=====>")} +
              AmountItems(companyTotals_));
    // Grand totals grow only here, so the last company must be closed by this call before the
    // grand line is sent.
    ++lines_;
    grandTotals_.Add(companyTotals_);
    companyTotals_ = Amounts{};
}
void cls941::ReportHeader() {
    ++page_;
    static const char* const Suffix[4] = {"ST", "ND", "RD", "TH"};
    // The clamp keeps the Suffix index within 0 to 3.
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
    // The line count restarts at 11 after each heading, the base that print_report's page-break
    // test measures from.
    lines_ = 11;
}
