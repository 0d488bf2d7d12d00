/*
 * Table checks for Helper's text layout. wrap collapses blanks, tabs and line ends into single
 * blanks and breaks before a word that no longer fits, starting each new line with CRLF and the
 * indent. center, left and right pad to a width counted in bytes and return text already that wide
 * unchanged.
 */
#include "core/Helper.h"

#include <gtest/gtest.h>

#include <string>

TEST(Helper, WrapBreaksBeforeTheWordThatDoesNotFit)
{
    struct Case {
        std::string text;
        std::string indent;
        uint32_t width;
        std::string expected;
    };
    const std::string word60(60, 'x');
    // At width 9, "aaaa bbbb" is 9 bytes and fits, but "aaaa bbbbb" would be 10 and breaks. A
    // 60-byte word wider than 50 stays whole on its own line, and width 0 leaves a single word as
    // it is.
    const Case cases[] = {
        {"", "    ", 50, ""},
        {"   \t\r\n ", "    ", 50, ""},
        {"aaaa bbbb cccc", "    ", 9, "aaaa bbbb\r\n    cccc"},
        // The word that uses up the room exactly stays on the line.
        {"aaaa bbbb", "    ", 9, "aaaa bbbb"},
        {"aaaa bbbbb", "    ", 9, "aaaa\r\n    bbbbb"},
        {word60 + " next", "        ", 50, word60 + "\r\n        next"},
        {"  lead   and\r\n\tinner  blanks  ", "  ", 50, "lead and inner blanks"},
        {"one", "    ", 0, "one"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Helper::wrap(c.text, c.indent, c.width), c.expected) << c.text;
}

TEST(Helper, WrapCountsBytesNotCharacters)
{
    // "Fühler" is 7 bytes: after "ab" (room 8) it needs 8 and still fits.
    EXPECT_EQ(Helper::wrap("ab Fühler x", "-", 10), "ab Fühler\r\n-x");
}

TEST(Helper, CenterLeftAndRight)
{
    struct Case {
        std::string text;
        int32_t width;
        std::string center;
        std::string left;
        std::string right;
    };
    // Odd padding puts the extra blank on the right: "abc" in 8 gets 2 blanks left and 3 right.
    // "Kälte" is 6 bytes, so width 9 adds only 3 blanks. Widths of 0 and below change nothing.
    const Case cases[] = {
        {"abc", 8, "  abc   ", "abc     ", "     abc"},
        {"abcd", 8, "  abcd  ", "abcd    ", "    abcd"},
        {"abcdefghij", 8, "abcdefghij", "abcdefghij", "abcdefghij"},
        {"Kälte", 9, " Kälte  ", "Kälte   ", "   Kälte"},
        {"a", 3, " a ", "a  ", "  a"},
        {"a", 2, "a ", "a ", " a"},
        {"a", 0, "a", "a", "a"},
        {"a", -5, "a", "a", "a"},
    };
    // All three functions are checked for every row, and a failure names both the text and the
    // width.
    for (const Case &c : cases) {
        EXPECT_EQ(Helper::center(c.text, c.width), c.center) << c.text << " " << c.width;
        EXPECT_EQ(Helper::left(c.text, c.width), c.left) << c.text << " " << c.width;
        EXPECT_EQ(Helper::right(c.text, c.width), c.right) << c.text << " " << c.width;
    }
}
