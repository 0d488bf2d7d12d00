/*
 * Tests FieldLoader, which fills variables, arrays, texts and repeated records from address-keyed
 * values, and the ViewText helpers that format codes, names, member texts and scaled numbers. Each
 * fixture test writes its values to a database file in a temporary directory, opens it through
 * SimfileBuffer, then hands vLoad or vLoadRecords a list of descriptors holding an address, a
 * look-up type, a destination and an optional step. The expected results show the look-up type
 * deciding which stored numbers are taken, the destination type deciding how they are stored, and
 * missing values zeroing their destination.
 */
#include "core/FieldLoader.h"
#include "core/SimfileBuffer.h"
#include "core/ViewText.h"

#include "MachineDatabase.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>

using veltrano::Field;
using veltrano::FieldLoader;
using veltrano::LookUp;
using veltrano_test::MachineValues;
using veltrano_test::writeMachineDatabase;

namespace {

class FieldLoaderTest : public ::testing::Test {
protected:
    void load(const MachineValues &values)
    {
        const std::string path = dir.filePath("machine.db").toStdString();
        writeMachineDatabase(path, values);
        // Each test loads its values this way before calling vLoad or vLoadRecords.
        ASSERT_TRUE(SimfileBuffer::bInitDatabase(path, "SELECT ADDEZ,ENTRY FROM EEPROM WHERE ADRID < 100", 2));
    }

    // QTemporaryDir removes its directory when the fixture is destroyed, so every test writes a
    // fresh database file.
    QTemporaryDir dir;
};

} // namespace

// The look-up type's range rule, then the destination's own type.
TEST_F(FieldLoaderTest, ReadsByTheLookUpTypeAndStoresByTheDestinationType)
{
    load({{1, "-1"}, {2, "300"}, {3, "40000"}, {4, "70000"}, {5, "12.5"}, {6, "-12.5"}, {7, "2147483647"},
          {8, "-300"}, {9, "1e+06"}, {10, "4294967296"}});

    uint8_t u8FromMinusOne = 0, u8From300 = 7, u8FromMinus300 = 0;
    int16_t i16FromMinusOne = 0, i16From40000 = 7;
    uint16_t u16FromMinusOne = 0, u16From40000 = 0, u16FromI32 = 0;
    int16_t i16FromI32 = 0;
    int32_t i32From12_5 = 0, i32FromFloat = 0, i32FromFloatMinus = 0;
    float fFrom12_5 = 0, fFromExponent = 0;
    double dFromI32 = 0;
    uint32_t u32FromMinusOne = 0, u32From2pow32 = 7;
    int64_t i64FromU32 = 0;
    int8_t i8From300 = 0;
    char cFromMinusOne = 0;

    // The same address may appear in several descriptors, each read on its own into a different
    // destination type.
    FieldLoader::vLoad({
        {1, LookUp::U8, u8FromMinusOne},
        {2, LookUp::U8, u8From300},
        {8, LookUp::U8, u8FromMinus300},
        {1, LookUp::I16, i16FromMinusOne},
        {3, LookUp::I16, i16From40000},
        {1, LookUp::U16, u16FromMinusOne},
        {3, LookUp::U16, u16From40000},
        {4, LookUp::I32, u16FromI32},
        {4, LookUp::I32, i16FromI32},
        {5, LookUp::I32, i32From12_5},
        {5, LookUp::Float, i32FromFloat},
        {6, LookUp::Float, i32FromFloatMinus},
        {5, LookUp::Float, fFrom12_5},
        {9, LookUp::Float, fFromExponent},
        {7, LookUp::I32, dFromI32},
        {1, LookUp::U32, u32FromMinusOne},
        {10, LookUp::U32, u32From2pow32},
        {1, LookUp::U32, i64FromU32},
        {2, LookUp::I16, i8From300},
        {1, LookUp::U8, cFromMinusOne},
    });

    // Worked numbers: under U8, -1 gives 255 and -300 gives 212, its low eight bits, while 300
    // gives 0; under I16, 40000 gives 0; under U32, 4294967296 gives 0. Float look-ups truncate
    // toward zero into integers, 12.5 to 12 and -12.5 to -12.
    EXPECT_EQ(u8FromMinusOne, 255);
    EXPECT_EQ(u8From300, 0);
    EXPECT_EQ(u8FromMinus300, 212);
    EXPECT_EQ(i16FromMinusOne, -1);
    EXPECT_EQ(i16From40000, 0);
    EXPECT_EQ(u16FromMinusOne, 65535);
    EXPECT_EQ(u16From40000, 40000);
    EXPECT_EQ(u16FromI32, 70000 - 65536); // low 16 bits
    EXPECT_EQ(i16FromI32, 70000 - 65536);
    EXPECT_EQ(i32From12_5, 12);
    EXPECT_EQ(i32FromFloat, 12);
    EXPECT_EQ(i32FromFloatMinus, -12);
    EXPECT_FLOAT_EQ(fFrom12_5, 12.5f);
    EXPECT_FLOAT_EQ(fFromExponent, 1e6f);
    EXPECT_DOUBLE_EQ(dFromI32, 2147483647.0);
    EXPECT_EQ(u32FromMinusOne, 4294967295u);
    EXPECT_EQ(u32From2pow32, 0u);
    EXPECT_EQ(i64FromU32, 4294967295);
    EXPECT_EQ(i8From300, 44); // 300 fits 16 bits; its low 8 bits are 44
    EXPECT_EQ(static_cast<unsigned char>(cFromMinusOne), 255);
}

