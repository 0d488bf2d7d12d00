/*
 * Builds the text table from LanguageTexts.inc, checks its size against kTextCount at compile
 * time, and serves one instance.
 */
#include "CLanguage.h"

namespace tavolight {

const LanguageText g_LanguageTexts[] = {
#include "LanguageTexts.inc"
};

static_assert(sizeof(g_LanguageTexts) / sizeof(g_LanguageTexts[0]) == CLanguage::kTextCount);


CLanguage* CLanguage::Instance()
{
    static CLanguage instance;
    return &instance;
}

}  // namespace tavolight
