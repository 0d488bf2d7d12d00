#pragma once
// TavoLight's user texts in German and English, addressed by text number
// or by its name in TextId.h.
// The device link reaches them through tavo::TextSource.

#include "platform/LanguageTable.h"
#include "tavolight/TextId.h"

namespace tavolight {

using LanguageText = tavo::LanguageText;

extern const LanguageText g_LanguageTexts[];

class CLanguage : public tavo::LanguageTable {
public:
    static constexpr int kTextCount = 435;  // numbers 0 to 434

    // The one language object of the program, created on first use.
    static CLanguage* Instance();

    // The text of a number in a language (0 German, 1 English). Any other
    // language, and a number outside the table, gives the empty text.
    static QString GetText(int language, int key) { return Lookup(g_LanguageTexts, kTextCount, language, key); }

private:
    CLanguage() : LanguageTable(g_LanguageTexts, kTextCount) {}
};

static_assert(CLanguage::kTextCount == kTextIdCount, "every row of the table has its TextId");

}  // namespace tavolight
