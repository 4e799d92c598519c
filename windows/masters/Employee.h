#pragma once
// Employee ("Employee Maintenance"): one employee's master record. Opened from the list
// Employees to edit the employee it is given or to add one. The first save of a new employee
// makes it the window's employee, so a later save changes the same row; every save is told to
// the list windows through RecordNotice.
#include "windows/app/ChildWindow.h"

#include <optional>

class QComboBox;
class Record;
class QLineEdit;
class QPushButton;
class Vantry;

class Employee : public ChildWindow {
    Q_OBJECT
  public:
    static inline const QString Caption = QStringLiteral("Employee Maintenance");
    // employeeNumber: the employee to edit; none: a new employee.
    explicit Employee(std::optional<qint32> employeeNumber = std::nullopt, QWidget* parent = nullptr);

    // Opens the window on the employee (none: to add one). An open window on that employee comes
    // to the front; one on another is closed first (asking about its unsaved entries; Cancel
    // keeps it, and gives nullptr). nullptr too when the employee was not found (the operator
    // has been told).
    static Employee* Open(std::optional<qint32> employeeNumber);
    static Employee* Instance();

    bool Loaded() const { return loaded_; }
    bool Adding() const { return adding_; }
    qint32 EmployeeNumber() const { return employeeNumber_; }
    // The stored employee's first, middle and last name joined by single blanks, and its ID.
    QString FullName() const { return fullName_; }
    QString EmployeeID() const { return employeeId_; }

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
    QString EntriesName() const override;

  private:
    void Form_Load();
    // Takes the name and ID of the employee as stored.
    void Remember(const Record& employee);
    QList<QLineEdit*> masked_;
    bool adding_;
    bool loaded_ = true;
    qint32 employeeNumber_ = 0;
    QString fullName_;
    QString employeeId_;
};
