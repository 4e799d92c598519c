/*
 * Keeps at most one processing window alive through a guarded pointer: the window deletes itself
 * on close, the QPointer then reads null, and the next Open builds a new one. CloseMessage closes
 * whichever window is open.
 */
#include "windows/app/frmMessage.h"

#include "windows/app/ChildWindow.h"

#include <QApplication>
#include <QPointer>
#include <QScreen>

namespace {
QPointer<frmMessage> g_message;
}

frmMessage::frmMessage(QWidget* parent)
    : QWidget(parent,
              Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName(QStringLiteral("frmMessage"));
    setWindowTitle(Caption);
    setAttribute(Qt::WA_DeleteOnClose);
    // The max keeps the fixed height at one pixel or more whatever the thin twip height converts
    // to.
    setFixedSize(ChildWindow::TwipsToPixels(WidthTwips),
                 std::max(1, ChildWindow::TwipsToPixels(HeightTwips)));
    Form_Load();
}

void frmMessage::Form_Load() {
    if (const QScreen* screen = QApplication::primaryScreen()) {
        const QRect s = screen->geometry();
        move(s.x() + (s.width() - width()) / 2, s.y() + (s.height() - height()) / 2);
    }
}

frmMessage* frmMessage::Open() {
    if (!g_message) g_message = new frmMessage;
    g_message->show();
    g_message->raise();
    return g_message;
}

void frmMessage::CloseMessage() {
    if (g_message) g_message->close();
}
