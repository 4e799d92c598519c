#pragma once
// The value of a number typed as text and the text of a number shown through a display
// pattern, one rule each for the whole program: the engine's reports and the entry field
// read and show numbers alike.
#include <QString>
#include <optional>

namespace NumberText {

// The numeric value of a text: blanks (space, tab, line ends) anywhere are skipped, then an
// optional sign, digits and one decimal point are read from the start; reading stops at the
// first character that cannot continue the number. "1 234.5" is 1234.5, "12abc" is 12,
// "1.2.3" is 1.2; no number gives 0.
double Val(const QString& text);

// The digit pattern of a numeric field of width w: (w - 4) '#' then '0', then '.' and the
// decimal zeros. Below width 4 the integer part is left out.
QString NumericPattern(int width, int decimals);

// Formats a value with a pattern of '#', '0' and at most one '.': the digits after the point
// give the decimals, the '0's before it the least integer digits ('#' shows a digit only where
// the number has one). The value is taken as the decimal it shows (2.675 is 2.675, not the
// binary 2.67499...) and rounded half away from zero: 2.675 with "0.00" is "2.68". No grouping;
// a minus only when a non-zero digit shows. An empty pattern gives the plain general form.
QString FormatPattern(double value, const QString& pattern);

// The plain decimal text ("-1200.50") of a number as a clerk types it: blanks around, an
// optional sign, with allowDollar a "$" before or after the sign, digits whose thousands commas
// (if any) group three digits each, and an optional point with decimals. Nothing for anything
// else ("12abc", "1,20.00", "$" where it is not allowed, no digit at all).
std::optional<QString> PlainNumber(const QString& text, bool allowDollar);

// True when the value, shown through the pattern of a numeric field of that width and decimals,
// takes at most `width` characters (the sign included).
bool FitsField(double value, int width, int decimals);

// The most digits before the point that a numeric field of that width and decimals shows.
int IntegerDigits(int width, int decimals);

} // namespace NumberText
