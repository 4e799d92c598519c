#pragma once
// clsPayFinal: the payroll register of the current run, two lines per check with hours,
// earnings, withholding, adjustments and net pay, a legend of the adjustment columns at the
// foot of every page and a block of totals per company. One class serves the initial
// register (before checks are printed), the final register (after) and the register of the
// pre-paid checks.
#include "engine/core/Hours.h"
#include "engine/core/Money.h"
#include "engine/core/clsConnection.h"
#include "engine/reports/ReportCatalog.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <array>
#include <utility>

class clsPayFinal : public ReportObject, public std::enable_shared_from_this<clsPayFinal> {
  public:
    static constexpr const char* Name = "PayrollFinal";
    enum class Form { Initial, Final, PrePaid };

    // Creates the register and writes it to output. Without a form given, the run's
    // Control.CycleStep decides: the initial register before checks are printed (step < 5),
    // the final one after.
    explicit clsPayFinal(clsConnection& connection) : connection_(connection) {}
    static std::shared_ptr<clsPayFinal> Create(clsConnection& connection, const ReportOutput& output = {});
    static std::shared_ptr<clsPayFinal> Create(clsConnection& connection, Form form,
                                               const ReportOutput& output = {});

    void print_report() override;
    clsReport& Engine() override { return rpt_; }

    // One check of the run with its employee, its own adjustments and what it deposited.
    struct Row {
        qint64 employee = 0, company = 0;
        int checkGroup = 0;
        qint64 checkNumber = 0;
        QDate checkDate;
        QString employeeId, lastName, firstName;
        Hours regularHours, overtimeHours;
        Money regular, overtime, otherTaxable, holiday, sick, vacation;
        Money federal, fica, state, local, disability, net;
        QList<std::pair<qint64, Money>> adjustments; // adjustment number and amount, by number
        Money deposited;
    };
    // The checks of a register by company, department, employee ID, employee number and check
    // group: the pre-paid checks, or the run's others; final: after check numbers are given.
    // withDeposits is set when the register shows deposits (a final register of a run that has
    // any), so that a run without deposits prints as it always has.
    struct Checks {
        QList<Row> rows;
        bool withDeposits = false;
    };
    static Checks Rows(clsConnection& connection, bool final, bool prePaid);

  private:
    static constexpr int Slots = 8;
    // A company's totals.
    struct Totals {
        Hours regularHours, overtimeHours;
        Money regular, overtime, otherTaxable, holiday, sick, vacation;
        Money federal, fica, state, local, disability, net, deposited;
        std::array<Money, Slots + 1> adjustments{}; // by slot 1-8
    };

    void ReportHeader();
    void pageskip();
    void CompanyTotal();
    void CheckLines(const Row& check);
    QString SlotDescription(int slot) const;

    clsConnection& connection_;
    clsReport rpt_;
    QHash<qint64, QString> adjustmentNames_; // the descriptions by adjustment number
    bool withDeposits_ = false;
    bool prePaid_ = false;
    bool forceForm_ = false;
    Form form_ = Form::Initial;
    bool final_ = false;
    bool deductStateDisability_ = false; // the control choice: state disability comes off net pay
    QDate periodDate_;
    int page_ = 0;
    int lines_ = 0;
    qint64 company_ = 0;
    Totals totals_;
    std::array<qint64, Slots + 1> owner_{}; // 1-8: adjustment number, 0 free, -1 the other bucket
    std::array<QString, Slots + 1> slotDescription_{};
};

// The cycle grid's rows 4 and 6: the initial or final register, by the run's step.
std::shared_ptr<ReportObject> RunPayrollFinal(clsConnection& connection, const ReportOutput& output = {});
// The pre-paid check list's REPORT button: the register of the pre-paid checks.
std::shared_ptr<ReportObject> RunPrePaidRegister(clsConnection& connection, const ReportOutput& output = {});
