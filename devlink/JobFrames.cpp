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

JobReplyReader::ReplyTree::ReplyTree() : m_next(1, None), m_marks(1, 0) {}

void JobReplyReader::ReplyTree::Add(QByteArrayView reply)
{
    // A byte no reply held so far gets a column of its own.
    for (char c : reply) {
        quint8& column = m_column[static_cast<unsigned char>(c)];
        if (column != 0)
            continue;
        column = static_cast<quint8>(m_columns);
        std::vector<qint32> wider(m_marks.size() * (m_columns + 1), None);
        for (size_t node = 0; node < m_marks.size(); ++node)
            std::copy_n(m_next.begin() + node * m_columns, m_columns, wider.begin() + node * (m_columns + 1));
        m_next.swap(wider);
        ++m_columns;
    }
    qint32 node = 0;
    for (char c : reply) {
        const size_t at = static_cast<size_t>(node) * m_columns + m_column[static_cast<unsigned char>(c)];
        if (m_next[at] == None) {
            m_next[at] = static_cast<qint32>(m_marks.size());
            m_marks.push_back(0);
            m_next.resize(m_next.size() + m_columns, None);
        }
        m_marks[node] |= Longer;
        node = m_next[at];
    }
    m_marks[node] |= Whole;
}

// The replies of fixed text, each with its sum: the short confirmations,
// and the answers of a unit that does not know a command.
const JobReplyReader::ReplyTree& JobReplyReader::FixedReplies()
{
    static const ReplyTree tree = [] {
        ReplyTree t;
        for (const QByteArray body : {AddressConfirmation, JobConfirmation, "[S01EA", "[S01EL"})
            t.Add(body + FrameSum(body));
        return t;
    }();
    return tree;
}

JobReplyReader::JobReplyReader() : m_tree(FixedReplies()) {}

void JobReplyReader::NewLine()
{
    m_open = -1;
    m_node = ReplyTree::None;
    m_firstFrame = -1;
    m_lastFrame = -1;
}

QList<JobReply> JobReplyReader::Feed(const QByteArray& bytes)
{
    QList<JobReply> replies;
    const qsizetype before = m_buffer.size();
    m_buffer += bytes;
    const QByteArrayView buffer(m_buffer);
    const char* data = buffer.data();
    // A reply ends at a line end, or with its last byte where it is one of
    // the replies of known text: no byte after it can belong to it.
    qsizetype start = 0;
    for (qsizetype i = before; i < buffer.size(); ++i) {
        const char c = data[i];
        if (c == '\r' || c == '\n') {
            Take(buffer.sliced(start, i - start), replies);
            start = i + 1;
            NewLine();
            continue;
        }
        // The places in the line count from its start.
        const qsizetype at = i - start;
        if (c == '[') {
            m_open = at;
            m_node = m_tree.Next(0, c);
        } else if (m_node != ReplyTree::None) {
            m_node = m_tree.Next(m_node, c);
        }
        if (c == '1' && at >= 3 && QByteArrayView(data + i - 3, 4) == ReplyStart) {
            m_lastFrame = at - 3;
            if (m_firstFrame < 0)
                m_firstFrame = m_lastFrame;
        }
        if (m_node != ReplyTree::None && m_tree.Ends(m_node)) {
            Take(buffer.sliced(start, i + 1 - start), replies);
            start = i + 1;
            NewLine();
        }
    }
    m_buffer.remove(0, start);
    if (m_buffer.size() > MaxReplyBytes) {
        m_buffer.clear();
        NewLine();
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
    const QByteArray echo = body + FrameSum(body);
    // The frames of the job are hex text behind their "[M". The echo of
    // any other, holding a further "[" or a line end, is left to its line
    // end and the quiet time.
    if (echo.indexOf('[', 1) >= 0 || echo.contains('\r') || echo.contains('\n'))
        return;
    m_tree.Add(echo);
}

void JobReplyReader::Clear()
{
    m_buffer.clear();
    m_tree = FixedReplies();
    NewLine();
}

QList<JobReply> JobReplyReader::Flush()
{
    QList<JobReply> replies;
    const qsizetype coming = StillComing();
    if (coming == 0)
        return replies;
    Take(QByteArrayView(m_buffer).first(coming), replies);
    m_buffer.remove(0, coming);
    // What stays is the reply still coming, from its "[" on: a frame, or
    // the first bytes of "[S01".
    m_open = m_open >= coming ? m_open - coming : -1;
    if (m_open < 0)
        m_node = ReplyTree::None;
    m_firstFrame = m_lastFrame = m_lastFrame >= coming ? m_lastFrame - coming : -1;
    return replies;
}

qsizetype JobReplyReader::StillComing() const
{
    const QByteArrayView buffer(m_buffer);
    const QByteArrayView start(ReplyStart);
    qsizetype from = buffer.size();
    if (m_lastFrame >= 0 && BeginsAReply()) {
        from = m_lastFrame;
    } else {
        // "[", "[S" or "[S0" at the end: the next reply's start.
        for (qsizetype n = start.size() - 1; n > 0 && from == buffer.size(); --n)
            if (buffer.endsWith(start.first(n)))
                from = buffer.size() - n;
    }
    // Noise before the first frame stays with it.
    if (from < buffer.size() && !(m_firstFrame >= 0 && m_firstFrame < from))
        return 0;
    return from;
}

bool JobReplyReader::BeginsAReply() const
{
    const QByteArrayView frame = QByteArrayView(m_buffer).sliced(m_lastFrame);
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
    // A reply of known text holds no "[" after its first.
    return m_open == m_lastFrame && m_node != ReplyTree::None && m_tree.GoesOn(m_node);
}

}  // namespace tavo