TEST_F(FieldLoaderTest, MissingOrEmptyValuesOverwriteWhatAnEarlierLoadLeft)
{
    // Address 1 holds an empty text, 2 a null, and 3 and 4 are absent; every destination,
    // including the whole text and the whole array, ends as zeros instead of keeping its earlier
    // contents.
    load({{1, ""}, {2, std::nullopt}, {99, "5"}});
    int32_t empty = 11, null = 22, missing = 33;
    char text[4] = {'a', 'b', 'c', 'd'};
    int16_t array[3] = {1, 2, 3};
    FieldLoader::vLoad({
        {1, LookUp::I32, empty},
        {2, LookUp::I32, null},
        {3, LookUp::I32, missing},
        {3, LookUp::Text, text},
        {4, LookUp::I16, array},
    });
    EXPECT_EQ(empty, 0);
    EXPECT_EQ(null, 0);
    EXPECT_EQ(missing, 0);
    EXPECT_EQ(std::string(text, sizeof text), std::string(4, '\0'));
    EXPECT_EQ(array[0] | array[1] | array[2], 0);
}

TEST_F(FieldLoaderTest, ArraysStepByTheLookUpWidthOrTheGivenStep)
{
    // Worked numbers: I16 steps two addresses, reading 100, 102 and 104; I32 steps four; the given
    // step 10 reads 300, 310 and 320; the step 2 at 400 reads 70000, stored as its low 16 bits
    // 4464, and -1 as 65535.
    load({{100, "1"}, {101, "2"}, {102, "3"}, {104, "5"}, {200, "-7"}, {204, "8"}, {208, "9"}, {300, "10"},
          {310, "20"}, {320, "30"}, {400, "70000"}, {402, "-1"}});
    uint8_t bytes[3] = {};
    int16_t shorts[3] = {};
    int32_t ints[3] = {};
    uint16_t spaced[3] = {};
    uint16_t lowBits[2] = {};
    FieldLoader::vLoad({
        {100, LookUp::U8, bytes},
        {100, LookUp::I16, shorts},
        {200, LookUp::I32, ints},
        {300, LookUp::U16, spaced, 10},
        {400, LookUp::I32, lowBits, 2},
    });
    EXPECT_EQ(bytes[0], 1);
    EXPECT_EQ(bytes[1], 2);
    EXPECT_EQ(bytes[2], 3);
    EXPECT_EQ(shorts[0], 1);
    EXPECT_EQ(shorts[1], 3);
    EXPECT_EQ(shorts[2], 5);
    EXPECT_EQ(ints[0], -7);
    EXPECT_EQ(ints[1], 8);
    EXPECT_EQ(ints[2], 9);
    EXPECT_EQ(spaced[0], 10);
    EXPECT_EQ(spaced[1], 20);
    EXPECT_EQ(spaced[2], 30);
    EXPECT_EQ(lowBits[0], 4464);
    EXPECT_EQ(lowBits[1], 65535);
}

