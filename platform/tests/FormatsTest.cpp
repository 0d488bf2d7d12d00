/*
 * Checks the number helpers against fixed cases, all of them with a comma as decimal separator.
 * FormatFloat follows a pattern and FormatFixed a digit count, while ParseFloat and StrToIntDef
 * read text back, giving nullopt or the default where the text is not wholly a number.
 */
#include "platform/Formats.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

// A value that rounds to zero loses its sign, as -0.0004 gives "0".
TEST(Formats, FormatFloatPatterns)
{
    struct Case { const char* pattern; double value; const char* expected; } cases[] = {
        {"#,##0.###", 1234.5678, "1234,568"},  // never grouped
        {"#,##0.###", 1000000, "1000000"},
        {"#,##0.###", 0.0004, "0"},
        {"#,##0.###", -0.0004, "0"},
        {"#,##0.###", -12.5, "-12,5"},
        {"#,##0.###", 2.675, "2,675"},
        {"0.00", 2.675, "2,68"},  // rounded on the decimal digits, half away from zero
        {"0.00", -2.675, "-2,68"},
        {"0.00", 0.125, "0,13"},
        {"0.00", 9.999, "10,00"},
        {"0", 2.5, "3"},
        {"0", -0.4, "0"},
        {"0.0#", 1.0, "1,0"},
        {"0.0#", 1.234, "1,23"},
        {"#.##", 0.5, ",5"},
        {"000", 7, "007"},
        {"0.0 K", 3.14, "3,1 K"},
        {"0.000", 1e-10, "0,000"},
        {"0.###", 123456789.123, "123456789,123"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(tavo::FormatFloat(c.pattern, c.value), c.expected) << c.pattern << " " << c.value;
}

// -0.04 to one decimal gives an unsigned "0,0", while -0.05 rounds away from zero to "-0,1".
TEST(Formats, FormatFixed)
{
    struct Case { double value; int decimals; const char* expected; } cases[] = {
        {12.5, 2, "12,50"}, {0, 1, "0,0"}, {-0.04, 1, "0,0"}, {-0.05, 1, "-0,1"},
        {1.005, 2, "1,01"}, {123, 0, "123"}, {0.5, 0, "1"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(tavo::FormatFixed(c.value, c.decimals), c.expected) << c.value;
}

// Up to 15 significant digits, so 0.1 + 0.2 prints "0,3"; exponent form starts below 0.0001 and at
// 1E15.
TEST(Formats, FloatToStrShortestGeneral)
{
    struct Case { double value; const char* expected; } cases[] = {
        {0, "0"}, {12, "12"}, {0.1, "0,1"}, {-1.5, "-1,5"}, {1.0 / 3, "0,333333333333333"},
        {0.0001, "0,0001"}, {0.00001, "1E-5"}, {1.5e-7, "1,5E-7"},
        {123456789012345.0, "123456789012345"}, {1e15, "1E15"}, {1.25e20, "1,25E20"},
        {0.1 + 0.2, "0,3"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(tavo::FloatToStr(c.value), c.expected) << c.value;
    EXPECT_EQ(tavo::FloatToStr(std::numeric_limits<double>::quiet_NaN()), "NAN");
}

// Without acceptPoint only the comma separates decimals; outer blanks pass, but inner blanks, a
// second separator, inf and nan do not.
TEST(Formats, ParseFloat)
{
    struct Case { const char* text; bool acceptPoint; std::optional<double> expected; } cases[] = {
        {"12,5", true, 12.5}, {"12.5", true, 12.5}, {" -0,25 ", true, -0.25}, {"1E3", true, 1000.0},
        {"12.5", false, std::nullopt}, {"12,5", false, 12.5}, {"", true, std::nullopt},
        {"1,2,3", true, std::nullopt}, {"1.2,3", true, std::nullopt}, {"abc", true, std::nullopt},
        {"12 5", true, std::nullopt}, {"inf", true, std::nullopt}, {"nan", true, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(tavo::ParseFloat(c.text, c.acceptPoint), c.expected) << c.text;
}

// A leading $ or 0x reads hex, "$FFFFFFFF" wraps to -1, and "2147483648" overflows int, giving the
// default.
TEST(Formats, StrToIntDef)
{
    struct Case { const char* text; int expected; } cases[] = {
        {"42", 42}, {" 42 ", 42}, {"-7", -7}, {"+7", 7}, {"$1F", 31}, {"0x1f", 31}, {"$FFFFFFFF", -1},
        {"2147483647", 2147483647}, {"2147483648", -99}, {"-2147483648", -2147483647 - 1},
        {"12x", -99}, {"", -99}, {"$", -99}, {"1.5", -99}, {"--1", -99},
    };
    for (const Case& c : cases)
        EXPECT_EQ(tavo::StrToIntDef(c.text, -99), c.expected) << c.text;
}
