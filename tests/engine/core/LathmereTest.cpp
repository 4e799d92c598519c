/*
 * Checks the text, date, path, zip-code and process helpers of the Lathmere namespace against
 * fixed inputs, one test per group of helpers. Each test calls free functions and compares their
 * results, so the tests share no state and may run in any order. The process test starts a real
 * shell, so it needs sh to be found.
 */
#include "engine/core/Lathmere.h"
#include "engine/core/LogError.h"

#include <gtest/gtest.h>

using namespace Lathmere;

TEST(Lathmere, PadsAndCutsByTheReportRules) {
    // lpad right-aligns text in a field of the given width; text that exactly fits is kept whole.
    EXPECT_EQ(lpad("12.50", 8), "   12.50");
    // Text longer than the field gives an empty string, not a cut one: nine characters in a width
    // of 8 give nothing.
    EXPECT_EQ(lpad("123456789", 8), "");
    EXPECT_EQ(lpad("12345678", 8), "12345678");
    // A negative width still pads on the right, to its magnitude: "ABC" in -5 gains two spaces.
    // Text wider than the field is returned unchanged.
    EXPECT_EQ(rtpad("ABC", -5), "ABC  ");
    EXPECT_EQ(rtpad("ABCDEF", 5), "ABCDEF");
    // rpad trims surrounding whitespace, the tab included, before left-aligning: three letters
    // plus three spaces fill 6. Too-wide text is kept whole.
    EXPECT_EQ(rpad("  Ann\t", 6), "Ann   ");
    EXPECT_EQ(rpad("Annabelle", 4), "Annabelle");
}

TEST(Lathmere, SformatShowsZeroOnlyForNegativeWidths) {
    // Amounts are shown with two decimals and right-aligned, like lpad.
    EXPECT_EQ(sformat(Money::Parse("1234.5").value(), 10), "   1234.50");
    EXPECT_EQ(sformat(Money::FromDollars(-7), 8), "   -7.00");
    // A zero amount in a positive width shows as blanks only.
    EXPECT_EQ(sformat(Money(), 10), QString(10, ' '));
    // A negative width shows zero as 0.00, padded to the width's magnitude.
    EXPECT_EQ(sformat(Money(), -6), "  0.00");
    EXPECT_EQ(sformat(Money(), -8), "    0.00");
    // 123456.00 is nine characters, more than 6, so the result is empty.
    EXPECT_EQ(sformat(Money::FromDollars(123456), 6), "");
}

TEST(Lathmere, DisplayPatterns) {
    // Width 10 gives six '#' followed by "0.00". A width of 3 cannot hold "0.00" and gives an
    // empty pattern.
    EXPECT_EQ(c_format(10), "######0.00");
    EXPECT_EQ(c_format(3), "");
    // Each underscore becomes a zero and the point stays in place.
    EXPECT_EQ(m_format("__.___"), "00.000");
}

TEST(Lathmere, NoNullsDropsControlCharactersAndTrims) {
    // Control characters are removed rather than turned into spaces, so the two words join.
    EXPECT_EQ(noNulls(QString("two\twords")), "twowords");
    EXPECT_EQ(noNulls(QString("  A B  ")), "A B");
    EXPECT_EQ(noNulls(QString("line\r\nbreak")), "linebreak");
    // A null QVariant gives an empty string.
    EXPECT_EQ(noNulls(QVariant()), "");
}

