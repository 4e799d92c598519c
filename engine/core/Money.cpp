#include "engine/core/Money.h"

#include <cmath>

std::int64_t DivRoundHalfEven(std::int64_t n, std::int64_t d) {
    std::int64_t q = n / d;
    std::int64_t r = n % d;
    if (r == 0) return q;
    const bool negative = (n < 0) != (d < 0);
    const std::int64_t twice = 2 * (r < 0 ? -r : r);
    const std::int64_t ad = d < 0 ? -d : d;
    if (twice > ad || (twice == ad && (q % 2 != 0))) q += negative ? -1 : 1;
    return q;
}

namespace {
// Rounds a double to the nearest integer, ties to even, after cleaning the binary noise of
// decimal fractions (0.125 stored as 0.12499999... must still count as a tie).
std::int64_t RoundHalfEvenScaled(double scaled) {
    const double cleaned = std::round(scaled * 1e6) / 1e6;
    const double fl = std::floor(cleaned);
    const double diff = cleaned - fl;
    std::int64_t result = std::int64_t(fl);
    if (diff > 0.5)
        ++result;
    else if (diff == 0.5 && (result % 2 != 0))
        ++result;
    return result;
}
} // namespace

Money Money::FromDouble(double value) {
    return Money(RoundHalfEvenScaled(value * double(Scale)));
}

Money Money::operator*(double factor) const {
    // Splitting the amount keeps precision for large amounts.
    const double product = double(raw_) * factor;
    return Money(RoundHalfEvenScaled(product));
}

std::optional<Money> Money::Parse(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return std::nullopt;
    int i = 0;
    bool negative = false;
    if (t[0] == QLatin1Char('-') || t[0] == QLatin1Char('+')) {
        negative = t[0] == QLatin1Char('-');
        ++i;
    }
    std::int64_t whole = 0;
    int digits = 0;
    for (; i < t.size() && t[i].isDigit(); ++i, ++digits) {
        if (whole > 900000000000000LL) return std::nullopt;
        whole = whole * 10 + t[i].digitValue();
    }
    std::int64_t frac = 0;
    int fracDigits = 0;
    if (i < t.size() && t[i] == QLatin1Char('.')) {
        ++i;
        for (; i < t.size() && t[i].isDigit(); ++i, ++fracDigits) {
            if (fracDigits >= 4) return std::nullopt;
            frac = frac * 10 + t[i].digitValue();
        }
    }
    if (i != t.size() || digits + fracDigits == 0) return std::nullopt;
    for (int k = fracDigits; k < 4; ++k)
        frac *= 10;
    const std::int64_t raw = whole * Scale + frac;
    return Money(negative ? -raw : raw);
}

Money Money::FromStored(const QVariant& value) {
    if (!value.isValid() || value.isNull()) return Money();
    switch (value.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::ULongLong:
    case QMetaType::UInt:
        return Money(value.toLongLong());
    case QMetaType::Double:
        // A REAL in a currency column still counts ten-thousandths.
        return Money(std::llround(value.toDouble()));
    default: {
        bool ok = false;
        const qlonglong raw = value.toString().toLongLong(&ok);
        return ok ? Money(raw) : Money();
    }
    }
}

Money Money::RoundCents() const {
    return Money(DivRoundHalfEven(raw_, 100) * 100);
}

QString Money::ToString() const {
    const std::int64_t cents = DivRoundHalfEven(raw_, 100);
    const std::int64_t a = cents < 0 ? -cents : cents;
    return QStringLiteral("%1%2.%3")
        .arg(cents < 0 ? QStringLiteral("-") : QString())
        .arg(a / 100)
        .arg(int(a % 100), 2, 10, QLatin1Char('0'));
}

QString Money::ToPlainString() const {
    const std::int64_t a = raw_ < 0 ? -raw_ : raw_;
    QString frac = QStringLiteral("%1").arg(int(a % Scale), 4, 10, QLatin1Char('0'));
    while (frac.size() > 2 && frac.endsWith(QLatin1Char('0')))
        frac.chop(1);
    return QStringLiteral("%1%2.%3").arg(raw_ < 0 ? QStringLiteral("-") : QString()).arg(a / Scale).arg(frac);
}
