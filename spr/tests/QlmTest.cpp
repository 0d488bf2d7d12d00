// Qlm files: the header records, the CTR body in both entry points, the
// CBC recordings and the CTR texts.

#include <gtest/gtest.h>

#include <QBuffer>
#include <QTemporaryDir>
#include <cstdlib>

#include "Spr.h"
#include "TDCP_rijndael.h"
#include "TestTools.h"
#include "platform/Cp1252.h"

using sprtest::MakeQlm;
using sprtest::Pattern;
using sprtest::Record;

namespace {

// The fixture keys: kQlmKey is the 32-byte AES-256 key of the qlm bodies, kStringKey the key of
// decryptString texts, and kPrefix the 24 bytes that every recording key starts with.
const QByteArray kQlmKey = QByteArray::fromHex("8d2c0e1f5a4b39281706f5e4d3c2b1a0112233445566778899aabbccddeeff00");
const QByteArray kStringKey = "Test string key, 32 characters!!";
const QByteArray kPrefix = "test-recording-prefix-24";
const QByteArray kIv = QByteArray::fromHex("a0a1a2a3a4a5a6a7a8a9aaabacadaeaf");

// Installs the three keys before each test and clears them after, so a test that calls clearKeys
// or takes keys from the environment leaves the next test a known state.
class SprQlm : public testing::Test {
protected:
    void SetUp() override
    {
        // The recording key is kPrefix followed by the key text, zero-filled to 32 bytes, so these
        // sizes bound it: 24 + 5 bytes for "47110" fit, while 24 + 9 overflow (see
        // RecordingLimits).
        ASSERT_EQ(kStringKey.size(), 32);
        ASSERT_EQ(kPrefix.size(), 24);
        Spr::setKeys({kQlmKey, kStringKey, kPrefix});
    }
    void TearDown() override { Spr::clearKeys(); }