// Characters are counted and cut whole: an emoji (two UTF-16 units) is one character, and a
// shortened text never ends in half of one or drops a combining accent from its letter.
TEST(Lathmere, CountsAndShortensWholeCharacters) {
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
    const QString accent = QString::fromUtf8("e\xCC\x81"); // e and a combining acute accent
    // 26 emoji take 52 UTF-16 units but count as 26 characters.
    EXPECT_EQ(CharCount(emoji.repeated(26)), 26);
    EXPECT_EQ(CharCount("plain"), 5);
    // The accent is counted as its own character, yet Shortened keeps it with its letter.
    EXPECT_EQ(CharCount(accent), 2);
    const struct {
        QString text;
        int max;
        QString shortened;
    } cases[] = {{"short", 10, "short"},
                 {"abcdefghijk", 10, "abcdefg..."},
                 {emoji.repeated(12), 10, emoji.repeated(7) + "..."},
                 {"a" + emoji.repeated(12), 10, "a" + emoji.repeated(6) + "..."},
                 {"abcdef" + accent + "xyz", 10, "abcdef..."}};
    // max counts characters including the three dots. Twelve emoji become 7 + 3, and a leading
    // letter leaves room for only 6. abcdef, the accented pair and xyz make 11 characters; a cut
    // at 7 would split the pair, so both are dropped.
    for (const auto& c : cases)
        EXPECT_EQ(Shortened(c.text, c.max), c.shortened) << c.text.toStdString();
}

TEST(Lathmere, DateConvertGivesEightDigits) {
    // Month, day and four-digit year, with no separators.
    EXPECT_EQ(DateConvert(QDate(2002, 7, 3)), "07032002");
    EXPECT_EQ(DateConvert(QDate(1999, 12, 31)), "12311999");
    // ISO text is parsed; text that is no date, a null variant and no argument all give an empty
    // string.
    EXPECT_EQ(DateConvert(QString("1999-12-31")), "12311999");
    EXPECT_EQ(DateConvert(QString("no date")), "");
    EXPECT_EQ(DateConvert(QVariant()), "");
    EXPECT_EQ(DateConvert(), "");
}

TEST(Lathmere, PathsAndNames) {
    // The trailing slash is kept. A bare file name gives "/".
    EXPECT_EQ(GetPath("/srv/data/brenmar.db"), "/srv/data/");
    EXPECT_EQ(GetPath("brenmar.db"), "/");
    EXPECT_EQ(GetFileName("/srv/data/brenmar.db"), "brenmar.db");
    // A drive prefix without a slash is stripped too.
    EXPECT_EQ(GetFileName("C:brenmar.db"), "brenmar.db");
    EXPECT_EQ(GetDrive("C:/x"), "C:");
    EXPECT_EQ(GetDrive("/x"), "");
    // The part after the comma moves to the front and a trailing suffix stays at the end. A name
    // without a comma is returned as it is.
    EXPECT_EQ(reverse_name("Smith, John Jr."), "John Smith Jr.");
    EXPECT_EQ(reverse_name("Smith, John"), "John Smith");
    EXPECT_EQ(reverse_name("John Smith"), "John Smith");
    // A null value maps to 1900-01-01 rather than an invalid QDate.
    EXPECT_EQ(null_date(QVariant()), QDate(1900, 1, 1));
    QString rest;
    // The text is cut at the last space within 10 characters. The first part is returned and the
    // remainder, without that space, goes to rest; text that fits leaves rest empty.
    EXPECT_EQ(MemoParse("the quick brown fox", 10, rest), "the quick");
    EXPECT_EQ(rest, "brown fox");
    EXPECT_EQ(MemoParse("short", 10, rest), "short");
    EXPECT_EQ(rest, "");
}

TEST(Lathmere, ExecCmdWaitsForTheProcess) {
    // The exit code is returned after the process ends, and a program that cannot start throws
    // TolvarError instead of returning a code.
    EXPECT_EQ(ExecCmd("sh -c \"exit 3\""), 3);
    EXPECT_THROW(ExecCmd("/nonexistent/tolvar-no-such-program"), TolvarError);
}

// Numbers below 100000 are padded to five digits. 21341234 is padded to 021341234 and split 5 + 4
// with a hyphen. Zero and null give empty text, and reals are accepted.
TEST(Lathmere, ZipCodesKeptAsNumbersShowAsZips) {
    const struct {
        QVariant stored;
        const char* shown;
    } cases[] = {{2134.0, "02134"}, {83702, "83702"}, {21341234, "02134-1234"},
                 {0, ""},           {QVariant(), ""}, {501.0, "00501"}};
    for (const auto& c : cases)
        EXPECT_EQ(Lathmere::ZipText(c.stored), QString::fromLatin1(c.shown))
            << c.stored.toString().toStdString();
}
