#pragma once
// clsCheckHistory: the checks posted to CheckHistory for a range of employee IDs and check
// dates, one line per check with gross, net, hours, taxes and additions/deductions, totals per
// employee; optionally grouped and totalled by department, or totals only. The dialog that
// sets the range lives in the windows (frmCheckHistory).
#include "engine/core/Hours.h"
#include "engine/core/Money.h"
#include "engine/reports/ReportCatalog.h"

#include <QDate>
#include <QList>

class clsConnection;

class clsCheckHistory : public ReportObject, public std::enable_shared_from_this<clsCheckHistory> {
  public:
    static constexpr const char* Name = "CheckHistory";
    clsCheckHistory() = default;

    // Sets up an engine for output (a new viewer by default) and writes the report.
    void Run(clsConnection& connection, const ReportOutput& output = {});
    void print_report() override;
    clsReport& Engine() override { return rpt_; }
    // True when a check lies in the ranges (the report would list something).
    bool HasChecks(clsConnection& connection);

    // Employee IDs compare as text, trimmed: the range 1 to 9 takes 10 and 100 as well.
    QString StartEmployee, EndEmployee;
    QDate StartDate, EndDate;
    bool ByDepartment = false;
    bool TotalsOnly = false;

    // A check's figures, or their totals: gross, net, regular hours, other hours, taxes,
    // additions/deductions.
    struct Totals {
        Money gross, net, taxes, adjustments;
        Hours regularHours, otherHours;
        void Add(const Totals& o);
    };
    // One check of the history with its employee.
    struct Row {
        qint64 employee = 0, company = 0, department = 0;
        QString employeeId, firstName, lastName;
        QDate checkDate;
        qint64 checkNumber = 0;
        Totals figures;
    };
    // The checks of the employee IDs fromId..toId (trimmed, compared as text) dated from..to,
    // by employee ID (by department first when byDepartment), check date and number.
    static QList<Row> Rows(clsConnection& connection, const QString& fromId, const QString& toId,
                           const QDate& from, const QDate& to, bool byDepartment);

  private:
    QList<Row> Rows() const;
    void ReportHeader();
    void EmployeeTotals();
    void DepartmentTotals();
    QStringList TotalItems(const Totals& t) const;

    clsConnection* connection_ = nullptr; // the database the report reads
    clsReport rpt_;
    int page_ = 0;
    int lines_ = 0;
    qint64 employee_ = 0;
    qint64 company_ = 0, department_ = -1;
    QString employeeId_, employeeName_;
    Totals employeeTotals_, departmentTotals_;
};

// The report for the employee IDs from fromId to toId and the check dates from..to.
std::shared_ptr<clsCheckHistory> RunCheckHistory(clsConnection& connection, const QString& fromId,
                                                 const QString& toId, const QDate& from, const QDate& to,
                                                 bool byDepartment, bool totalsOnly,
                                                 const ReportOutput& output = {});
// Every employee's checks of the current calendar year.
std::shared_ptr<ReportObject> RunCheckHistoryThisYear(clsConnection& connection,
                                                      const ReportOutput& output = {});
