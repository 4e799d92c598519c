#pragma once
// pr5PrintChecks: "Print Payroll Checks", row 5 of the cycle grid. A grid lists every company
// with checks in the run (ticked, with its next check number, editable); PRINT prints the
// ticked companies' checks (cycle/CheckPrinting.h) on the printer chosen in the list, which is
// remembered per user.
#include "windows/app/ChildWindow.h"

class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;

namespace pr5PrintChecks {

inline const QString WindowName = QStringLiteral("pr5PrintChecks");

class Window : public ChildWindow {
    Q_OBJECT
  public:
    // Grid columns.
    static constexpr int ColName = 0, ColPrint = 1, ColFirst = 2, ColNumber = 3;

    explicit Window(QWidget* parent = nullptr);

    void Form_Activate();
    void Cmd_Click(int index);

    QLabel* Label1;
    QTableWidget* grdCompanies;
    QComboBox* lstPrinters;
    QPushButton* Cmd[2];
    // The file the PDF printer writes; asked for when empty.
    QString pdfPath;

  protected:
    bool QueryUnload() override { return !running_; }
    void Form_Unload() override;
    bool event(QEvent* e) override;

  private:
    void Form_Load();
    bool running_ = false;
};

// The cycle grid's row 5: the one check-printing window, brought to the front when open.
Window* Open();

} // namespace pr5PrintChecks
