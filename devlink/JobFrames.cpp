#include "devlink/JobFrames.h"

#include "devlink/UnitFrames.h"

#include <cctype>
#include <utility>

namespace tavo {

namespace {

// Where each of the unit's reply frames begins.
constexpr char ReplyStart[] = "[S01";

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
    const qsizetype start = line.indexOf(ReplyStart);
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

// One line: a reply, or several where a frame begins inside it (a frame
// cut short, followed by the next one).
void JobReplyReader::Take(QByteArrayView line, QList<JobReply>& replies)
{
    if (line.isEmpty())
        return;
    // Noise before the first frame stays with it.
    const qsizetype first = line.indexOf(ReplyStart);
    for (qsizetype next = first < 0 ? -1 : line.indexOf(ReplyStart, first + 1); next >= 0;
         next = line.indexOf(ReplyStart, 1)) {
        replies << Classify(line.first(next).toByteArray());
        line = line.sliced(next);
    }
    replies << Classify(line.toByteArray());
}

QList<JobReply> JobReplyReader::Feed(const QByteArray& bytes)
{
    QList<JobReply> replies;
    m_buffer += bytes;
    qsizetype start = 0;
    for (qsizetype i = 0; i < m_buffer.size(); ++i) {
        if (m_buffer[i] != '\r' && m_buffer[i] != '\n')
            continue;
        Take(QByteArrayView(m_buffer).sliced(start, i - start), replies);
        start = i + 1;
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
    QList<JobReply> replies;
    Take(std::exchange(m_buffer, QByteArray()), replies);
    return replies;
}

bool JobReplyReader::AwaitsMore() const
{
    const QByteArrayView start(ReplyStart);
    const qsizetype at = m_buffer.lastIndexOf(start);
    if (at < 0) {
        // "[", "[S" or "[S0" at the end: a frame's start.
        for (qsizetype n = start.size() - 1; n > 0; --n)
            if (m_buffer.endsWith(start.first(n)))
                return true;
        return false;
    }
    // "[S01", the command letter, two hex digits of the body's length, the
    // fields, then two hex digits of its sum. The replies to the job's
    // frames (T, Q) carry the length; others, such as the "EA" of a unit
    // that does not know a command, are taken by the quiet time.
    const QByteArrayView frame = QByteArrayView(m_buffer).sliced(at);
    const qsizetype letter = start.size();
    if (frame.size() <= letter)
        return true;
    if (frame[letter] != 'T' && frame[letter] != 'Q')
        return false;
    if (frame.size() < letter + 3)
        return true;
    const QByteArrayView digits = frame.sliced(letter + 1, 2);
    if (!std::isxdigit(static_cast<unsigned char>(digits[0])) || !std::isxdigit(static_cast<unsigned char>(digits[1])))
        return false;
    return frame.size() < digits.toByteArray().toInt(nullptr, 16) + 2;
}

}  // namespace tavo
