#pragma once
// The system language id from the locale variables, and the German/English
// choice the programs make from it.

#include <QString>

namespace tavo {

enum class Language { German, English };

// 1031 de_DE, 2055 de_CH, 3079 de_AT, 4103 de_LU, 5127 de_LI, 1033 for
// everything else. Reads LC_ALL, then LC_MESSAGES, then LANG.
int SystemLanguageId();
int LanguageIdFromLocaleName(const QString& localeName);
bool IsGermanLanguageId(int id);
Language LanguageFromId(int id);
Language SystemLanguage();

}  // namespace tavo
