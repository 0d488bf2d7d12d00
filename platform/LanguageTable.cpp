/*
 * Reads row key directly by position, not by its key field, and decodes the chosen UTF-8 text; an
 * unknown language or an out-of-range key gives the empty text.
 */
#include "platform/LanguageTable.h"

namespace tavo {

QString LanguageTable::Lookup(const LanguageText* rows, int count, int language, int key)
{
    if (key < 0 || key >= count)
        return {};
    const LanguageText& row = rows[key];
    switch (language) {
    case kGerman: return QString::fromUtf8(row.german);
    case kEnglish: return QString::fromUtf8(row.english);
    default: return {};
    }
}

}  // namespace tavo
