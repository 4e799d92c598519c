#pragma once
// Employee ("Employee Maintenance"): one employee's master record. Opened from the list
// Employees to edit TolvarGlobal::CurrentEmployeeNumber or, with NewRecord set, to add an
// employee. The first save of a new employee makes it the current employee, so a later
// save changes the same row.
#include "windows/app/ChildWindow.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class Vantry;

class Employee : public ChildWindow {
    Q_OBJECT
  public:
    static inline const QString Caption = QStringLiteral("Employee Maintenance");
    explicit Employee(QWidget* parent = nullptr);

    // Opens the window for the list's choice; nullptr when the employee was not found (the
    // operator has been told).
    static Employee* Open();
    static Employee* Instance();

    bool Loaded() const { return loaded_; }
    bool Adding() const { return adding_; }
    qint32 EmployeeNumber() const { return employeeNumber_; }

    void cmdPayRates_Click();
    void cmdAdjustments_Click();
    void cmdDirectDeposit_Click();
    void cmdCheckHistory_Click();
    void cmdToDate_Click();
    void cmdSave_Click();
    void cmdExit_Click();
    // Writes the window into the employee's row (adding it the first time); false after a
    // failure, which has been shown.
    bool SaveEmployee();

    QComboBox* lstStates;
    QComboBox* lstUnions;
    QComboBox* lstPayFrequency;
    QComboBox* lstTaxableCode;
    QComboBox* lstMaritalStatus;
    QComboBox* lstFederalTax;
    QComboBox* lstStateTax;
    QComboBox* lstLocalTax;
    QPushButton* cmdPayRates;
    QPushButton* cmdAdjustments;
    QPushButton* cmdDirectDeposit;
    QPushButton* cmdCheckHistory;
    QPushButton* cmdToDate;
    QPushButton* cmdSave;
    QPushButton* cmdExit;

  protected:
    void Form_Unload() override;
    QString EntriesName() const override;

  private:
    void Form_Load();
    QList<QLineEdit*> masked_;
    bool adding_;
    bool loaded_ = true;
    qint32 employeeNumber_ = 0;
};
