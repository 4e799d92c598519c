#pragma once
// The entry field's parsing and formatting rules, free of any widget so they can be tested
// without a screen.
#include "fennic_global.h"

#include <QDate>
#include <QString>
#include <optional>

namespace Fennic {

// The fixed date mask: month at 0-1, day at 3-4, year at 6-9, separators at 2 and 5.
inline const QString DateMask = QStringLiteral("  /  /    ");

// Recognises the month/day/year forms an operator types ("12/25/2024", "1-5-24", " 1/ 5/2024").
// One- and two-digit years fall in 1930-2029.
FENNIC_EXPORT std::optional<QDate> ParseDate(const QString& text);
inline bool IsDate(const QString& text) {
    return ParseDate(text).has_value();
}

// "MM/DD/YYYY", zero padded.
FENNIC_EXPORT QString FormatDate(const QDate& date);

// Alignment applied when a field is left. `s` is the formatted content, `width` the formatting
// width (fallback already applied), `maxLength` the field's own MaxLength. Returns the new text,
// or nothing when the alignment step leaves the text as it is.
enum class Alignment { Left = 0, Right = 1, Center = 2 };
FENNIC_EXPORT std::optional<QString> Align(const QString& s, int justify, int width, int maxLength,
                                           bool isDate);

} // namespace Fennic
