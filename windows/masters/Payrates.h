#pragma once
// Payrates: the standing pay lines of one employee (the Employee window's) in one grid. The grid is the
// working copy; SAVE replaces the stored lines through PayRateMaintenance::SavePayRates, CANCEL leaves them
// alone.
#include "engine/app/PickLists.h"
#include "engine/masters/PayRateMaintenance.h"
#include "windows/app/ChildWindow.h"

class QLabel;
class QListWidget;
class QPushButton;
class QTableWidget;

class Payrates : public ChildWindow {
    Q_OBJECT
  public:
    static inline const QString DesignCaption = QStringLiteral("Payrates for:");
    enum Column {
        ColCompany,
        ColDepartment,
        ColPayType,
        ColStartDate,
        ColEndDate,
        ColRateCode,
        ColHours,
        ColAmount
    };

    // Opens on the employee (captioned with employeeName) and shows the stored pay lines.
    Payrates(int employeeNumber, const QString& employeeName, QWidget* parent = nullptr);

    int EmployeeNumber() const { return employeeNumber_; }
    // The grid's rows as pay lines (the last, blank row included).
    QList<PayRateMaintenance::PayRateRow> GridRows() const;
    // Fills the grid from the stored pay lines, with one blank row below them.
    void Form_Activate();

    void cmdDelete_Click();
    void cmdSave_Click();
    void cmdCancel_Click();

    QTableWidget* grdRates;
    QPushButton* cmdDelete;
    QPushButton* cmdSave;
    QPushButton* cmdCancel;
    // The factors the run applies to hourly overtime and holiday lines.
    QLabel* lblFactors;
    // The keyed ("FP") lists behind the company and department drop-downs, never shown:
    // all companies, and the departments last loaded for a row's company.
    QListWidget* lstCompanies;
    QListWidget* lstDepartments;

  private:
    void SizeColumns();
    void FitGrid();
    void AddRow(const PayRateMaintenance::PayRateRow& rate);
    void KeepBlankRowBelow();
    // The row whose cell holds widget, or -1.
    int RowOf(const QWidget* widget) const;
    void FillDepartments(int row, int companyNumber);
    void grdRates_CompanyCloseUp(int row);

    int employeeNumber_;
    PickLists::Rows companies_;
};

// Opens the pay rates of the employee (the Employee window's "PAY RATES").
// A Payrates window already open for the same employee comes to the front; one open for
// another employee stays open and the operator is asked to finish it first.
Payrates* OpenPayrates(int employeeNumber, const QString& employeeName, QWidget* parent = nullptr);
