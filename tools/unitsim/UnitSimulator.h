#pragma once
// A simulated temperature control unit for tests and for trying the
// programs: it answers the controller's frame protocol over a loopback TCP
// port or a pseudo-terminal, for one or several slave addresses on one
// line. Replies end with CR only and have the exact lengths the programs
// read. Everything a test needs to provoke is scriptable: device name,
// serial number, refused ("ES", "NC") and unavailable (C504) signal ids,
// values, a lost signal list ("EY"), unanswered commands, reply delay,
// program-download echoes (good or changed),
// replies split into pieces, bad sums, silence, closing the connection.
// Every frame received is logged with its time.
//
// The object lives in one thread (its own, see UnitSimulatorThread); the
// setters and the log may be used from any thread.

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>

#include <mutex>

class QSocketNotifier;
class QTcpServer;
class QTcpSocket;

namespace tavo {

struct SimUnit {
    QString DeviceName = QStringLiteral("Unistat 425w");
    quint32 SerialNumber = 123456;
    QSet<int> RefusedES;      // X reply carries "ES" in place of the id
    QSet<int> RefusedNC;      // X reply carries "NC" in place of the id
    QSet<int> Unavailable;    // Y reply carries C504 for the id
    QMap<int, quint16> Values;  // Y value per id; the id itself otherwise
    // Commands the unit does not answer: "V", "F", "G", "L", "S1", "S2",
    // "S3", "C", "P", "X", "Y".
    QSet<QByteArray> Unanswered;
    // Data characters of the read replies by command ("G", "L", "S1", ...),
    // replacing the built-in defaults; they must keep their lengths.
    QMap<QByteArray, QByteArray> ReplyData;
    // Whole replies by command, sent as they stand (no length or sum
    // added): replies too short or malformed to be a frame, or a reply
    // carrying another unit's address.
    QMap<QByteArray, QByteArray> RawReplies;
    // This unit answers nothing (the others on the line still do).
    bool Silent = false;
    // This unit's replies leave this much later (on top of the line's
    // delay).
    int ReplyDelayMs = 0;
};

struct SimFrame {
    qint64 Ms = 0;       // since the simulator started
    QByteArray Frame;    // as received, CR included
};

// What crossed the line, in order: a frame received (with whether the
// unit answers it) or a reply sent (logged when its last byte went out).
struct SimWireEvent {
    qint64 Ms = 0;
    bool FromUnit = false;
    bool Answered = false;  // frames only
    QByteArray Bytes;
};

class UnitSimulator : public QObject {
    Q_OBJECT
public:
    explicit UnitSimulator(QObject* parent = nullptr);
    ~UnitSimulator() override;

    // In the simulator's thread.
    bool ListenTcp(quint16 port = 0);
    // Drops every connection and stops listening: the unit is gone. A
    // ListenTcp on the same port brings it back.
    void StopListening();
    bool OpenPty();
    // Closes the pseudo-terminal: it goes away, as when the unit's program
    // ends or an adapter is unplugged. OpenPty makes a new one.
    void ClosePty();
    quint16 TcpPort() const;
    QString PtyPath() const;

    // From any thread.
    void SetUnit(int address, const SimUnit& unit);
    void RemoveUnit(int address);
    SimUnit Unit(int address) const;
    void SetReplyDelayMs(int ms);
    void SetReplyPieces(int pieces);
    void SetBadSum(bool bad);
    void SetSilent(bool silent);
    // The next n program-download frames get an echo with one character
    // changed (the unit's way of saying it did not take the frame).
    void SetBadEchoes(int n);
    // The program-download frames with these numbers (1 the first received
    // since the start or the last ClearFrames) get a wrong echo.
    void SetBadEchoFrames(const QSet<int>& numbers);
    // Close the TCP connection after the n-th frame from now (0: never).
    void SetCloseAfterFrames(int n);
    // Every TCP connection is closed as soon as it is accepted.
    void SetDropConnections(bool drop);
    // The unit forgets its signal list; Y is answered with "EY".
    void LoseSignalList(int address);
    QList<SimFrame> Frames() const;
    QList<QByteArray> FrameTexts() const;
    QList<SimWireEvent> Wire() const;
    // Clears the frame log and the wire log.
    void ClearFrames();
    int Connections() const;
    // Control state and setpoint as the G control frames left them.
    char ControlState(int address) const;

    // The reply to one request frame (empty: no reply), the unit's state
    // updated. Pure protocol; no I/O.
    QByteArray ReplyTo(const QByteArray& frame);

    // Builds a reply: "[S" + address + letter + length + data + sum + CR.
    static QByteArray BuildReply(int address, char letter, const QByteArray& data);

signals:
    void FrameReceived(const QByteArray& frame);

private:
    struct UnitState {
        SimUnit Config;
        QByteArray List;  // ids of the last X frame; empty: none
        char Control = 'O';
        QByteArray Setpoint = "07D0";
    };

    void OnNewConnection();
    void OnTcpData(QTcpSocket* socket);
    void OnPtyData();
    void Consume(QByteArray& buffer, QObject* peer);
    void Send(QObject* peer, const QByteArray& reply, int unitDelayMs);
    // The last piece of a reply is logged on the wire once written.
    void WriteNow(QObject* peer, const QByteArray& bytes, const QByteArray& wholeReply = {});
    QByteArray ReadReplyData(UnitState& unit, const QByteArray& command) const;

    mutable std::mutex m_Mutex;
    QMap<int, UnitState> m_Units;
    QList<SimFrame> m_Frames;
    QList<SimWireEvent> m_Wire;
    int m_DelayMs = 0;
    int m_Pieces = 1;
    int m_PieceGapMs = 20;
    bool m_BadSum = false;
    bool m_Silent = false;
    int m_CloseAfter = 0;
    bool m_DropConnections = false;
    int m_BadEchoes = 0;
    QSet<int> m_BadEchoFrames;
    int m_DownloadFrames = 0;  // received since the start or the last ClearFrames
    int m_Connections = 0;

    QElapsedTimer m_Clock;
    QTcpServer* m_Server = nullptr;
    QMap<QTcpSocket*, QByteArray> m_TcpBuffers;
    int m_Master = -1;
    int m_Slave = -1;
    QString m_PtyPath;
    QSocketNotifier* m_Notifier = nullptr;
    QByteArray m_PtyBuffer;
};

}  // namespace tavo