    // Loads data into the buffer and opens it for reading and writing at position 0; most callers
    // ignore the returned pointer.
    static QBuffer* Open(QBuffer& b, const QByteArray& data)
    {
        b.setData(data);
        b.open(QIODevice::ReadWrite);
        return &b;
    }
};

// A 16-byte IV of one repeated byte, so IVs set by different records are easy to tell apart.
QByteArray Iv(char fill) { return QByteArray(16, fill); }

TEST_F(SprQlm, HeaderRecords)
{
    // Eight 16-byte records plus the 16 raw IV bytes put the end of [CT] at 9 × 16 = 144, the
    // position the complete case expects.
    const QByteArray full = Record("[ID]") + Record("1") + Record("[ENC_VERSION]") + Record("2") +
                            Record("[TYPE]") + Record("SERVICE_ARCHIVE") + Record("[IV]") + kIv + Record("[CT]");
    struct Case {
        const char* name;
        QByteArray file;
        bool result;
        QString type;      // after the call (the slot held "OLD" before)
        qint64 position;   // -1: not checked
        QByteArray iv;     // empty: unchanged
    };
    // NUL bytes inside this IV check that the 16 bytes after [IV] are taken raw and not as
    // NUL-ended text.
    const QByteArray ivWithZeros = QByteArray::fromHex("00010000ff00000000000000000000ee");
    // Positions are 16 times the records read up to [CT]: lower case 7 records give 112, the
    // unknown tag 8 give 128 because [CHECKSUM] takes no value record, the repeated case 11 give
    // 176, and a 5-byte final "[CT]\0" gives 144 − 16 + 5 = 133. Cuts inside a value or the IV
    // leave type OLD and the old IV, while a missing [ENC_VERSION] still stores the IV but clears
    // the type.
    const Case cases[] = {
        {"complete header", full + "body", true, "SERVICE_ARCHIVE", 144, kIv},
        {"lower-case tags and type",
         Record("[enc_version]") + Record("1") + Record("[type]") + Record("service_data") + Record("[iv]") + kIv +
             Record("[ct]"),
         true, "SERVICE_DATA", 112, kIv},
        {"unknown tag is skipped without a value",
         Record("[ENC_VERSION]") + Record("1") + Record("[CHECKSUM]") + Record("[TYPE]") + Record("SERVICE_DATA") +
             Record("[IV]") + kIv + Record("[CT]"),
         true, "SERVICE_DATA", 128, kIv},
        {"repeated type and IV: the later ones win",
         Record("[ENC_VERSION]") + Record("1") + Record("[TYPE]") + Record("SERVICE_DATA") + Record("[IV]") +
             Iv('x') + Record("[TYPE]") + Record("SERVICE_ARCHIVE") + Record("[IV]") + kIv + Record("[CT]"),
         true, "SERVICE_ARCHIVE", 176, kIv},
        {"IV bytes with zeros are kept",
         Record("[ENC_VERSION]") + Record("1") + Record("[TYPE]") + Record("A") + Record("[IV]") + ivWithZeros +
             Record("[CT]"),
         true, "A", 112, ivWithZeros},
        {"missing [ENC_VERSION]",
         Record("[TYPE]") + Record("SERVICE_ARCHIVE") + Record("[IV]") + kIv + Record("[CT]"), false, "", 80, kIv},
        {"[CT] first", Record("[CT]") + full, false, "", 16, QByteArray()},
        {"16-character record without NUL is one text",
         Record("[ENC_VERSION]") + Record("1") + "[TYPE]0123456789" + Record("[TYPE]") + "SERVICE_ARCHIVE!" +
             Record("[IV]") + kIv + Record("[CT]"),
         true, "SERVICE_ARCHIVE!", 128, kIv},
        {"file ending in [CT] and NUL", full.left(full.size() - 16) + QByteArray("[CT]\0", 5), true,
         "SERVICE_ARCHIVE", full.size() - 11, kIv},
        {"file cut inside a value record", Record("[ENC_VERSION]") + Record("1") + Record("[TYPE]") + "SERVI",
         false, "OLD", -1, QByteArray()},
        {"file cut inside the IV", Record("[ENC_VERSION]") + Record("1") + Record("[IV]") + kIv.left(7), false,
         "OLD", -1, QByteArray()},
        {"end of data before [CT]", full.left(full.size() - 16), false, "SERVICE_ARCHIVE", -1, kIv},
        {"empty file", QByteArray(), false, "OLD", -1, QByteArray()},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.name);
        // Set the slot's type and the IV to known values first.
        QBuffer prep;
        // Each case starts from slot 3 holding type OLD and an IV of 'p' bytes, so the
        // expectations can tell updated values from untouched ones.
        Open(prep, Record("[ENC_VERSION]") + Record("1") + Record("[TYPE]") + Record("OLD") + Record("[IV]") +
                       Iv('p') + Record("[CT]"));
        ASSERT_TRUE(Spr::readQlmHeader(prep, 3));

        QBuffer file;
        Open(file, tc.file);
        file.seek(file.size() / 2);  // the reader starts at 0 itself
        EXPECT_EQ(Spr::readQlmHeader(file, 3), tc.result);
        EXPECT_EQ(Spr::getType(3), tc.type);
        if (tc.position >= 0) {
            EXPECT_EQ(file.pos(), tc.position);
        }

        // The IV shows in the body: decrypt one block from where we stand.
        const QByteArray iv = tc.iv.isEmpty() ? Iv('p') : tc.iv;
        // MakeQlm puts the CTR text of the pattern last, so its final 16 bytes are one block
        // encrypted under iv; decryptStream decodes it correctly only if the header reader stored
        // that same IV.
        const QByteArray probe = MakeQlm(Pattern(16), kQlmKey, iv).right(16);
        QBuffer in, out;
        Open(in, probe);
        Open(out, QByteArray());
        Spr::decryptStream(in, out, true);
        EXPECT_EQ(out.data().toHex(), Pattern(16).toHex());
    }
}

TEST_F(SprQlm, TypeOfSlots)
{
    // Slot 10 is accepted and starts empty, while 11 is rejected; the header reader rejects the
    // negative slot -1.
    EXPECT_EQ(Spr::getType(10), QString());
    EXPECT_THROW(Spr::getType(11), Spr::SprError);
    QBuffer b;
    Open(b, QByteArray());
    EXPECT_THROW(Spr::readQlmHeader(b, -1), Spr::SprError);
}

