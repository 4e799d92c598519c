#pragma once
// AdjustmentNames: the catalogue of adjustment kinds (description, union deduction, ledger
// account). SAVE writes the grid through AdjustmentMaintenance::SaveAdjustmentNames; DELETE
// removes a kind at once after a question.
#include "engine/app/PickLists.h"
#include "engine/masters/AdjustmentMaintenance.h"
#include "windows/app/ChildWindow.h"

class QListWidget;
class QPushButton;
class QTableWidget;

class AdjustmentNames : public ChildWindow {
    Q_OBJECT
  public:
    static inline const QString Caption = QStringLiteral("Adjustment Descriptions");
    enum Column { ColDescription, ColUnion, ColAccount, ColNumber };

    explicit AdjustmentNames(QWidget* parent = nullptr);

    // The grid's rows. Without ledger accounts a row's account is left empty (keep the stored one).
    QList<AdjustmentMaintenance::AdjustmentNameRow> GridRows() const;
    void Form_Activate();
    // 0 "SAVE", 1 "DELETE", 2 "EXIT".
    void Cmd_Click(int index);

    QTableWidget* grdAdjustments;
    QPushButton* Cmd[3];
    // The ledger accounts behind the account drop-downs, never shown; empty without the ledger.
    QListWidget* lstAccounts;

  private:
    void AddRow(const AdjustmentMaintenance::AdjustmentNameRow& name);
    void KeepBlankRowBelow();
    void SaveAdjustments();
    void DeleteAdjustment();

    bool ledgerOn_;
    PickLists::Rows accounts_; // lstAccounts: a blank "no account" row, then the ledger accounts
};

// Opens the window (main menu "&Adjustments") or brings the open one to the front.
AdjustmentNames* OpenAdjustmentNames();
