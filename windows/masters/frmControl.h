#pragma once
// frmControl ("Payroll Control Table"): the payroll-wide settings of the Control row — FICA
// rates and maxima, the current run's dates and week, the run flags, hours per pay period
// and the current month and quarter. SAVE writes the row (adding it when the table is
// empty); CANCEL leaves it unchanged.
#include "windows/app/ChildWindow.h"

class QPushButton;

class frmControl : public ChildWindow {
    Q_OBJECT
  public:
    static inline const QString Caption = QStringLiteral("Payroll Control Table");
    explicit frmControl(QWidget* parent = nullptr);

    void cmdSave_Click();
    void cmdCancel_Click();

    QPushButton* cmdSave;
    QPushButton* cmdCancel;
};
