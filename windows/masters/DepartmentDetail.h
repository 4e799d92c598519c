#pragma once
// DepartmentDetail ("Department"): one department's fields. Adding (no department given)
// puts a new department into the given company; editing keeps the department's number and
// company (both fields disabled). A save is told to the list windows through RecordNotice.
#include "windows/app/ChildWindow.h"

#include <optional>

class QLabel;
class QPushButton;
class Vantry;

class DepartmentDetail : public ChildWindow {
    Q_OBJECT
  public:
    static inline const QString Caption = QStringLiteral("Department");
    // departmentNumber: the department to edit; none: a new department of companyNumber.
    DepartmentDetail(int companyNumber, std::optional<int> departmentNumber, QWidget* parent = nullptr);

    bool Loaded() const { return loaded_; }
    bool Adding() const { return adding_; }
    void cmdSave_Click();
    void cmdExit_Click();

    Vantry* txtDepartmentNumber;
    Vantry* txtCompanyNumber;
    Vantry* txtZip;
    QLabel* lblCompanyName;
    QPushButton* cmdSave;
    QPushButton* cmdExit;

  private:
    // Shows the ZIP as it will be kept; false (the clerk told why, the focus in the field) when
    // it cannot be kept.
    bool ShowZipAsKept();
    bool adding_;
    bool loaded_ = true;
    int companyNumber_;
    int departmentNumber_;
};
