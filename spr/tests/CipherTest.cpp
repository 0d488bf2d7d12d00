// The cipher classes: known answers, OpenSSL as a second witness, the
// behaviours of our modes that differ from the textbook ones, and Base64.
// Every case runs on the table path and, where the processor has them, on
// the AES instructions.

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QTextStream>
#include <cstring>
#include <functional>

#include "Base64.h"
#include "TDCP_rijndael.h"
#include "TestTools.h"

using sprtest::Pattern;

namespace {

// Turns inline hex text into raw bytes, so keys, IVs and counter values can be written as hex
// strings.
QByteArray Hex(const char* h) { return QByteArray::fromHex(h); }

// 32 bytes, passed with a bit count of 256 everywhere below; the OpenSSL comparisons hand openssl
// the same bytes as its key.
const QByteArray kKey256 = Hex("603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4");
// One 16-byte block, used as the IV in most cases below.
const QByteArray kIv = Hex("000102030405060708090a0b0c0d0e0f");

using ModeFn = void (TDCP_blockcipher128::*)(const void*, void*, uint32_t);

// Ties a mode's name in the vector file and its openssl cipher suffix to the member functions for
// that mode; calling them through member pointers lets a single loop test every mode.
struct ModePair {
    const char* name;     // as in the vector file
    const char* openssl;  // openssl's cipher suffix
    ModeFn encrypt;
    ModeFn decrypt;
};

// Mode() takes the first entry whose name matches, so names must be unique; "ecb" has no entry and
// is handled separately by its callers.
const ModePair kModes[] = {
    {"cbc", "cbc", &TDCP_blockcipher128::EncryptCBC, &TDCP_blockcipher128::DecryptCBC},
    {"cfb", "cfb", &TDCP_blockcipher128::EncryptCFBblock, &TDCP_blockcipher128::DecryptCFBblock},
    {"cfb8", "cfb8", &TDCP_blockcipher128::EncryptCFB8bit, &TDCP_blockcipher128::DecryptCFB8bit},
    {"ofb", "ofb", &TDCP_blockcipher128::EncryptOFB, &TDCP_blockcipher128::DecryptOFB},
    {"ctr", "ctr", &TDCP_blockcipher128::EncryptCTR, &TDCP_blockcipher128::DecryptCTR},
};

// Searches kModes in order; an unknown name throws std::runtime_error, which gtest reports as a
// failure of the running test.
const ModePair& Mode(const QString& name)
{
    for (const ModePair& m : kModes)
        if (name == QLatin1String(m.name))
            return m;
    throw std::runtime_error("unknown mode");
}

// Runs one mode over the whole input in a single call, writing into a new buffer of the same size;
// the cipher's chaining value carries into the next call, so independent runs need Reset() or
// Init() first.
QByteArray Apply(TDCP_blockcipher128& c, ModeFn fn, const QByteArray& in)
{
    QByteArray out(in.size(), '\0');
    (c.*fn)(in.constData(), out.data(), static_cast<uint32_t>(in.size()));
    return out;
}

// A reference block encryption on a fresh cipher with a null IV; tests use it to rebuild E_K
// values by hand.
QByteArray Ecb(const QByteArray& key, const QByteArray& block)
{
    TDCP_rijndael c;
    // The bit count is the byte count times 8, so a 16-byte key is passed as 128 bits.
    c.Init(key.constData(), static_cast<uint32_t>(key.size() * 8), nullptr);
    QByteArray out(16, '\0');
    c.EncryptECB(block.constData(), out.data());
    return out;
}

// The test runs on the path the parameter names.
class SprCipherPaths : public testing::TestWithParam<bool> {
protected:
    // With the parameter true on a processor without AES instructions, the test is skipped;
    // otherwise the current static setting is saved first, because switching it affects every
    // later test in the process.
    void SetUp() override
    {
        if (GetParam() && !TDCP_rijndael::AesInstructionsAvailable())
            GTEST_SKIP() << "no AES instructions on this processor";
        saved_ = TDCP_rijndael::UsesAesInstructions();
        TDCP_rijndael::SetUseAesInstructions(GetParam());
    }
    // Puts back the path choice that SetUp saved.
    void TearDown() override { TDCP_rijndael::SetUseAesInstructions(saved_); }

