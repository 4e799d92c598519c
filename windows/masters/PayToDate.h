#pragma once
// PayToDate ("MTD/QTD/YTD Information"): one employee's month-, quarter- and year-to-date
// figures for one company, in three tabs of the same fields (laid out from
// ToDateFigures::Figures()), each with a grid of the employee's addition and deduction
// to-date amounts (shared by all companies; row n of the three grids is one adjustment).
// SAVE writes all of it in one transaction; a failure is reported and the entries stay.
// Choosing another employee or company, or closing, with unsaved entries asks "Save changes to
// the to-date figures of NAME?" first.
#include "engine/masters/ToDateFigures.h"
#include "windows/app/ChildWindow.h"

class QComboBox;
class QPushButton;
class QTableWidget;
class QTabWidget;
class Vantry;

class PayToDate : public ChildWindow {
    Q_OBJECT
  public:
    static inline const QString Caption = QStringLiteral("MTD/QTD/YTD Information");
    static constexpr int GridRows = 12;
    // employee: the employee to show once the window is on the screen; 0: the first chosen.
    explicit PayToDate(qint64 employee = 0, QWidget* parent = nullptr);

    // Shows the figures of the employee the window was last asked for (once it is shown).
    void Form_Activate();
    // Shows the employee's figures, asking first about unsaved entries (No keeps them and the
    // employee shown); 0 or an employee the list does not hold leaves the choice as it is.
    void ShowEmployee(qint64 employee);
    void lstEmployees_Click();
    void lstCompanies_Click();
    // Loads the chosen employee's figures for the chosen company into the fields and grids.
    void LoadFigures();
    // SAVE: true when the figures were stored.
    bool cmdSave_Click();
    // The entries as figures; false (and a message) when a field or grid cell is no number.
    bool Entries(ToDateFigures::EmployeeFigures& figures) const;
    // True when an entry differs from what was loaded.
    bool HasChanges() const;

    QComboBox* lstEmployees;
    QComboBox* lstCompanies;
    QComboBox* lstAdjustments; // hidden: the adjustment names
    QTabWidget* tabPeriods;
    QList<Vantry*> txtFigures[3]; // per period, in the order of ToDateFigures::Figures()
    QTableWidget* grdAdjustments[3];
    QPushButton* cmdSave;
    QPushButton* cmdExit;

  protected:
    bool event(QEvent* e) override;
    // EXIT or the close box with unsaved figures asks to save them first.
    bool SaveEntries() override;
    QString EntriesName() const override;

  private:
    QStringList Snapshot() const;
    // Asks whether to drop unsaved entries; false keeps them (and the current choice).
    bool MayDropEntries();
    void SetDescription(int row, qint64 adjustmentNumber);
    // For a newly chosen employee: the chosen company when the employee has figures there, else
    // the first company in the list where the employee has figures (else the chosen one stays).
    void ChooseCompanyFor(qint64 employee);

    qint64 company_ = 0;
    qint64 employee_ = 0;
    qint64 wanted_ = 0; // the employee asked for
    bool adding_ = true;
    bool loading_ = false;
    // The grids hold the employee's adjustment to-date rows as read: only then does SAVE
    // replace them. Rows the grids cannot show (an adjustment without a name, more rows than
    // the grid has) are kept aside and saved again unchanged.
    bool gridLoaded_ = false;
    QList<ToDateFigures::Adjustment> unshown_;
    QStringList loaded_;
};

// Opens the window (the menu's "&MTD/QTD/YTD"; the Employee window's "MTD/QTD/YTD" gives its
// employee, which an open window then shows).
void OpenPayToDate(qint64 employee = 0);
