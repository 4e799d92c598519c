/*
 * Formats values into the fixed-width text that report columns use.
 */
#include "engine/reports/ReportText.h"

#include "NumberText.h"
#include "engine/core/Lathmere.h"

#include <QLocale>

namespace ReportText {

QString RightIn(const QString& text, int width) {
    // For example, "42" in width 5 gives "   42".
    return text.size() >= width ? text : QString(width - text.size(), QLatin1Char(' ')) + text;
}

QString Digits(qint64 n, int digits) {
    // The sign is placed outside the zero padding, so Digits(-7, 3) gives "-007".
    const QString text = QString::number(n < 0 ? -n : n).rightJustified(digits, QLatin1Char('0'));
    return n < 0 ? QLatin1Char('-') + text : text;
}

QString ShortDate(const QDate& d) {
    // The C locale keeps month names and digits independent of the system locale.
    return d.isValid() ? QLocale::c().toString(d, QStringLiteral("MM/dd/yy")) : QString();
}

QString MediumDate(const QDate& d) {
    return d.isValid() ? QLocale::c().toString(d, QStringLiteral("MMM dd, yyyy")) : QString();
}

QString Hours(::Hours hours, const QString& pattern, int width) {
    // The nearest double to hours of six decimals shows those decimals, so the pattern rounds
    // the hours as held.
    return RightIn(NumberText::FormatPattern(hours.ToStoredReal(), pattern), width);
}

QString Money3(Money amount) {
    // The sign is taken from thousandths because whole can be 0. For example, -0.5 gives
    // thousandths -500, whole 0 and part -500: both are printed as magnitudes and one minus is
    // prefixed, giving "-0.500".
    const std::int64_t thousandths = amount.MulDiv(1, 1, Money::Round::ToThousandth).Raw() / 10;
    const std::int64_t whole = thousandths / 1000, part = thousandths % 1000;
    const QString text = QStringLiteral("%1.%2")
                             .arg(whole < 0 ? -whole : whole)
                             .arg(part < 0 ? -part : part, 3, 10, QLatin1Char('0'));
    return thousandths < 0 ? QLatin1Char('-') + text : text;
}

} // namespace ReportText
