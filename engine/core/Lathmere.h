#pragma once
// Lathmere: the small text, money, date and path helpers that reports and windows share.
// Report columns are built from these, so their fill, cut and blank rules decide what a
// printed page looks like.
#include "engine/core/Money.h"

#include <QDate>
#include <QString>
#include <QVariant>

namespace Lathmere {
// text right-aligned in width characters; "" when text is longer than width.
QString lpad(const QString& text, int width);
// text left-aligned in abs(width) characters; a longer text comes back unchanged.
QString rtpad(const QString& text, int width);
// A field's text as bound columns store it: noNulls of the text, blank-filled to maxLength
// (a field without a maximum length counts as the cleaned text's length).
QString rpad(const QString& text, int maxLength);
// amount right-aligned in abs(width) with two decimals; width blanks for a zero amount
// unless width is negative; "" when the amount does not fit.
QString sformat(Money amount, int width);
// sformat's text written into a field of abs(width) characters that holds blanks already (a line
// built in place); false, with the field left blank, when the amount does not fit.
bool WriteFormatted(QChar* field, Money amount, int width);
// The display pattern for money in a field of maxLength: (maxLength - 4) '#' then "0.00".
QString c_format(int maxLength);
// A field's text used as a display pattern: every '_' read as '0'.
QString m_format(const QString& text);
// Formats a number with a display pattern of '#', '0' and at most one '.': the digits after
// the point give the decimals, the '0's before it the least integer digits.
QString FormatPattern(double value, const QString& pattern);
// The value's text without characters below code 32, trimmed; null gives "".
QString noNulls(const QVariant& value);
// The number of characters of text as a column's width counts them: code points, so a
// character outside the basic plane (an emoji) counts once, not as its two UTF-16 units.
int CharCount(const QString& text);
// text in at most maxChars characters for a message: a longer one is cut and ends in "...".
// The cut falls between whole characters (never inside a surrogate pair or before a combining
// mark).
QString Shortened(const QString& text, int maxChars);
// A name as the name-ordered lists compare it: case and accents folded away ("Élan" as "elan",
// "de Vries" as "de vries"), so such names sort among the other D's and E's on every
// connection, whatever the database's own collation.
QString NameKey(const QString& text);
// The first maxChars characters of text (all of it when shorter), cut between whole characters
// as Shortened cuts.
QString LeftChars(const QString& text, int maxChars);
// "MMDDYYYY" digits of a date, or "" for a missing, null or non-date value.
QString DateConvert(const QVariant& value = QVariant());
// A value as a date: text is read as ISO (YYYY-MM-DD) or MM/DD/YYYY; invalid otherwise.
QDate ToDate(const QVariant& value);
// The folder part of a path, separator included; "/" when the path has no separator.
QString GetPath(const QString& path);
// null gives 1 January 1900, anything else is read as a date.
QDate null_date(const QVariant& value);
// "Smith, John Jr." gives "John Smith Jr."; a name without a comma comes back unchanged.
QString reverse_name(const QString& name);
// Cuts memo at the last blank within width + 1; the text after it goes to rest.
QString MemoParse(const QString& memo, int width, QString& rest);
// "C:" when the path starts with a drive letter, else "".
QString GetDrive(const QString& path);
// The text after the last '/' or ':'; the whole path when it has neither.
QString GetFileName(const QString& path);
// Runs a command line and waits for it to end; a program that cannot be started raises.
// Returns the process's exit code, or -1 for an empty command or a process that crashed.
int ExecCmd(const QString& command);
// A ZIP code kept as a number, shown as a ZIP: 2134 gives "02134", 21341234 gives
// "02134-1234"; null or 0 gives "".
QString ZipText(const QVariant& value);
// Control characters (codes below 32: line breaks, form feeds, escapes, bells) have no place
// in a stored text or on a printed page, where they move the print off its place on the form.
// The position of the first one in text, or -1.
qsizetype FirstControlCharacter(const QString& text);
// Why text cannot be stored ("" when it can): "holds a control character (code 12) at
// character 5; text takes none."
QString ControlCharacterProblem(const QString& text);
// text with every control character replaced by a blank, for a printed or shown line.
QString Printable(const QString& text);
} // namespace Lathmere
