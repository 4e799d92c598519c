#pragma once
// clsUnionEarnings: the union earnings posted since the last quarter roll-over (UnionEarnings):
// per union, per employee, one line per check with hours, earnings and up to four union
// deductions, with totals per employee and per union; each union on its own pages.
#include "engine/core/Money.h"
#include "engine/reports/ReportCatalog.h"

#include <QDate>
#include <array>

class clsConnection;

class clsUnionEarnings : public ReportObject, public std::enable_shared_from_this<clsUnionEarnings> {
  public:
    static constexpr const char* Name = "UnionEarnings";
    static std::shared_ptr<clsUnionEarnings> Create(clsConnection& connection,
                                                    const ReportOutput& output = {});

    void print_report() override;
    clsReport& Engine() override { return rpt_; }

  private:
    // 0 regular hours, 1 overtime hours (both in ten-thousandths of an hour), 2 regular,
    // 3 overtime, 4 other earnings, 5 gross, 6-9 the deduction columns.
    using Amounts = std::array<Money, 10>;
    struct Deduction {
        qint64 number = 0;
        QString description;
    };
    void ReadDeductionColumns();
    void ReportHeader();
    void EmployeeHeader(const QString& id, const QString& name, const QString& ssn);
    void EmployeeTotals();
    void UnionTotals();
    QStringList AmountItems(const Amounts& amounts) const;

    clsConnection* connection_ = nullptr; // the database the report reads
    clsReport rpt_;
    QList<Deduction> deductions_;
    int page_ = 0;
    int lines_ = 0;
    qint64 union_ = 0, employee_ = 0;
    QString unionName_;
    QDate periodEnding_;
    Amounts employeeTotals_{}, unionTotals_{};
};

std::shared_ptr<ReportObject> RunUnionEarnings(clsConnection& connection, const ReportOutput& output = {});
