#pragma once
// The frames of the job dialogue with the unit's job port (Nastrel's), the
// address they carry, and the reading of the unit's replies.
//
// A frame is "[M01" + command letter + two hex digits of the body's length
// + fields in upper-case hex, then two hex digits of the byte sum of the
// body, then CR LF. The unit answers with frames "[S01..." of the same form.

#include <QByteArray>
#include <QList>
#include <QString>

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
// also send a reply without its line end: once no further byte came for a
// while (ReplyQuietMs), what arrived is taken as a reply, unless its frame
// is not whole yet by its length field: then it waits for the rest, which
// may come after any pause (the job's own time-outs bound the wait). A
// reply is taken as confirmation only when its byte sum is right; the
// serial number is taken relative to "[S01T".
class JobReplyReader {
public:
    static constexpr int MaxReplyBytes = 1024;
    static constexpr int ReplyQuietMs = 200;

    QList<JobReply> Feed(const QByteArray& bytes);
    // No further byte came: the bytes since the last line end, if any, are
    // a reply.
    QList<JobReply> Flush();
    bool Pending() const { return !m_buffer.isEmpty(); }
    // The bytes since the last line end end in a frame that is not whole
    // yet: its start, its command letter or its length field is still to
    // come, or fewer bytes came than its length field and sum make.
    bool AwaitsMore() const;
    void Clear() { m_buffer.clear(); }

    static JobReply Classify(const QByteArray& line);

private:
    static void Take(QByteArrayView line, QList<JobReply>& replies);

    QByteArray m_buffer;
};

}  // namespace tavo
