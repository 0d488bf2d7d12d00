/*
 * Builds the unit's command frames and reads IPv4 address texts. A body gets the 8-bit sum of its
 * bytes as two upper-case hex digits, then a line end; BuildFrame puts "[M" and the decimal
 * address in front, and FinishFrame pads an address below 10 with a zero before the sum is taken.
 * Addresses are read either leniently, by splitting at dots, or by a strict four-number pattern,
 * taken as its first match in the text or as the whole text.
 */
#include "devlink/UnitFrames.h"

#include <QRegularExpression>
#include <QStringList>

namespace tavo {

namespace {

// Four dot-separated numbers 0 to 255 between word boundaries.
const QString Ipv4Pattern = QStringLiteral(
    "\\b(25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?)\\.(25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?)\\."
    "(25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?)\\.(25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?)\\b");

// "12 .3a..4" reads 12, 3, 4: the empty group is skipped, each trimmed group stops at its first
// non-digit, and a group starting with a non-digit reads 0.
QList<int> MaskGroups(const QString& text)
{
    QList<int> numbers;
    for (const QString& rawGroup : text.split(QLatin1Char('.'), Qt::SkipEmptyParts)) {
        int value = 0;
        for (QChar c : rawGroup.trimmed()) {
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                break;
            // Capped: a group of many digits is no address either way.
            value = qMin(value * 10 + (c.unicode() - '0'), 1000000);
        }
        numbers << value;
    }
    return numbers;
}

}  // namespace

unsigned ByteSum(const QByteArray& text)
{
    unsigned sum = 0;
    for (char c : text)
        sum += static_cast<unsigned char>(c);
    // Bytes summing to 0x1A3 give 0xA3.
    return sum & 0xFF;
}

QByteArray HexByte(unsigned value)
{
    static const char digits[] = "0123456789ABCDEF";
    QByteArray out(2, '0');
    out[0] = digits[(value >> 4) & 0xF];
    out[1] = digits[value & 0xF];
    return out;
}

QByteArray FrameSum(const QByteArray& body)
{
    return HexByte(ByteSum(body));
}

QByteArray FinishBody(const QByteArray& body, LineEnd end)
{
    return body + FrameSum(body) + (end == LineEnd::Cr ? "\r" : "\r\n");
}

QByteArray FinishFrame(const QByteArray& request, int slaveAddress)
{
    QByteArray frame = request;
    // Address 5: "[M5..." becomes "[M05..." by inserting right after "[M", so the sum then covers
    // the zero too.
    if (slaveAddress < 10)
        frame.insert(2, '0');
    return FinishBody(frame, LineEnd::Cr);
}

QByteArray BuildFrame(const QByteArray& command, int slaveAddress)
{
    return FinishFrame("[M" + QByteArray::number(slaveAddress) + command, slaveAddress);
}

QByteArray ReadGFrame(int slaveAddress) { return BuildFrame(ReadGCommand, slaveAddress); }

QByteArray ReadCFrame(int slaveAddress) { return BuildFrame(ReadCCommand, slaveAddress); }

std::optional<QList<int>> ReadIpv4(const QString& text, Ipv4Rule rule)
{
    if (rule == Ipv4Rule::MaskGroups)
        return MaskGroups(text);
    static const QRegularExpression first(Ipv4Pattern);
    static const QRegularExpression whole(QRegularExpression::anchoredPattern(Ipv4Pattern));
    // Each pattern is compiled once; captures 1 to 4 are the numbers, each held to 0 to 255 by the
    // pattern itself, so toInt always reads them.
    const QRegularExpressionMatch m = (rule == Ipv4Rule::WholeText ? whole : first).match(text);
    if (!m.hasMatch())
        return std::nullopt;
    QList<int> octets;
    for (int i = 1; i <= 4; ++i)
        octets << m.captured(i).toInt();
    return octets;
}

QString Ipv4Text(const QList<int>& numbers)
{
    QStringList parts;
    for (int n : numbers)
        parts << QString::number(n);
    return parts.join(QLatin1Char('.'));
}

}  // namespace tavo
