/*
 * Reads typed text as numbers and shows numbers through digit patterns. Val and PlainNumber do the
 * reading. NumericPattern builds a numeric field's pattern, and FormatPattern applies any pattern.
 * FitsField and IntegerDigits tie the two to a field's width, so changes to NumericPattern or
 * FormatPattern change which values fit. FormatPattern rounds on the decimal digit string rather
 * than on the double, with incremented carrying the last digit.
 */
#include "NumberText.h"

#include <QLocale>
#include <QRegularExpression>
#include <cmath>

namespace NumberText {

double Val(const QString& text) {
    QString number;
    bool seenPoint = false;
    for (const QChar ch : text) {
        if (ch == u' ' || ch == u'\t' || ch == u'\n' || ch == u'\r') continue;
        // A sign counts only before anything else, so "5-3" stops at the minus and reads 5, and
        // "--5" stops at the second minus, leaving "-".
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
    // Width 7 with 2 decimals gives "###0.00"; width 4 gives "0"; width 3 with 0 decimals gives an
    // empty pattern, which FormatPattern shows in general form.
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
    // Every digit was a 9 and is now 0: "999" becomes "1000".
    return u'1' + digits;
}

} // namespace

QString FormatPattern(double value, const QString& pattern) {
    if (pattern.isEmpty()) return QString::number(value, 'G', 15);

    const qsizetype point = pattern.indexOf(u'.');
    const QString intPattern = point < 0 ? pattern : pattern.left(point);
    const int minIntDigits = int(intPattern.count(u'0'));
    // Every character after the point counts as a decimal, '#' as well as '0'.
    const int decimals = point < 0 ? 0 : int(pattern.size() - point - 1);

    // The shortest text that reads back as the value, so that 2.675 rounds as it was typed.
    const QString plain = QString::number(std::fabs(value), 'f', QLocale::FloatingPointShortest);
    const qsizetype dot = plain.indexOf(u'.');
    QString intDigits = dot < 0 ? plain : plain.left(dot);
    QString fracDigits = dot < 0 ? QString() : plain.mid(dot + 1);
    // 2.675 with "0.00": frac "675", digit '5' rounds up, incremented("267") is "268", split as
    // "2" and "68". For 9.996, "999" becomes "1000", split as "10" and "00".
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
    // Leading zeros go, so that 0.5 with "#.00" shows ".50"; rightJustified below puts back as
    // many as the pattern's '0's ask for.
    while (intDigits.startsWith(u'0'))
        intDigits.remove(0, 1);
    // -0.004 with "0.00" shows "0.00" and takes no minus; with no decimals, an empty fracDigits
    // counts as all zeros.
    const bool isZero = intDigits.isEmpty() && fracDigits.count(u'0') == fracDigits.size();
    intDigits = intDigits.rightJustified(minIntDigits, u'0');

    QString result = (value < 0 && !isZero) ? QStringLiteral("-") : QString();
    result += intDigits;
    if (decimals > 0) result += u'.' + fracDigits;
    return result;
}

std::optional<QString> PlainNumber(const QString& text, bool allowDollar) {
    QString t = text.trimmed();
    QString sign;
    bool signed_ = false;
    auto takeSign = [&] {
        if (!signed_ && (t.startsWith(u'-') || t.startsWith(u'+'))) {
            signed_ = true;
            if (t.startsWith(u'-')) sign = QStringLiteral("-");
            t = t.mid(1).trimmed();
        }
    };
    // Taking the sign on both sides of the dollar accepts "-$5" and "$-5"; signed_ leaves a second
    // sign in place, where the pattern then rejects it. A plus sign is dropped.
    takeSign();
    if (allowDollar && t.startsWith(u'$')) t = t.mid(1).trimmed();
    takeSign();
    if (t.contains(u',')) {
        // "1,234.50" passes and becomes "1234.50"; "1,20.00" and "1234,567" fail.
        static const QRegularExpression grouped(QStringLiteral("^\\d{1,3}(,\\d{3})+(\\.\\d*)?$"));
        if (!grouped.match(t).hasMatch()) return std::nullopt;
        t.remove(u',');
    }
    // Accepts "12." and ".5" but not a bare "."; the digits are returned as typed, trailing point
    // included.
    static const QRegularExpression plain(QStringLiteral("^(\\d+(\\.\\d*)?|\\.\\d+)$"));
    if (!plain.match(t).hasMatch()) return std::nullopt;
    return sign + t;
}

bool FitsField(double value, int width, int decimals) {
    // Width 6 with 2 decimals uses "##0.00": 123.45 gives 6 characters and fits, while -123.45
    // gives 7 and does not.
    return FormatPattern(value, NumericPattern(width, decimals)).size() <= width;
}

int IntegerDigits(int width, int decimals) {
    // The point takes one place: width 6 with 2 decimals leaves 3.
    return decimals > 0 ? width - decimals - 1 : width;
}

} // namespace NumberText
