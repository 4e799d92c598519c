#pragma once
// EmployeeAdjustments: the standing adjustments of one employee (the Employee window's). The grid is the
// working copy; SAVE replaces the stored adjustments through
// AdjustmentMaintenance::SaveEmployeeAdjustments, EXIT leaves them alone.
#include "engine/app/PickLists.h"
#include "engine/masters/AdjustmentMaintenance.h"
#include "windows/app/ChildWindow.h"

class QListWidget;
class QPushButton;
class QTableWidget;

class EmployeeAdjustments : public ChildWindow {
    Q_OBJECT
  public:
    static inline const QString DesignCaption = QStringLiteral("Adjustments for:");
    enum Column { ColDescription, ColType, ColFrequency, ColTaxCode, ColAmount, ColBalance, ColOneTime };

    // Opens on the employee, captioned with employeeName.
    EmployeeAdjustments(int employeeNumber, const QString& employeeName, QWidget* parent = nullptr);

    int EmployeeNumber() const { return employeeNumber_; }
    QList<AdjustmentMaintenance::EmployeeAdjustmentRow> GridRows() const;
    void Form_Activate();
    // 0 "SAVE", 1 "DELETE", 2 "EXIT".
    void Cmd_Click(int index);

    QTableWidget* grdAdjustments;
    QPushButton* Cmd[3];
    // All adjustment kinds behind the description drop-downs, never shown.
    QListWidget* lstAdjustments;

  private:
    void AddRow(const AdjustmentMaintenance::EmployeeAdjustmentRow& adjustment, bool blank);
    void KeepBlankRowBelow();
    void SaveAdjustments();

    int employeeNumber_;
    PickLists::Rows adjustments_;
};

// Opens the standing adjustments of the employee (the Employee window's "ADJUSTMENTS"),
// captioned "Adjustments for:" and the employee's name.
EmployeeAdjustments* OpenEmployeeAdjustments(int employeeNumber, const QString& employeeName,
                                             QWidget* parent = nullptr);
