#pragma once
// Money: a signed count of ten-thousandths of a dollar (four decimals), the way the
// payroll database keeps every currency column. Arithmetic is exact; rounding happens only
// where a payroll rule rounds, through RoundCents (a tie goes to the even cent).
#include <QString>
#include <QVariant>
#include <compare>
#include <cstdint>
#include <optional>

class Money {
  public:
    static constexpr std::int64_t Scale = 10000;

    constexpr Money() = default;
    static constexpr Money FromRaw(std::int64_t tenThousandths) { return Money(tenThousandths); }
    static constexpr Money FromCents(std::int64_t cents) { return Money(cents * 100); }
    static constexpr Money FromDollars(std::int64_t dollars) { return Money(dollars * Scale); }
    // A double converted to four decimals, a tie to the even ten-thousandth (as a currency
    // conversion of the database does).
    static Money FromDouble(double value);
    // Plain decimal text: optional sign, digits, optional point and up to four decimals.
    // Blanks around are allowed; anything else gives nullopt.
    static std::optional<Money> Parse(const QString& text);
    // A stored column value: INTEGER ten-thousandths; NULL reads as 0.
    static Money FromStored(const QVariant& value);

    constexpr std::int64_t Raw() const { return raw_; }
    double ToDouble() const { return double(raw_) / double(Scale); }
    QVariant ToStored() const { return QVariant(qlonglong(raw_)); }

    // Rounded to whole cents, half to even.
    Money RoundCents() const;
    // Text with exactly two decimals (rounded half to even), no thousands separators,
    // a leading minus for negative amounts: "1234.50", "-7.00", "0.00".
    QString ToString() const;
    // Text with all four decimals, trailing zeros dropped but at least two: "12.5025".
    QString ToPlainString() const;

    constexpr bool IsZero() const { return raw_ == 0; }
    constexpr Money operator-() const { return Money(-raw_); }
    constexpr Money operator+(Money o) const { return Money(raw_ + o.raw_); }
    constexpr Money operator-(Money o) const { return Money(raw_ - o.raw_); }
    Money& operator+=(Money o) {
        raw_ += o.raw_;
        return *this;
    }
    Money& operator-=(Money o) {
        raw_ -= o.raw_;
        return *this;
    }
    // Multiplication by a factor (a rate, hours) keeps four decimals, half to even.
    Money operator*(double factor) const;
    Money operator*(std::int64_t count) const { return Money(raw_ * count); }
    constexpr auto operator<=>(const Money&) const = default;

  private:
    constexpr explicit Money(std::int64_t raw) : raw_(raw) {}
    std::int64_t raw_ = 0;
};

// Divides n by d (d > 0) rounding half to even.
std::int64_t DivRoundHalfEven(std::int64_t n, std::int64_t d);
