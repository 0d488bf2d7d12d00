/*
 * Turns a locale name into a Windows-style language id, German only for the five listed regions,
 * and reads that name from the first set locale variable.
 */
#include "platform/Language.h"

#include <cstdlib>

namespace tavo {

int LanguageIdFromLocaleName(const QString& localeName)
{
    // "de_DE.UTF-8@euro" -> "de_DE"
    QString name = localeName.section(u'.', 0, 0).section(u'@', 0, 0);
    // So 'de-at.UTF-8' becomes 'de_at', giving language 'de', region 'AT' and id 3079.
    name.replace(u'-', u'_');
    const QString lang = name.section(u'_', 0, 0).toLower();
    const QString region = name.section(u'_', 1, 1).toUpper();
    if (lang == u"de") {
        if (region == u"CH") return 2055;
        if (region == u"AT") return 3079;
        if (region == u"LU") return 4103;
        if (region == u"LI") return 5127;
        if (region == u"DE") return 1031;
    }
    // A bare 'de' without a region also ends here, as 1033.
    return 1033;
}

int SystemLanguageId()
{
    // The first non-empty variable decides, even LC_ALL=C, which gives 1033.
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(var);
        if (value && *value)
            return LanguageIdFromLocaleName(QString::fromLocal8Bit(value));
    }
    return 1033;
}

bool IsGermanLanguageId(int id)
{
    return id == 1031 || id == 2055 || id == 3079 || id == 4103 || id == 5127;
}

Language LanguageFromId(int id)
{
    return IsGermanLanguageId(id) ? Language::German : Language::English;
}

Language SystemLanguage()
{
    return LanguageFromId(SystemLanguageId());
}

}  // namespace tavo
