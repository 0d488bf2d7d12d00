/*
 * Readers over accepted replies. Marks are found by byte comparison, values and serial numbers go
 * through the ReplyCheck hex readers, and device bytes pass through FromCp1252 before control
 * characters are dropped.
 */
#include "devlink/ServiceReplies.h"

#include "devlink/ReplyCheck.h"
#include "platform/Cp1252.h"

#include <QRegularExpression>
#include <cmath>

namespace tavo {

const QByteArray kMarkES = "\"ES\"";
const QByteArray kMarkNC = "\"NC\"";
const QByteArray kMarkEY = "\"EY\"";
const QByteArray kNoValue = "C504";

char ReplyLetter(const QByteArray& reply)
{
    return reply.size() >= 5 ? reply[4] : 0;
}

bool HasErrorSignalMark(const QByteArray& reply)
{
    return reply.contains(kMarkES);
}

bool HasLostListMark(const QByteArray& reply)
{
    // Only characters 8 to 11 are compared, so an EY elsewhere in the reply does not count.
    return reply.mid(7, 4) == kMarkEY;
}

void DecodeYValues(const QByteArray& reply, const QVector<SeriesSlot>& series, ValueMap& values)
{
    for (int i = 0; i < series.size(); ++i) {
        // Field i starts at character 8 + 4i: series 2 at 16. With exponent -1, a field of 00FA
        // (250) is stored as 25.
        const double raw = ReadHexValue(reply, 8 + 4 * i, 4);
        values.insert(series[i].Tag, raw * std::pow(10.0, series[i].Exponent));
    }
}

std::int32_t DecodeSerialNumber(const QByteArray& reply)
{
    return ReadHexNumber(reply, 8, 8);
}

QString PlainDeviceText(const QByteArray& bytes)
{
    QString text = FromCp1252(bytes);
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        if (c.category() == QChar::Other_Control)
            continue;
        out += c;
    }
    return out;
}

QString DecodeServiceDeviceName(const QByteArray& reply, const QString& unknownName)
{
    // The data start at character 8. Trailing blanks, CR and LF are stripped first so that chop(2)
    // removes exactly the two sum digits; blanks before the sum stay.
    QByteArray name = reply.mid(7);
    while (!name.isEmpty()) {
        const char last = name.back();
        if (last != ' ' && last != '\r' && last != '\n')
            break;
        name.chop(1);
    }
    if (name.isEmpty())
        return unknownName;
    name.chop(2);  // the byte sum
    return PlainDeviceText(name);
}

QString WithZu40rSuffix(const QString& name)
{
    const QString upper = name.toUpper();
    if (upper.contains(QLatin1String("POLY")) && upper.contains(QLatin1String("CP")))
        return name + QLatin1String(" (ZU40R)");
    return name;
}

QString PortTextForDisplay(const QString& portName)
{
    static const QRegularExpression comPort(QStringLiteral("^COM\\d+$"));
    // COM12 becomes "COM 12"; a path such as /dev/ttyUSB0 does not match and is returned
    // unchanged.
    if (comPort.match(portName).hasMatch())
        return portName.left(3) + QLatin1Char(' ') + portName.mid(3);
    return portName;
}

}  // namespace tavo