    bool saved_ = false;
};

// Each TEST_P runs twice, with the suffixes Tables and AesInstructions.
INSTANTIATE_TEST_SUITE_P(Paths, SprCipherPaths, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? std::string("AesInstructions") : std::string("Tables");
                         });

// Each row has six fields: mode, key bits, key, IV, plaintext and ciphertext, all in hex except
// the bit count; blank lines and '#' lines are skipped.
TEST_P(SprCipherPaths, KnownAnswerVectors)
{
    QFile file(sprtest::DataDir() + "/known_answers.txt");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
    QTextStream lines(&file);
    int rows = 0;
    while (!lines.atEnd()) {
        const QString line = lines.readLine().trimmed();
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        const QStringList f = line.split(' ', Qt::SkipEmptyParts);
        // ASSERT stops the whole test at a malformed row, so no later field is read from a short
        // row.
        ASSERT_EQ(f.size(), 6) << line.toStdString();
        SCOPED_TRACE(line.toStdString());
        const QByteArray key = QByteArray::fromHex(f[2].toLatin1());
        const QByteArray plain = QByteArray::fromHex(f[4].toLatin1());
        const QByteArray cipher = QByteArray::fromHex(f[5].toLatin1());
        // The bit count is read from the file and passed to Init on its own, separate from the key
        // bytes.
        const uint32_t bits = f[1].toUInt();
        TDCP_rijndael c;
        if (f[0] == "ecb") {
            c.Init(key.constData(), bits, nullptr);
            QByteArray block = plain;
            // Input and output are the same buffer, so this also checks in-place ECB.
            c.EncryptECB(block.constData(), block.data());
            EXPECT_EQ(block.toHex(), cipher.toHex());
            c.DecryptECB(block.constData(), block.data());  // in place
            EXPECT_EQ(block.toHex(), plain.toHex());
        } else {
            // Only the non-ECB rows read the IV field.
            const QByteArray iv = QByteArray::fromHex(f[3].toLatin1());
            const ModePair& m = Mode(f[0]);
            c.Init(key.constData(), bits, iv.constData());
            EXPECT_EQ(Apply(c, m.encrypt, plain).toHex(), cipher.toHex());
            // Reset sets CV back to the IV given to Init, so decryption starts from the same
            // chaining value encryption did.
            c.Reset();
            // Decrypt in place, split at a block boundary: the state chains.
            QByteArray data = cipher;
            (c.*m.decrypt)(data.constData(), data.data(), 16);
            (c.*m.decrypt)(data.constData() + 16, data.data() + 16, static_cast<uint32_t>(data.size() - 16));
            EXPECT_EQ(data.toHex(), plain.toHex());
        }
        ++rows;
    }
    // Exactly 18 vector rows are expected, so a file that lost or gained rows fails.
    EXPECT_EQ(rows, 18);
}

// Skipped without openssl; each mode and length is encrypted by both implementations and compared,
// then our ciphertext is decrypted back after a Reset.
TEST_P(SprCipherPaths, AgreesWithOpensslEnc)
{
    if (!sprtest::HaveProgram("openssl"))
        GTEST_SKIP() << "openssl not installed";
    struct Case {
        const char* mode;
        QByteArray iv;
        QList<int> lengths;
    };
    // Lengths cover empty input, a partial block, exactly one block, one byte past a block, and
    // several stream chunks.
    const QList<int> any{0, 1, 15, 16, 17, 8192, 20000};
    // The CBC length 20000 - 20000 % 16 is 20000 itself, since 20000 = 1250 × 16; all three CBC
    // lengths are whole blocks.
    const Case cases[] = {
        {"cfb8", kIv, any},
        {"cfb", kIv, any},
        {"ofb", kIv, any},
        {"ctr", kIv, any},
        // The counter carries across all 16 bytes, and wraps to zero.
        {"ctr", Hex("00ffffffffffffffffffffffffffffff"), {16, 17, 8192, 20000}},
        {"ctr", Hex("fffffffffffffffffffffffffffffffd"), {17, 8192, 20000}},
        {"ctr", Hex("0123456789abcdeffffffffffffffff9"), {8192}},
        // CBC without padding: whole blocks only.
        {"cbc", kIv, {16, 8192, 20000 - 20000 % 16}},
    };
    for (const Case& tc : cases) {
        for (int length : tc.lengths) {
            SCOPED_TRACE(std::string(tc.mode) + " iv " + tc.iv.toHex().toStdString() + " length " +
                         std::to_string(length));
            const ModePair& m = Mode(tc.mode);
            const QByteArray plain = Pattern(length, 3);
            // An empty optional means the openssl run failed, and the test stops there.
            const auto expected = sprtest::OpensslEnc(QString("aes-256-") + m.openssl, kKey256, tc.iv, plain);
            ASSERT_TRUE(expected.has_value());
            TDCP_rijndael c;
            c.Init(kKey256.constData(), 256, tc.iv.constData());
            const QByteArray ours = Apply(c, m.encrypt, plain);
            EXPECT_EQ(ours.toHex(), expected->toHex());
            c.Reset();
            EXPECT_EQ(Apply(c, m.decrypt, ours).toHex(), plain.toHex());
        }
    }
}

