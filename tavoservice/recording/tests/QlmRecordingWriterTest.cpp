/*
 * Tests QlmRecordingWriter, which writes a recording file: the chart stream is padded and
 * encrypted with AES-256-CBC, then followed by a trailer that holds the 16-byte IV and three bytes
 * of the installation number. The openssl command-line tool does the decryption, so the file must
 * follow standard CBC with PKCS#7 padding. Further tests cover the key built from a prefix and a
 * digit text, the same key read from environment settings, and the installation number read from
 * version.ini.
 */
#include "tavoservice/recording/QlmRecordingWriter.h"

#include "recording/tests/TestFiles.h"

#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace tavoservice {
namespace {

using tavo::test::ReadBytes;
using tavo::test::WriteBytes;

const QByteArray kPrefix = "TestRecordingPrefix-0123";  // 24 characters
// kText is five digits; together with the 24-character prefix and three zero bytes it makes a
// 32-byte key.
const QByteArray kText = "40417";

// The bytes are fixed but change from one position to the next, so a wrong block or a wrong order
// shows up in the comparison.
QByteArray Stream(int size)
{
    QByteArray s(size, '\0');
    for (int i = 0; i < size; ++i)
        s[i] = static_cast<char>(i * 7 + 3);
    return s;
}

// openssl's own AES-256-CBC with PKCS#7 padding: the plain text back.
QByteArray OpensslDecrypt(const QByteArray& cipherText, const QByteArray& key, const QByteArray& iv)
{
    // The cipher text goes through files, and a non-zero exit fails the test with openssl's error
    // output.
    QTemporaryDir dir;
    const QString in = dir.filePath("c.bin"), out = dir.filePath("p.bin");
    EXPECT_TRUE(WriteBytes(in, cipherText));
    QProcess openssl;
    openssl.start("openssl", {"enc", "-d", "-aes-256-cbc", "-K", QString::fromLatin1(key.toHex()), "-iv",
                              QString::fromLatin1(iv.toHex()), "-in", in, "-out", out});
    EXPECT_TRUE(openssl.waitForFinished(30000));
    EXPECT_EQ(openssl.exitCode(), 0) << openssl.readAllStandardError().toStdString();
    return ReadBytes(out);
}

TEST(QlmRecordingWriter, OpensslDecryptsTheChartStream)
{
    const QByteArray key = QlmRecordingWriter::RecordingKey(kPrefix, kText);
    ASSERT_EQ(key.size(), 32);
    // The cipher text is the stream rounded up to the next 16 bytes, with a whole block added when
    // the stream is already whole (0 and 15 give 16, 16 gives 32, 1000 gives 1008, 1024 gives
    // 1040), plus 19 trailer bytes. 70000 is 0x011170, so its three low bytes end the file, low
    // byte first.
    struct Case {
        int streamSize;
        std::uint32_t installation;
        int fileSize;
        QByteArray lastThree;
    } cases[] = {
        {0, 0, 16 + 19, QByteArray(3, '\0')},
        {1, 70000, 16 + 19, "\x70\x11\x01"},
        {15, 0, 16 + 19, QByteArray(3, '\0')},
        {16, 70000, 32 + 19, "\x70\x11\x01"},
        {1000, 0, 1027, QByteArray(3, '\0')},
        {1024, 70000, 1059, "\x70\x11\x01"},
        {1024, 0x1FFFFFF, 1059, "\xFF\xFF\xFF"},  // only the three low bytes
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.streamSize);
        const QByteArray stream = Stream(c.streamSize);
        const QByteArray iv = QlmRecordingWriter::NewIV();
        const QByteArray file = QlmRecordingWriter::Build(stream, key, iv, c.installation);
        ASSERT_EQ(file.size(), c.fileSize);
        // p is where the trailer starts: its first 16 bytes are the IV, and everything before it
        // is cipher text.
        const int p = c.fileSize - QlmRecordingWriter::kTrailerSize;
        EXPECT_EQ(file.mid(p, 16), iv);
        EXPECT_EQ(file.right(3), c.lastThree);
        EXPECT_EQ(OpensslDecrypt(file.left(p), key, iv), stream);
    }
}

