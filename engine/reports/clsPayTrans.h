#pragma once
// clsPayTrans: the payroll transaction report. One line per employee and check group with
// the hours by pay type, the rate and the extended pay of the run's transactions (prTrans),
// totals per department and for the run. Shown in a viewer that allows editing: each
// employee line carries its employee number as the line's key.
#include "engine/core/Hours.h"
#include "engine/core/Money.h"
#include "engine/reports/ReportCatalog.h"

#include <QDate>
#include <QList>
#include <array>

class clsPayTrans : public ReportObject, public std::enable_shared_from_this<clsPayTrans> {
  public:
    static constexpr const char* Name = "PayrollTransactions";

    // Creates the report and writes it to output (a new viewer by default).
    explicit clsPayTrans(clsConnection& connection) : connection_(connection) {}
    static std::shared_ptr<clsPayTrans> Create(clsConnection& connection, const ReportOutput& output = {});

    void print_report() override;
    clsReport& Engine() override { return rpt_; }

    // One transaction of the run with its employee.
    struct Row {
        qint64 employee = 0, company = 0, department = 0;
        int checkGroup = 0, payType = 0;
        QString rateCode;
        Hours hours;
        Money amount;
        QString employeeId, firstName, lastName;
    };
    // Every transaction by company, department, employee ID, employee number, check group and
    // pay type.
    static QList<Row> Rows(clsConnection& connection);

  private:
    // Hours and extended pay by pay type (1-7), and the pay of every type together.
    struct Totals {
        std::array<Hours, 8> hours{};
        std::array<Money, 8> extension{};
        Money total;
        void Add(const Totals& o);
    };

    void PageHeader();
    void EmployeeLine();
    void DepartmentTotals();
    void TotalLines(const Totals& totals);

    clsConnection& connection_;
    clsReport rpt_;
    QDate checkDate_, periodDate_;
    int page_ = 0;
    int lines_ = 0;
    qint64 company_ = 0, department_ = 0, employee_ = 0;
    int checkGroup_ = 0;
    QString employeeId_, firstName_, lastName_;
    Money rate_;
    Totals employeeTotals_, departmentTotals_, reportTotals_;
};

// The cycle grid's row 2: the transaction list of the current run.
std::shared_ptr<ReportObject> RunPayrollTransactions(clsConnection& connection,
                                                     const ReportOutput& output = {});
