#pragma once
// TaxTableList: the list of tax tables (main menu "&Tax Tables") with EDIT, ADD, DELETE, EXIT.
#include "windows/app/ChildWindow.h"

class QListWidget;
class QPushButton;

class TaxTableList : public ChildWindow {
    Q_OBJECT
  public:
    static inline const QString Caption = QStringLiteral("Tax Tables");

    explicit TaxTableList(QWidget* parent = nullptr);
    // Fills lstTaxtables: "code:" and the description filled to 50, the code as the key.
    void LoadList();

    void cmdEdit_Click();
    void cmdAdd_Click();
    void cmdDelete_Click();
    void cmdExit_Click();

    QListWidget* lstTaxtables;
    QPushButton* cmdEdit;
    QPushButton* cmdAdd;
    QPushButton* cmdDelete;
    QPushButton* cmdExit;

  private:
    QString SelectedCode() const;
};

TaxTableList* OpenTaxTableList();