// A text takes the bytes up to the first zero byte, cut to its size; a cut
// text has no zero byte inside, and the bytes behind it are not touched.
TEST_F(FieldLoaderTest, TextsAreCutToTheirSizeAndNeverOverrunIt)
{
    load({{10, "Kurz"}, {20, "12345678"}, {30, "123456789 und mehr"}, {40, "0"}, {50, "Ä€xyz"}});
    struct {
        char shortText[8];
        char exact[8];
        char longText[8];
        char zeroDigit[8];
        char utf8[4];
        char guard[4];
    } texts;
    // Filling with # shows which bytes the loader leaves untouched.
    std::memset(&texts, '#', sizeof texts);
    FieldLoader::vLoad({
        {10, LookUp::Text, texts.shortText},
        {20, LookUp::Text, texts.exact},
        {30, LookUp::Text, texts.longText},
        {40, LookUp::Text, texts.zeroDigit},
        {50, LookUp::Text, texts.utf8},
    });
    EXPECT_EQ(std::string(texts.shortText, 8), std::string("Kurz\0\0\0\0", 8));
    EXPECT_EQ(std::string(texts.exact, 8), "12345678");
    EXPECT_EQ(std::string(texts.longText, 8), "12345678");
    // Text look-ups keep the stored characters, so 0 stays the digit, padded with zero bytes.
    EXPECT_EQ(std::string(texts.zeroDigit, 8), std::string("0\0\0\0\0\0\0\0", 8));
    // The member holds the bytes as cut ("€" loses its last byte); the text
    // shown of it drops the cut character.
    EXPECT_EQ(std::string(texts.utf8, 4), "Ä\xE2\x82");
    EXPECT_EQ(veltrano::sMemberText(texts.utf8), "Ä");
    // guard follows utf8 in the struct, so four # here show that the four-byte text did not write
    // past its end.
    EXPECT_EQ(std::string(texts.guard, 4), "####");
}

TEST_F(FieldLoaderTest, ArraysOfTextsStepByTheTextSizeUnlessGiven)
{
    // Without a step the text arrays advance by their row size, 8, so the names read 1000, 1008
    // and 1016; the step 24 reads 2000 and 2024.
    load({{1000, "eins"}, {1008, "zwei"}, {1016, "drei"}, {2000, "A"}, {2024, "B"}});
    char names[3][8] = {};
    char spaced[2][4] = {};
    FieldLoader::vLoad({
        {1000, LookUp::Text, names},
        {2000, LookUp::Text, spaced, 24},
    });
    EXPECT_STREQ(names[0], "eins");
    EXPECT_STREQ(names[1], "zwei");
    EXPECT_STREQ(names[2], "drei");
    EXPECT_STREQ(spaced[0], "A");
    EXPECT_STREQ(spaced[1], "B");
}

TEST_F(FieldLoaderTest, RepeatedRecordsStepByTheirStride)
{
    struct Slave {
        uint8_t u8Usage;
        int16_t i16Limit;
        char ai8Name[6];
        uint16_t au16Points[2];
    };
    load({{500, "3"}, {502, "-4"}, {504, "erste"}, {510, "7"}, {512, "8"},
          {520, "200"}, {522, "40000"}, {524, "zweite Station"}, {530, "-1"}, {532, "1"},
          // record 2 only has its usage
          {540, "9"}});
    Slave slaves[3];
    // 0x55 marks bytes the loader did not write, so the zeros expected in record 2 show that
    // missing values are written as zeros.
    std::memset(slaves, 0x55, sizeof slaves);
    // Descriptors name record 0's members; record i reads each address plus 20 times i, for each
    // of the three records in slaves. Record 1 reads 520 to 532: 40000 under I16 gives 0, the
    // 14-character name keeps six bytes, and -1 under U16 gives 65535.
    FieldLoader::vLoadRecords(
        {
            {500, LookUp::U8, slaves[0].u8Usage},
            {502, LookUp::I16, slaves[0].i16Limit},
            {504, LookUp::Text, slaves[0].ai8Name},
            {510, LookUp::U16, slaves[0].au16Points},
        },
        slaves, 20);
    EXPECT_EQ(slaves[0].u8Usage, 3);
    EXPECT_EQ(slaves[0].i16Limit, -4);
    EXPECT_EQ(std::string(slaves[0].ai8Name, 6), std::string("erste\0", 6));
    EXPECT_EQ(slaves[0].au16Points[0], 7);
    EXPECT_EQ(slaves[0].au16Points[1], 8);
    EXPECT_EQ(slaves[1].u8Usage, 200);
    EXPECT_EQ(slaves[1].i16Limit, 0);
    EXPECT_EQ(std::string(slaves[1].ai8Name, 6), "zweite");
    EXPECT_EQ(slaves[1].au16Points[0], 65535);
    EXPECT_EQ(slaves[1].au16Points[1], 1);
    EXPECT_EQ(slaves[2].u8Usage, 9);
    EXPECT_EQ(slaves[2].i16Limit, 0);
    EXPECT_EQ(std::string(slaves[2].ai8Name, 6), std::string(6, '\0'));
    EXPECT_EQ(slaves[2].au16Points[0] | slaves[2].au16Points[1], 0);
}

