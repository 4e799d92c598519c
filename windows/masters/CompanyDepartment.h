#pragma once
// CompanyDepartment ("Companies and Departments"): the companies, the departments of the
// chosen company, and the commands to add, edit, remove and move them. The detail windows
// CompanyDetail and DepartmentDetail edit one record; MoveDpt gives a department to another
// company.
#include "windows/app/ChildWindow.h"

class QListWidget;
namespace CompanyMaintenance {
enum class Master;
}
class QPushButton;

class CompanyDepartment : public ChildWindow {
    Q_OBJECT
  public:
    static inline const QString Caption = QStringLiteral("Companies and Departments");
    explicit CompanyDepartment(QWidget* parent = nullptr);

    // The open list window, or nullptr.
    static CompanyDepartment* Instance();

    // The button array cmdCompanyDepartment(0..7).
    void cmdCompanyDepartment_Click(int index);
    void lstCompanies_Click();
    void lstCompanies_DblClick();
    void lstDepartments_DblClick();

    // Reloads the company list, keeping the chosen company when it is still there.
    void LoadCompanies();
    // Reloads the department list for the chosen company.
    void LoadDepartments();
    // The number of the chosen company / department; -1 when none is chosen.
    int ChosenCompany() const;
    int ChosenDepartment() const;

    QListWidget* lstCompanies;
    QListWidget* lstDepartments;
    QPushButton* cmdCompanyDepartment[8];

  private:
    void AddCompany();
    void EditCompany();
    void AddDepartment();
    void EditDepartment();
    void MoveDepartment();
    // Removes the chosen company or department after asking the clerk.
    void Remove(CompanyMaintenance::Master kind);
};
