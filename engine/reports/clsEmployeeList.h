#pragma once
// clsEmployeeList: the employee master list. Every employee, terminated ones marked "*", with
// address, phone, social security number, tax settings and all standing pay lines, in
// employee ID order. No dialog: created by the menu command, it writes the report at once.
#include "engine/reports/ListingReport.h"

#include "engine/core/Money.h"

#include <QList>
#include <optional>

class clsEmployeeList : public ListingReport {
  public:
    static constexpr const char* Name = "EmployeeList";
    void print_report() override;

    // One standing pay line of an employee (PayRates).
    struct PayLine {
        qint64 company = 0, department = 0;
        int payType = 0;
        QString rateCode;
        double hours = 0, amount = 0;
    };
    // One employee with the pay lines in the order they were entered.
    struct Row {
        QString id, name, address1, city, state, zip, homePhone, socialSecurity;
        int payFrequency = 0; // 0: terminated
        QString marriageStatus, taxableCode, stateTaxCode, localTaxCode;
        std::optional<qint64> unionCode;
        qint64 federalDependents = 0, stateDependents = 0, localDependents = 0;
        Money additionalFederal, additionalState, additionalLocal;
        QList<PayLine> pay;
    };
    // Every employee in employee ID order (employee number between equal IDs).
    static QList<Row> Rows(clsConnection& connection);

  private:
    void ReportHeader();
    void Footnote();
    void Employee(const Row& row);
};
