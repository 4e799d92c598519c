/*
 * Implements a QDateEdit that can be empty: the minimum date together with a one-space special
 * value text stands for no date, and ValueOf/SetValueOf map that to a null QVariant. Typed digits
 * and slashes bypass QDateEdit's section editing. They collect in m_typed, are shown raw in the
 * line edit, and are committed through finishTyping once they form a whole date. Focus changes,
 * mouse presses, Tab and other keys also commit a pending entry, while Backspace and Escape edit
 * or drop it.
 */
#include "windows/forms/DatePicker.h"

#include "engine/core/Lathmere.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>

namespace {
// The minimum date stands for no date; real dates start the day after.
const QDate NoDate(1752, 9, 14);
// "MM/DD/YYYY" is the longest entry.
constexpr int LongestEntry = 10;
} // namespace

DatePicker::DatePicker(QWidget* parent) : QDateEdit(parent) {
    setDisplayFormat(QStringLiteral("MM/dd/yyyy"));
    setCalendarPopup(true);
    // The minimum is set before the date, so setDate(NoDate) lands exactly on the minimum and
    // shows the special value text.
    setMinimumDate(NoDate);
    setSpecialValueText(QStringLiteral(" "));
    setDate(NoDate);
}

QVariant DatePicker::ValueOf(const QDateEdit* edit) {
    // An edit without a special value text has no empty state, so its minimum date reads as a real
    // date.
    if (!edit->specialValueText().isEmpty() && edit->date() == edit->minimumDate()) return QVariant();
    return edit->date();
}

bool DatePicker::SetValueOf(QDateEdit* edit, const QVariant& value) {
    const QDate d = Lathmere::ToDate(value);
    // A date equal to the minimum would read back as no date. It is therefore taken as a date only
    // by an edit without a special value text; otherwise it sets the empty state, as a null or
    // unreadable value does.
    if (d.isValid() && (edit->specialValueText().isEmpty() || d > edit->minimumDate())) {
        edit->setDate(d);
        return true;
    }
    if (edit->specialValueText().isEmpty()) return false;
    edit->setDate(edit->minimumDate());
    return true;
}

QDate DatePicker::TypedDate(const QString& typed) {
    // Gives -1 for text of the wrong length or not all digits, e.g. "1a" or a three-digit year.
    auto number = [](const QString& digits, int minSize, int maxSize) {
        bool ok = digits.size() >= minSize && digits.size() <= maxSize;
        const int n = ok ? digits.toInt(&ok) : 0;
        return ok ? n : -1;
    };
    int month = -1, day = -1, year = -1;
    const QStringList parts = typed.split(QLatin1Char('/'));
    // Example: "03152024" gives month 3, day 15, year 2024, and "3/5/2024" gives 3, 5, 2024. Other
    // shapes, such as "3/5", leave -1 and return an invalid date.
    if (parts.size() == 1 && typed.size() == 8) {
        month = number(typed.left(2), 2, 2);
        day = number(typed.mid(2, 2), 2, 2);
        year = number(typed.mid(4), 4, 4);
    } else if (parts.size() == 3) {
        month = number(parts[0], 1, 2);
        day = number(parts[1], 1, 2);
        year = number(parts[2], 4, 4);
    }
    if (month < 0 || day < 0 || year < 0) return QDate();
    // QDate rejects impossible days, so "02/30/2024" gives an invalid date.
    return QDate(year, month, day);
}

void DatePicker::typeCharacter(QChar ch) {
    // Ten characters at most; further keys beep and are dropped.
    if (m_typed.size() >= LongestEntry) {
        QApplication::beep();
        return;
    }
    m_typed += ch;
    lineEdit()->setText(m_typed);
    // Digits only: the date is whole at eight; with slashes: once the year has four digits.
    const QStringList parts = m_typed.split(QLatin1Char('/'));
    const bool whole = parts.size() == 1 ? m_typed.size() == 8 : parts.size() == 3 && parts[2].size() == 4;
    if (!whole) return;
    const QDate d = TypedDate(m_typed);
    // An entry that is invalid or no later than the minimum beeps, and finishTyping then puts the
    // prior date back.
    if (!d.isValid() || d <= minimumDate()) QApplication::beep();
    finishTyping();
}

void DatePicker::finishTyping() {
    if (m_typed.isEmpty()) return;
    const QDate d = TypedDate(m_typed);
    m_typed.clear();
    if (d.isValid() && d > minimumDate())
        setDate(d);
    else
        setDate(date()); // shows the date held before the entry again
}

bool DatePicker::FinishEntry() {
    // With no pending entry the field already holds its value. A partial entry returns false and
    // stays in m_typed so it can be finished.
    if (m_typed.isEmpty()) return true;
    const QDate d = TypedDate(m_typed);
    if (!d.isValid() || d <= minimumDate()) return false;
    finishTyping();
    return true;
}

void DatePicker::mousePressEvent(QMouseEvent* event) {
    finishTyping();
    // Only the calendar button starts an empty field at today; a click into the text just
    // enters the field, so a clerk who clicks in and leaves does not set a date.
    if (IsNull() && !lineEdit()->geometry().contains(event->position().toPoint()))
        setDate(QDate::currentDate());
    QDateEdit::mousePressEvent(event);
}

void DatePicker::keyPressEvent(QKeyEvent* event) {
    const QString text = event->text();
    // Only digits and slashes without Ctrl, Alt or Meta are collected; shortcuts go on to
    // QDateEdit.
    const bool plain = !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    if (plain && text.size() == 1 && (text[0].isDigit() || text[0] == QLatin1Char('/'))) {
        typeCharacter(text[0]);
        event->accept();
        return;
    }
    // While an entry is pending, Backspace and Escape act on the typed text. Any other key first
    // commits the entry and is then handled below.
    if (!m_typed.isEmpty()) {
        if (event->key() == Qt::Key_Backspace) {
            m_typed.chop(1);
            if (m_typed.isEmpty())
                setDate(date());
            else
                lineEdit()->setText(m_typed);
            event->accept();
            return;
        }
        if (event->key() == Qt::Key_Escape) {
            m_typed.clear();
            setDate(date());
            event->accept();
            return;
        }
        finishTyping();
    }
    switch (event->key()) {
    case Qt::Key_Delete:
        SetValue(QVariant());
        event->accept();
        return;
    case Qt::Key_Up:
    case Qt::Key_Down:
        // Stepping an empty field starts at today.
        if (IsNull()) setDate(QDate::currentDate());
        break;
    default:
        break;
    }
    QDateEdit::keyPressEvent(event);
}

void DatePicker::focusInEvent(QFocusEvent* event) {
    // Entering the field always starts a fresh entry.
    m_typed.clear();
    QDateEdit::focusInEvent(event);
}

void DatePicker::focusOutEvent(QFocusEvent* event) {
    finishTyping();
    QDateEdit::focusOutEvent(event);
}

bool DatePicker::focusNextPrevChild(bool next) {
    // QWidget's version is called, bypassing QDateEdit's, so Tab leaves the field instead of
    // stepping its sections.
    finishTyping();
    return QWidget::focusNextPrevChild(next);
}
