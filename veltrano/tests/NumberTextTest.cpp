/*
 * Tests the number-text helpers. bReadLeadingInt64 and bReadLeadingInt32 read an integer at the
 * start of a text, bIsIntegerText and bIsDecimalText judge a whole text, and sFixedText and
 * sIntText print numbers.
 */
#include "core/NumberText.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

using namespace veltrano;

TEST(NumberText, LeadingIntegerIsReadLikeTheStandardConversion)
{
    struct Case {
        const char *text;
        std::optional<int64_t> value;
    };
    // A leading integer may follow blanks and tabs and one sign. Reading stops at the first other
    // character, so 3.7 gives 3, and one past either end of the 64-bit range fails.
    const Case cases[] = {
        {"42", 42},
        {"  \t-17xyz", -17},
        {"+8", 8},
        {"3.7", 3},
        {"9223372036854775807", INT64_MAX},
        {"-9223372036854775808", INT64_MIN},
        {"9223372036854775808", std::nullopt},
        {"-9223372036854775809", std::nullopt},
        {"", std::nullopt},
        {"abc", std::nullopt},
        {"-", std::nullopt},
        {"--5", std::nullopt},
        {"- 5", std::nullopt},
    };
    for (const Case &c : cases) {
        int64_t value = 0;
        const bool read = bReadLeadingInt64(c.text, value);
        EXPECT_EQ(read, c.value.has_value()) << c.text;
        // The value is compared only when a read was both expected and done; a mismatch in success
        // is already reported above.
        if (c.value && read) {
            EXPECT_EQ(value, *c.value) << c.text;
        }
    }
    int32_t narrow = 0;
    EXPECT_TRUE(bReadLeadingInt32("-2147483648", narrow));
    EXPECT_EQ(narrow, INT32_MIN);
    EXPECT_FALSE(bReadLeadingInt32("2147483648", narrow));
}

TEST(NumberText, IntegerAndDecimalShapes)
{
    struct Case {
        const char *text;
        bool integer;
        bool decimal;
    };
    // Unlike the reader, bIsIntegerText accepts --12. A decimal needs digits on both sides of a
    // point or comma, or an exponent as in 1e5. A leading blank or a line break rejects the text.
    const Case cases[] = {
        {"12", true, false},       {"-12", true, false},     {"--12", true, false},
        {"12.5", false, true},     {"12,5", false, true},    {"-0.25", false, true},
        {"1e5", false, true},      {"12.", false, false},    {".5", false, false},
        {"1.2.3", false, false},   {"", false, false},       {"-", false, false},
        {" 12", false, false},     {"12\n5", false, false},  {"[NV]", false, false},
        {"host.example", false, false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(bIsIntegerText(c.text), c.integer) << c.text;
        EXPECT_EQ(bIsDecimalText(c.text), c.decimal) << c.text;
    }
}

TEST(NumberText, FixedNotation)
{
    EXPECT_EQ(sFixedText(2.5, 1), "2.5");
    EXPECT_EQ(sFixedText(3, 2), "3.00");
    EXPECT_EQ(sFixedText(-12.5, 1), "-12.5");
    EXPECT_EQ(sFixedText(static_cast<double>(1.25f), 2), "1.25");
    // -1500 / 1000 is integer division and truncates toward zero to -1 before sIntText sees it.
    EXPECT_EQ(sIntText(-1500 / 1000), "-1");
}
