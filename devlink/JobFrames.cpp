#include "devlink/JobFrames.h"

#include "devlink/UnitFrames.h"

#include <algorithm>
#include <cctype>

namespace tavo {

namespace {

// Where each of the unit's reply frames begins.
constexpr char ReplyStart[] = "[S01";
// The texts that confirm the address and the job command (the unit may
// send them alone, with their sum), and the serial number reply's start.
constexpr char AddressConfirmation[] = "[S01Q230A5B";
constexpr char JobConfirmation[] = "[S01Q130817";
constexpr char SerialNumberReply[] = "[S01T";
// A serial number reply carries its number in characters 9 to 14.
constexpr qsizetype SerialReplyChars = 14;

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

// The replies of fixed text, each with its sum: the short confirmations,
// and the answers of a unit that does not know a command.
const QList<QByteArray>& FixedReplies()
{
    static const QList<QByteArray> replies = [] {
        QList<QByteArray> list;
        for (const QByteArray body : {AddressConfirmation, JobConfirmation, "[S01EA", "[S01EL"})
            list << body + FrameSum(body);
        return list;
    }();
    return replies;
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
    if (good && frame.startsWith(AddressConfirmation))
        return {Kind::AddressConfigured, QString()};
    if (good && frame.startsWith(JobConfirmation))
        return {Kind::CallingWebService, QString()};
    if (good && frame.startsWith(SerialNumberReply)) {
        // "[S01T" + length + '"' + serial number + '"' + sum: characters 9
        // to 14, counted from "[S01T", quotes and blanks left out. A reply
        // too short to hold them is passed over.
        if (frame.size() - 2 < SerialReplyChars)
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
    const qsizetype before = m_buffer.size();
    m_buffer += bytes;
    // A reply ends at a line end, or with its last byte where it is one of
    // the replies of known text: no byte after it can belong to it.
    qsizetype start = 0;
    for (qsizetype i = before; i < m_buffer.size(); ++i) {
        if (m_buffer[i] == '\r' || m_buffer[i] == '\n') {
            Take(QByteArrayView(m_buffer).sliced(start, i - start), replies);
            start = i + 1;
        } else if (const QByteArrayView line = QByteArrayView(m_buffer).sliced(start, i + 1 - start);
                   EndsInAWholeReply(line)) {
            Take(line, replies);
            start = i + 1;
        }
    }
    m_buffer.remove(0, start);
    if (m_buffer.size() > MaxReplyBytes) {
        m_buffer.clear();
        replies << JobReply{JobReply::Kind::CommunicationError, QString()};
    }
    return replies;
}

void JobReplyReader::Sent(const QByteArray& frame)
{
    // A finished frame ends with its sum and CR LF; the bare address
    // command has neither. The echo is the body from "[S" on, with its sum.
    QByteArray body = frame.endsWith("\r\n") ? frame.chopped(4) : frame;
    // The serial number request is answered by the serial number reply,
    // read by a rule of its own.
    if (!body.startsWith("[M") || body.startsWith("[M01T"))
        return;
    body[1] = 'S';
    m_echoes << body + FrameSum(body);
}

void JobReplyReader::Clear()
{
    m_buffer.clear();
    m_echoes.clear();
}

QList<JobReply> JobReplyReader::Flush()
{
    QList<JobReply> replies;
    const qsizetype coming = StillComing();
    Take(QByteArrayView(m_buffer).first(coming), replies);
    m_buffer.remove(0, coming);
    return replies;
}

qsizetype JobReplyReader::StillComing() const
{
    const QByteArrayView buffer(m_buffer);
    const QByteArrayView start(ReplyStart);
    const qsizetype at = buffer.lastIndexOf(start);
    qsizetype from = buffer.size();
    if (at >= 0 && BeginsAReply(buffer.sliced(at))) {
        from = at;
    } else {
        // "[", "[S" or "[S0" at the end: the next reply's start.
        for (qsizetype n = start.size() - 1; n > 0 && from == buffer.size(); --n)
            if (buffer.endsWith(start.first(n)))
                from = buffer.size() - n;
    }
    // Noise before the first frame stays with it.
    if (from < buffer.size() && !buffer.first(from).contains(start))
        return 0;
    return from;
}

bool JobReplyReader::BeginsAReply(QByteArrayView frame) const
{
    const qsizetype letter = QByteArrayView(ReplyStart).size();
    if (frame.size() <= letter)
        return true;
    if (frame.startsWith(SerialNumberReply)) {
        // "[S01T", two hex digits of its length, the number, the sum: at
        // least as long as it takes to carry the number, and as its length
        // field says where that is longer. A length field of other
        // characters is no such reply.
        const QByteArrayView digits = frame.sliced(letter + 1).first(std::min<qsizetype>(2, frame.size() - letter - 1));
        for (char c : digits)
            if (!std::isxdigit(static_cast<unsigned char>(c)))
                return false;
        qsizetype whole = SerialReplyChars + 2;
        if (digits.size() == 2)
            whole = std::max<qsizetype>(whole, digits.toByteArray().toInt(nullptr, 16) + 2);
        return frame.size() < whole;
    }
    return AnyReply([frame](const QByteArray& reply) { return reply.size() > frame.size() && reply.startsWith(frame); });
}

bool JobReplyReader::EndsInAWholeReply(QByteArrayView bytes) const
{
    return AnyReply([bytes](const QByteArray& reply) { return bytes.endsWith(reply); });
}

bool JobReplyReader::AnyReply(const std::function<bool(const QByteArray&)>& test) const
{
    return std::any_of(FixedReplies().begin(), FixedReplies().end(), test)
        || std::any_of(m_echoes.begin(), m_echoes.end(), test);
}

}  // namespace tavo
