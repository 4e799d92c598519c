#pragma once
// DirectDepositAccounts ("Direct Deposit"): the bank accounts of the employee it is opened on,
// one line for each of the three sequences. SAVE stores the lines
// that have a routing number through DirectDepositMaintenance::SaveAccounts (refused with the
// reason, the window staying open); EXIT leaves them alone.
#include "windows/app/ChildWindow.h"

#include <array>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class DirectDepositAccounts : public ChildWindow {
    Q_OBJECT
  public:
    static inline const QString Caption = QStringLiteral("Direct Deposit");
    // Opens on the employee, captioned with employeeName.
    DirectDepositAccounts(int employeeNumber, const QString& employeeName, QWidget* parent = nullptr);

    int EmployeeNumber() const { return employeeNumber_; }
    bool cmdSave_Click();
    void cmdExit_Click();

    struct Line {
        QLineEdit* routing;
        QLineEdit* account;
        QComboBox* type;
        QLineEdit* amount;
        QLineEdit* percent;
        QCheckBox* prenote;
    };
    std::array<Line, 3> lines;
    QLabel* lblRule;
    QPushButton* cmdSave;
    QPushButton* cmdExit;

  private:
    void Load();
    int employeeNumber_ = 0;
};

// Opens the window on the employee (the Employee window's "DIRECT DEPOSIT"), or brings up the one
// open; one open on another employee is left alone, with a notice.
DirectDepositAccounts* OpenDirectDepositAccounts(int employeeNumber, const QString& employeeName,
                                                 QWidget* parent = nullptr);
