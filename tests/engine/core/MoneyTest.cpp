/*
 * Checks Money, a signed fixed-point amount held as a 64-bit count of ten-thousandths, and Hours,
 * held as millionths, with Rate factors and the rounding modes of their products. The tests cover
 * parsing, formatting, reading and writing stored variants, products worked exactly and rounded
 * once, and refusals raised as TolvarError carrying an ErrorNumber. A lambda in one test and
 * RefusedAs below turn "throws this error number" into a bool.
 */
#include "engine/core/Money.h"
#include "engine/core/Hours.h"
#include "engine/core/LogError.h"

#include <gtest/gtest.h>

// 12350 is 1.2350; the tie goes to the even cent, 1.24, while 12250 goes to 1.22. 50 (0.005) goes
// to 0 and 150 to 0.02.
TEST(Money, RoundsCentsHalfToEven) {
    struct Case {
        std::int64_t raw;
        std::int64_t expected;
    };
    const Case cases[] = {
        {12350, 12400},   {12250, 12200},   {12251, 12300}, {12249, 12200},
        {-12350, -12400}, {-12250, -12200}, {50, 0},        {150, 200},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Money::FromRaw(c.raw).RoundCents().Raw(), c.expected) << c.raw;
}

// Parse returns an empty optional on refusal. It takes at most four decimals, no thousands
// separator, surrounding spaces and a leading point; a lone sign or empty text is refused.
TEST(Money, ParsesPlainDecimalText) {
    EXPECT_EQ(Money::Parse("1250.50")->Raw(), 12505000);
    EXPECT_EQ(Money::Parse("-7")->Raw(), -70000);
    EXPECT_EQ(Money::Parse(" .0125 ")->Raw(), 125);
    EXPECT_FALSE(Money::Parse("1,250.00"));
    EXPECT_FALSE(Money::Parse("12.34567"));
    EXPECT_FALSE(Money::Parse("abc"));
    EXPECT_FALSE(Money::Parse("-"));
    EXPECT_FALSE(Money::Parse(""));
}

TEST(Money, FormatsTwoDecimalsWithoutSeparators) {
    // ToString rounds to the cent, half to even, with no grouping.
    EXPECT_EQ(Money::FromRaw(12345000).ToString(), "1234.50");
    EXPECT_EQ(Money::FromDollars(-7).ToString(), "-7.00");
    EXPECT_EQ(Money().ToString(), "0.00");
    EXPECT_EQ(Money::FromRaw(-50).ToString(), "0.00"); // -0.005 rounds to the even cent 0
    // ToPlainString keeps up to four decimals but never fewer than two.
    EXPECT_EQ(Money::FromRaw(125025).ToPlainString(), "12.5025");
    EXPECT_EQ(Money::FromRaw(125000).ToPlainString(), "12.50");
}

TEST(Money, MultipliesByExactRatesWithTheNamedRounding) {
    using R = Money::Round;
    const Money rate = Money::Parse("12.50").value();
    // 40 hours, and 5 overtime hours at time and a half.
    EXPECT_EQ(rate.MulDiv(40, 1, R::ToCent).ToString(), "500.00");
    // 12.50 x 15 / 2 = 93.75, worked without an intermediate rounding.
    EXPECT_EQ(rate.MulDiv(15, 2, R::ToCent).ToString(), "93.75");
    // 0.0145 of 1000.01 is 14.500145: kept to four decimals 14.5001, to the cent 14.50.
    const Money wage = Money::Parse("1000.01").value();
    EXPECT_EQ(wage.Times(Rate::FromDecimal(0.0145), R::ToTenThousandth).Raw(), 145001);
    EXPECT_EQ(wage.Times(Rate::FromDecimal(0.0145), R::ToCent).Raw(), 145000);
    // A tie goes to the even cent: 2.50 x 0.062 = 0.155 gives 0.16, 0.25 x 0.5 = 0.125 gives 0.12.
    EXPECT_EQ(Money::Parse("2.50")->Times(Rate::FromDecimal(0.062), R::ToCent).ToString(), "0.16");
    EXPECT_EQ(Money::Parse("0.25")->Times(Rate::Fraction(1, 2), R::ToCent).ToString(), "0.12");
    // A single-precision rate counts at its exact value: 0.062f is a little below 0.062.
    EXPECT_EQ(Money::Parse("2.50")->Times(Rate::FromSingle(0.062f), R::ToCent).ToString(), "0.15");
    // FromSingle takes the float's exact value as a fraction, here 1/2.
    EXPECT_EQ(Rate::FromSingle(0.5f).Numerator(), 1);
    EXPECT_EQ(Rate::FromSingle(0.5f).Denominator(), 2);
    // A sum and a share rounded once: 0.01 + 0.5 x 0.01 = 0.015 gives 0.02.
    EXPECT_EQ(Money::FromCents(1).PlusTimes(Money::Parse("0.50").value(), Rate::FromDecimal(0.01), R::ToCent),
              Money::FromCents(2));
    // Exact for the largest amounts, where a double would lose the last digits.
    EXPECT_EQ(Money::Max().MulDiv(1, 1, R::ToTenThousandth), Money::Max());
    // 900000000000000.0001 / 3 is 300000000000000.0000333..., which rounds to .0000 and shows with
    // two decimals.
    EXPECT_EQ(Money::Parse("900000000000000.0001")->MulDiv(1, 3, R::ToTenThousandth).ToPlainString(),
              "300000000000000.00");
    EXPECT_EQ(Money::FromDouble(0.12345).Raw(), 1234); // tie to the even ten-thousandth
    // The double nearest 2.675 lies just below it, yet at four decimals it still rounds to 26750.
    EXPECT_EQ(Money::FromDouble(2.675).Raw(), 26750);
    // Half a ten-thousandth below zero gives 0, not -1.
    EXPECT_EQ(Money::FromDouble(-0.00005).Raw(), 0);
}

