#pragma once
// Labels ("Mailing Labels"): employee address labels for a range of employee IDs, printed
// straight to a printer or the PDF printer, three across and ten down, with the top margin
// and each label column shifted by whole lines and characters to fit the label stock. The
// range, the shifts and the printer are remembered.
#include "engine/reports/MailingLabels.h"
#include "windows/app/ChildWindow.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class Vantry;

class Labels : public ChildWindow {
    Q_OBJECT
  public:
    static inline const QString Caption = QStringLiteral("Mailing Labels");
    explicit Labels(QWidget* parent = nullptr);

    void Form_Activate();
    void Cmd_Click(int index); // 0 PRINT, 1 EXIT
    // The shifts as the four boxes hold them (the leading number of each, rounded).
    MailingLabels::Shifts Shifts() const;

    Vantry* txtStart;
    Vantry* txtEnd;
    QComboBox* lstPrinters;
    QLineEdit* txtAdj[4]; // 0-2 the label columns, 3 the top margin
    QPushButton* Cmd[2];
    // The file the PDF printer writes; asked for when empty.
    QString pdfPath;

  protected:
    bool event(QEvent* e) override;
    void Form_Unload() override;
};

// The menu's "&Mailing Labels".
void OpenLabels();
