#pragma once
// clsToDate: the MTD/QTD/YTD report. For every PayToDate row (one per employee and company)
// three lines, month, quarter and year: taxable and non-taxable gross, the withholdings,
// deductions and net; then the report totals per period. An employee's deductions are kept
// per employee, not per company: they show in each of the employee's company blocks but count
// once in the totals.
#include "engine/core/Money.h"
#include "engine/reports/ReportCatalog.h"

#include <QDate>
#include <array>

class clsConnection;

class clsToDate : public ReportObject, public std::enable_shared_from_this<clsToDate> {
  public:
    static constexpr const char* Name = "MtdQtdYtdReport";
    static std::shared_ptr<clsToDate> Create(clsConnection& connection, const ReportOutput& output = {});

    void print_report() override;
    clsReport& Engine() override { return rpt_; }

  private:
    using Columns = std::array<Money, 9>;
    void ReportHeader();
    QString AmountText(const Columns& amounts, bool totals) const;

    clsConnection* connection_ = nullptr; // the database the report reads
    clsReport rpt_;
    int page_ = 0;
    int lines_ = 0;
    std::array<Columns, 3> totals_{};
};

std::shared_ptr<ReportObject> RunToDate(clsConnection& connection, const ReportOutput& output = {});