TEST_F(SprQlm, BodyDecryption)
{
    struct Case {
        const char* name;
        QByteArray plain;
        bool keepZeros;
        QByteArray expected;
        int cut;
    };
    // 16 bytes, "A", NUL, "B" and 13 NULs, making one full block; without keepZeros every NUL is
    // dropped, including the inner one, leaving "AB".
    QByteArray withZeros("A\0B", 3);
    withZeros.append(13, '\0');
    // cut is the count of trailing bytes short of a full 16-byte block, which are not written: 40
    // = 2 × 16 + 8, 15 gives nothing, and 200005 = 12500 × 16 + 5.
    const Case cases[] = {
        {"40 bytes give 32", Pattern(40), true, Pattern(32), 8},
        {"zeros dropped", withZeros, false, "AB", 0},
        {"zeros kept", withZeros, true, withZeros, 0},
        {"shorter than a block", Pattern(15), true, QByteArray(), 15},
        {"empty body", QByteArray(), true, QByteArray(), 0},
        {"many chunks", Pattern(200000 + 5, 1), true, Pattern(200000, 1), 5},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.name);
        const QByteArray file = MakeQlm(tc.plain, kQlmKey, kIv);
        // Nastrel's entry point reads the header itself, from anywhere.
        QBuffer in, out;
        Open(in, file);
        // Starting the input at 7 and the output at 5 shows that decryptBlob finds the header on
        // its own and leaves the output's earlier bytes in place.
        in.seek(7);
        Open(out, "kept:");
        out.seek(5);
        EXPECT_EQ(Spr::decryptBlob(in, out, tc.keepZeros), tc.cut);
        EXPECT_EQ(out.data(), "kept:" + tc.expected);
        // decryptBlob records the file's type in slot 0.
        EXPECT_EQ(Spr::getType(0), "SERVICE_ARCHIVE");

        // TavoService's entry point continues where its header read stopped.
        QBuffer in2, out2;
        Open(in2, file);
        Open(out2, QByteArray());
        // The header read leaves in2 just past [CT], and decryptStream takes up the body from
        // there.
        ASSERT_TRUE(Spr::readQlmHeader(in2, 4));
        EXPECT_EQ(Spr::decryptStream(in2, out2, tc.keepZeros), tc.cut);
        EXPECT_EQ(out2.data().toHex(), tc.expected.toHex());
    }
}

TEST_F(SprQlm, BodyFollowsItsOwnHeader)
{
    // The counter carries from an IV ending in 0xFF; each file uses its own IV.
    const QByteArray ivA = QByteArray::fromHex("000102030405060708090a0b0c0dffff");
    const QByteArray ivB = QByteArray::fromHex("ffffffffffffffffffffffffffffffff");
    for (const QByteArray& iv : {ivA, ivB, kIv}) {
        const QByteArray plain = Pattern(64, 9);
        const QByteArray file = MakeQlm(plain, kQlmKey, iv);
        // openssl's aes-256-ctr serves as an outside reference only when it is installed;
        // otherwise only the round trip is checked.
        if (sprtest::HaveProgram("openssl")) {
            const auto outside = sprtest::OpensslEnc("aes-256-ctr", kQlmKey, iv, plain);
            ASSERT_TRUE(outside.has_value());
            ASSERT_EQ(file.right(64).toHex(), outside->toHex());
        }
        QBuffer in, out;
        Open(in, file);
        Open(out, QByteArray());
        Spr::decryptBlob(in, out, true);
        EXPECT_EQ(out.data().toHex(), plain.toHex());
    }

    // Without "[CT]" there is no body: nothing is written.
    QBuffer in, out;
    Open(in, Record("[TYPE]") + Record("X") + Pattern(64));
    Open(out, QByteArray());
    EXPECT_EQ(Spr::decryptBlob(in, out, true), 0);
    EXPECT_TRUE(out.data().isEmpty());
}

TEST_F(SprQlm, MissingKeyIsReported)
{
    // Clearing the fixture's keys, pointing XDG_CONFIG_HOME at an empty folder and unsetting
    // TAVO_QLM_KEY leaves decryptBlob no key source at all.
    Spr::clearKeys();
    QTemporaryDir config;
    const QByteArray oldXdg = qgetenv("XDG_CONFIG_HOME");
    const QByteArray oldKey = qgetenv("TAVO_QLM_KEY");
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    qunsetenv("TAVO_QLM_KEY");
    QBuffer in, out;
    Open(in, MakeQlm(Pattern(32), kQlmKey, kIv));
    Open(out, QByteArray());
    try {
        Spr::decryptBlob(in, out, true);
        ADD_FAILURE() << "decrypted without a key";
    } catch (const Spr::SprError& e) {
        EXPECT_TRUE(e.message().contains("No key configured for service packages")) << e.what();
    }
    EXPECT_TRUE(out.data().isEmpty());
    // The settings are the programs' source: the environment works too.
    qputenv("TAVO_QLM_KEY", kQlmKey.toHex());
    in.seek(0);
    Spr::decryptBlob(in, out, true);
    EXPECT_EQ(out.data(), Pattern(32));
    // Restoring both variables keeps later tests in the process from seeing this test's
    // environment.
    qputenv("XDG_CONFIG_HOME", oldXdg);
    if (oldKey.isEmpty())
        qunsetenv("TAVO_QLM_KEY");
    else
        qputenv("TAVO_QLM_KEY", oldKey);
}

