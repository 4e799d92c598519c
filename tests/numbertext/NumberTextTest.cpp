#include "NumberText.h"

#include <gtest/gtest.h>

using namespace NumberText;

// One reading of typed numbers for the engine and the entry field: blanks anywhere are skipped.
TEST(NumberText, ValReadsSignDigitsAndOnePoint) {
    const struct {
        const char* text;
        double value;
    } cases[] = {
        {"", 0},
        {"   ", 0},
        {"42", 42},
        {" 1 2 3 ", 123},
        {"-12.5", -12.5},
        {"+7", 7},
        {"12-3", 12},
        {"--5", 0},
        {"1.2.3", 1.2},
        {"  45.00", 45},
        {".5", 0.5},
        {"-", 0},
        {"abc", 0},
        {"12abc", 12},
        {"- 3", -3},
        {"1 234.5", 1234.5},
        {"  12.50abc", 12.5},
        {"\t7\r\n", 7},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(Val(c.text), c.value) << c.text;
}

TEST(NumberText, NumericPatternByWidthAndDecimals) {
    EXPECT_EQ(NumericPattern(11, 2), "#######0.00");
    EXPECT_EQ(NumericPattern(10, 0), "######0");
    EXPECT_EQ(NumericPattern(4, 3), "0.000");
    EXPECT_EQ(NumericPattern(3, 0), "");
    EXPECT_EQ(NumericPattern(3, 2), ".00");
}

// One display of numbers: the value as it was typed, rounded half away from zero.
TEST(NumberText, FormatPatternRoundsTheDecimalAsTyped) {
    const struct {
        double value;
        const char* pattern;
        const char* text;
    } cases[] = {
        {0, "#######0.00", "0.00"},
        {45, "####0.00", "45.00"},
        {1234.5, "0.00", "1234.50"},
        {1234.5, "######0.00", "1234.50"},
        {2.675, "0.00", "2.68"},
        {-2.675, "0.00", "-2.68"},
        {0.125, "0.00", "0.13"},
        {9.995, "0.00", "10.00"},
        {3.14159, "00.000", "03.142"},
        {-12.345, "######0.000", "-12.345"},
        {7.5, "######0", "8"},
        {-0.001, "0.00", "0.00"},
        {-2, "0.00", "-2.00"},
        {0.5, ".00", ".50"},
        {0.5, "#.00", ".50"},
        {0, "#######", ""},
        {7, "00", "07"},
        {12, ".00", "12.00"},
        {12, "", "12"},
        {-3.25, "", "-3.25"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatPattern(c.value, c.pattern), c.text) << c.value << " " << c.pattern;
}

// Amounts as a clerk types them: "$" where money is typed, commas only where they group
// thousands; anything else is no number rather than a different one.
TEST(NumberText, PlainNumberTakesTypedFormsOrNothing) {
    const struct {
        const char* text;
        bool dollar;
        const char* plain; // nullptr: refused
    } cases[] = {
        {"1200", true, "1200"},
        {" 1,200.00 ", true, "1200.00"},
        {"$1,200.00", true, "1200.00"},
        {"-$12.50", true, "-12.50"},
        {"$-12.50", true, "-12.50"},
        {"1,234,567", false, "1234567"},
        {".5", false, ".5"},
        {"$12", false, nullptr},
        {"1,20.00", true, nullptr},
        {"12,3456", true, nullptr},
        {"12abc", true, nullptr},
        {"1.2.3", true, nullptr},
        {"--5", true, nullptr},
        {"$", true, nullptr},
        {"", true, nullptr},
    };
    for (const auto& c : cases) {
        const std::optional<QString> plain = PlainNumber(c.text, c.dollar);
        if (c.plain)
            EXPECT_EQ(plain, QString(c.plain)) << c.text;
        else
            EXPECT_FALSE(plain) << c.text;
    }
}

// A field of width 9 with two decimals shows "123456.00" at most: six digits before the point.
TEST(NumberText, FitsFieldCountsTheShownText) {
    const struct {
        double value;
        int width, decimals;
        bool fits;
    } cases[] = {
        {123456, 9, 2, true},        {1234567, 9, 2, false}, {-12345, 9, 2, true}, {-123456, 9, 2, false},
        {123456789012, 9, 2, false}, {99, 2, 0, true},       {100, 2, 0, false},   {1234567890, 10, 0, true},
        {12345678901, 10, 0, false}, {0.005, 4, 2, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FitsField(c.value, c.width, c.decimals), c.fits)
            << c.value << " in " << c.width << "," << c.decimals;
    EXPECT_EQ(IntegerDigits(9, 2), 6);
    EXPECT_EQ(IntegerDigits(10, 0), 10);
}