// Where our modes go their own way: partial blocks use up a step, a null
// IV means E_K(0), short keys are padded, Burn wipes to 0xFF.
TEST_P(SprCipherPaths, OwnModeBehaviours)
{
    // 21 bytes is one whole block plus a 5-byte tail, the case where these modes differ from the
    // textbook ones.
    const QByteArray plain = Pattern(21, 5);
    TDCP_rijndael c;

    // CBC: a 5-byte tail is XORed with E(CV) and not padded.
    c.Init(kKey256.constData(), 256, kIv.constData());
    const QByteArray enc = Apply(c, &TDCP_blockcipher128::EncryptCBC, plain);
    ASSERT_EQ(enc.size(), 21);
    // The first CBC block is rebuilt by hand as E_K(P1 xor IV).
    QByteArray x = plain.left(16);
    XorBlock(x.data(), kIv.constData(), 16);
    const QByteArray c1 = Ecb(kKey256, x);
    EXPECT_EQ(enc.left(16).toHex(), c1.toHex());
    QByteArray tail = plain.mid(16);
    // The tail's keystream is E_K(C1), the last ciphertext block encrypted again and XORed over
    // only 5 bytes, so the output stays 21 bytes.
    XorBlock(tail.data(), Ecb(kKey256, c1).constData(), 5);
    EXPECT_EQ(enc.mid(16).toHex(), tail.toHex());
    c.Reset();
    EXPECT_EQ(Apply(c, &TDCP_blockcipher128::DecryptCBC, enc).toHex(), plain.toHex());

    // CTR: 16 + 4 chains like 20 at once; 4 + 16 does not (the 4 used up a
    // whole counter value).
    const QByteArray p20 = Pattern(20, 9);
    c.Init(kKey256.constData(), 256, kIv.constData());
    c.SetCipherMode(cmCTR);
    const QByteArray whole = Apply(c, &TDCP_blockcipher128::EncryptCTR, p20);
    c.Reset();
    // A 16-byte call uses up exactly one counter value, so the 4 bytes after it start at IV+1,
    // just as in the single 20-byte call.
    QByteArray split16 = Apply(c, &TDCP_blockcipher128::EncryptCTR, p20.left(16));
    split16 += Apply(c, &TDCP_blockcipher128::EncryptCTR, p20.mid(16));
    EXPECT_EQ(split16.toHex(), whole.toHex());
    c.Reset();
    // The 4-byte call uses up counter IV entirely; the next 16 bytes are XORed with E(IV+1) and
    // not with the rest of E(IV).
    QByteArray split4 = Apply(c, &TDCP_blockcipher128::EncryptCTR, p20.left(4));
    split4 += Apply(c, &TDCP_blockcipher128::EncryptCTR, p20.mid(4));
    EXPECT_EQ(split4.left(4).toHex(), whole.left(4).toHex());
    QByteArray ivPlus1 = kIv;
    // Only the last byte is raised, which is enough because kIv ends in 0x0f: 0x0f + 1 = 0x10,
    // with no carry.
    ivPlus1[15] = ivPlus1[15] + 1;
    QByteArray second = p20.mid(4, 16);
    XorBlock(second.data(), Ecb(kKey256, ivPlus1).constData(), 16);
    EXPECT_EQ(split4.mid(4).toHex(), second.toHex());

    // OFB and CFB: a partial block leaves E(CV) in CV, so a following call
    // does not continue the joined stream.
    for (ModeFn fn : {&TDCP_blockcipher128::EncryptOFB, &TDCP_blockcipher128::EncryptCFBblock}) {
        c.Init(kKey256.constData(), 256, kIv.constData());
        Apply(c, fn, plain.left(5));
        QByteArray cv(16, '\0');
        c.GetIV(cv.data());
        EXPECT_EQ(cv.toHex(), Ecb(kKey256, kIv).toHex());
    }

    // A null IV is the encryption of the zero block; a zero IV stays zero.
    c.Init(kKey256.constData(), 256, nullptr);
    // A null IV makes both IV and CV equal to E_K of the zero block.
    const QByteArray ez = Ecb(kKey256, QByteArray(16, '\0'));
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(c.IVBytes()), 16).toHex(), ez.toHex());
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(c.CVBytes()), 16).toHex(), ez.toHex());
    const QByteArray zero(16, '\0');
    // An IV passed explicitly is kept as given, so a null pointer and a zero block are not the
    // same.
    c.Init(kKey256.constData(), 256, zero.constData());
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(c.IVBytes()), 16).toHex(), zero.toHex());

    // GetIV returns the chaining value: after one CBC block, that block.
    c.Init(kKey256.constData(), 256, kIv.constData());
    // After one whole CBC block, GetIV returns that ciphertext block.
    const QByteArray one = Apply(c, &TDCP_blockcipher128::EncryptCBC, plain.left(16));
    QByteArray got(16, '\0');
    c.GetIV(got.data());
    EXPECT_EQ(got.toHex(), one.toHex());

    // After Burn: IV and CV are 0xFF and every operation is refused.
    c.Burn();
    // Burn also clears the initialized flag and sets the round count to 0.
    EXPECT_FALSE(c.Initialized());
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(c.IVBytes()), 16), QByteArray(16, '\xff'));
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(c.CVBytes()), 16), QByteArray(16, '\xff'));
    EXPECT_EQ(c.Rounds(), 0u);
    // Every mode refuses to run after Burn, and the output buffer still holds its 'k' bytes, so
    // nothing was written before the throw.
    for (const ModePair& m : kModes) {
        QByteArray out(16, 'k');
        EXPECT_THROW((c.*m.encrypt)(plain.constData(), out.data(), 16), EDCP_blockcipher) << m.name;
        EXPECT_EQ(out, QByteArray(16, 'k')) << m.name;
        EXPECT_THROW((c.*m.decrypt)(plain.constData(), out.data(), 16), EDCP_blockcipher) << m.name;
    }
    uint8_t block[16] = {};
    EXPECT_THROW(c.EncryptECB(block, block), EDCP_blockcipher);
    EXPECT_THROW(c.DecryptECB(block, block), EDCP_blockcipher);
    EXPECT_THROW(c.Reset(), EDCP_blockcipher);
    EXPECT_THROW(c.SetIV(block), EDCP_blockcipher);
    EXPECT_THROW(c.GetIV(block), EDCP_blockcipher);
    // The loop above has already checked that EncryptCTR throws; this block only checks the
    // message text.
    try {
        c.EncryptCTR(block, block, 16);
    } catch (const EDCP_blockcipher& e) {
        EXPECT_STREQ(e.what(), "Cipher not initialized");
    }
}

