#pragma once
// Union ("Union Maintenance"): one union's name and address. Adds a union when it opens with
// NewRecord set, else edits TolvarGlobal::CurrentUnionNumber.
#include "windows/app/ChildWindow.h"

class QComboBox;
class QPushButton;

class Union : public ChildWindow {
    Q_OBJECT
  public:
    static inline const QString Caption = QStringLiteral("Union Maintenance");
    explicit Union(QWidget* parent = nullptr);
    // Opens the window for the list's choice (replacing an open one); nullptr when the union
    // could not be read (the operator has been told).
    static Union* Open();
    static Union* Instance();

    bool Loaded() const { return loaded_; }
    bool Adding() const { return adding_; }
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
