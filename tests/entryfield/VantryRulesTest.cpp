/*
 * Checks the entry-field rules for dates and alignment with case tables: each row pairs an input
 * with the outcome it must give, and a failing row is reported with its text. Dates are read with
 * '/', '-' or '.' between the parts and with blanks inside them, two-digit years are given a
 * century, and impossible or malformed dates are refused. Alignment is checked for left, right and
 * centre justification, with and without a date.
 */
#include "VantryRules.h"

#include <gtest/gtest.h>

using namespace Fennic;

TEST(VantryRules, DateRecognition) {
    const struct {
        const char* text;
        QDate date;
    } valid[] = {
        {"12/25/2024", {2024, 12, 25}}, {"1/5/2024", {2024, 1, 5}},     {" 1/ 5/2024", {2024, 1, 5}},
        {"02/29/2024", {2024, 2, 29}},  {"12/25/24  ", {2024, 12, 25}}, {"7-4-76", {1976, 7, 4}},
        {"03.15.2023", {2023, 3, 15}},  {"1/1/29", {2029, 1, 1}},       {"1/1/30", {1930, 1, 1}},
    };
    for (const auto& c : valid) {
        const auto parsed = ParseDate(c.text);
        // The assertion ends the test at the first text that fails to parse, so the next line
        // never dereferences an empty result.
        ASSERT_TRUE(parsed.has_value()) << c.text;
        EXPECT_EQ(*parsed, c.date) << c.text;
    }
    // The refused texts include 02/29/2023, which is not a leap year, and "1/1/099", whose year
    // has three digits.
    for (const char* text : {"", "  /  /    ", "13/45/2024", "02/30/2024", "12/  /    ", "12/25/",
                             "12/25/20245", "12/25", "ab/cd/efgh", "02/29/2023", "1/1/099"})
        EXPECT_FALSE(IsDate(text)) << text;
    // Month and day are padded to two digits and the year is written with four.
    EXPECT_EQ(FormatDate({2024, 1, 5}), "01/05/2024");
}

TEST(VantryRules, AlignmentOnLeavingTheField) {
    // These are the only justify codes the cases expect to take effect; code 7 in the last row
    // gets no result.
    constexpr int L = 0, R = 1, C = 2;
    const struct {
        const char* s;
        int justify, width, maxLength;
        bool isDate;
        const char* result; // nullptr: the text is left as it was
    } cases[] = {
        {" ab ", L, 255, 6, false, "ab    "}, // trimmed, padded to MaxLength
        {" ab ", L, 255, 0, false, "ab"},     // no MaxLength, no padding
        {"abcdefgh", L, 255, 6, false, "abcdefgh"},
        {"12/25/2024", L, 0, 0, true, nullptr}, // a date is not left-aligned
        {"0.00", R, 11, 11, false, "       0.00"},
        {"ab", R, 5, 5, false, "   ab"},
        {"   ab", R, 5, 5, false, "   ab"},  // aligning again changes nothing
        {"abcdef", R, 5, 5, false, nullptr}, // too long for the width
        {"ab", C, 7, 7, false, "  ab"},      // n = 2.5 rounds to 2
        {"ab", C, 5, 5, false, "  ab"},      // n = 1.5 rounds to 2
        {"ab", C, 4, 4, false, "ab"},        // n = 1 adds none
        {"ab", C, 10, 10, false, "    ab"},
        {"ab", 7, 10, 10, false, nullptr},
    };
    for (const auto& c : cases) {
        // Align returns an empty optional when the text is to stay as it was, so each row with a
        // null result must get no value.
        const auto aligned = Align(c.s, c.justify, c.width, c.maxLength, c.isDate);
        if (c.result == nullptr)
            EXPECT_FALSE(aligned.has_value()) << c.s << " " << c.justify;
        else
            EXPECT_EQ(aligned.value_or("<none>"), c.result) << c.s << " " << c.justify;
    }
}
