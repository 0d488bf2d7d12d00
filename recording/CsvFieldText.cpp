#include "recording/CsvFieldText.h"

#include "platform/Cp1252.h"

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
    // Both readers take a data field beginning with "[" for the title of
    // the sections; one beginning with a blank they take as text.
    if (field == CsvField::DataRow && out.startsWith(u'['))
        out[0] = u'(';
    return out;
}

QByteArray CsvSectionBytes(const char* title, const QStringList& lines, bool nullForEmpty)
{
    QByteArray out(title);
    out += ";\r\n";
    for (const QString& line : lines) {
        out += ToCp1252(line.isEmpty() && nullForEmpty ? QStringLiteral("(null)")
                                                       : CsvFieldText(line, CsvField::SectionLine));
        out += ";\r\n";
    }
    out += "\xA7;\r\n";
    return out;
}

}  // namespace tavo
