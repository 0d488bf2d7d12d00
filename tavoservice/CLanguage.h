#pragma once
// TavoService's user texts in German and English, addressed by text number.
// The device link reaches them through tavo::TextSource.

#include "platform/TextSource.h"

#include <QString>

namespace tavoservice {

// One row of the text table: the number and its two texts (UTF-8).
struct LanguageText {
    int key;
    const char* german;
    const char* english;
};

extern const LanguageText g_LanguageTexts[];

class CLanguage : public tavo::TextSource {
public:
    static constexpr int kGerman = 0;
    static constexpr int kEnglish = 1;
    static constexpr int kTextCount = 438;  // numbers 0 to 437

    // The one language object of the program, created on first use.
    static CLanguage* Instance();

    void SetLanguage(int language) { m_language = language; }
    int Language() const { return m_language; }

    // The text of a number in a language (0 German, 1 English). Any other
    // language, and a number outside the table, gives the empty text.
    static QString GetText(int language, int key);
    QString GetCurrentText(int key) const { return GetText(m_language, key); }

    QString Text(int number) const override { return GetCurrentText(number); }

private:
    CLanguage() = default;
    int m_language = kEnglish;
};

}  // namespace tavoservice
