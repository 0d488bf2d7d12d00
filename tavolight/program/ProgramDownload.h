#pragma once
// Sending a temperature program to the unit over a serial line: a header
// frame, one frame per segment and a closing header frame, each answered
// by the unit with an echo. A timer drives the steps (one step per tick);
// after each frame the reply is read 600 ms later, without blocking the
// thread. The program is the one selected when the download starts. A
// failed reply to the header or the closing header sends that frame again;
// one to a segment sends the whole program again from the header, since
// segment frames carry no number. Three failed replies in one download
// end it.

#include "devlink/CTransceiverRS232.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QVector>

#include <functional>
#include <memory>
#include <optional>

class QSerialPort;

namespace tavolight {

struct DownloadSegmentValues {
    double EndTemperature = 0;  // degrees Celsius
    int EndTime = 0;            // seconds
    int AnalogOut = -1;         // per mille, -1 unchanged
    int SetpointMode = 0;
    int SpStability = 0;
    int Poko = 2;
};

struct DownloadProgram {
    QString Name;  // the program node's text
    int EndMode = 0;
    QVector<DownloadSegmentValues> Segments;
};

// 2 for an endless program, else 1 when temperature control continues at
// the end, else 0.
int DownloadEndMode(bool endless, bool continueAtEnd);

// The frame texts before the check characters. Nothing when a field does
// not fit its width (a name over 22 characters or with control
// characters, an end temperature outside 0..65.535 degrees, a value past
// its digits): the unit would read the fields after it shifted.
std::optional<QByteArray> HeaderFrameText(const QString& name, int part, int endMode);
std::optional<QByteArray> SegmentFrameText(const DownloadSegmentValues& segment);
// Two hex digits of the byte sum and CR appended.
QByteArray FinishDownloadFrame(const QByteArray& text);
// The reply as read: leading and trailing blanks and control characters removed.
QByteArray FormDownloadReply(const QByteArray& bytes);
// 36 characters whose 8th to 33rd equal those of the frame as sent.
bool IsGoodDownloadReply(const QByteArray& sentFrame, const QByteArray& reply);

class ProgramDownload : public QObject {
    Q_OBJECT
public:
    enum class Outcome {
        Success,
        TransferError,  // the third failed reply
        NoProgram,      // no program selected, or one without segments
        FieldRefused,   // a value does not fit its frame field
    };
    static constexpr int kTickMs = 1000;
    static constexpr int kReplyWaitMs = 600;
    static constexpr int kReadBytes = 255;
    static constexpr int kMaxFailures = 2;

    // The program to send (the selection of the program tree), asked once
    // when the download starts; nothing when none is selected.
    using ProgramSource = std::function<std::optional<DownloadProgram>()>;

    explicit ProgramDownload(QObject* parent = nullptr);
    ~ProgramDownload() override;

    void SetProgramSource(ProgramSource source) { m_Source = std::move(source); }
    // Closes a port left open, opens and sets up the line, takes the
    // program and starts the timer. False with the reason when the port
    // cannot be used.
    bool Start(const tavo::SerialLineSettings& settings, QString* why);
    bool Active() const { return m_Timer.isActive() || Busy; }

    // The download's state, as the window keeps it.
    bool Busy = false;
    bool HeaderStep = false;
    bool SegmentStep = false;
    bool ClosingStep = false;
    int Failures = 0;
    int Segment = 1;        // number of the next segment to be acknowledged
    int SegmentCount = 0;

    // Every frame sent, in order (check characters and CR included).
    const QList<QByteArray>& SentFrames() const { return m_Sent; }

signals:
    void Finished(tavolight::ProgramDownload::Outcome outcome);

private:
    void Tick();
    void SendHeader(int part);
    void SendNextSegment(int index);
    void SendFrame(const QByteArray& text, std::function<void()> then);
    void CheckReply(const QByteArray& frame, const QByteArray& reply);
    void NextStep();
    void End(Outcome outcome);

    ProgramSource m_Source;
    std::optional<DownloadProgram> m_Program;  // as it was when the download started
    std::unique_ptr<QSerialPort> m_Port;
    QTimer m_Timer;
    QList<QByteArray> m_Sent;
    bool m_Ended = false;
    int m_Run = 0;  // counts downloads, so a late reply of an ended one is dropped
};

}  // namespace tavolight
