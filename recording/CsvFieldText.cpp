#include "recording/CsvFieldText.h"

namespace tavo {

QString CsvFieldText(const QString& text, CsvField field)
{
    QString out = text;
    for (QChar& c : out) {
        switch (c.unicode()) {
        case u'\r':
        case u'\n':
            c = u' ';
            break;
        case u';':
            c = u',';
            break;
        case u'$':
            if (field == CsvField::DataRow)
                c = u'S';
            break;
        case u'\u00A7':  // §
            if (field == CsvField::SectionLine)
                c = u'S';
            break;
        default:
            break;
        }
    }
    return out;
}

}  // namespace tavo
