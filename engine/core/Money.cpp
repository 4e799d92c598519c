/*
 * Implements fixed-point money and hours: an amount counts ten-thousandths in a 64-bit integer,
 * hours count millionths, and a Rate is a numerator over a denominator. Products are formed in
 * 128-bit integers and pass through Quotient, which rounds once, half to even, to the requested
 * unit and throws an Overflow error outside the amount range. Text goes through ParseFixed.
 * Floating-point values go through Rate::FromDecimal, so a REAL is read as the shortest decimal it
 * prints as rather than its binary value. Output digits are produced by integer arithmetic.
 */
#include "engine/core/Money.h"

#include "engine/core/Hours.h"
#include "engine/core/LogError.h"

#include <charconv>
#include <cmath>

namespace {
using Wide = __int128;

// n / d (d > 0) rounded to the nearest whole number, a tie to the even one.
Wide DivideHalfEven(Wide n, Wide d) {
    // Division truncates toward zero, so q is already right unless the remainder is at least half
    // of d; the fix-up then moves q one step away from zero. With d = 2: 5 gives 2, 7 gives 4, and
    // -7 gives -4.
    Wide q = n / d;
    const Wide r = n % d;
    const Wide twice = 2 * (r < 0 ? -r : r);
    if (twice > d || (twice == d && q % 2 != 0)) q += n < 0 ? -1 : 1;
    return q;
}

constexpr std::int64_t PowerOfTen(int n) {
    // There is no overflow check: callers keep n at 18 or below, the largest power of ten an int64
    // holds.
    std::int64_t p = 1;
    for (int i = 0; i < n; ++i)
        p *= 10;
    return p;
}
// A decimal number as an integer count of its last place (decimals places after the point): an
// optional sign, digits, an optional point with at most decimals digits, nothing else, and at
// most max in size. Money and hours parse through it alike.
std::optional<std::int64_t> ParseFixed(const QString& text, int decimals, std::int64_t max) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return std::nullopt;
    int i = 0;
    bool negative = false;
    if (t[0] == QLatin1Char('-') || t[0] == QLatin1Char('+')) {
        negative = t[0] == QLatin1Char('-');
        ++i;
    }
    Wide raw = 0;
    int digits = 0;
    // Only ASCII digits are taken; any other digit stops the scan, and the text is then invalid.
    for (; i < t.size() && t[i].isDigit() && t[i].unicode() < 128; ++i, ++digits) {
        raw = raw * 10 + t[i].digitValue();
        // This is checked after each digit, so raw stops as soon as it passes max and the 128-bit
        // value cannot wrap.
        if (raw > max) return std::nullopt;
    }
    int fracDigits = 0;
    if (i < t.size() && t[i] == QLatin1Char('.')) {
        ++i;
        for (; i < t.size() && t[i].isDigit() && t[i].unicode() < 128; ++i, ++fracDigits) {
            // More decimals than the type keeps are refused, not rounded: money takes "1.2345" but
            // not "1.23456".
            if (fracDigits >= decimals) return std::nullopt;
            raw = raw * 10 + t[i].digitValue();
        }
    }
    // Anything after the number, or a sign or point without digits, makes the whole text invalid.
    if (i != t.size() || digits + fracDigits == 0) return std::nullopt;
    // Missing places are zero-filled: "12.5" with four decimals becomes 125000.
    for (int k = fracDigits; k < decimals; ++k)
        raw *= 10;
    // The limit is checked after scaling and for either sign, so the negative range mirrors the
    // positive one.
    if (raw > max) return std::nullopt;
    return static_cast<std::int64_t>(negative ? -raw : raw);
}
} // namespace

void Money::Overflow() {
    throw TolvarError(ErrorNumber::Overflow,
                      QStringLiteral("Overflow: an amount beyond the largest amount."));
}