TEST(Money, LargestAmountAndOverflowRefused) {
    // Min is the negation of Max, one above the int64 minimum.
    EXPECT_EQ(Money::Parse("922337203685477.5807"), Money::Max());
    EXPECT_EQ(Money::Parse("-922337203685477.5807"), Money::Min());
    // Parse refuses values past the range by returning no value, whereas arithmetic throws.
    for (const char* tooLarge :
         {"922337203685477.5808", "1000000000000000", "-1000000000000000", "99999999999999999999999"})
        EXPECT_FALSE(Money::Parse(tooLarge)) << tooLarge;
    // True only when work throws a TolvarError numbered Overflow; no throw gives false.
    auto refusedAsOverflow = [](auto work) {
        try {
            work();
        } catch (const TolvarError& e) {
            return e.Number() == ErrorNumber::Overflow;
        }
        return false;
    };
    EXPECT_TRUE(refusedAsOverflow([] { return Money::Max() + Money::FromRaw(1); }));
    EXPECT_TRUE(refusedAsOverflow([] { return Money::Min() - Money::FromRaw(1); }));
    EXPECT_TRUE(refusedAsOverflow([] { return Money::Max() * 2; }));
    // 10^15 dollars exceeds Max's 922337203685477.
    EXPECT_TRUE(refusedAsOverflow([] { return Money::FromDollars(1000000000000000); }));
    EXPECT_TRUE(refusedAsOverflow([] { return Money::Max().MulDiv(3, 2, Money::Round::ToCent); }));
    EXPECT_TRUE(refusedAsOverflow([] { return Money::FromDouble(1e15); }));
    EXPECT_TRUE(refusedAsOverflow([] { return Money::FromStored(QVariant(1e30)); }));
    EXPECT_TRUE(refusedAsOverflow(
        [] { return Money::FromStored(QVariant(QStringLiteral("99999999999999999999"))); }));
    // 2^63 as an unsigned value is one past the int64 maximum.
    EXPECT_TRUE(refusedAsOverflow([] { return Money::FromStored(QVariant(qulonglong(1) << 63)); }));
}

TEST(Money, ReadsStoredIntegersAndNull) {
    // A stored integer is read as raw ten-thousandths, not dollars: 12505000 is 1250.50. Null
    // reads as zero.
    EXPECT_EQ(Money::FromStored(QVariant(qlonglong(12505000))).ToString(), "1250.50");
    EXPECT_TRUE(Money::FromStored(QVariant()).IsZero());
    EXPECT_EQ(Money::FromStored(Money::FromDollars(3).ToStored()), Money::FromDollars(3));
    // Digit text with surrounding spaces, and a whole real, are also read as raw counts.
    EXPECT_EQ(Money::FromStored(QVariant(QStringLiteral(" 125000 "))), Money::FromRaw(125000));
    EXPECT_EQ(Money::FromStored(QVariant(125000.0)), Money::FromRaw(125000));
}

TEST(Money, StoredTextThatIsNoAmountIsRefused) {
    // Stored text must be a whole raw count: decimals, letters, empty text, an inner space and an
    // exponent all throw TypeMismatch.
    for (const char* text : {"12.50", "abc", "", "12 50", "1e5"}) {
        try {
            Money::FromStored(QVariant(QString::fromLatin1(text)));
            ADD_FAILURE() << "read \"" << text << "\" as an amount";
        } catch (const TolvarError& e) {
            EXPECT_EQ(e.Number(), ErrorNumber::TypeMismatch) << text;
        }
    }
}

