#pragma once
// The unit's side of Nastrel's jobs: it listens on the job port of an
// address of its own (127.0.0.N works without root), answers the job
// frames ("[M01T...", "[M01Q230A5B...", the upload and download job
// commands) with "[S01..." replies + byte sum + CR LF, and then calls the
// SOAP service back on the address and port it was told, from its own
// address: an upload job posts uploadServicePackage with its package, a
// download job fetches its create file with downloadAllFromArchivedCreateFile,
// keeps (and stores) what it received and closes with uploadCreateFile.
//
// Scriptable: silence, an "EA"/"EL" answer to every command, no answer to
// the serial-number request, a flood of text or of random bytes after it
// or after the address confirmation, replies split into
// pieces (a pause between them) or merged into one delivery or sent without
// their line end or cut short, confirmations with the whole echo or the
// short text, the delay before the call, an upload sent slowly or stalling
// part way, no call at all, or a call held back until the test makes it.
// Replies go out one after the other, never interleaved: each connection
// sends from one queue, a piece once the one before it is out and the
// pause after that has passed, however late a busy system runs the unit.
//
// The object lives in the thread that created it.

#include <QByteArray>
#include <QElapsedTimer>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QString>
#include <functional>

class QTcpServer;
class QTcpSocket;

namespace tavo {

struct JobUnitConfig {
    QString SerialNumber = QStringLiteral("123456");
    QByteArray Package;                 // what an upload job sends
    QString StorePath;                  // where a download job stores its create file
    bool Silent = false;                // answers nothing
    QByteArray ErrorReply;              // "EA" or "EL": answers every command with it
    bool NoSerialReply = false;         // leaves the serial-number request unanswered
    QByteArray Flood;                   // this text again and again without end, and no further answer
    bool FloodRandom = false;           // the flood is random bytes
    enum class FloodStart { SerialRequest, AddressCommand };
    FloodStart FloodAfter = FloodStart::SerialRequest;  // the flood follows this command's reply
    int ReplyPieces = 1;                // each reply in this many deliveries
    int PieceGapMs = 30;
    bool MergeReplies = false;          // the serial-number reply goes out with the next reply
    bool NoLineEnd = false;             // replies end with their byte sum, without CR LF
    bool ShortReplies = false;          // confirms with "[S01Q230A5B"/"[S01Q130817" + sum, not the whole echo
    int WithheldBytes = 0;              // the last bytes of each reply are never sent
    int CallDelayMs = 100;              // from the reply to the job command (its last piece) to the call
    int UploadRate = 0;                 // bytes a second of the upload call's body; 0: at once
    qint64 UploadStallAfter = -1;       // the upload call sends no more of its body after this many bytes
    bool NoCall = false;                // confirms the job, never calls
    bool HoldCall = false;              // confirms the job, calls when CallNow() is called
    QByteArray ClosingCall = "uploadCreateFile";  // or "uploadModuleCreateFile"
};

struct JobUnitCall {
    QByteArray Operation;
    int Status = 0;          // HTTP status; 0: no answer
    QByteArray Return;       // the text of <return>
};

class JobUnitSimulator : public QObject {
    Q_OBJECT
public:
    explicit JobUnitSimulator(QObject* parent = nullptr);
    ~JobUnitSimulator() override;

    bool Listen(const QHostAddress& address, quint16 port = 8101);
    QString ErrorString() const { return m_error; }
    QHostAddress Address() const { return m_address; }
    quint16 Port() const;

    void SetConfig(const JobUnitConfig& config) { m_config = config; }
    const JobUnitConfig& Config() const { return m_config; }

    // Frames received (line end cut off) and when, in ms since Listen.
    QList<QByteArray> Frames() const { return m_frames; }
    QList<qint64> FrameTimes() const { return m_times; }
    QList<JobUnitCall> Calls() const { return m_calls; }
    QByteArray Downloaded() const { return m_downloaded; }

    // A reply frame: body + byte sum + CR LF.
    static QByteArray Finish(const QByteArray& body);

    // Makes the call of the last job it confirmed (HoldCall).
    void CallNow();

signals:
    void FrameReceived(const QByteArray& frame);
    void CallDone(const JobUnitCall& call);

private:
    void onNewConnection();
    void onData(QTcpSocket* socket);
    void handleFrame(QTcpSocket* socket, const QByteArray& frame);
    // A reply frame as this unit sends it.
    QByteArray finish(const QByteArray& body) const;
    // Both queue the bytes in pieces behind what the connection still has
    // to send; then runs once the last piece is out.
    void reply(QTcpSocket* socket, const QByteArray& body, std::function<void()> then = {});
    void sendPieces(QTcpSocket* socket, const QByteArray& bytes, std::function<void()> then = {});
    // Sends the next piece of the connection's queue and waits for the one
    // after it.
    void sendNext(QTcpSocket* socket);
    // Whether the flood follows the reply to this command; if so, the
    // connection answers nothing more.
    bool floodAfter(QTcpSocket* socket, JobUnitConfig::FloodStart command);
    // The flood, as fast as the connection takes it.
    void flood(QTcpSocket* socket);
    void call(const QByteArray& operation, const QByteArray& args, std::function<void(const JobUnitCall&)> then);
    // The upload's body, at its rate and up to where it stalls.
    void sendUploadBody(QTcpSocket* socket, const QByteArray& body);
    void runJob(bool upload);

    JobUnitConfig m_config;
    QTcpServer* m_server;
    QHostAddress m_address;
    QString m_error;
    QElapsedTimer m_clock;
    // What a connection still has to send: each piece with the pause
    // before it, and what follows once it is out.
    struct Piece {
        QByteArray bytes;
        int pauseMs = 0;
        std::function<void()> then;
    };
    struct Outgoing {
        QList<Piece> pieces;
        bool waiting = false;  // a pause runs before the first piece
    };
    QHash<QTcpSocket*, Outgoing> m_outgoing;
    QList<QByteArray> m_frames;
    QList<qint64> m_times;
    QList<JobUnitCall> m_calls;
    QByteArray m_downloaded;
    QByteArray m_held;          // a reply held back to be merged
    QHostAddress m_pcAddress;   // where to call, as the address command said
    quint32 m_pcPort = 0;
    bool m_uploadJob = true;    // the last job command confirmed
};

}  // namespace tavo
