#pragma once
// Money: a signed count of ten-thousandths of a dollar (four decimals), the way the
// payroll database keeps every currency column. Arithmetic is exact and refuses a result
// that does not fit (error 6, "Overflow"); rounding happens only where a payroll rule
// rounds, through the operations below that name their rounding. Every rounding of an
// amount goes to the nearest cent or ten-thousandth, a tie to the even one.
#include <QString>
#include <QVariant>
#include <compare>
#include <cstdint>
#include <limits>
#include <optional>

class Hours;

// A rate held exactly as numerator / denominator (denominator > 0).
class Rate {
  public:
    constexpr Rate() = default;
    static constexpr Rate Fraction(std::int64_t numerator, std::int64_t denominator) {
        return Rate(numerator, denominator);
    }
    // The exact value of a single-precision number: 0.062 held as a single is
    // 0.0619999989867210388183593750, and that is the rate applied.
    static Rate FromSingle(float value);
    // A double taken as the decimal it was entered as (its shortest decimal text):
    // 0.062 is 62/1000 exactly, although its binary value is a little above.
    static Rate FromDecimal(double value);

    constexpr std::int64_t Numerator() const { return numerator_; }
    constexpr std::int64_t Denominator() const { return denominator_; }
    constexpr bool IsZero() const { return numerator_ == 0; }

  private:
    constexpr Rate(std::int64_t numerator, std::int64_t denominator)
        : numerator_(numerator), denominator_(denominator) {}
    std::int64_t numerator_ = 0;
    std::int64_t denominator_ = 1;
};

class Money {
  public:
    static constexpr std::int64_t Scale = 10000;
    // Where a product or quotient is rounded to; a tie goes to the even one.
    enum class Round { ToCent, ToThousandth, ToTenThousandth };

    constexpr Money() = default;
    static constexpr Money FromRaw(std::int64_t tenThousandths) { return Money(tenThousandths); }
    static constexpr Money FromCents(std::int64_t cents) {
        return Money(Checked(static_cast<__int128>(cents) * 100));
    }
    static constexpr Money FromDollars(std::int64_t dollars) {
        return Money(Checked(static_cast<__int128>(dollars) * Scale));
    }
    // The largest amount: 922,337,203,685,477.5807 (the smallest is its negative).
    static constexpr Money Max() { return Money(std::numeric_limits<std::int64_t>::max()); }
    static constexpr Money Min() { return Money(-std::numeric_limits<std::int64_t>::max()); }
    // A double (a figure typed in a window) taken as the decimal it shows, kept to four
    // decimals with a tie to the even ten-thousandth. Refuses a value out of range (error 6).
    static Money FromDouble(double value);
    // Plain decimal text: optional sign, digits, optional point and up to four decimals.
    // Blanks around are allowed; anything else, and an amount beyond Max(), gives nullopt.
    static std::optional<Money> Parse(const QString& text);
    // A stored column value: INTEGER ten-thousandths; NULL reads as 0; a REAL counts
    // ten-thousandths too. A text must be a whole number (error 13, "Type mismatch", for
    // anything else) and a value beyond Max() is refused (error 6).
    static Money FromStored(const QVariant& value);

    constexpr std::int64_t Raw() const { return raw_; }
    double ToDouble() const { return double(raw_) / double(Scale); }
    QVariant ToStored() const { return QVariant(qlonglong(raw_)); }

    // Rounded to whole cents, half to even.
    Money RoundCents() const;
    // amount x numerator / denominator (denominator > 0), worked exactly and rounded once.
    Money MulDiv(std::int64_t numerator, std::int64_t denominator, Round round) const;
    // amount x rate, worked exactly and rounded once.
    Money Times(Rate rate, Round round) const;
    // This amount (a rate of pay) x hours, worked exactly and rounded once.
    Money Times(Hours hours, Round round) const;
    // Hours as they are printed in a column of amounts: to the nearest hundredth (a tie to the
    // even one), as an amount of two decimals.
    static Money HundredthsOf(Hours hours);
    // This amount x rate x hours (overtime: the hourly rate x 3/2 x the hours), worked exactly
    // and rounded once.
    Money Times(Rate rate, Hours hours, Round round) const;
    // This amount plus amount x rate, worked exactly and rounded once.
    Money PlusTimes(Money amount, Rate rate, Round round) const;
    // Text with exactly two decimals (rounded half to even), no thousands separators,
    // a leading minus for negative amounts: "1234.50", "-7.00", "0.00".
    QString ToString() const;
    // The most characters of ToString's text: a sign, 17 digits, the point and two decimals.
    static constexpr int TextCapacity = 24;
    // ToString's text written into the end of a buffer of TextCapacity characters (end is one
    // past its last character); returns where the text starts. For lines built by the
    // thousand, without a string made for each amount.
    char* WriteText(char* end) const;
    // Text with all four decimals, trailing zeros dropped but at least two: "12.5025".
    QString ToPlainString() const;

    constexpr bool IsZero() const { return raw_ == 0; }
    constexpr Money operator-() const { return Money(Checked(-static_cast<__int128>(raw_))); }
    constexpr Money operator+(Money o) const { return Money(Checked(static_cast<__int128>(raw_) + o.raw_)); }
    constexpr Money operator-(Money o) const { return Money(Checked(static_cast<__int128>(raw_) - o.raw_)); }
    Money& operator+=(Money o) { return *this = *this + o; }
    Money& operator-=(Money o) { return *this = *this - o; }
    constexpr Money operator*(std::int64_t count) const {
        return Money(Checked(static_cast<__int128>(raw_) * count));
    }
    constexpr auto operator<=>(const Money&) const = default;

  private:
    constexpr explicit Money(std::int64_t raw) : raw_(raw) {}
    // The value when it lies within Min()..Max(); raises error 6 otherwise.
    static constexpr std::int64_t Checked(__int128 value) {
        if (value > Max().raw_ || value < Min().raw_) Overflow();
        return static_cast<std::int64_t>(value);
    }
    [[noreturn]] static void Overflow();
    std::int64_t raw_ = 0;
};
