/*
 * Checks the shared error table and its lookups. The tests read g_ErrorTexts and g_ErrorTextCount
 * directly and check four things: the rows are sorted by code and none has an empty message; a
 * fixed number of codes falls in each thousand; only a few rows carry a hint; and GetErrorText,
 * GetErrorHint, FindErrorEntry and AbsValue give the expected results for known, missing, negative
 * and extreme codes. Adding or removing a row changes both the total and the per-thousand counts
 * asserted here.
 */
#include "devlink/ErrorTable.h"

#include <gtest/gtest.h>

#include <climits>
#include <map>

namespace tavo {
namespace {

TEST(ErrorTable, RowsSortedAndCountedByRange)
{
    // Any row added or removed must update this total and the per-thousand map below together.
    ASSERT_EQ(g_ErrorTextCount, 1348);
    // Strictly increasing codes mean equal neighbours fail too, so each code appears in the table
    // only once.
    for (int i = 1; i < g_ErrorTextCount; ++i)
        ASSERT_LT(g_ErrorTexts[i - 1].Code, g_ErrorTexts[i].Code) << i;
    std::map<int, int> byThousand;
    for (int i = 0; i < g_ErrorTextCount; ++i) {
        EXPECT_STRNE(g_ErrorTexts[i].Message, "") << g_ErrorTexts[i].Code;
        // Integer division groups codes by thousand: code 4103 counts under 4, code 20007 under
        // 20.
        ++byThousand[g_ErrorTexts[i].Code / 1000];
    }
    // The counts add up to the total, since 866+31+127+10+122+2+61+49+13+59+8 = 1348. Thousands
    // with no rows, such as 5 to 7 and 11 to 14, are absent from the map.
    const std::map<int, int> expected = {{0, 866}, {1, 31},  {2, 127}, {3, 10},
                                         {4, 122}, {8, 2},   {9, 61},  {10, 49},
                                         {15, 13}, {16, 59}, {20, 8}};
    EXPECT_EQ(byThousand, expected);
    EXPECT_EQ(g_ErrorTexts[0].Code, 1);
    EXPECT_EQ(g_ErrorTexts[g_ErrorTextCount - 1].Code, 20007);
}

TEST(ErrorTable, OnlyTheKnownHints)
{
    // A code mapped to nullptr must still have a hint and counts towards the nine, but its text is
    // not compared in the loop below.
    const std::map<int, const char*> hints = {
        {1, "Over temperature protection has been activated. Fluid temperature in or near heater was "
            "higher than the set OTP temperature."},
        {15, "Pump is activated but rpm can not be measured. There is no speed impulse measured from "
             "the motor. Possible motor or controller fault. Replace controller / motor as "
             "required. "},
        {48, nullptr}, {55, nullptr}, {4103, nullptr}, {4247, nullptr}, {9135, nullptr},
        {10125, nullptr},
        {15030, "The firmware is corrupted. Please flash the latest firmware with Corvane® Flasher."},
    };
    int withHint = 0;
    for (int i = 0; i < g_ErrorTextCount; ++i) {
        // Hint is dereferenced, so every row must hold a non-null pointer, and an empty string
        // marks a row without a hint.
        if (*g_ErrorTexts[i].Hint) {
            ++withHint;
            EXPECT_EQ(hints.count(g_ErrorTexts[i].Code), 1u) << g_ErrorTexts[i].Code;
        }
    }
    EXPECT_EQ(withHint, 9);
    for (const auto& [code, hint] : hints) {
        if (hint) {
            EXPECT_EQ(GetErrorHint(code), QString::fromUtf8(hint)) << code;
        }
    }
}

TEST(ErrorTable, LookUps)
{
    struct Case {
        std::int32_t code;
        QString text;
        bool hasHint;
    };
    // -1 gives the text and hint of 1, so lookups go by the absolute value. 0, 3, 20008 and both
    // int32 limits are not in the table and give empty text and no hint.
    const Case cases[] = {
        {1, "Over temperature protection has operated.", true},
        {-1, "Over temperature protection has operated.", true},
        {2, "The software version could not be read", false},
        {0, "", false},
        {3, "", false},
        {20007, "The LT pressostat had operated but no fault has occurred, A compressor restart "
                "was made", false},
        {20008, "", false},
        {16438, "The source for the control parameters (Auto/hand) was switched via the Corvane ",
         false},
        {INT32_MIN, "", false},
        {INT32_MAX, "", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GetErrorText(c.code), c.text) << c.code;
        EXPECT_EQ(!GetErrorHint(c.code).isEmpty(), c.hasHint) << c.code;
    }
    // FindErrorEntry returns the row index (0 for the first row, 1347 for the last) and -1 for a
    // code not in the table.
    EXPECT_EQ(FindErrorEntry(1), 0);
    EXPECT_EQ(FindErrorEntry(20007), 1347);
    EXPECT_EQ(FindErrorEntry(3), -1);
}

TEST(ErrorTable, AbsValue)
{
    EXPECT_EQ(AbsValue(-5), 5);
    EXPECT_EQ(AbsValue(7), 7);
    EXPECT_EQ(AbsValue(0), 0);
    // 2147483648 is one more than INT32_MAX, so this passes only if AbsValue returns a type wider
    // than 32 bits.
    EXPECT_EQ(AbsValue(INT32_MIN), 2147483648LL);
}

}  // namespace
}  // namespace tavo