Rate Rate::FromSingle(float value) {
    if (!std::isfinite(value))
        throw TolvarError(ErrorNumber::Overflow, QStringLiteral("Overflow: a rate that is not a number."));
    if (value == 0) return Rate();
    // value = mantissa / 2^shift with a mantissa of 24 bits, held exactly.
    int exponent = 0;
    // frexp gives a fraction in [0.5, 1) and a power of two. Times 2^24 the fraction is the
    // float's whole 24-bit mantissa, so value = mantissa / 2^(24 - exponent) exactly.
    std::int64_t mantissa = static_cast<std::int64_t>(std::ldexp(std::frexp(value, &exponent), 24));
    int shift = 24 - exponent;
    // Factors of two come out to keep the denominator small: 0.75f starts as 12582912 / 2^24 and
    // ends as 3/4.
    while (shift > 0 && mantissa % 2 == 0) {
        mantissa /= 2;
        --shift;
    }
    if (shift < 0) {
        // A negative shift means a whole number. A mantissa below 2^24 shifted by at most 38 stays
        // below 2^62.
        if (shift < -38)
            throw TolvarError(ErrorNumber::Overflow,
                              QStringLiteral("Overflow: a rate beyond the largest number."));
        return Rate(mantissa << -shift, 1);
    }
    // Denominators are kept at 2^62 or below; each halving rounds the mantissa half to even.
    while (shift > 62) { // below 2^-38: only the leading bits can count
        mantissa = static_cast<std::int64_t>(DivideHalfEven(mantissa, 2));
        --shift;
    }
    return Rate(mantissa, std::int64_t(1) << shift);
}

Rate Rate::FromDecimal(double value) {
    if (!std::isfinite(value))
        throw TolvarError(ErrorNumber::Overflow, QStringLiteral("Overflow: a rate that is not a number."));
    // "d.ddde±x": the shortest digits that read back as value (at most 17) and a decimal
    // exponent, written without a string.
    char text[40];
    // Printed with the shortest digits in scientific form, 0.1 becomes "1e-01", so the rate is
    // 1/10 and not the binary fraction the double holds.
    const std::to_chars_result written =
        std::to_chars(text, text + sizeof text, value, std::chars_format::scientific);
    const char* p = text;
    const bool negative = *p == '-';
    if (negative) ++p;
    std::int64_t numerator = 0;
    int digits = 0;
    for (; p < written.ptr && *p != 'e'; ++p)
        if (*p != '.') {
            numerator = numerator * 10 + (*p - '0');
            ++digits;
        }
    int exponent = 0;
    // from_chars takes a leading minus but not a plus, so the '+' is skipped.
    if (p < written.ptr) std::from_chars(p + (p[1] == '+' ? 2 : 1), written.ptr, exponent);
    // "1.2345e+03" has 5 digits and exponent 3, so places is 1 and the rate is 12345/10.
    int places = digits - 1 - exponent; // value = numerator / 10^places
    // No power of ten above 10^18 fits in 64 bits, so the last digits are dropped with half-even
    // rounding.
    while (places > 18) {
        numerator = static_cast<std::int64_t>(DivideHalfEven(numerator, 10));
        --places;
    }
    if (places < 0) {
        // A negative places value is a whole number, so the numerator is scaled up. 5e18 fits,
        // while 1e19, or anything needing more than 18 zeros, raises Overflow.
        const Wide whole = Wide(numerator) * PowerOfTen(std::min(-places, 18));
        if (-places > 18 || whole > std::numeric_limits<std::int64_t>::max())
            throw TolvarError(ErrorNumber::Overflow,
                              QStringLiteral("Overflow: a rate beyond the largest number."));
        return Rate(negative ? -std::int64_t(whole) : std::int64_t(whole), 1);
    }
    return Rate(negative ? -numerator : numerator, PowerOfTen(places));
}

namespace {
// n / d ten-thousandths (d > 0) as an amount, rounded once.
std::int64_t Quotient(Wide n, Wide d, Money::Round round) {
    // The unit is counted in ten-thousandths. Dividing by d × unit and multiplying back rounds
    // once: 123456 to cents gives 1235 × 100 = 123500.
    const int unit = round == Money::Round::ToCent ? 100 : round == Money::Round::ToThousandth ? 10 : 1;
    const Wide q = DivideHalfEven(n, d * unit) * unit;
    // The range is checked on the exact 128-bit result, before it is narrowed.
    if (q > Money::Max().Raw() || q < Money::Min().Raw())
        throw TolvarError(ErrorNumber::Overflow,
                          QStringLiteral("Overflow: an amount beyond the largest amount."));
    return static_cast<std::int64_t>(q);
}
} // namespace