TEST_F(SprQlm, RecordingWrittenByOpenssl)
{
    if (!sprtest::HaveProgram("openssl"))
        GTEST_SKIP() << "openssl not installed";
    // The key is the 24-byte prefix plus 5 key-text bytes, 29 in all, then 3 NULs to reach 32.
    const QByteArray keyText = "47110";
    QByteArray key = kPrefix + keyText;
    key.append(32 - key.size(), '\0');
    for (int length : {0, 5, 16, 1000}) {
        SCOPED_TRACE(length);
        const QByteArray plain = Pattern(length, 4);
        // openssl pads with PKCS#7, as the recording writer does.
        const auto cipher = sprtest::Run("openssl", {"enc", "-aes-256-cbc", "-K", key.toHex(), "-iv", kIv.toHex()},
                                         plain);
        ASSERT_TRUE(cipher.has_value());
        // PKCS#7 always adds 1 to 16 bytes, and decryptOldBlob writes them out unchanged: lengths
        // 0 and 16 give 16 pad bytes, 5 gives 11, and 1000 = 62 × 16 + 8 gives 8.
        const int pad = 16 - length % 16;
        // The file is the ciphertext, then the 16-byte IV, then a 3-byte tail; two different tails
        // must give the same output, so the tail plays no part in decryption.
        for (const QByteArray& tail : {QByteArray("\x01\x02\x03"), QByteArray("zzz")}) {
            QBuffer in, out;
            Open(in, *cipher + kIv + tail);
            Open(out, QByteArray());
            Spr::decryptOldBlob(in, out, keyText);
            EXPECT_EQ(out.data().toHex(), (plain + QByteArray(pad, static_cast<char>(pad))).toHex());
        }
    }
}

TEST_F(SprQlm, RecordingLimits)
{
    struct Case {
        const char* name;
        int size;
        QByteArray keyText;
        bool throws;
    };
    // The trailer is 19 bytes (16 IV + 3 tail), so 18 is too short; a 9-byte key text makes 24 + 9
    // = 33, over 32; an empty key text raises no error even on 3 bytes. No case writes anything.
    const Case cases[] = {
        {"exactly the trailer", 19, "12345", false},
        {"shorter than the trailer", 18, "12345", true},
        {"key text longer than the key", 64, "123456789", true},
        {"empty key text does nothing", 3, "", false},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.name);
        QBuffer in, out;
        Open(in, Pattern(tc.size));
        Open(out, QByteArray());
        if (tc.throws)
            EXPECT_THROW(Spr::decryptOldBlob(in, out, tc.keyText), Spr::SprError);
        else
            EXPECT_NO_THROW(Spr::decryptOldBlob(in, out, tc.keyText));
        EXPECT_TRUE(out.data().isEmpty());
    }
}

TEST_F(SprQlm, Texts)
{
    const QByteArray plain = "Verdampfer 12,5";  // 15 bytes and one zero to a block
    // One NUL pads the 15 bytes to a full block, which is encrypted in CTR mode with a zero IV
    // under the string key, the form decryptString undoes.
    QByteArray block = plain + QByteArray(1, '\0');
    TDCP_rijndael c;
    const QByteArray zero(16, '\0');
    c.Init(kStringKey.constData(), 256, zero.constData());
    c.EncryptCTR(block.constData(), block.data(), 16);
    // The 3 trailing bytes fall short of a block and must be ignored, and the padding NUL must not
    // appear in the result.
    const QByteArray cipher = block + "abc";  // a tail that does not fill a block
    // The ciphertext bytes reach decryptString as a QString decoded from code page 1252.
    EXPECT_EQ(Spr::decryptString(tavo::FromCp1252(cipher)), QString::fromLatin1(plain));
    EXPECT_EQ(Spr::decryptString(QString()), QString());
}

}  // namespace
