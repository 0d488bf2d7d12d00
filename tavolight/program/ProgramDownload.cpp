/*
 * The free functions build and check the frames, and ProgramDownload drives the transfer. Each
 * tick first checks that every frame fits. It then sends the frame of the current step: header
 * part 0, the chained segments, or header part 1 to close. Each reply goes to CheckReply, which
 * moves the step flags on through NextStep or counts a failure. Busy stays set until a step's
 * chain ends, so ticks in between do nothing.
 */
#include "tavolight/program/ProgramDownload.h"

#include "devlink/UnitFrames.h"
#include "platform/Clock.h"
#include "platform/Cp1252.h"

#include <QSerialPort>

#include <cmath>

namespace tavolight {

namespace {

// Upper-case hex, at least digits wide; nothing when the value needs more.
std::optional<QByteArray> Hex(long long value, int digits)
{
    // With 2 digits the range is 0..255, and with 4 digits 0..65535. A value of 256 at 2 digits
    // gives nothing rather than three characters.
    if (value < 0 || value >= (1LL << (4 * digits)))
        return std::nullopt;
    return QByteArray::number(value, 16).toUpper().rightJustified(digits, '0');
}

bool IsTrimmed(char c)
{
    // The space and every byte below it count as trimmed, so CR and LF are dropped. Bytes above
    // 127 stay, because the char is read as unsigned.
    return static_cast<unsigned char>(c) <= ' ';
}

}  // namespace

int DownloadEndMode(bool endless, bool continueAtEnd)
{
    if (endless)
        return 2;
    return continueAtEnd ? 1 : 0;
}

std::optional<QByteArray> HeaderFrameText(const QString& name, int part, int endMode)
{
    if (name.size() > 22)
        return std::nullopt;
    for (QChar c : name)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return std::nullopt;
    const std::optional<QByteArray> partDigits = Hex(part, 2);
    const std::optional<QByteArray> modeDigits = Hex(endMode, 2);
    if (!partDigits || !modeDigits)
        return std::nullopt;
    // The name is padded to 22 bytes after conversion to Windows-1252, so the part and end-mode
    // digits always sit at the same offset.
    return QByteArray("[M01r21") + tavo::ToCp1252(name).leftJustified(22, ' ') + *partDigits + *modeDigits;
}

std::optional<QByteArray> SegmentFrameText(const DownloadSegmentValues& s)
{
    // The temperature is sent in thousandths, truncated toward zero: 21.5 degrees gives 21500,
    // which is hex 53FC. Anything that gives fewer than 0 or more than 65535 thousandths fails in
    // Hex.
    const double milli = std::trunc(s.EndTemperature * 1000);
    if (!std::isfinite(milli))
        return std::nullopt;
    const auto temperature = Hex(static_cast<long long>(milli), 4);
    const auto duration = Hex(s.EndTime, 6);
    // -1 (unchanged) is sent as 0.
    const auto analog = Hex(s.AnalogOut == -1 ? 0 : s.AnalogOut, 2);
    const auto mode = Hex(s.SetpointMode, 2);
    const auto stability = Hex(s.SpStability, 2);
    const auto poko = Hex(s.Poko, 2);
    if (!temperature || !duration || !analog || !mode || !stability || !poko)
        return std::nullopt;
    return "[M0121" + *temperature + *duration + *analog + *mode + *stability + *poko + "00" + "0000";
}

QByteArray FinishDownloadFrame(const QByteArray& text)
{
    return tavo::FinishBody(text, tavo::LineEnd::Cr);
}

QByteArray FormDownloadReply(const QByteArray& bytes)
{
    qsizetype first = 0;
    qsizetype last = bytes.size();
    while (first < last && IsTrimmed(bytes[first]))
        ++first;
    while (last > first && IsTrimmed(bytes[last - 1]))
        --last;
    return bytes.mid(first, last - first);
}

bool IsGoodDownloadReply(const QByteArray& sentFrame, const QByteArray& reply)
{
    // Characters 7 to 32 of the reply and of the frame are compared. A shorter reply, or one that
    // does not echo them, counts as failed.
    return reply.size() == 36 && reply.mid(7, 26) == sentFrame.mid(7, 26);
}

// ---- the download ----

ProgramDownload::ProgramDownload(QObject* parent) : QObject(parent)
{
    m_Timer.setInterval(tavo::ScaledMs(kTickMs));
    connect(&m_Timer, &QTimer::timeout, this, &ProgramDownload::Tick);
}

ProgramDownload::~ProgramDownload() = default;

bool ProgramDownload::Start(const tavo::SerialLineSettings& settings, QString* why)
{
    // Dropping the old port first closes it before the same port name may be opened again.
    m_Port.reset();
    auto port = std::make_unique<QSerialPort>();
    port->setPortName(settings.Port);
    if (!port->open(QIODevice::ReadWrite)) {
        *why = port->errorString();
        return false;
    }
    // On a configuration failure the new port goes with the local pointer, and m_Port stays empty.
    if (!tavo::CTransceiverRS232::Configure(*port, settings, why))
        return false;
    m_Port = std::move(port);
    m_Program = m_Source ? m_Source() : std::nullopt;
    // The new run number makes reply callbacks still pending from an earlier download return
    // without effect.
    ++m_Run;
    m_Ended = false;
    m_Sent.clear();
    Failures = 0;
    Segment = 1;
    SegmentCount = 0;
    Busy = false;
    HeaderStep = true;
    SegmentStep = false;
    ClosingStep = false;
    m_Timer.setInterval(tavo::ScaledMs(kTickMs));
    m_Timer.start();
    return true;
}

void ProgramDownload::End(Outcome outcome)
{
    m_Timer.stop();
    m_Ended = true;
    Busy = false;
    HeaderStep = SegmentStep = ClosingStep = false;
    emit Finished(outcome);
}

void ProgramDownload::Tick()
{
    // A tick while a reply is awaited, or after the end, does nothing.
    if (Busy || m_Ended)
        return;
    if (!m_Program || m_Program->Segments.isEmpty()) {
        End(Outcome::NoProgram);
        return;
    }
    // Every frame of the program must fit before anything is sent, so the
    // unit never gets half a program with shifted fields.
    bool fits = HeaderFrameText(m_Program->Name, 0, m_Program->EndMode).has_value();
    for (const DownloadSegmentValues& s : m_Program->Segments)
        fits = fits && SegmentFrameText(s).has_value();
    if (!fits) {
        End(Outcome::FieldRefused);
        return;
    }
    Busy = true;
    if (HeaderStep) {
        SendHeader(0);
    } else if (SegmentStep) {
        // SegmentCount is set before the chain starts. NextStep compares Segment against it.
        SegmentCount = static_cast<int>(m_Program->Segments.size());
        SendNextSegment(0);
    } else if (ClosingStep) {
        SendHeader(1);
    } else {
        Busy = false;
    }
}

void ProgramDownload::SendHeader(int part)
{
    // The frame texts were checked in Tick, so the optional is filled here.
    SendFrame(*HeaderFrameText(m_Program->Name, part, m_Program->EndMode), [this] { Busy = false; });
}

void ProgramDownload::SendNextSegment(int index)
{
    // Each segment follows a good reply to the one before; a failed reply
    // has gone back to the header step, which the next tick sends.
    if (m_Ended || !SegmentStep || index >= SegmentCount) {
        // Ending the chain clears Busy, and the next tick sends the next step's frame.
        Busy = false;
        return;
    }
    const QByteArray text = *SegmentFrameText(m_Program->Segments[index]);
    SendFrame(text, [this, index] { SendNextSegment(index + 1); });
}

void ProgramDownload::SendFrame(const QByteArray& text, std::function<void()> then)
{
    const QByteArray frame = FinishDownloadFrame(text);
    m_Sent.append(frame);
    if (m_Port) {
        // The reply is what comes after this frame: a late answer to an
        // earlier one must not be taken for it.
        m_Port->clear(QSerialPort::Input);
        m_Port->readAll();
        m_Port->write(frame);
        m_Port->flush();
    }
    const int run = m_Run;
    QTimer::singleShot(tavo::ScaledMs(kReplyWaitMs), this, [this, frame, then, run] {
        if (run != m_Run || m_Ended)
            return;
        // Without a port the reply is empty, so it counts as failed.
        const QByteArray bytes = m_Port ? m_Port->read(kReadBytes) : QByteArray();
        CheckReply(frame, FormDownloadReply(bytes));
        // For a segment, then sends the next segment. That chain stops by itself once CheckReply
        // has left the segment step.
        if (!m_Ended)
            then();
    });
}

void ProgramDownload::CheckReply(const QByteArray& frame, const QByteArray& reply)
{
    if (IsGoodDownloadReply(frame, reply)) {
        NextStep();
        return;
    }
    // Failures count over the whole download and are not reset by a good reply. With kMaxFailures
    // at 2, the third failure ends the download.
    if (++Failures > kMaxFailures) {
        End(Outcome::TransferError);
        return;
    }
    // The unit holds the segments in the order it took them: after one it
    // did not take, only the whole program from the header puts them right.
    if (SegmentStep) {
        SegmentStep = false;
        HeaderStep = true;
        Segment = 1;
    }
}

void ProgramDownload::NextStep()
{
    if (HeaderStep) {
        HeaderStep = false;
        SegmentStep = true;
    } else if (SegmentStep) {
        // The good reply to the last segment, e.g. the 3rd of 3, starts the closing step. Segment
        // then becomes 4.
        if (Segment == SegmentCount) {
            SegmentStep = false;
            ClosingStep = true;
        }
        ++Segment;
    } else if (ClosingStep) {
        End(Outcome::Success);
    }
}

}  // namespace tavolight