Money Money::MulDiv(std::int64_t numerator, std::int64_t denominator, Round round) const {
    // A zero or negative denominator is refused, so the result's sign comes from the amount and
    // the numerator alone.
    if (denominator <= 0)
        throw TolvarError(ErrorNumber::Overflow,
                          QStringLiteral("Overflow: an amount divided by %1.").arg(denominator));
    return Money(Quotient(Wide(raw_) * numerator, denominator, round));
}

Money Money::Times(Rate rate, Round round) const {
    return MulDiv(rate.Numerator(), rate.Denominator(), round);
}

Money Money::Times(Hours hours, Round round) const {
    // Hours alone are a rate of one: 250000 ($25.00) for 1500000 (1.5 hours) gives 250000 ×
    // 1500000 / 10^6 = 375000, $37.50.
    return Times(Rate::Fraction(1, 1), hours, round);
}

Money Money::Times(Rate rate, Hours hours, Round round) const {
    // amount x numerator x millionths / (denominator x 10^6): the first product is below
    // 2^126; the second is refused only where it leaves 128 bits.
    Wide product = 0;
    // raw_ × hours fits in 128 bits; the builtin reports when the rate numerator would push the
    // product past them.
    if (__builtin_mul_overflow(Wide(raw_) * hours.Raw(), Wide(rate.Numerator()), &product)) Overflow();
    return Money(Quotient(product, Wide(rate.Denominator()) * Hours::Scale, round));
}

// The two terms are summed before dividing, so they are rounded together once rather than each on
// its own.
Money Money::PlusTimes(Money amount, Rate rate, Round round) const {
    // (this x d + amount x n) / d: both products are below 2^126, their sum fits.
    return Money(Quotient(Wide(raw_) * rate.Denominator() + Wide(amount.raw_) * rate.Numerator(),
                          rate.Denominator(), round));
}

Money Money::RoundCents() const {
    // This rounds half to even to whole cents: 12.345 becomes 12.34, and 12.355 becomes 12.36.
    return MulDiv(1, 1, Round::ToCent);
}

Money Money::HundredthsOf(Hours hours) {
    // The hours are read as dollars and rounded to cents: 1.234567 hours gives 1.23.
    return FromDollars(1).Times(hours, Round::ToCent);
}

Money Money::FromDouble(double value) {
    // Going through the decimal rate, 0.1 becomes exactly 1000 ten-thousandths, and digits past
    // the fourth place round half to even.
    return FromDollars(1).Times(Rate::FromDecimal(value), Round::ToTenThousandth);
}

std::optional<Money> Money::Parse(const QString& text) {
    const std::optional<std::int64_t> raw = ParseFixed(text, 4, Max().raw_);
    if (!raw) return std::nullopt;
    return Money(*raw);
}

Money Money::FromStored(const QVariant& value) {
    if (!value.isValid() || value.isNull()) return Money();
    switch (value.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
        // An integer column value is raw ten-thousandths, not dollars: 123450 is 12.345.
        return Money(Checked(value.toLongLong()));
    case QMetaType::ULongLong:
        if (value.toULongLong() > std::uint64_t(Max().raw_)) Overflow();
        return Money(qlonglong(value.toULongLong()));
    case QMetaType::Double:
    case QMetaType::Float: {
        // A REAL in a currency column still counts ten-thousandths.
        const double d = value.toDouble();
        // The bound keeps llround inside the 64-bit range; llround sends halves away from zero.
        if (!std::isfinite(d) || std::fabs(d) >= 9.2e18) Overflow();
        return Money(Checked(std::llround(d)));
    }
    default: {
        const QString text = value.toString().trimmed();
        bool ok = false;
        // Text is read as a raw integer too, so "12.50" is not one and ends in the type mismatch.
        const qlonglong raw = text.toLongLong(&ok);
        if (ok) return Money(Checked(raw));
        // A string of digits, with an optional leading minus, that toLongLong rejected can only be
        // too large.
        bool digits = !text.isEmpty();
        for (qsizetype i = text.startsWith(QLatin1Char('-')) ? 1 : 0; i < text.size(); ++i)
            digits = digits && text[i].isDigit();
        if (digits) Overflow(); // a whole number too large for an amount
        throw TolvarError(ErrorNumber::TypeMismatch,
                          QStringLiteral("Type mismatch: \"%1\" is not a stored amount.").arg(text));
    }
    }
}

