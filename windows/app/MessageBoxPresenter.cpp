#include "windows/app/MessageBoxPresenter.h"

#include <QApplication>
#include <QMessageBox>

int MessageBoxPresenter::Show(const QString& text, int buttons, const QString& title) {
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(title);
    // Plain text, so that a question's lines show as lines.
    box.setTextFormat(Qt::PlainText);
    // A long message (the calculation's notes of a large run) would grow the box past the screen
    // and put its buttons out of reach: the first lines show, and all of them scroll under
    // "Show Details...".
    constexpr int shownLines = 20;
    const QStringList lines = text.split(QLatin1Char('\n'));
    if (lines.size() > shownLines + 5) {
        box.setText(lines.mid(0, shownLines).join(QLatin1Char('\n')) +
                    QStringLiteral("\n\n... and %1 more lines: Show Details... lists them all.")
                        .arg(lines.size() - shownLines));
        box.setDetailedText(text);
    } else {
        box.setText(text);
    }
    switch (buttons & 0x70) {
    case 16:
        box.setIcon(QMessageBox::Critical);
        break;
    case 32:
        box.setIcon(QMessageBox::Question);
        break;
    case 48:
        box.setIcon(QMessageBox::Warning);
        break;
    case 64:
        box.setIcon(QMessageBox::Information);
        break;
    default:
        box.setIcon(QMessageBox::NoIcon);
        break;
    }
    switch (buttons & 7) {
    case 1:
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        break;
    case 3:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        break;
    case 4:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        break;
    default:
        box.setStandardButtons(QMessageBox::Ok);
        break;
    }
    if (buttons & MsgStyle::DefaultButton2) {
        box.setDefaultButton(QMessageBox::No);
        box.setEscapeButton(QMessageBox::No);
    }
    switch (box.exec()) {
    case QMessageBox::Yes:
        return MsgAnswer::Yes;
    case QMessageBox::No:
        return MsgAnswer::No;
    case QMessageBox::Cancel:
        return 2;
    default:
        return MsgAnswer::OK;
    }
}
