#pragma once
// clsUnionEarnings: the union earnings posted since the last quarter roll-over (UnionEarnings):
// per union, per employee, one line per check with hours, earnings and up to four union
// deductions, with totals per employee and per union; each union on its own pages.
#include "engine/core/Hours.h"
#include "engine/core/Money.h"
#include "engine/reports/ReportCatalog.h"

#include <QDate>
#include <QList>
#include <array>

class clsConnection;

class clsUnionEarnings : public ReportObject, public std::enable_shared_from_this<clsUnionEarnings> {
  public:
    static constexpr const char* Name = "UnionEarnings";
    static std::shared_ptr<clsUnionEarnings> Create(clsConnection& connection,
                                                    const ReportOutput& output = {});

    void print_report() override;
    clsReport& Engine() override { return rpt_; }

    static constexpr int DeductionColumns = 4;
    // A union deduction with a column of its own: the first four union adjustments by number.
    struct Deduction {
        qint64 number = 0;
        QString description;
    };
    static QList<Deduction> Deductions(clsConnection& connection);

    // A check's figures, or their totals.
    struct Figures {
        Hours regularHours, overtimeHours;
        Money regular, overtime, other, gross;
        std::array<Money, DeductionColumns> deductions{}; // by the columns of Deductions
        void Add(const Figures& o);
    };
    // One check's union earnings with its union and employee.
    struct Row {
        qint64 unionNumber = 0;
        QString unionName; // "[n] Not Found *" when the union is gone
        qint64 employee = 0;
        QString id, name, socialSecurity;
        QDate checkDate;
        Figures figures;
    };
    // Every check by union, employee ID, employee number, check date and number; the
    // deductions split by columns.
    static QList<Row> Rows(clsConnection& connection, const QList<Deduction>& columns);

  private:
    void ReportHeader(const QString& unionName);
    void EmployeeHeader(const Row& row);
    void EmployeeTotals();
    void UnionTotals(const QString& unionName);
    QStringList AmountItems(const Figures& f) const;

    clsConnection* connection_ = nullptr; // the database the report reads
    clsReport rpt_;
    QList<Deduction> deductions_;
    int page_ = 0;
    int lines_ = 0;
    QDate periodEnding_;
    Figures employeeTotals_, unionTotals_;
};

std::shared_ptr<ReportObject> RunUnionEarnings(clsConnection& connection, const ReportOutput& output = {});
