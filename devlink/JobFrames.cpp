#include "devlink/JobFrames.h"

#include "devlink/UnitFrames.h"

#include <utility>

namespace tavo {

namespace {

QByteArray Hex4(qint64 value)
{
    return QByteArray::number(value, 16).toUpper().rightJustified(4, '0');
}

// The frame's byte sum is right: its last two characters are the sum of
// the ones before.
bool SumIsRight(const QByteArray& frame)
{
    return frame.size() > 2 && FrameSum(frame.chopped(2)) == frame.right(2);
}

}  // namespace

QByteArray FinishJobFrame(const QByteArray& body)
{
    return FinishBody(body, LineEnd::CrLf);
}

QByteArray buildAddressCommand(const QString& pcAddress, quint32 port)
{
    QByteArray body = "[M01Q230A5B";
    const auto octets = ReadIpv4(pcAddress, Ipv4Rule::FirstInText);
    if (!octets)
        return body;
    for (int octet : *octets)
        body += Hex4(octet);
    body += Hex4(port);
    body += "0001";
    return FinishJobFrame(body);
}

JobReply JobReplyReader::Classify(const QByteArray& line)
{
    using Kind = JobReply::Kind;
    // The frame starts at "[S01"; anything before it is noise.
    const qsizetype start = line.indexOf("[S01");
    const QByteArray frame = start < 0 ? QByteArray() : line.mid(start);
    const bool good = SumIsRight(frame);
    if (good && frame.startsWith("[S01Q230A5B"))
        return {Kind::AddressConfigured, QString()};
    if (good && frame.startsWith("[S01Q130817"))
        return {Kind::CallingWebService, QString()};
    if (good && frame.startsWith("[S01T")) {
        // "[S01T" + length + '"' + serial number + '"' + sum: characters 9
        // to 14, counted from "[S01T", quotes and blanks left out. A reply
        // too short to hold them is passed over.
        if (frame.size() - 2 < 14)
            return {Kind::Ignored, QString()};
        QString serial;
        for (char c : frame.mid(8, 6))
            if (c != '"')
                serial += QLatin1Char(c);
        while (!serial.isEmpty() && serial.front() <= QLatin1Char(' '))
            serial.remove(0, 1);
        while (!serial.isEmpty() && serial.back() <= QLatin1Char(' '))
            serial.chop(1);
        return {Kind::SerialNumber, serial};
    }
    if (line.contains("EA") || line.contains("EL"))
        return {Kind::CommandUnknown, QString()};
    if (good)
        return {Kind::Ignored, QString()};
    return {Kind::CommunicationError, QString()};
}

QList<JobReply> JobReplyReader::Feed(const QByteArray& bytes)
{
    QList<JobReply> replies;
    m_buffer += bytes;
    qsizetype start = 0;
    for (qsizetype i = 0; i < m_buffer.size(); ++i) {
        if (m_buffer[i] != '\r' && m_buffer[i] != '\n')
            continue;
        const QByteArray line = m_buffer.mid(start, i - start);
        start = i + 1;
        if (!line.isEmpty())
            replies << Classify(line);
    }
    m_buffer.remove(0, start);
    if (m_buffer.size() > MaxReplyBytes) {
        m_buffer.clear();
        replies << JobReply{JobReply::Kind::CommunicationError, QString()};
    }
    return replies;
}

QList<JobReply> JobReplyReader::Flush()
{
    const QByteArray line = std::exchange(m_buffer, QByteArray());
    if (line.isEmpty())
        return {};
    return {Classify(line)};
}

}  // namespace tavo
