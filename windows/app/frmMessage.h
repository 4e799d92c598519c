#pragma once
// frmMessage: the small "Processing Report . . ." window shown while a report is produced. It
// is only a caption bar, centred on the screen, with no buttons to close or size it.
#include <QWidget>

class frmMessage : public QWidget {
    Q_OBJECT
  public:
    static inline const QString Caption = QStringLiteral("Processing Report . . .");
    static constexpr int WidthTwips = 6510;
    static constexpr int HeightTwips = 30;

    explicit frmMessage(QWidget* parent = nullptr);
    // Shows the one message window (creating it when needed) and returns it.
    static frmMessage* Open();
    // Closes the message window when it is open.
    static void CloseMessage();

  private:
    void Form_Load();
};
