#pragma once
// The frames of the job dialogue with the unit's job port (Nastrel's), the
// address they carry, and the reading of the unit's replies.
//
// A frame is "[M01" + command letter + two hex digits of the body's length
// + fields in upper-case hex, then two hex digits of the byte sum of the
// body, then CR LF. The unit answers with frames "[S01..." + sum: a
// confirmation echoes the frame it confirms, or only its confirming text.

#include <QByteArray>
#include <QList>
#include <QString>
#include <array>
#include <vector>

namespace tavo {

inline constexpr quint16 JobPort = 8101;
inline constexpr char SerialNumberRequest[] = "[M01T0B01F4";
inline constexpr char UploadJobCommand[] = "[M01Q13081723940000";
inline constexpr char DownloadJobCommand[] = "[M01Q130817234E0000";

// body + sum + CR LF.
QByteArray FinishJobFrame(const QByteArray& body);

// "[M01Q230A5B" + the four octets of the first IPv4 address in the PC's
// address (Ipv4Rule::FirstInText) and the port as 4 hex digits each (more
// for a port above FFFF) + "0001", finished. An address without an IPv4
// address gives the bare "[M01Q230A5B" without sum and line end.
QByteArray buildAddressCommand(const QString& pcAddress, quint32 port);

// One reply of the unit, as the job dialogue acts on it.
struct JobReply {
    enum class Kind {
        AddressConfigured,   // "[S01Q230A5B..."
        CallingWebService,   // "[S01Q130817..."
        SerialNumber,        // "[S01T..." with the serial number in text
        CommandUnknown,      // an "EA" or "EL" reply
        Ignored,             // another "[S01" reply
        CommunicationError,  // anything else
    };
    Kind kind;
    QString text;
};

// Collects the unit's replies as they arrive: each reply ends at a line
// end (CR LF, or either alone), so a reply split over several deliveries or
// several replies in one delivery are each read once, whole; a frame that
// begins before the previous one ended is a reply of its own. A unit may
// also send a reply without its line end. A reply is known by its text,
// never by a length field: one of known text (the echo of a frame sent in
// this job, a short confirmation "[S01Q230A5B" or "[S01Q130817" + sum, an
// "EA"/"EL" frame) ends with its last byte. Any other is taken once no
// further byte came for a while (ReplyQuietMs), but for bytes at the end
// that begin a reply the unit is still sending: the start of a reply of
// known text, or a serial number reply ("[S01T" + length + number) not yet
// long enough to carry its number, what its length field counts, and its
// sum. Those wait for the rest, which may come after any pause (the job's
// own time-outs bound the wait). A reply is taken as confirmation only
// when its byte sum is right; the serial number is taken relative to
// "[S01T".
//
// Each byte is looked at once, however many replies are known and however
// the bytes are cut into deliveries: the replies of known text begin with
// "[" and hold no other "[" and no line end, so the one that ends at a
// byte begins at the last "[" before it, and a tree of their bytes, walked
// from that "[" on, tells where one ends and whether the bytes at the end
// begin one.
class JobReplyReader {
public:
    static constexpr int MaxReplyBytes = 1024;
    static constexpr int ReplyQuietMs = 200;

    JobReplyReader();

    // A frame the dialogue sent in this job: the unit may echo it whole.
    void Sent(const QByteArray& frame);
    QList<JobReply> Feed(const QByteArray& bytes);
    // No further byte came for the quiet time: the bytes since the last
    // line end are replies, but for a reply still coming at their end,
    // which stays.
    QList<JobReply> Flush();
    bool Pending() const { return !m_buffer.isEmpty(); }
    // Every byte since the last line end begins a reply still coming: a
    // quiet time takes nothing.
    bool AwaitsMore() const { return Pending() && StillComing() == 0; }
    // A new job: nothing received, nothing sent.
    void Clear();

    static JobReply Classify(const QByteArray& line);

private:
    // The replies of known text as a tree of their bytes: a node for each
    // start of one, a row of next nodes for each, a column for each byte
    // that occurs in one.
    class ReplyTree {
    public:
        static constexpr qint32 None = -1;
        ReplyTree();
        void Add(QByteArrayView reply);
        // The node after node and c; None where no reply goes on with c.
        qint32 Next(qint32 node, char c) const
        {
            return m_next[static_cast<size_t>(node) * m_columns + m_column[static_cast<unsigned char>(c)]];
        }
        bool Ends(qint32 node) const { return m_marks[node] & Whole; }
        bool GoesOn(qint32 node) const { return m_marks[node] & Longer; }

    private:
        enum Mark : quint8 { Whole = 1, Longer = 2 };
        std::array<quint8, 256> m_column{};  // 0: a byte of no reply
        size_t m_columns = 1;
        std::vector<qint32> m_next;  // the rows, node by node; node 0 is the root
        std::vector<quint8> m_marks;
    };

    // The tree of the replies every job knows.
    static const ReplyTree& FixedReplies();

    static void Take(QByteArrayView line, QList<JobReply>& replies);
    // Nothing of the line read yet.
    void NewLine();
    // Where the reply still coming at the buffer's end begins; its size
    // when there is none.
    qsizetype StillComing() const;
    // The frame from the last "[S01" on is the start, but not the whole,
    // of a reply the unit may be sending.
    bool BeginsAReply() const;

    QByteArray m_buffer;  // the line read so far: since the last line end or reply
    ReplyTree m_tree;
    // Where the line's last "[" is, and the node of the bytes from it on
    // (None when they begin no reply of known text).
    qsizetype m_open = -1;
    qint32 m_node = ReplyTree::None;
    // Where the line's first and last "[S01" are.
    qsizetype m_firstFrame = -1;
    qsizetype m_lastFrame = -1;
};

}  // namespace tavo
