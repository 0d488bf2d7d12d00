/*
 * Tests how the tavo keys are looked up. Each key comes from its environment variable or from
 * keys.ini in a tavo folder under XDG_CONFIG_HOME, and the environment wins. A missing key fails
 * with an error naming the variable, the ini setting and the file's path. A QLM key must be hex,
 * and its error never repeats the given text. KeyEnv isolates each test: it saves and clears the
 * variables, points the configuration folder at a temporary one, and restores everything when it
 * is destroyed.
 */
#include "platform/Keys.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <string>

namespace {

// Points the configuration folder at a private one and clears the key
// variables for the test's lifetime.
struct KeyEnv {
    // All values are saved before any is unset; XDG_CONFIG_HOME is among kNames, so it is saved
    // too before being pointed at dir.
    KeyEnv()
    {
        for (const char* n : kNames)
            saved.push_back(std::getenv(n) ? std::optional<std::string>(std::getenv(n)) : std::nullopt);
        for (const char* n : kNames)
            unsetenv(n);
        setenv("XDG_CONFIG_HOME", QFile::encodeName(dir.path()).constData(), 1);
    }
    // saved[i] lines up with kNames[i]; a variable that was unset before is unset again.
    ~KeyEnv()
    {
        for (size_t i = 0; i < std::size(kNames); ++i)
            saved[i] ? setenv(kNames[i], saved[i]->c_str(), 1) : unsetenv(kNames[i]);
    }
    void writeIni(const QByteArray& text)
    {
        QDir().mkpath(dir.path() + "/tavo");
        QFile f(dir.path() + "/tavo/keys.ini");
        f.open(QIODevice::WriteOnly);
        f.write(text);
    }
    static constexpr const char* kNames[] = {"XDG_CONFIG_HOME", "TAVO_QLM_KEY", "TAVO_RECORDING_KEY_PREFIX",
                                             "TAVO_RECORDING_KEY_TEXT", "TAVO_STRING_KEY"};
    // dir is declared first among the fields, so its path exists when the constructor body sets
    // XDG_CONFIG_HOME.
    QTemporaryDir dir;
    std::vector<std::optional<std::string>> saved;
};

}  // namespace

TEST(Keys, MissingKeyNamesTheSettingButNoValue)
{
    KeyEnv env;
    QString error;
    EXPECT_FALSE(tavo::QlmKey(&error));
    EXPECT_TRUE(error.contains("service packages"));
    EXPECT_TRUE(error.contains("TAVO_QLM_KEY"));
    // The error gives the full path under the test's own folder.
    EXPECT_TRUE(error.contains(env.dir.path() + "/tavo/keys.ini"));
    EXPECT_FALSE(tavo::RecordingKeyText(&error));
    EXPECT_TRUE(error.contains("recording_text"));
}

TEST(Keys, FromFileAndEnvironment)
{
    KeyEnv env;
    env.writeIni("[keys]\nQLM=00ff10\nrecording_prefix=abcdefghijklmnopqrstuvwx\nrecording_text=01234\nstring=Geheim\n");
    // The leading zero byte is part of the key, so the expected value gives its length, 3.
    EXPECT_EQ(tavo::QlmKey(), QByteArray("\x00\xff\x10", 3));
    EXPECT_EQ(tavo::RecordingKeyPrefix(), QByteArray("abcdefghijklmnopqrstuvwx"));
    EXPECT_EQ(tavo::RecordingKeyText(), QByteArray("01234"));
    EXPECT_EQ(tavo::StringKey(), QByteArray("Geheim"));
    // Both calls below return the new values, so each lookup reads the variables again.
    setenv("TAVO_QLM_KEY", "A1B2", 1);  // the environment wins
    setenv("TAVO_STRING_KEY", "other", 1);
    // Upper-case digits are accepted: "A1B2" gives the bytes 0xa1 and 0xb2.
    EXPECT_EQ(tavo::QlmKey(), QByteArray("\xa1\xb2", 2));
    EXPECT_EQ(tavo::StringKey(), QByteArray("other"));
}

TEST(Keys, QlmKeyMustBeHex)
{
    KeyEnv env;
    // A letter outside hex, an odd count of digits, and an embedded space.
    for (const char* bad : {"xyz1", "abc", "12 34"}) {
        setenv("TAVO_QLM_KEY", bad, 1);
        QString error;
        EXPECT_FALSE(tavo::QlmKey(&error)) << bad;
        EXPECT_TRUE(error.contains("hex")) << bad;
        EXPECT_FALSE(error.contains(bad)) << "the key text is never shown";
    }
}
