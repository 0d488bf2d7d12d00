/*
 * Tests the language choice. A locale name becomes a numeric id by its language and region, an id
 * becomes German or English, and the system id is read from LC_ALL, LC_MESSAGES and LANG in that
 * order.
 */
#include "platform/Language.h"

#include <gtest/gtest.h>
#include <string>

TEST(Language, IdFromLocaleName)
{
    // The encoding and an @ suffix are ignored, and "-" works as a separator; C, POSIX and regions
    // or languages without an id of their own give 1033.
    struct Case { const char* name; int id; } cases[] = {
        {"de_DE.UTF-8", 1031}, {"de_CH", 2055}, {"de_AT.ISO-8859-1", 3079}, {"de_LU", 4103},
        {"de_LI.UTF-8@euro", 5127}, {"de_BE.UTF-8", 1033}, {"en_US.UTF-8", 1033}, {"C", 1033},
        {"POSIX", 1033}, {"fr_CH", 1033}, {"de-DE", 1031},
    };
    for (const Case& c : cases)
        EXPECT_EQ(tavo::LanguageIdFromLocaleName(c.name), c.id) << c.name;
}

TEST(Language, GermanChoice)
{
    for (int id : {1031, 2055, 3079, 4103, 5127})
        EXPECT_EQ(tavo::LanguageFromId(id), tavo::Language::German) << id;
    // Ids outside the German five, 0 included, fall back to English.
    for (int id : {1033, 2057, 0, 7})
        EXPECT_EQ(tavo::LanguageFromId(id), tavo::Language::English) << id;
}

TEST(Language, VariablesInOrder)
{
    const char* names[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    // had tells apart a variable that was unset from one that was set to empty, so each is
    // restored exactly.
    std::string saved[3];
    bool had[3];
    for (int i = 0; i < 3; ++i) {
        const char* v = std::getenv(names[i]);
        had[i] = v != nullptr;
        if (v) saved[i] = v;
    }
    // LC_ALL outranks the rest; an unset LC_ALL defers to LC_MESSAGES; empty values are skipped as
    // if unset; nothing set gives 1033.
    struct Case { const char* all; const char* messages; const char* lang; int id; } cases[] = {
        {"de_CH.UTF-8", "en_US", "en_US", 2055},
        {nullptr, "de_AT", "en_US", 3079},
        {"", "", "de_DE.UTF-8", 1031},
        {nullptr, nullptr, nullptr, 1033},
    };
    for (const Case& c : cases) {
        const char* values[] = {c.all, c.messages, c.lang};
        for (int i = 0; i < 3; ++i)
            values[i] ? setenv(names[i], values[i], 1) : unsetenv(names[i]);
        EXPECT_EQ(tavo::SystemLanguageId(), c.id);
    }
    for (int i = 0; i < 3; ++i)
        had[i] ? setenv(names[i], saved[i].c_str(), 1) : unsetenv(names[i]);
}
