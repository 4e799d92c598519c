#include "VantryRules.h"

#include <QLocale>
#include <QStringList>
#include <cmath>

namespace Fennic {

double Val(const QString& text) {
    QString number;
    bool seenPoint = false;
    for (const QChar ch : text) {
        if (ch == u' ' || ch == u'\t' || ch == u'\n' || ch == u'\r') continue;
        if ((ch == u'-' || ch == u'+') && number.isEmpty()) {
            number += ch;
        } else if (ch >= u'0' && ch <= u'9') {
            number += ch;
        } else if (ch == u'.' && !seenPoint) {
            number += ch;
            seenPoint = true;
        } else {
            break;
        }
    }
    bool ok = false;
    const double value = number.toDouble(&ok);
    return ok ? value : 0.0;
}

QString NumericPattern(int width, int decimals) {
    QString pattern;
    if (width >= 4) pattern = QString(width - 4, u'#') + u'0';
    if (decimals > 0) pattern += u'.' + QString(decimals, u'0');
    return pattern;
}

namespace {

// Adds one unit in the last place of a string of decimal digits.
QString incremented(QString digits) {
    for (qsizetype i = digits.size() - 1; i >= 0; --i) {
        if (digits[i] == u'9') {
            digits[i] = u'0';
        } else {
            digits[i] = QChar(digits[i].unicode() + 1);
            return digits;
        }
    }
    return u'1' + digits;
}

} // namespace

QString FormatNumber(double value, const QString& pattern) {
    if (pattern.isEmpty()) return QString::number(value, 'G', 15);

    const qsizetype point = pattern.indexOf(u'.');
    const QString intPattern = point < 0 ? pattern : pattern.left(point);
    const int minIntDigits = int(intPattern.count(u'0'));
    const int decimals = point < 0 ? 0 : int(pattern.size() - point - 1);

    // The shortest text that reads back as the value, so that 2.675 rounds as the operator typed it.
    const QString plain = QString::number(std::fabs(value), 'f', QLocale::FloatingPointShortest);
    const qsizetype dot = plain.indexOf(u'.');
    QString intDigits = dot < 0 ? plain : plain.left(dot);
    QString fracDigits = dot < 0 ? QString() : plain.mid(dot + 1);
    if (fracDigits.size() > decimals) {
        const bool roundUp = fracDigits[decimals] >= u'5';
        fracDigits.truncate(decimals);
        if (roundUp) {
            const QString all = incremented(intDigits + fracDigits);
            intDigits = all.left(all.size() - decimals);
            fracDigits = all.right(decimals);
        }
    } else {
        fracDigits = fracDigits.leftJustified(decimals, u'0');
    }
    while (intDigits.startsWith(u'0'))
        intDigits.remove(0, 1);
    const bool isZero = intDigits.isEmpty() && fracDigits.count(u'0') == fracDigits.size();
    intDigits = intDigits.rightJustified(minIntDigits, u'0');

    QString result = (value < 0 && !isZero) ? QStringLiteral("-") : QString();
    result += intDigits;
    if (decimals > 0) result += u'.' + fracDigits;
    return result;
}

std::optional<QDate> ParseDate(const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) return std::nullopt;
    QStringList parts;
    QString part;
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
    if (parts[2].size() <= 2) {
        year += year < 30 ? 2000 : 1900;
    } else if (year < 100) {
        return std::nullopt;
    }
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
        return t.size() < maxLength ? t.leftJustified(maxLength, u' ') : t;
    case int(Alignment::Right):
        if (t.size() > width) return std::nullopt; // too long to align: the text stays as it was
        return QString(width - t.size(), u' ') + t;
    case int(Alignment::Center): {
        const double n = (width - double(t.size())) / 2.0;
        if (n > 1) return QString(qsizetype(std::nearbyint(n)), u' ') + t; // halves go to the even count
        return t;
    }
    default:
        return std::nullopt;
    }
}

} // namespace Fennic
