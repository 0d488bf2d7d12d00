#include "CLanguage.h"

namespace tavoservice {

const LanguageText g_LanguageTexts[] = {
#include "LanguageTexts.inc"
};

static_assert(sizeof(g_LanguageTexts) / sizeof(g_LanguageTexts[0]) == CLanguage::kTextCount);

CLanguage* CLanguage::Instance()
{
    static CLanguage instance;
    return &instance;
}

QString CLanguage::GetText(int language, int key)
{
    if (key < 0 || key >= kTextCount)
        return {};
    const LanguageText& row = g_LanguageTexts[key];
    switch (language) {
    case kGerman: return QString::fromUtf8(row.german);
    case kEnglish: return QString::fromUtf8(row.english);
    default: return {};
    }
}

}  // namespace tavoservice