// Addresses that step past the 32-bit range read as missing ones.
TEST_F(FieldLoaderTest, AddressesBeyondThirtyTwoBitsReadAsMissing)
{
    // Only the first element sits at a stored address; stepping by 2147483647 again passes the
    // 32-bit range, so the later elements and the second text read as missing and are zeroed.
    load({{std::numeric_limits<int32_t>::max(), "5"}, {std::numeric_limits<int32_t>::min(), "6"}});
    int32_t values[3] = {9, 9, 9};
    char texts[2][4] = {{'x', 'x', 'x', 'x'}, {'x', 'x', 'x', 'x'}};
    FieldLoader::vLoad({
        {std::numeric_limits<int32_t>::max(), LookUp::I32, values, std::numeric_limits<int32_t>::max()},
        {std::numeric_limits<int32_t>::max(), LookUp::Text, texts, std::numeric_limits<int32_t>::max()},
    });
    EXPECT_EQ(values[0], 5);
    EXPECT_EQ(values[1], 0);
    EXPECT_EQ(values[2], 0);
    EXPECT_STREQ(texts[0], "5");
    EXPECT_EQ(std::string(texts[1], 4), std::string(4, '\0'));
}

TEST(ViewText, CodesWithTheirNames)
{
    // The code is printed in parentheses, then a blank and the name; -5 and 4294967295 have no
    // name here.
    EXPECT_EQ(veltrano::sCodeName(4, 22, 1), "(4) Kältemittel R508B");
    // A code without a name keeps the blank behind the parenthesis.
    EXPECT_EQ(veltrano::sCodeName(-5, 22, 1), "(-5) ");
    EXPECT_EQ(veltrano::sCodeName(4294967295, 22, 1), "(4294967295) ");
    // The name stays whole in one; the other wraps it at 50 bytes.
    EXPECT_EQ(veltrano::sCodeName(3, 1, 1), "(3) the analog output is used to control the fan speed of the condenser");
    // Worked example: the first line holds exactly 50 name bytes, ending at speed, and the rest
    // follows CRLF and the given indent.
    EXPECT_EQ(veltrano::sCodeWrappedName(3, 1, 1, "        "),
              "(3) the analog output is used to control the fan speed\r\n        of the condenser");
    EXPECT_EQ(veltrano::sCodeWrappedName(99, 1, 1, "    "), "(99) ");
}

TEST(ViewText, MemberTextsNeverEndInsideACharacter)
{
    struct Case {
        std::string bytes;
        std::string text;
    };
    // Members are four bytes: a full member without a zero byte loses a multibyte character cut at
    // its end, while a member ending in zero bytes, or bytes without a lead byte, comes back as
    // stored.
    const Case cases[] = {
        {std::string("ab\0d", 4), "ab"},         // a zero byte ends it
        {"abcd", "abcd"},                          // full, no zero byte
        {"ab\xC3\x84", "abÄ"},                   // a whole character at the end
        {"abc\xC3", "abc"},                       // cut after a 2-byte lead
        {"a\xE2\x82\xAC", "a€"},
        {"ab\xE2\x82", "ab"},                     // 3-byte character cut after 2
        {"a\xF0\x9F\x98", "a"},                  // 4-byte character cut after 3
        {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
        {std::string("\xC3\0\0\0", 4), "\xC3"}, // not full: nothing was cut
        {"\x80\x80\x80\x80", "\x80\x80\x80\x80"}, // no lead byte: left as stored
    };
    for (const Case &c : cases)
        EXPECT_EQ(veltrano::sMemberText(c.bytes.data(), 4), c.text) << c.bytes;
}

TEST(ViewText, NameLinesAndScaledNumbers)
{
    EXPECT_EQ(veltrano::sNameLines("    ", "the analog output is used to control the fan speed of the condenser"),
              "    the analog output is used to control the fan speed\r\n    of the condenser\r\n");
    // An empty name still gives one line holding the indent.
    EXPECT_EQ(veltrano::sNameLines("        ", ""), "        \r\n");

    struct Case {
        double value;
        double divisor;
        const char *text;
    };
    // Worked numbers: 123456789 / 1000 is 123456.789, shown as 123457 with six significant digits;
    // 1e6 / 1 switches to exponent form, 1e+06; -500 / 1000 keeps its sign as -0.5.
    const Case cases[] = {
        {0, 1000, "0"},          {1, 1000, "0.001"},       {-500, 1000, "-0.5"},
        {-40000, 1000, "-40"},   {45500, 1000, "45.5"},    {123456789, 1000, "123457"},
        {65535, 10, "6553.5"},   {-125, 10, "-12.5"},      {1e6, 1, "1e+06"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(veltrano::sScaled(c.value, c.divisor), c.text) << c.value << " / " << c.divisor;
}
