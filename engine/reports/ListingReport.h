#pragma once
// ListingReport: the base of the reports that ask nothing (the employee and union lists). The
// menu command or the catalogue makes one; it is set up in Courier New 12 and written at once.
#include "engine/reports/ReportCatalog.h"

#include <QDate>

class clsConnection;

class ListingReport : public ReportObject {
  public:
    clsReport& Engine() override { return rpt_; }
    // The date printed in the heading (today unless a caller sets another).
    QDate today = QDate::currentDate();

    // Makes a report of class R (with its Name) and writes it.
    template <class R>
    static std::shared_ptr<R> Create(clsConnection& connection, const ReportOutput& output = {}) {
        auto report = std::make_shared<R>();
        report->connection_ = &connection;
        Reports::SetUp(report->rpt_, QString::fromLatin1(R::Name), report, output);
        report->rpt_.FontName(QStringLiteral("Courier New"));
        report->rpt_.FontSize(12);
        report->print_report();
        return report;
    }
    // Create as the catalogue runs a report.
    template <class R>
    static std::shared_ptr<ReportObject> Run(clsConnection& connection, const ReportOutput& output = {}) {
        return Create<R>(connection, output);
    }

  protected:
    clsConnection* connection_ = nullptr; // the database the report reads
    clsReport rpt_;
    int page_ = 0;
    int lines_ = 0;
};
