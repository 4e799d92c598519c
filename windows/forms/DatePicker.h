#pragma once
// DatePicker: the date picker of the windows. Unlike a bare QDateEdit it can hold "no date"
// (a null column): it then shows an empty field. It is a QDateEdit whose minimum date stands
// for "no date" and shows the special value text " ", so code that knows only QDateEdit still
// reads and writes it; ValueOf/SetValueOf apply the same rule to any QDateEdit that has a
// special value text.
//
// Keyboard entry works as a clerk types a date: the digits (with or without slashes) typed into
// the field are collected and shown as typed, and the picker takes the date as soon as they make
// a whole one (MMDDYYYY or M/D/YYYY). Tab and Shift+Tab leave the field; they do not walk the
// month, day and year sections.
#include <QDateEdit>
#include <QVariant>

class DatePicker : public QDateEdit {
    Q_OBJECT
    Q_PROPERTY(QVariant Value READ Value WRITE SetValue)

  public:
    // Starts with no date; shows dates as MM/DD/YYYY with a calendar pop-up.
    explicit DatePicker(QWidget* parent = nullptr);

    // The date (QDate), or a null QVariant for no date.
    QVariant Value() const { return ValueOf(this); }
    // A date, ISO or MM/DD/YYYY text; null, blank or unreadable text gives no date.
    void SetValue(const QVariant& value) { SetValueOf(this, value); }
    bool IsNull() const { return Value().isNull(); }

    static QVariant ValueOf(const QDateEdit* edit);
    // False when the edit cannot show no date (no special value text) and value is no date;
    // the edit is then left as it was.
    static bool SetValueOf(QDateEdit* edit, const QVariant& value);

    // The date that typed text stands for: eight digits MMDDYYYY, or month/day/year with a
    // four-digit year; invalid when it is not (yet) a whole date.
    static QDate TypedDate(const QString& typed);

    // Ends the entry being typed before a save: takes its date, or returns false (and keeps
    // the typed characters) when they are not a whole date.
    bool FinishEntry();

  protected:
    // Opening the calendar of an empty field starts at today, not at the "no date" minimum;
    // Delete empties the field.
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool focusNextPrevChild(bool next) override;

  private:
    void typeCharacter(QChar ch);
    // Ends a typed entry: takes its date when it reads as one, else shows the date held before.
    void finishTyping();

    QString m_typed; // the characters of the entry being typed; empty when none
};
