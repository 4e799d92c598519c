#include "engine/core/Money.h"
#include "engine/core/LogError.h"

#include <gtest/gtest.h>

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
    EXPECT_EQ(Money::FromRaw(12345000).ToString(), "1234.50");
    EXPECT_EQ(Money::FromDollars(-7).ToString(), "-7.00");
    EXPECT_EQ(Money().ToString(), "0.00");
    EXPECT_EQ(Money::FromRaw(-50).ToString(), "0.00"); // -0.005 rounds to the even cent 0
    EXPECT_EQ(Money::FromRaw(125025).ToPlainString(), "12.5025");
    EXPECT_EQ(Money::FromRaw(125000).ToPlainString(), "12.50");
}

TEST(Money, MultipliesByExactRatesWithTheNamedRounding) {
    using R = Money::Round;
    const Money rate = Money::Parse("12.50").value();
    // 40 hours, and 5 overtime hours at time and a half.
    EXPECT_EQ(rate.MulDiv(40, 1, R::ToCent).ToString(), "500.00");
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
    EXPECT_EQ(Rate::FromSingle(0.5f).Numerator(), 1);
    EXPECT_EQ(Rate::FromSingle(0.5f).Denominator(), 2);
    // A sum and a share rounded once: 0.01 + 0.5 x 0.01 = 0.015 gives 0.02.
    EXPECT_EQ(Money::FromCents(1).PlusTimes(Money::Parse("0.50").value(), Rate::FromDecimal(0.01), R::ToCent),
              Money::FromCents(2));
    // Exact for the largest amounts, where a double would lose the last digits.
    EXPECT_EQ(Money::Max().MulDiv(1, 1, R::ToTenThousandth), Money::Max());
    EXPECT_EQ(Money::Parse("900000000000000.0001")->MulDiv(1, 3, R::ToTenThousandth).ToPlainString(),
              "300000000000000.00");
    EXPECT_EQ(Money::FromDouble(0.12345).Raw(), 1234); // tie to the even ten-thousandth
    EXPECT_EQ(Money::FromDouble(2.675).Raw(), 26750);
    EXPECT_EQ(Money::FromDouble(-0.00005).Raw(), 0);
}

TEST(Money, LargestAmountAndOverflowRefused) {
    EXPECT_EQ(Money::Parse("922337203685477.5807"), Money::Max());
    EXPECT_EQ(Money::Parse("-922337203685477.5807"), Money::Min());
    for (const char* tooLarge :
         {"922337203685477.5808", "1000000000000000", "-1000000000000000", "99999999999999999999999"})
        EXPECT_FALSE(Money::Parse(tooLarge)) << tooLarge;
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
    EXPECT_TRUE(refusedAsOverflow([] { return Money::FromDollars(1000000000000000); }));
    EXPECT_TRUE(refusedAsOverflow([] { return Money::Max().MulDiv(3, 2, Money::Round::ToCent); }));
    EXPECT_TRUE(refusedAsOverflow([] { return Money::FromDouble(1e15); }));
    EXPECT_TRUE(refusedAsOverflow([] { return Money::FromStored(QVariant(1e30)); }));
    EXPECT_TRUE(refusedAsOverflow(
        [] { return Money::FromStored(QVariant(QStringLiteral("99999999999999999999"))); }));
    EXPECT_TRUE(refusedAsOverflow([] { return Money::FromStored(QVariant(qulonglong(1) << 63)); }));
}

TEST(Money, ReadsStoredIntegersAndNull) {
    EXPECT_EQ(Money::FromStored(QVariant(qlonglong(12505000))).ToString(), "1250.50");
    EXPECT_TRUE(Money::FromStored(QVariant()).IsZero());
    EXPECT_EQ(Money::FromStored(Money::FromDollars(3).ToStored()), Money::FromDollars(3));
    EXPECT_EQ(Money::FromStored(QVariant(QStringLiteral(" 125000 "))), Money::FromRaw(125000));
    EXPECT_EQ(Money::FromStored(QVariant(125000.0)), Money::FromRaw(125000));
}

TEST(Money, StoredTextThatIsNoAmountIsRefused) {
    for (const char* text : {"12.50", "abc", "", "12 50", "1e5"}) {
        try {
            Money::FromStored(QVariant(QString::fromLatin1(text)));
            ADD_FAILURE() << "read \"" << text << "\" as an amount";
        } catch (const TolvarError& e) {
            EXPECT_EQ(e.Number(), ErrorNumber::TypeMismatch) << text;
        }
    }
}
