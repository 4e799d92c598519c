#pragma once
// TaxTableTwo: the brackets of one tax table, a tab per pay period with a SINGLE and a
// MARRIED grid of 20 rows each (spTable_0 .. spTable_7: set k is period k / 2 + 1, single for
// even k). SAVE replaces the stored brackets through TaxTableMaintenance::SaveBrackets.
#include "engine/masters/TaxTableMaintenance.h"
#include "windows/app/ChildWindow.h"

#include <array>

class QPushButton;
class QTabWidget;
class QTableWidget;

class TaxTableTwo : public ChildWindow {
    Q_OBJECT
  public:
    static inline const QString Caption = QStringLiteral("Tax Tables");
    static constexpr int Rows = 20;
    enum Column { ColOver, ColNotOver, ColAmount, ColPercent, ColAmountOver };

    TaxTableTwo(const QString& taxCode, const QString& description, QWidget* parent = nullptr);

    QString TaxCode;
    QString Description;

    // The brackets of the grids; rows with every cell empty are left out.
    TaxTableMaintenance::BracketSets GridBrackets() const;
    void Form_Activate();
    // Returns false when the brackets were not stored (the reason has been shown).
    bool Save_Tables();
    void cmdSave_Click();
    void cmdCancel_Click();

    QTabWidget* tabTables;
    std::array<QTableWidget*, TaxTableMaintenance::BracketSetCount> spTable;
    QPushButton* cmdSave;
    QPushButton* cmdCancel;

  protected:
    bool SaveEntries() override;
};

TaxTableTwo* OpenTaxTableTwo(const QString& taxCode, const QString& description);
