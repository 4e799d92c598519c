#pragma once
// Union ("Union Maintenance"): one union's name and address: the union it is given, or a new
// one. A save is told to the list windows through RecordNotice.
#include "windows/app/ChildWindow.h"

#include <optional>

class QComboBox;
class QPushButton;

class Union : public ChildWindow {
    Q_OBJECT
  public:
    static inline const QString Caption = QStringLiteral("Union Maintenance");
    // unionNumber: the union to edit; none: a new union.
    explicit Union(std::optional<qint32> unionNumber = std::nullopt, QWidget* parent = nullptr);
    // Opens the window on the union (none: to add one), replacing an open one; nullptr when the
    // open one kept its unsaved entries or the union could not be read (the operator has been
    // told).
    static Union* Open(std::optional<qint32> unionNumber);
    static Union* Instance();

    bool Loaded() const { return loaded_; }
    bool Adding() const { return adding_; }
    qint32 UnionNumber() const { return unionNumber_; }
    void cmdSave_Click();
    void cmdCancel_Click();

    QComboBox* lstStates;
    QPushButton* cmdSave;
    QPushButton* cmdCancel;

  private:
    bool adding_;
    bool loaded_ = true;
    qint32 unionNumber_ = 0;
};
