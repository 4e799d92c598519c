/*
 * Lets a date edit hold no date: its minimum date stands for null and shows as a blank special
 * text. ValueOf and SetValueOf read and write that rule on any QDateEdit. The mouse and key
 * handlers replace a blank with today's date once the user starts to edit, so the stepping and
 * typing that follow act on a real date.
 */
#include "shell/DatePicker.h"

#include "shell/Lathmere.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace {
// The minimum date stands for no date; real dates start the day after.
const QDate NoDate(1752, 9, 14);
} // namespace

DatePicker::DatePicker(QWidget* parent) : QDateEdit(parent) {
    setDisplayFormat(QStringLiteral("MM/dd/yyyy"));
    setCalendarPopup(true);
    setMinimumDate(NoDate);
    // Qt shows the special text whenever the date equals the minimum, so null reads as a blank.
    setSpecialValueText(QStringLiteral(" "));
    setDate(NoDate);
}

QVariant DatePicker::ValueOf(const QDateEdit* edit) {
    // An edit without special text has no null, and its minimum is an ordinary date.
    if (!edit->specialValueText().isEmpty() && edit->date() == edit->minimumDate()) return QVariant();
    return edit->date();
}

bool DatePicker::SetValueOf(QDateEdit* edit, const QVariant& value) {
    const QDate d = Lathmere::ToDate(value);
    // A date at the minimum would read back as null, so only later dates are set. Anything else
    // clears to null, or gives false when the edit has no null.
    if (d.isValid() && (edit->specialValueText().isEmpty() || d > edit->minimumDate())) {
        edit->setDate(d);
        return true;
    }
    if (edit->specialValueText().isEmpty()) return false;
    edit->setDate(edit->minimumDate());
    return true;
}

void DatePicker::mousePressEvent(QMouseEvent* event) {
    if (IsNull()) setDate(QDate::currentDate());
    QDateEdit::mousePressEvent(event);
}

void DatePicker::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Delete:
        SetValue(QVariant());
        event->accept();
        return;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        // These keys move focus or close, and pass on without filling in a date.
        break;
    default:
        // A printable key, or an up or down arrow, on a blank field first sets today, so the key
        // edits a real date.
        if (IsNull() && !event->text().isEmpty())
            setDate(QDate::currentDate());
        else if (IsNull() && (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down))
            setDate(QDate::currentDate());
        break;
    }
    QDateEdit::keyPressEvent(event);
}
