#pragma once
// Small column helpers the report classes share: fixed-width fields, dates and numbers in the
// forms the printed reports use.
#include "engine/core/Hours.h"
#include "engine/core/Money.h"

#include <QDate>
#include <QString>

namespace ReportText {
// text right-aligned in width; a longer text is kept whole.
QString RightIn(const QString& text, int width);
// n with at least digits digits ("007").
QString Digits(qint64 n, int digits);
// "mm/dd/yy", "" for an invalid date.
QString ShortDate(const QDate& d);
// "Dec 13, 2026" ("mmm dd, yyyy").
QString MediumDate(const QDate& d);
// hours in a pattern such as "####.00" (rounded half away from zero), right-aligned in width.
QString Hours(::Hours hours, const QString& pattern, int width);
// amount with three decimals (a tie to the even thousandth), no separators: "1234.500".
QString Money3(Money amount);
} // namespace ReportText