namespace {
// True only when work throws a TolvarError with this number. No throw gives false, and other
// exception types pass through.
template <typename Work> bool RefusedAs(int number, Work work) {
    try {
        work();
        return false;
    } catch (const TolvarError& e) {
        return e.Number() == number;
    }
}
} // namespace

TEST(Hours, ParsesAndFormats) {
    struct Case {
        const char* text;
        std::optional<std::int64_t> raw; // millionths; nullopt: refused
        const char* shown;               // three decimals
        const char* plain;               // every decimal held
    };
    // Up to six decimals are accepted. The largest value is the int64 maximum in millionths, and
    // one more millionth or a seventh decimal is refused. ToString rounds to three decimals half
    // to even, so .775807 shows as .776. ToPlainString keeps at least three decimals.
    const Case cases[] = {
        {"40", 40000000, "40.000", "40.000"},
        {" 7.25 ", 7250000, "7.250", "7.250"},
        {"-0.125", -125000, "-0.125", "-0.125"},
        {"+.5", 500000, "0.500", "0.500"},
        {"0", 0, "0.000", "0.000"},
        // Shown with three decimals, the fourth rounding half to even; held as entered.
        {"7.3333", 7333300, "7.333", "7.3333"},
        {"0.0005", 500, "0.000", "0.0005"},
        {"0.0015", 1500, "0.002", "0.0015"},
        {"-2.0025", -2002500, "-2.002", "-2.0025"},
        {"0.000001", 1, "0.000", "0.000001"},
        {"9223372036854.775807", 9223372036854775807, "9223372036854.776", "9223372036854.775807"},
        {"-9223372036854.775807", -9223372036854775807, "-9223372036854.776", "-9223372036854.775807"},
        {"9223372036854.775808", std::nullopt, "", ""},
        {"1.0000001", std::nullopt, "", ""},
        {"1,5", std::nullopt, "", ""},
        {"-", std::nullopt, "", ""},
        {"", std::nullopt, "", ""},
    };
    for (const Case& c : cases) {
        const std::optional<Hours> h = Hours::Parse(QString::fromLatin1(c.text));
        // ASSERT stops the test as soon as acceptance differs, before the value checks.
        ASSERT_EQ(h.has_value(), c.raw.has_value()) << c.text;
        if (!h) continue;
        EXPECT_EQ(h->Raw(), *c.raw) << c.text;
        EXPECT_EQ(h->ToString(), QString::fromLatin1(c.shown)) << c.text;
        EXPECT_EQ(h->ToPlainString(), QString::fromLatin1(c.plain)) << c.text;
    }
}

TEST(Hours, StoredRealsReadAsTheirDecimalAndWriteBackTheSame) {
    struct Case {
        double stored;
        std::int64_t raw;
    };
    // 0.1 + 0.2 is 0.30000000000000004 as a double and reads as 0.3; a seventh decimal rounds
    // half to even.
    const Case cases[] = {{40.5, 40500000},
                          {0.1 + 0.2, 300000},
                          {-7.3333, -7333300},
                          {1.0000005, 1000000},
                          {1.0000015, 1000002},
                          {-1.0000025, -1000002},
                          {123456.123456, 123456123456},
                          {1234567890.5, 1234567890500000}};
    // 1.0000005 rounds half to even to 1.000000, and 1.0000015 to 1.000002. Each value must also
    // survive a write and read back.
    for (const Case& c : cases) {
        const Hours h = Hours::FromStored(c.stored);
        EXPECT_EQ(h.Raw(), c.raw) << c.stored;
        EXPECT_EQ(Hours::FromStored(h.ToStoredReal()), h) << c.stored;
    }
    // Hours of up to six decimals are written back as the very double they were read from.
    for (const double stored : {40.5, 7.3333, 0.0004, 1.1, 2080.125, -0.001})
        EXPECT_EQ(Hours::FromStored(stored).ToStoredReal(), stored) << stored;
    EXPECT_EQ(Hours::FromStored(QVariant()), Hours());
    // Unlike Money, a stored integer is whole hours and stored text is decimal hours.
    EXPECT_EQ(Hours::FromStored(QVariant(qlonglong(12))), Hours::FromWhole(12));
    EXPECT_EQ(Hours::FromStored(QVariant(QStringLiteral("2.5"))).Raw(), 2500000);
    // ToStored writes a real.
    EXPECT_EQ(Hours::FromStored(QVariant(40.25)).ToStored(), QVariant(40.25));
    EXPECT_TRUE(RefusedAs(ErrorNumber::TypeMismatch,
                          [] { return Hours::FromStored(QVariant(QStringLiteral("x"))); }));
    // 1e13 exceeds the largest whole value, 9223372036854, and NaN is refused as Overflow too.
    EXPECT_TRUE(RefusedAs(ErrorNumber::Overflow, [] { return Hours::FromStored(1e13); }));
    EXPECT_TRUE(RefusedAs(ErrorNumber::Overflow, [] { return Hours::FromStored(std::nan("")); }));
}

