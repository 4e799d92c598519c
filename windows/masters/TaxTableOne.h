#pragma once
// TaxTableOne: one tax table's control row (code, name, separate married tables, disability,
// exemptions and standard deductions). "TABLES" saves it and opens its brackets (TaxTableTwo).
// A save is told to the list windows through RecordNotice.
#include "engine/masters/TaxTableMaintenance.h"
#include "windows/app/ChildWindow.h"

#include <array>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class Vantry;

class TaxTableOne : public ChildWindow {
    Q_OBJECT
  public:
    static inline const QString Caption = QStringLiteral("Tax Table - Page One");

    // Edits the table of taxCode; an empty code: a new table.
    explicit TaxTableOne(const QString& taxCode, QWidget* parent = nullptr);

    bool Adding() const { return adding_; }
    QString TaxCode() const { return taxCode_; }
    // The window's fields as a control row.
    TaxTableMaintenance::TaxControlRecord FieldsRecord() const;
    void ShowRecord(const TaxTableMaintenance::TaxControlRecord& record);
    void Form_Activate();

    void chkSeparate_Click();
    // Returns false when the row was not stored (the reason has been shown).
    bool cmdSave_Click();
    void cmdTables_Click();
    void cmdExit_Click();

    QLineEdit* txtTaxCode;
    QLineEdit* txtDescription;
    QCheckBox* chkSeparate;
    Vantry* txtDisabilityRate;
    Vantry* txtDisabilityMax;
    QComboBox* cboDisabilityBasis;
    std::array<Vantry*, TaxTableMaintenance::PeriodCount> txtExemption;
    std::array<Vantry*, TaxTableMaintenance::PeriodCount> txtSingle;
    std::array<Vantry*, TaxTableMaintenance::PeriodCount> txtMarried;
    QPushButton* cmdTables;
    QPushButton* cmdSave;
    QPushButton* cmdExit;

  private:
    bool adding_;
    QString taxCode_;

  protected:
    bool SaveEntries() override;
};

// Opens TaxTableOne for taxCode (edit) or, with an empty code, a new table. An open TaxTableOne
// for the same table comes to the front; one for another table must be closed first.
TaxTableOne* OpenTaxTableOne(const QString& taxCode);