// Whole bytes (bits / 8) of the key are used, padded with zeros to the next AES key length: 200
// bits give 25 bytes plus 7 zeros, a 32-byte key with 14 rounds; 132 bits give 16 bytes and 10
// rounds.
TEST_P(SprCipherPaths, KeySizesArePaddedUpToTheNextVariant)
{
    const QByteArray key = Pattern(32, 11);
    const QByteArray block = Pattern(16, 1);
    struct Case {
        uint32_t bits;
        QByteArray same;  // the AES key that must give the same result
        unsigned rounds;
    };
    const Case cases[] = {
        {4, QByteArray(16, '\0'), 10},
        {128, key.left(16), 10},
        {132, key.left(16), 10},
        {160, key.left(20) + QByteArray(4, '\0'), 12},
        {192, key.left(24), 12},
        {200, key.left(25) + QByteArray(7, '\0'), 14},
        {256, key, 14},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.bits);
        TDCP_rijndael c;
        c.Init(key.constData(), tc.bits, nullptr);
        EXPECT_EQ(c.Rounds(), tc.rounds);
        QByteArray out(16, '\0');
        c.EncryptECB(block.constData(), out.data());
        EXPECT_EQ(out.toHex(), Ecb(tc.same, block).toHex());
        c.DecryptECB(out.constData(), out.data());
        EXPECT_EQ(out.toHex(), block.toHex());
    }
    // Refused: zero, more than 256, and counts that are not multiples of 4 (3, 130), while 4 and
    // 132 above are accepted; a refused Init also burns the key set before it.
    for (uint32_t bad : {0u, 130u, 260u, 3u}) {
        TDCP_rijndael c;
        c.Init(key.constData(), 256, nullptr);
        try {
            c.Init(key.constData(), bad, nullptr);
            ADD_FAILURE() << bad << " bits accepted";
        } catch (const EDCP_cipher& e) {
            EXPECT_STREQ(e.what(), "Invalid key size");
        }
        EXPECT_FALSE(c.Initialized()) << "the earlier key is burned";
    }
}

