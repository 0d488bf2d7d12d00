/*
 * Checks conversion between text and the single-byte Windows-1252 code page in both directions.
 */
#include "platform/Cp1252.h"

#include <gtest/gtest.h>

TEST(Cp1252, SignsOfTheFiles)
{
    // 0x80 and 0x89 are where this code page differs from Latin-1, giving € and ‰.
    struct Case { char16_t unicode; unsigned char byte; } cases[] = {
        {u'§', 0xA7}, {u'°', 0xB0}, {u'‰', 0x89}, {u'€', 0x80}, {u'ä', 0xE4}, {u'ß', 0xDF},
        {u'µ', 0xB5}, {u'A', 0x41}, {u'\r', 0x0D},
    };
    for (const Case& c : cases) {
        const QString s(QChar(c.unicode));
        const QByteArray b(1, static_cast<char>(c.byte));
        EXPECT_EQ(tavo::ToCp1252(s), b) << int(c.byte);
        EXPECT_EQ(tavo::FromCp1252(b), s) << int(c.byte);
    }
}

TEST(Cp1252, EveryByteRoundTrips)
{
    QByteArray all;
    for (int i = 0; i < 256; ++i)
        all.append(static_cast<char>(i));
    // Each of the 256 bytes must come back unchanged after decoding and encoding again.
    EXPECT_EQ(tavo::ToCp1252(tavo::FromCp1252(all)), all);
}

TEST(Cp1252, UnmappableBecomesQuestionMark)
{
    EXPECT_EQ(tavo::ToCp1252(QString::fromUtf8("a\u4e2db")), "a?b");
}
