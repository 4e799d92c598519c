/*
 * Widget-free date parsing, date formatting and field alignment for the entry field. Each function
 * that can refuse its input returns an empty optional, so a caller can tell "no result" apart from
 * a result and keep its text unchanged.
 */
#include "VantryRules.h"

#include <QLocale>
#include <QStringList>
#include <cmath>

namespace Fennic {

std::optional<QDate> ParseDate(const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) return std::nullopt;
    QStringList parts;
    QString part;
    // Any of '/', '-' and '.' splits the text, and they may be mixed. Empty pieces are kept, so
    // "1//24" yields an empty day part and fails below.
    for (const QChar ch : trimmed) {
        if (ch == u'/' || ch == u'-' || ch == u'.') {
            parts << part.trimmed();
            part.clear();
        } else {
            part += ch;
        }
    }
    parts << part.trimmed();
    if (parts.size() != 3) return std::nullopt;

    int numbers[3];
    const int maxDigits[3] = {2, 2, 4};
    for (int i = 0; i < 3; ++i) {
        const QString& p = parts[i];
        if (p.isEmpty() || p.size() > maxDigits[i]) return std::nullopt;
        for (const QChar ch : p)
            if (!ch.isDigit() || ch.unicode() >= 128) return std::nullopt;
        numbers[i] = p.toInt();
    }
    int year = numbers[2];
    // A one- or two-digit year is pivoted: "24" becomes 2024 and "30" becomes 1930. A
    // four-character year below 100, such as "0024", is refused.
    if (parts[2].size() <= 2) {
        year += year < 30 ? 2000 : 1900;
    } else if (year < 100) {
        return std::nullopt;
    }
    // QDate does the range check, so month 13 or "2/30/2024" gives an invalid date and no result.
    const QDate date(year, numbers[0], numbers[1]);
    if (!date.isValid()) return std::nullopt;
    return date;
}

QString FormatDate(const QDate& date) {
    return date.toString(QStringLiteral("MM/dd/yyyy"));
}

std::optional<QString> Align(const QString& s, int justify, int width, int maxLength, bool isDate) {
    const QString t = s.trimmed();
    switch (justify) {
    case int(Alignment::Left):
        if (isDate) return std::nullopt;
        // Left pads with blanks up to maxLength. A text already that long, or a maxLength of 0,
        // comes back trimmed only.
        return t.size() < maxLength ? t.leftJustified(maxLength, u' ') : t;
    case int(Alignment::Right):
        if (t.size() > width) return std::nullopt; // too long to align: the text stays as it was
        return QString(width - t.size(), u' ') + t;
    case int(Alignment::Center): {
        const double n = (width - double(t.size())) / 2.0;
        // For example, width 9 and text "ABCD" give n = 2.5 and 2 leading blanks. When n is 1 or
        // less, only the trimmed text comes back.
        if (n > 1) return QString(qsizetype(std::nearbyint(n)), u' ') + t; // halves go to the even count
        return t;
    }
    default:
        return std::nullopt;
    }
}

} // namespace Fennic
