#pragma once
// Employees ("Employees"): the employee list in EmployeeID or name order, from which the
// maintenance window Employee opens to edit or add an employee. Its placement is
// remembered; the list is reloaded every time the window becomes active and whenever an
// employee is saved (RecordNotice).
#include "windows/app/ChildWindow.h"

#include <QVariant>

class QListWidget;
class QPushButton;
class QRadioButton;

class Employees : public ChildWindow {
    Q_OBJECT
  public:
    static inline const QString Caption = QStringLiteral("Employees");
    explicit Employees(QWidget* parent = nullptr);
    static Employees* Instance();

    void cmdEdit_Click();
    void cmdAdd_Click();
    void cmdExit_Click();
    // Reloads the list in the chosen order, keeping the chosen employee.
    void Form_Activate();
    // Reloads the list, keeping the chosen employee; with none chosen, choosing employeeNumber.
    void Reload(const QVariant& employeeNumber);

    QListWidget* lstEmployees;
    QRadioButton* optOrder[2]; // "Employee ID", "Employee Name"
    QPushButton* cmdEdit;
    QPushButton* cmdAdd;
    QPushButton* cmdExit;

  protected:
    void Form_Unload() override;
    bool event(QEvent* e) override;

  private:
    QWidget* watchedFrame_ = nullptr;
};