// The counter is one 16-byte big-endian number: a carry runs through every byte, and all-ones
// wraps to zero.
TEST_P(SprCipherPaths, CounterCarriesOverAllBytes)
{
    struct Case {
        QByteArray before, after;
    };
    const Case cases[] = {
        {Hex("000000000000000000000000000000ff"), Hex("00000000000000000000000000000100")},
        {Hex("00ffffffffffffffffffffffffffffff"), Hex("01000000000000000000000000000000")},
        {Hex("ffffffffffffffffffffffffffffffff"), Hex("00000000000000000000000000000000")},
    };
    for (const Case& tc : cases) {
        TDCP_rijndael c;
        c.Init(kKey256.constData(), 256, tc.before.constData());
        c.IncCounter();
        EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(c.CVBytes()), 16).toHex(), tc.after.toHex());
        // The bulk path advances the counter the same way.
        c.Reset();
        // Nine whole blocks through EncryptCTR must leave the same CV as nine IncCounter calls, so
        // CV holds the next unused counter.
        QByteArray data(16 * 9, '\0');
        c.EncryptCTR(data.constData(), data.data(), 16 * 9);
        TDCP_rijndael d;
        d.Init(kKey256.constData(), 256, tc.before.constData());
        for (int i = 0; i < 9; ++i)
            d.IncCounter();
        EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(c.CVBytes()), 16).toHex(),
                  QByteArray(reinterpret_cast<const char*>(d.CVBytes()), 16).toHex());
    }
}

// Counts the reads a stream is asked for.
class CountingBuffer : public QBuffer {
public:
    using QBuffer::QBuffer;
    // Each maxSize passed to readData, in call order.
    QList<qint64> asked;

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        asked.append(maxSize);
        return QBuffer::readData(data, maxSize);
    }
};

// The result is the smaller of the bytes available and the size asked: 100 available with 20000
// asked gives 100.
TEST_P(SprCipherPaths, StreamsChunkAndCountWhatWasRead)
{
    struct Case {
        int available;
        uint32_t size;
        uint32_t result;
    };
    const Case cases[] = {{20000, 20000, 20000}, {100, 20000, 100}, {0, 0, 0}};
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.available);
        QByteArray plain = Pattern(tc.available, 2);
        CountingBuffer in;
        in.setData(plain);
        in.open(QIODevice::ReadOnly);
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        TDCP_rijndael c;
        c.Init(kKey256.constData(), 256, kIv.constData());
        EXPECT_EQ(c.EncryptStream(in, out, tc.size), tc.result);
        EXPECT_EQ(out.data().size(), static_cast<qsizetype>(tc.result));
        if (tc.available == 20000) {
            // EncryptStream reads in chunks of 8192 bytes: 20000 = 8192 + 8192 + 3616.
            EXPECT_EQ(in.asked.value(0), 8192);
            EXPECT_EQ(in.asked.value(1), 8192);
            EXPECT_EQ(in.asked.value(2), 3616);
            // The chunks chain as one CBC pass.
            c.Reset();
            QByteArray once = plain;
            // The chunked output must equal one CBC call over all 20000 bytes, so the chaining
            // value carries across chunks.
            c.EncryptCBC(once.constData(), once.data(), 20000);
            EXPECT_EQ(out.data().toHex(), once.toHex());
        }
        // back reads the QByteArray that out wrote into.
        QBuffer back(&out.buffer());
        back.open(QIODevice::ReadOnly);
        QBuffer plainOut;
        plainOut.open(QIODevice::WriteOnly);
        c.Reset();
        c.DecryptStream(back, plainOut, tc.result);
        EXPECT_EQ(plainOut.data().toHex(), plain.left(tc.result).toHex());
    }
}