char* Money::WriteText(char* end) const {
    // Cents are taken first, half to even. The digits are then written backward: two decimals, the
    // point, and at least one whole digit, so 5 cents reads "0.05".
    const std::int64_t cents = static_cast<std::int64_t>(DivideHalfEven(raw_, 100));
    std::uint64_t a = cents < 0 ? 0 - std::uint64_t(cents) : std::uint64_t(cents);
    char* p = end;
    *--p = char('0' + a % 10);
    a /= 10;
    *--p = char('0' + a % 10);
    a /= 10;
    *--p = '.';
    do {
        *--p = char('0' + a % 10);
        a /= 10;
    } while (a != 0);
    if (cents < 0) *--p = '-';
    return p;
}

QString Money::ToString() const {
    char text[TextCapacity];
    const char* start = WriteText(text + TextCapacity);
    return QString::fromLatin1(start, text + TextCapacity - start);
}

QString Money::ToPlainString() const {
    const std::int64_t a = raw_ < 0 ? -raw_ : raw_;
    // Four decimals are trimmed of trailing zeros down to two: 123450 gives "12.345", and 120000
    // gives "12.00".
    QString frac = QStringLiteral("%1").arg(int(a % Scale), 4, 10, QLatin1Char('0'));
    while (frac.size() > 2 && frac.endsWith(QLatin1Char('0')))
        frac.chop(1);
    return QStringLiteral("%1%2.%3").arg(raw_ < 0 ? QStringLiteral("-") : QString()).arg(a / Scale).arg(frac);
}

void Hours::Overflow() {
    throw TolvarError(ErrorNumber::Overflow, QStringLiteral("Overflow: hours beyond the most hours."));
}

std::optional<Hours> Hours::Parse(const QString& text) {
    const std::optional<std::int64_t> raw = ParseFixed(text, 6, Max().raw_);
    if (!raw) return std::nullopt;
    return Hours(*raw);
}

Hours Hours::FromStored(double value) {
    if (!std::isfinite(value) || std::fabs(value) >= 9.3e12) Overflow();
    const Rate decimal = Rate::FromDecimal(value); // the decimal the REAL shows
    // The REAL's shortest decimal is scaled to millionths and rounded once: 7.1 is 71/10, giving
    // exactly 7100000.
    return Hours(Checked(DivideHalfEven(Wide(decimal.Numerator()) * Scale, decimal.Denominator())));
}

Hours Hours::FromStored(const QVariant& value) {
    if (!value.isValid() || value.isNull()) return Hours();
    switch (value.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
        return FromWhole(value.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return FromStored(value.toDouble());
    default: {
        const QString text = value.toString();
        // Plain decimal text goes through Parse first; the double reading below only catches what
        // Parse refuses.
        if (const std::optional<Hours> parsed = Parse(text)) return *parsed;
        bool ok = false;
        const double d = text.trimmed().toDouble(&ok); // "1e3", or more than six decimals
        if (ok) return FromStored(d);
        throw TolvarError(ErrorNumber::TypeMismatch,
                          QStringLiteral("Type mismatch: \"%1\" is not stored hours.").arg(text.trimmed()));
    }
    }
}

QString Hours::ToString() const {
    // Values are rounded half to even to thousandths before printing: 1234500 prints "1.234", and
    // 1235500 prints "1.236".
    const Wide thousandths = DivideHalfEven(raw_, Scale / 1000);
    const Wide a = thousandths < 0 ? -thousandths : thousandths;
    return QStringLiteral("%1%2.%3")
        .arg(thousandths < 0 ? QStringLiteral("-") : QString())
        .arg(qlonglong(a / 1000))
        .arg(int(a % 1000), 3, 10, QLatin1Char('0'));
}

QString Hours::ToPlainString() const {
    const std::uint64_t a = raw_ < 0 ? 0 - std::uint64_t(raw_) : std::uint64_t(raw_);
    // Six decimals are trimmed of trailing zeros down to three: 1500000 gives "1.500", and 1234567
    // gives "1.234567".
    QString frac = QStringLiteral("%1").arg(qulonglong(a % Scale), 6, 10, QLatin1Char('0'));
    while (frac.size() > 3 && frac.endsWith(QLatin1Char('0')))
        frac.chop(1);
    return QStringLiteral("%1%2.%3")
        .arg(raw_ < 0 ? QStringLiteral("-") : QString())
        .arg(qulonglong(a / Scale))
        .arg(frac);
}
