#pragma once
// cls941: the quarterly earnings report. Every employee's year-to-date and quarter-to-date
// earnings for one quarter, the quarter split into the part still taxable under the state
// wage limit and the part above it; totals per company (each company on its own pages) and
// grand totals. The dialog that sets quarter, year, company and limit lives in the windows
// (frm941); the limit is kept in Control.StateMaximum.
//
// The to-date rows hold one quarter only: the quarter of the last posted checks. For that
// quarter the report reads them; for any other quarter it adds up the checks of the check
// history by their check date (wages belong to the quarter they are paid in).
#include "engine/core/Money.h"
#include "engine/reports/ReportCatalog.h"

#include <QList>

class clsConnection;

class cls941 : public ReportObject, public std::enable_shared_from_this<cls941> {
  public:
    static constexpr const char* Name = "941";

    void Run(clsConnection& connection, const ReportOutput& output = {});
    void print_report() override;
    clsReport& Engine() override { return rpt_; }

    int rptQuarter = 1;
    int rptYear = 0;
    qint64 Company = 0; // 0: all companies
    QString CompanyName;
    Money StateMax;

    // Where the figures come from: Auto takes the to-date rows for the quarter they hold and
    // the check history for any other; the other two force one source.
    enum class Source { Auto, ToDate, History };
    Source From = Source::Auto;

    // The quarter's earnings q split by the state limit, given the year's earnings y:
    // {taxable, non-taxable}.
    static std::pair<Money, Money> StateSplit(Money y, Money q, Money limit);

    // Whether quarter q of year is read from the check history: true when the to-date rows
    // hold another quarter (when they do not say which they hold, they are read as always).
    static bool FromHistoryFor(clsConnection& connection, int quarter, int year);

    // One detail line before the state split: an employee's earnings in one company.
    struct Row {
        qint64 company = 0;
        QString companyName; // "Company n" when the company is gone
        QString id, socialSecurity, name;
        Money year, quarter;
    };
    // The lines of quarter q of year for one company (0: all), by company and employee ID,
    // from the to-date rows or (history) added up from the check history.
    static QList<Row> Rows(clsConnection& connection, int quarter, int year, qint64 company, bool history);

  private:
    // The four figures of a line or a total.
    struct Amounts {
        Money year, quarter, taxable, nonTaxable;
        void Add(const Amounts& o);
    };
    static QList<Row> FromToDate(clsConnection& connection, qint64 company);
    static QList<Row> FromHistory(clsConnection& connection, int quarter, int year, qint64 company);
    void NoChecks();
    void ReportHeader();
    void CompanyTotals(const QString& name);
    QStringList AmountItems(const Amounts& a) const;

    clsConnection* connection_ = nullptr; // the database the report reads
    clsReport rpt_;
    int page_ = 0;
    int lines_ = 0;
    Amounts companyTotals_, grandTotals_;
};

// The quarter and year the to-date rows hold: the quarter of Control.CurrentMonth in
// Control.CurrentYear. {0, 0} when the control row has no current month.
struct QuarterYear {
    int quarter = 0;
    int year = 0;
    bool operator==(const QuarterYear&) const = default;
};
QuarterYear ToDateQuarter(clsConnection& connection);

// The limit kept in the control table (0 when none is stored), and storing it.
Money StoredStateMaximum(clsConnection& connection);
void StoreStateMaximum(clsConnection& connection, Money limit);

// The report from tolvar-cli: quarter q of year, one company (0: all) and a limit.
std::shared_ptr<cls941> Run941(clsConnection& connection, int quarter, int year, qint64 company, Money limit,
                               const ReportOutput& output = {});
// This quarter (of today), all companies, the stored limit.
std::shared_ptr<ReportObject> Run941ThisQuarter(clsConnection& connection, const ReportOutput& output = {});