TEST(Hours, AddsExactlyAndRefusesOverflow) {
    Hours sum;
    for (int i = 0; i < 10; ++i)
        sum += Hours::FromStored(0.1); // ten tenths are one hour, not 0.9999999999999999
    EXPECT_EQ(sum, Hours::FromWhole(1));
    EXPECT_EQ((Hours::FromWhole(8) - Hours::Parse("8.5").value()).ToString(), "-0.500");
    EXPECT_EQ(-Hours::Parse("2.25").value(), Hours::Parse("-2.25").value());
    EXPECT_LT(Hours::Parse("-0.001").value(), Hours());
    EXPECT_TRUE(RefusedAs(ErrorNumber::Overflow, [] { return Hours::Max() + Hours::FromRaw(1); }));
    EXPECT_TRUE(RefusedAs(ErrorNumber::Overflow, [] { return Hours::Min() - Hours::FromRaw(1); }));
    // One whole hour past the largest whole value.
    EXPECT_TRUE(RefusedAs(ErrorNumber::Overflow, [] { return Hours::FromWhole(9223372036855); }));
}

// Times multiplies rate, factor and hours exactly and rounds once at the end, in the mode given.
TEST(Hours, PayForHoursIsRoundedOnceTheNamedWay) {
    using R = Money::Round;
    struct Case {
        const char* rate;
        const char* hours;
        Rate factor;
        R round;
        const char* pay; // ToPlainString
    };
    const Case cases[] = {
        {"12.50", "40", Rate::Fraction(1, 1), R::ToCent, "500.00"},
        {"12.50", "5", Rate::Fraction(3, 2), R::ToCent, "93.75"},
        // Half a cent goes to the even cent, up and down, and for negative hours alike.
        {"0.01", "0.5", Rate::Fraction(1, 1), R::ToCent, "0.00"},   // 0.005
        {"0.03", "0.5", Rate::Fraction(1, 1), R::ToCent, "0.02"},   // 0.015
        {"0.01", "1.5", Rate::Fraction(1, 1), R::ToCent, "0.02"},   // 0.015
        {"0.05", "0.5", Rate::Fraction(1, 1), R::ToCent, "0.02"},   // 0.025
        {"0.03", "-0.5", Rate::Fraction(1, 1), R::ToCent, "-0.02"}, // -0.015
        {"0.05", "-0.5", Rate::Fraction(1, 1), R::ToCent, "-0.02"}, // -0.025
        // Worked from the hours as entered and rounded once: 20 x 7.3333 = 146.666 is 146.67,
        // 20 x 1.5 x 0.3333 = 9.999 is 10.00.
        {"20", "7.3333", Rate::Fraction(1, 1), R::ToCent, "146.67"},
        {"20", "0.3333", Rate::Fraction(3, 2), R::ToCent, "10.00"},
        {"10.0001", "0.001", Rate::Fraction(1, 1), R::ToTenThousandth, "0.01"},
        {"10.0015", "0.1", Rate::Fraction(1, 1), R::ToTenThousandth, "1.0002"}, // 1.00015
    };
    for (const Case& c : cases) {
        const Money rate = Money::Parse(QString::fromLatin1(c.rate)).value();
        const Hours hours = Hours::Parse(QString::fromLatin1(c.hours)).value();
        EXPECT_EQ(rate.Times(c.factor, hours, c.round).ToPlainString(), QString::fromLatin1(c.pay))
            << c.rate << " x " << c.hours;
    }
    // Without a factor, Times takes the hours at face value: 0.05 x 0.5 = 0.025 goes to the even
    // cent, 0.02.
    EXPECT_EQ(Money::Parse("0.05")->Times(Hours::Parse("0.5").value(), R::ToCent), Money::FromCents(2));
    // The largest amounts and hours are worked without loss, and a result too large is refused.
    EXPECT_EQ(Money::Max().Times(Hours::FromWhole(1), R::ToTenThousandth), Money::Max());
    // 0.0001 x 9223372036854.775807 hours is 922337203.6854775807, or 9223372036854.775807
    // ten-thousandths, which rounds to 9223372036855.
    EXPECT_EQ(Money::FromRaw(1).Times(Hours::Max(), R::ToTenThousandth).Raw(), 9223372036855);
    EXPECT_TRUE(RefusedAs(ErrorNumber::Overflow, [] { return Money::Max().Times(Hours::Max(), R::ToCent); }));
    EXPECT_TRUE(RefusedAs(ErrorNumber::Overflow, [] {
        // 1.5 x Max exceeds the range even with one hour.
        return Money::Max().Times(Rate::Fraction(3, 2), Hours::FromWhole(1), R::ToCent);
    }));
}
