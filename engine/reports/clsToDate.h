#pragma once
// clsToDate: the MTD/QTD/YTD report. For every PayToDate row (one per employee and company)
// three lines, month, quarter and year: taxable and non-taxable gross, the withholdings,
// deductions and net; then the report totals per period. An employee's deductions are kept
// per employee, not per company: they show in each of the employee's company blocks but count
// once in the totals.
#include "engine/core/Money.h"
#include "engine/reports/ReportCatalog.h"

#include <QDate>
#include <QList>
#include <array>

class clsConnection;

class clsToDate : public ReportObject, public std::enable_shared_from_this<clsToDate> {
  public:
    static constexpr const char* Name = "MtdQtdYtdReport";
    static std::shared_ptr<clsToDate> Create(clsConnection& connection, const ReportOutput& output = {});

    void print_report() override;
    clsReport& Engine() override { return rpt_; }

    enum Period { Month = 0, Quarter = 1, Year = 2 };
    // The figures of one period, in the report's column order.
    struct Figures {
        Money taxableGross, nonTaxableGross, federal, state, local, fica, disability, deductions, net;
    };
    // One PayToDate row (an employee in one company) with its three periods. Month figures are
    // rounded to cents each; quarter and year figures are as stored. The deductions are the
    // employee's, the same in each of the employee's companies.
    struct Row {
        qint64 employee = 0;
        QString id, firstName, middleName, lastName;
        std::array<Figures, 3> periods{};
        bool firstOfEmployee = true; // the employee's deductions count in the totals here only
    };
    // Every PayToDate row by employee ID, employee number and company.
    static QList<Row> Rows(clsConnection& connection);

  private:
    void ReportHeader();
    QString AmountText(const Figures& f, bool totals) const;

    clsConnection* connection_ = nullptr; // the database the report reads
    clsReport rpt_;
    int page_ = 0;
    int lines_ = 0;
};

std::shared_ptr<ReportObject> RunToDate(clsConnection& connection, const ReportOutput& output = {});
