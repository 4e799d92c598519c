#pragma once
// Unions ("Unions"): the list of unions by name, from which Union opens to edit or add one;
// DELETE removes the chosen union after a question.
#include "windows/app/ChildWindow.h"

class QListWidget;
class QPushButton;

class Unions : public ChildWindow {
    Q_OBJECT
  public:
    static inline const QString Caption = QStringLiteral("Unions");
    explicit Unions(QWidget* parent = nullptr);
    static Unions* Instance();

    void LoadUnions();
    void cmdEdit_Click();
    void cmdAdd_Click();
    void cmdDelete_Click();
    void cmdExit_Click();

    QListWidget* lstUnions;
    QPushButton* cmdEdit;
    QPushButton* cmdAdd;
    QPushButton* cmdDelete;
    QPushButton* cmdExit;

  private:
    // The chosen union's number; -1 when none is chosen.
    int ChosenUnion() const;
};