TEST(QlmRecordingWriter, PaddingIsOneToSixteenBytesOfItsLength)
{
    for (int size : {0, 1, 15, 16, 17, 1000, 1024}) {
        SCOPED_TRACE(size);
        const QByteArray padded = QlmRecordingWriter::Pad(Stream(size));
        // k runs from 1 to 16: sizes 0 and 16 get a whole block of value 16, and size 17 gets 15
        // bytes of value 15.
        const int k = 16 - size % 16;
        ASSERT_EQ(padded.size(), size + k);
        EXPECT_EQ(padded.right(k), QByteArray(k, char(k)));
    }
}

TEST(QlmRecordingWriter, EverySaveDrawsANewIV)
{
    const QByteArray key = QlmRecordingWriter::RecordingKey(kPrefix, kText);
    const QByteArray a = QlmRecordingWriter::Build(Stream(100), key, QlmRecordingWriter::NewIV(), 0);
    const QByteArray b = QlmRecordingWriter::Build(Stream(100), key, QlmRecordingWriter::NewIV(), 0);
    // Both the trailer's IV and the first cipher block differ between two saves of the same
    // stream.
    EXPECT_NE(a.right(19).left(16), b.right(19).left(16));
    EXPECT_NE(a.left(16), b.left(16));
}

TEST(QlmRecordingWriter, RecordingKeyOfPrefixAndText)
{
    QString error;
    // A valid key is the prefix, then the text, then three zero bytes.
    EXPECT_EQ(QlmRecordingWriter::RecordingKey(kPrefix, kText, &error), kPrefix + kText + QByteArray(3, '\0'));
    struct Case {
        QByteArray prefix, text;
    } bad[] = {{"short", kText}, {kPrefix + "x", kText}, {kPrefix, "1234"}, {kPrefix, "12a45"}, {kPrefix, "123456"}};
    for (const Case& c : bad) {
        error.clear();
        EXPECT_TRUE(QlmRecordingWriter::RecordingKey(c.prefix, c.text, &error).isEmpty());
        EXPECT_FALSE(error.isEmpty());
    }
}

TEST(QlmRecordingWriter, ConfiguredKeyComesFromTheSettings)
{
    // The two key parts come from TAVO_RECORDING_KEY_PREFIX and TAVO_RECORDING_KEY_TEXT.
    qputenv("TAVO_RECORDING_KEY_PREFIX", kPrefix);
    qputenv("TAVO_RECORDING_KEY_TEXT", kText);
    EXPECT_EQ(QlmRecordingWriter::ConfiguredRecordingKey(), kPrefix + kText + QByteArray(3, '\0'));
    // A one-digit text makes the configured key invalid.
    qputenv("TAVO_RECORDING_KEY_TEXT", "1");
    QString error;
    EXPECT_TRUE(QlmRecordingWriter::ConfiguredRecordingKey(&error).isEmpty());
    EXPECT_FALSE(error.isEmpty());
    // Both are unset so that later tests see no configured key.
    qunsetenv("TAVO_RECORDING_KEY_PREFIX");
    qunsetenv("TAVO_RECORDING_KEY_TEXT");
}

TEST(QlmRecordingWriter, InstallationNumberFromVersionIni)
{
    // Section and key match in any case. Accepted values run from 0 to 16777215, the range of
    // three bytes; a missing entry, a larger value, a negative value or a non-numeric one gives 0.
    struct Case {
        const char* ini;
        std::uint32_t number;
    } cases[] = {
        {"[General]\r\nversion=1.0\r\ninstallation=70000\r\n", 70000},
        {"[general]\r\nINSTALLATION=16777215\r\n", 16777215},
        {"[General]\r\nversion=1.0\r\n", 0},
        {"[General]\r\ninstallation=16777216\r\n", 0},
        {"[General]\r\ninstallation=-5\r\n", 0},
        {"[General]\r\ninstallation=abc\r\n", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ini);
        QTemporaryDir dir;
        ASSERT_TRUE(WriteBytes(dir.filePath("version.ini"), c.ini));
        EXPECT_EQ(ReadInstallationNumber(dir.path()), c.number);
    }
    QTemporaryDir empty;
    // A folder with no version.ini gives 0 as well.
    EXPECT_EQ(ReadInstallationNumber(empty.path()), 0u);
}

}  // namespace
}  // namespace tavoservice
