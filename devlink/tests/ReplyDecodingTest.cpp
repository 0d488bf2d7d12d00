/*
 * Checks the decoders that turn accepted replies into values: Y values for the service build, and
 * the reply kinds of the light build filling a ChannelValues array. Fields sit at fixed offsets
 * after the seven-character header, as four hex digits or fewer, and most are divided by 100.
 * Device names come from the V reply with different trimming and fallback rules in the two builds.
 * ChooseStepReply picks one reply out of three tries of a step.
 */
#include "devlink/LightReplies.h"
#include "devlink/ServiceReplies.h"
#include "devlink/StepReply.h"
#include "devlink/UnitFrames.h"

#include <gtest/gtest.h>

namespace tavo {
namespace {

// Appends the byte sum and a CR so the decoders take the reply as whole.
QByteArray Finished(const QByteArray& body)
{
    return body + HexByte(ByteSum(body)) + "\r";
}

struct YCase {
    QByteArray field;
    // Power of ten applied to the raw field.
    int exponent;
    // 00FA is 250 and exponent -1 gives 25.0; FFFF is -1 and exponent 2 gives -100.
    double stored;
};

TEST(ServiceReplies, YValuesScaledByExponent)
{
    const YCase cases[] = {
        {"1234", 0, 4660},  {"C4F8", 0, 50424}, {"C4F9", 0, -15111},
        {"FFFF", 0, -1},    {"00FA", -1, 25.0}, {"FFFF", 2, -100},
    };
    for (const YCase& c : cases) {
        ValueMap values;
        // Series id 23 gets the first four-digit field after the header.
        DecodeYValues(Finished("[S01Y0B" + c.field), {{23, c.exponent}}, values);
        EXPECT_DOUBLE_EQ(values.value(23), c.stored) << c.field.constData();
    }
}

TEST(ServiceReplies, MissingYFieldsReadZeroAndReplaceOldValues)
{
    ValueMap values{{2, 7.0}, {3, 8.0}};
    // Only one field, 0010 (16), is present; the old values of ids 2 and 3 are overwritten, not
    // kept.
    DecodeYValues(Finished("[S01Y0F0010"), {{1, 0}, {2, 0}, {3, 0}}, values);
    EXPECT_EQ(values.value(1), 16);
    // The sum and CR stand where field 2 would be: read as what is there
    // only when it is hex, which a CR is not.
    EXPECT_EQ(values.value(2), 0);
    EXPECT_EQ(values.value(3), 0);
}

TEST(ServiceReplies, Marks)
{
    // The quoted EY mark counts only where the data starts; after a field it does not.
    EXPECT_TRUE(HasLostListMark(Finished("[S01Y0B\"EY\"")));
    EXPECT_FALSE(HasLostListMark(Finished("[S01Y0F0000\"EY\"")));
    EXPECT_TRUE(HasErrorSignalMark(Finished("[S01X0F0001\"ES\"")));
    // Without the quotes the letters are data, not a mark.
    EXPECT_FALSE(HasErrorSignalMark(Finished("[S01X0F0001ES00")));
}

TEST(ServiceReplies, SerialNumber)
{
    // Hex 0001E240 is 123456.
    EXPECT_EQ(DecodeSerialNumber(Finished("[S01F0F0001E240")), 123456);
}

struct NameCase {
    const char* name;
    QByteArray reply;
    QString service;
    QString light;
};

TEST(DeviceName, FromVReplies)
{
    const NameCase cases[] = {
        {"twelve characters", Finished("[S01V13ABCDEF123456"), "ABCDEF123456", "ABCDEF123456"},
        {"two trailing blanks", Finished("[S01V0BAB  "), "AB  ", "AB"},
        {"serial blank ending", Finished("[S01V0CABCDE").replace('\r', ' '), "ABCDE", "ABCDE"},
        {"no data", Finished("[S01V07"), "", "Unknown"},
        {"control characters removed", Finished("[S01V0CA\x01" "B\x1b" "C"), "ABC", "ABC"},
        // The length field decides where the name ends, never past the sum:
        // pointing before the name gives no name, beyond the reply the name
        // ends before the sum.
        {"length field before the name", Finished("[S01V03" + QByteArray("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmn")),
         "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmn", "Unknown"},
        {"length field at the name's first character", Finished("[S01V07ABC"), "ABC", "Unknown"},
        {"length field beyond the reply", Finished("[S01V7FABC"), "ABC", "ABC"},
        {"length field no number", Finished("[S01VxxABC"), "ABC", "Unknown"},
    };
    for (const NameCase& c : cases) {
        EXPECT_EQ(DecodeServiceDeviceName(c.reply, "Unknown"), c.service) << c.name;
        ChannelValues v{};
        const LightReply r = DecodeLightReply(c.reply, v, "Unknown");
        EXPECT_EQ(r.kind, LightReply::V) << c.name;
        EXPECT_EQ(r.DeviceName, c.light) << c.name;
    }
    // "Polystat 30" gets no suffix while "Polystat CP 30" does.
    EXPECT_EQ(WithZu40rSuffix("Polystat CP 30"), QString("Polystat CP 30 (ZU40R)"));
    EXPECT_EQ(WithZu40rSuffix("Polystat 30"), QString("Polystat 30"));
    // A "COM" name gets a blank before its number; other port names stay as they are.
    EXPECT_EQ(PortTextForDisplay("COM3"), QString("COM 3"));
    EXPECT_EQ(PortTextForDisplay("/dev/ttyUSB0"), QString("/dev/ttyUSB0"));
}

struct LightCase {
    const char* name;
    QByteArray reply;
    LightReply::Kind kind;
    int index;
    double value;
};

TEST(LightReplies, ValuesByReplyField)
{
    // G: control letter, '0', set point from offset 9, internal temperature from 13, external from
    // 17, each divided by 100; 0A28 gives 26.0.
    const LightCase cases[] = {
        {"G TIntern", Finished("[S01G0DA00000" "0A28" "0000"), LightReply::G, ValTIntern, 26.0},
        {"G TExtern", Finished("[S01G0DA000000000" "FFFF"), LightReply::G, ValTExtern, -0.01},
        {"G Sollwert", Finished("[S01G0DA0" "07D0" "00000000"), LightReply::G, ValSollwert, 20.0},
        {"S1 T0", Finished("[S01S0D1" "0064" "00000000"), LightReply::S1, ValT0, 1.0},
        {"S1 TC", Finished("[S01S0D10000" "00C8" "0000"), LightReply::S1, ValTC, 2.0},
        {"S1 T1", Finished("[S01S0D100000000" "012C"), LightReply::S1, ValT1, 3.0},
        {"S2 V", Finished("[S01S162" "0A" "000000000000000000000000"), LightReply::S2, ValV, 10},
        {"S2 HT", Finished("[S01S16200" "0B" "0000000000000000000000"), LightReply::S2, ValHT, 11},
        {"S2 Heizung", Finished("[S01S1620000" "0C" "00000000000000000000"), LightReply::S2, ValHeizung, 12},
        {"S2 F at 64", Finished("[S01S162000000" "64" "000000000000000000"), LightReply::S2, ValF, 0},
        {"S2 I", Finished("[S01S16200000000" "0064" "00000000000000"), LightReply::S2, ValI, 1.0},
        {"S2 AIF", Finished("[S01S1620000000000000000" "03E8" "00"), LightReply::S2, ValAIF, 100.0},
        {"S3 TU", Finished("[S01S0D3" "0064" "00000000"), LightReply::S3, ValTU, 1.0},
        {"S3 TX1", Finished("[S01S0D30000" "00C8" "0000"), LightReply::S3, ValTX1, 2.0},
        {"S3 TX0", Finished("[S01S0D300000000" "012C"), LightReply::S3, ValTX0, 3.0},
        {"P Drehzahl", Finished("[S01P10A" "0BB8" "0000"), LightReply::P, ValDrehzahl, 3000},
        {"P Druck", Finished("[S01P10A0000" "FFFF"), LightReply::P, ValDruck, -1},
        {"C AIF_Out", Finished("[S01C14AAAA" "0010" "0000000000"), LightReply::C, ValAIF_Out, 16},
        {"C AIF_Out2", Finished("[S01C14AAAA0000" "0011" "000000"), LightReply::C, ValAIF_Out2, 17},
        {"C AIF_Out3", Finished("[S01C14AAAA00000000" "0012" "00"), LightReply::C, ValAIF_Out3, 18},
        {"C Poko", Finished("[S01C14AAAA000000000000" "3" "0"), LightReply::C, ValPoko, 300},
        {"C ECS", Finished("[S01C14AAAA0000000000000" "1"), LightReply::C, ValECS, 100},
    };
    for (const LightCase& c : cases) {
        ChannelValues v{};
        const LightReply r = DecodeLightReply(c.reply, v, "Unknown");
        EXPECT_EQ(r.kind, c.kind) << c.name;
        EXPECT_DOUBLE_EQ(v[c.index], c.value) << c.name;
    }
}

TEST(LightReplies, LimitsStateSerialAndRejects)
{
    ChannelValues v{};
    // FC18 (-1000) and 03E8 (1000), divided by 100.
    LightReply r = DecodeLightReply(Finished("[S01L0F" "FC18" "03E8"), v, "");
    EXPECT_EQ(r.kind, LightReply::L);
    EXPECT_DOUBLE_EQ(r.LowerLimit, -10.0);
    EXPECT_DOUBLE_EQ(r.UpperLimit, 10.0);
    r = DecodeLightReply(Finished("[S01G0DO000000000000"), v, "");
    // The control state is the letter just after the header.
    EXPECT_EQ(r.ControlState, 'O');
    r = DecodeLightReply(Finished("[S01F0F0001E240"), v, "");
    EXPECT_EQ(r.SerialNumber, 123456);
    QByteArray bad = Finished("[S01G0DA000000A280000");
    // Flips the last sum digit so the sum no longer matches.
    bad[bad.size() - 2] = bad[bad.size() - 2] == '0' ? '1' : '0';
    EXPECT_EQ(DecodeLightReply(bad, v, "").kind, LightReply::Rejected);
    // A rejected reply writes no value.
    EXPECT_EQ(v[ValTIntern], 0);
    // There is no S4 reply: it is accepted but decoded as Other.
    EXPECT_EQ(DecodeLightReply(Finished("[S01S0D4000000000000"), v, "").kind, LightReply::Other);
    // Maps series positions to value indexes.
    EXPECT_EQ(kSeriesValueIndex[2], ValSollwert);
    EXPECT_EQ(kSeriesValueIndex[21], ValDruck);
}

TEST(StepReply, GoodWhenTwoOfThreeTriesAreGood)
{
    struct Case {
        const char* name;
        QVector<StepTry> tries;
        bool good;
        QByteArray reply;
    };
    const Case cases[] = {
        {"all good", {{false, "a"}, {false, "b"}, {false, "c"}}, true, "c"},
        {"good good bad", {{false, "a"}, {false, "b"}, {true, "x"}}, true, "b"},
        {"bad good good", {{true, "x"}, {false, "b"}, {false, "c"}}, true, "c"},
        {"good bad bad", {{false, "a"}, {true, "x"}, {true, "y"}}, false, "y"},
        {"all bad", {{true, "x"}, {true, "y"}, {true, "z"}}, false, "z"},
    };
    for (const Case& c : cases) {
        const StepOutcome o = ChooseStepReply(c.tries);
        EXPECT_EQ(o.Good, c.good) << c.name;
        EXPECT_EQ(o.Reply, c.reply) << c.name;
    }
}

}  // namespace
}  // namespace tavo
