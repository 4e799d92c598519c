#pragma once
// clsPayFinal: the payroll register of the current run, two lines per check with hours,
// earnings, withholding, adjustments and net pay, a legend of the adjustment columns at the
// foot of every page and a block of totals per company. One class serves the initial
// register (before checks are printed), the final register (after) and the register of the
// pre-paid checks.
#include "engine/core/Money.h"
#include "engine/core/clsConnection.h"
#include "engine/reports/ReportCatalog.h"

#include <QDate>
#include <array>
#include <optional>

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

  private:
    static constexpr int Slots = 8;

    void ReportHeader();
    void pageskip();
    void CompanyTotal();
    void CheckLines(const Db::Statement& check);
    QString SlotDescription(int slot) const;
    QString Description(qint64 adjustmentNumber, bool* found = nullptr) const;

    clsConnection& connection_;
    clsReport rpt_;
    std::optional<Db::Statement> adjustmentLines_; // a check's adjustments, prepared once per report run
    // A check's direct deposits: prepared only for a final register of a run that has any, so
    // that a run without deposits prints as it always has.
    std::optional<Db::Statement> depositSum_;
    Money depositTotal_;
    bool prePaid_ = false;
    bool forceForm_ = false;
    Form form_ = Form::Initial;
    bool final_ = false;
    bool deductStateDisability_ = false; // the control choice: state disability comes off net pay
    QDate periodDate_;
    int page_ = 0;
    int lines_ = 0;
    qint64 company_ = 0;
    std::array<Money, 23> totals_{};        // 1-22
    std::array<qint64, Slots + 1> owner_{}; // 1-8: adjustment number, 0 free, -1 the other bucket
    std::array<QString, Slots + 1> slotDescription_{};
};

// The cycle grid's rows 4 and 6: the initial or final register, by the run's step.
std::shared_ptr<ReportObject> RunPayrollFinal(clsConnection& connection, const ReportOutput& output = {});
// The pre-paid check list's REPORT button: the register of the pre-paid checks.
std::shared_ptr<ReportObject> RunPrePaidRegister(clsConnection& connection, const ReportOutput& output = {});
