// Every caption rendered from databases whose every address holds one
// extreme value: nothing may read outside a member or buffer (this test also
// runs under the sanitizers), every text stays valid UTF-8, and a German
// locale changes nothing.

#include "core/Veltrano.h"

#include "ViewTest.h"

#include <QTemporaryDir>

#include <string>
#include <vector>

using veltrano_test::MachineValues;

namespace {

// Past the highest address any view reads.
constexpr int32_t kAddressCount = 12288;

std::string repeated(const std::string &piece, int count)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += piece;
    return text;
}

const std::vector<std::string> kExtremes = {
    "-1", "65535", "2147483647", "-2147483648", "4294967295", "255", "-32768", "12.5", "x",
    // A long text of 3-byte characters: every fixed text member is cut
    // inside one of them.
    repeated("€", 40),
};

class ViewsStressTest : public veltrano_test::ViewTest {
protected:
    std::vector<std::string> everyCaption(const std::string &value)
    {
        MachineValues values;
        for (int32_t address = 0; address < kAddressCount; ++address)
            values[address] = value;
        load(values);
        std::vector<std::string> texts;
        for (int32_t caption = 0; caption < Veltrano::i32GetNumberOfCaptions(); ++caption)
            texts.push_back(Veltrano::sGetValue(caption));
        return texts;
    }
};

} // namespace

TEST_F(ViewsStressTest, ExtremeValuesInEveryAddressGiveValidTexts)
{
    for (const std::string &value : kExtremes) {
        const std::vector<std::string> texts = everyCaption(value);
        for (std::size_t caption = 0; caption < texts.size(); ++caption)
            EXPECT_TRUE(veltrano_test::isValidUtf8(texts[caption])) << "caption " << caption << ", value " << value;
    }
}

TEST_F(ViewsStressTest, GermanLocaleGivesTheSameTexts)
{
    std::vector<std::vector<std::string>> classic;
    for (const std::string &value : {std::string("-1"), std::string("12.5"), std::string("2147483647")})
        classic.push_back(everyCaption(value));

    QTemporaryDir localeDir;
    const bool german = veltrano_test::switchToGermanLocale(localeDir.path());
    std::vector<std::vector<std::string>> inGerman;
    if (german)
        for (const std::string &value : {std::string("-1"), std::string("12.5"), std::string("2147483647")})
            inGerman.push_back(everyCaption(value));
    veltrano_test::switchToClassicLocale();
    if (!german)
        GTEST_SKIP() << "no German locale available";
    EXPECT_EQ(inGerman, classic);
}
