#include "engine/core/Money.h"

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

TEST(Money, MultipliesByRateKeepingFourDecimals) {
    // 40 hours at 12.50 and 5 overtime hours at 1.5 times the rate.
    EXPECT_EQ((Money::Parse("12.50").value() * 40.0).ToString(), "500.00");
    EXPECT_EQ((Money::Parse("12.50").value() * 7.5).ToString(), "93.75");
    // 0.0145 of 1000.01 is 14.500145, kept to four decimals: 14.5001.
    EXPECT_EQ((Money::Parse("1000.01").value() * 0.0145).Raw(), 145001);
    EXPECT_EQ(Money::FromDouble(0.12345).Raw(), 1234); // tie to even ten-thousandth
    EXPECT_EQ(Money::FromDouble(2.675).Raw(), 26750);
}

TEST(Money, ReadsStoredIntegersAndNull) {
    EXPECT_EQ(Money::FromStored(QVariant(qlonglong(12505000))).ToString(), "1250.50");
    EXPECT_TRUE(Money::FromStored(QVariant()).IsZero());
    EXPECT_EQ(Money::FromStored(Money::FromDollars(3).ToStored()), Money::FromDollars(3));
}