// After Init the mode reports CBC, yet EncryptString gives CFB8 output as single-line Base64,
// matching openssl with -a -A once its newline is trimmed.
TEST_P(SprCipherPaths, EncryptStringIsCfb8WithBase64)
{
    TDCP_rijndael c;
    c.Init(kKey256.constData(), 256, kIv.constData());
    ASSERT_EQ(c.CipherMode(), cmCBC);
    // Empty input gives empty output.
    EXPECT_EQ(c.EncryptString(QByteArray()), QByteArray());
    const QByteArray text = "Kaeltemittel R134a, 7 bar";
    c.Reset();
    const QByteArray enc = c.EncryptString(text);
    if (sprtest::HaveProgram("openssl")) {
        const auto expected = sprtest::Run(
            "openssl", {"enc", "-aes-256-cfb8", "-K", kKey256.toHex(), "-iv", kIv.toHex(), "-a", "-A"}, text);
        ASSERT_TRUE(expected.has_value());
        EXPECT_EQ(enc, expected->trimmed());
    }
    c.Reset();
    EXPECT_EQ(c.DecryptString(enc), text);
    // The QString overloads must round-trip text outside ASCII.
    const QString wide = QString::fromUtf8("Kältemittel ✓");
    c.Reset();
    const QString wideEnc = c.EncryptString(wide);
    c.Reset();
    EXPECT_EQ(c.DecryptString(wideEnc), wide);
}

// Checks the class constants, and that SelfTest passes on the default path and on the table path;
// the path setting is restored afterwards.
TEST(SprRijndael, ClassValuesAndSelfTest)
{
    TDCP_rijndael c;
    EXPECT_EQ(c.Id(), 9);
    EXPECT_EQ(c.Algorithm(), "Rijndael");
    EXPECT_EQ(c.MaxKeySize(), 256);
    EXPECT_EQ(c.BlockSize(), 128);
    EXPECT_FALSE(c.Initialized());
    EXPECT_TRUE(c.SelfTest());
    const bool saved = TDCP_rijndael::UsesAesInstructions();
    TDCP_rijndael::SetUseAesInstructions(false);
    EXPECT_TRUE(c.SelfTest());
    TDCP_rijndael::SetUseAesInstructions(saved);
}

// Every case is checked in both directions, including the padded outputs for inputs that are not
// multiples of 3 bytes long.
TEST(SprBase64, Rfc4648Section10)
{
    const std::pair<const char*, const char*> cases[] = {
        {"", ""},           {"f", "Zg=="},         {"fo", "Zm8="},         {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
    };
    for (const auto& [plain, encoded] : cases) {
        EXPECT_EQ(Base64Encode(plain), QByteArray(encoded));
        EXPECT_EQ(Base64Decode(encoded), QByteArray(plain));
    }
}

TEST(SprBase64, DecoderTakesWholeGroupsAndRefusesOtherCharacters)
{
    // Of the 6 characters, the first group of 4 decodes to "foo"; the 2 left over make no whole
    // group and are dropped.
    EXPECT_EQ(Base64Decode("Zm9vYg"), QByteArray("foo"));  // a trailing short group is ignored
    // '*' is outside the alphabet, and "Z=g=" has a data character after padding within its group;
    // both throw EDCP_cipher.
    EXPECT_THROW(Base64Decode("Zm9v*mFy"), EDCP_cipher);
    EXPECT_THROW(Base64Decode("Z=g="), EDCP_cipher);
    // Each group on its own: padding ends its group, wherever it stands.
    EXPECT_EQ(Base64Decode("QQ==QQ=="), QByteArray("AA"));
    EXPECT_EQ(Base64Decode("Zg==Zm9v"), QByteArray("ffoo"));
    EXPECT_EQ(Base64Decode("Zm8=Zg=="), QByteArray("fof"));
}

}  // namespace
