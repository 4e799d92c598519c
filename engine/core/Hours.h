#pragma once
// Hours: a signed count of millionths of an hour, held exactly. Hours are shown with three
// decimals, but a figure entered or imported with more (7.3333 hours on a transaction) keeps
// them, so its pay and the sums of a check are worked from the hours as entered. The
// database keeps hours in REAL columns, written as the nearest double to the decimal, so a
// stored figure reads back as the same hours. Arithmetic is exact and refuses a result that
// does not fit (error 6, "Overflow"). Pay for hours is Money::Times(Hours, ...), which names
// its rounding.
#include <QString>
#include <QVariant>
#include <compare>
#include <cstdint>
#include <limits>
#include <optional>

class Hours {
  public:
    static constexpr std::int64_t Scale = 1000000;

    constexpr Hours() = default;
    static constexpr Hours FromRaw(std::int64_t millionths) { return Hours(millionths); }
    static constexpr Hours FromWhole(std::int64_t hours) {
        return Hours(Checked(static_cast<__int128>(hours) * Scale));
    }
    // The most hours: 9,223,372,036,854.775807 (the fewest is its negative).
    static constexpr Hours Max() { return Hours(std::numeric_limits<std::int64_t>::max()); }
    static constexpr Hours Min() { return Hours(-std::numeric_limits<std::int64_t>::max()); }
    // Plain decimal text: optional sign, digits, optional point and up to six decimals.
    // Blanks around are allowed; anything else, and hours beyond Max(), give nullopt.
    static std::optional<Hours> Parse(const QString& text);
    // A stored REAL taken as the decimal it shows (its shortest decimal text), kept to six
    // decimals with a tie to the even millionth. Refuses a value out of range or not a number
    // (error 6).
    static Hours FromStored(double value);
    // A stored column value: NULL reads as 0; a REAL or whole number as above; a text must
    // be decimal text (error 13, "Type mismatch", for anything else).
    static Hours FromStored(const QVariant& value);

    constexpr std::int64_t Raw() const { return raw_; }
    // The value a REAL hours column holds: the nearest double to the hours.
    double ToStoredReal() const { return double(raw_) / double(Scale); }
    QVariant ToStored() const { return QVariant(ToStoredReal()); }
    // Text with exactly three decimals (rounded half to even), no thousands separators, a
    // leading minus for negative hours: "40.000", "-7.250", "0.000".
    QString ToString() const;
    // Text with every decimal held, trailing zeros dropped but at least three: "7.3333".
    QString ToPlainString() const;

    constexpr bool IsZero() const { return raw_ == 0; }
    constexpr Hours operator-() const { return Hours(Checked(-static_cast<__int128>(raw_))); }
    constexpr Hours operator+(Hours o) const { return Hours(Checked(static_cast<__int128>(raw_) + o.raw_)); }
    constexpr Hours operator-(Hours o) const { return Hours(Checked(static_cast<__int128>(raw_) - o.raw_)); }
    Hours& operator+=(Hours o) { return *this = *this + o; }
    Hours& operator-=(Hours o) { return *this = *this - o; }
    constexpr auto operator<=>(const Hours&) const = default;

  private:
    constexpr explicit Hours(std::int64_t raw) : raw_(raw) {}
    static constexpr std::int64_t Checked(__int128 value) {
        if (value > Max().raw_ || value < Min().raw_) Overflow();
        return static_cast<std::int64_t>(value);
    }
    [[noreturn]] static void Overflow();
    std::int64_t raw_ = 0;
};
