#pragma once
// pr1PayStart: "Start New Payroll Run", row 1 of the cycle grid. The operator confirms the
// period ending date, the check date, the cycle week and the bi-weekly flag; PROCESS writes
// them to the Control row and builds the run in pr1PayProcess. Changing the period date
// chooses its cycle week and moves the check date a week on.
#include "windows/app/ChildWindow.h"

class DatePicker;
class QCheckBox;
class QListWidget;
class QPushButton;

namespace pr1PayStart {

inline const QString WindowName = QStringLiteral("pr1PayStart");
inline const QString Caption = QStringLiteral("Start New Payroll Run");

class Window : public ChildWindow {
    Q_OBJECT
  public:
    explicit Window(QWidget* parent = nullptr);

    // Shows the Control row's dates, week and flag (today, week 1, no flag without a row).
    void Form_Activate();
    // The period date changed: its cycle week is selected and the check date moves 7 days.
    void dtPeriod_Change();
    void cmdProcess_Click();
    void cmdCancel_Click();

    // The week selected in lstCycle (1-5), 0 for none.
    int SelectedWeek() const;
    void SelectWeek(int week);

    DatePicker* dtPeriod;
    DatePicker* dtCheck;
    QListWidget* lstCycle;
    QCheckBox* chkBiWeekly;
    QPushButton* cmdProcess;
    QPushButton* cmdCancel;
};

// The cycle grid's row 1: the one start window, brought to the front when open.
Window* Open();

} // namespace pr1PayStart
