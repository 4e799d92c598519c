#pragma once
// The value of a number typed as text and the text of a number shown through a display
// pattern, one rule each for the whole program: the engine's reports and the entry field
// read and show numbers alike.
#include <QString>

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

} // namespace NumberText
