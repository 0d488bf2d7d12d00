/*
 * Implements the GUI-thread side of a channel. The constructor that is called fixes the build: the
 * Service one sets only m_Main and m_Data, the Light one only m_Light, and the methods test those
 * pointers so each build reaches only its own window. Most operations forward to the worker
 * (CTransceiver) and do nothing while there is none. Replies enter through ParseReply, which trims
 * them, drops those that are not the channel's own and hands the rest to the decoder of the build,
 * which updates DeviceName, SerialText, Values and the window. A worker is always ended and waited
 * for before it is replaced, destroyed or its left identification window is closed.
 */
#include "devlink/CChannel.h"

#include "devlink/CTransceiver.h"
#include "devlink/IDataWindow.h"
#include "devlink/IIdentificationWindow.h"
#include "devlink/ILightChannelWindow.h"
#include "devlink/IMainWindow.h"
#include "devlink/LinkTexts.h"
#include "devlink/ReplyCheck.h"
#include "devlink/ServiceReplies.h"
#include "platform/TextSource.h"

#include <QObject>

namespace tavo {

// Zero-initialised, so a window number without a channel reads as a null pointer.
CChannel* g_Channel[11] = {};

CChannel::CChannel(int windowNumber, const TextSource& texts, IMainWindow& main,
                   IDataWindow& window)
    : m_Build(Build::Service), m_WindowNumber(windowNumber), m_Texts(texts), m_Main(&main),
      m_Data(&window), m_GuiContext(std::make_unique<QObject>())
{
    // A placeholder until a V reply decodes the unit's real name.
    DeviceName = texts.Text(link_texts::Unknown);
}

CChannel::CChannel(int windowNumber, const TextSource& texts, ILightChannelWindow& window)
    : m_Build(Build::Light), m_WindowNumber(windowNumber), m_Texts(texts), m_Light(&window),
      m_GuiContext(std::make_unique<QObject>())
{
    // A placeholder until a V reply decodes the unit's real name.
    DeviceName = texts.Text(link_texts::Unknown);
}

CChannel::~CChannel()
{
    // The worker first: it may still post to the GUI context.
    if (m_Transceiver) {
        m_Transceiver->RequestEnd();
        m_Transceiver->wait();
        // The wait above guarantees the worker can no longer touch the window it left, so it can
        // be taken and destroyed here.
        CloseLeftIdentificationWindow();
    }
    m_Transceiver.reset();
    m_GuiContext.reset();
}

void CChannel::CloseLeftIdentificationWindow()
{
    // Only a worker can have left a window. Once taken, it is closed and destroyed through
    // whichever window interface this build holds. A channel with neither interface only closes
    // it.
    IIdentificationWindow* window = m_Transceiver ? m_Transceiver->TakeLeftIdentificationWindow()
                                                  : nullptr;
    if (!window)
        return;
    window->Close();
    if (m_Main)
        m_Main->DestroyIdentificationWindow(window);
    else if (m_Light)
        m_Light->DestroyIdentificationWindow(window);
}

void CChannel::ShowMessage(const QString& text, const QString& caption) const
{
    // A channel with neither window shows nothing.
    if (m_Main)
        m_Main->ShowMessage(text, caption);
    else if (m_Light)
        m_Light->ShowMessage(text, caption);
}

bool CChannel::StartTransceiver(std::unique_ptr<CTransceiver> transceiver)
{
    // The old worker is ended and waited for before the new one opens its port, so two workers
    // never run for one channel.
    if (m_Transceiver) {
        m_Transceiver->RequestEnd();
        m_Transceiver->wait();
        CloseLeftIdentificationWindow();
    }
    // The old worker is released even when the new one fails below; after a failure the channel
    // has no worker and every forwarding method does nothing. The new transceiver must not be
    // null.
    m_Transceiver.reset();
    QString why;
    if (!transceiver->StartAndOpen(&why)) {
        QString text = m_Texts.Text(link_texts::SerialPortNotAccessible);
        // The worker's reason, when it gives one, goes on its own line after the fixed text.
        if (!why.isEmpty())
            text += QLatin1Char('\n') + why;
        ShowMessage(text, m_Texts.Text(link_texts::Error));
        return false;
    }
    // Only a worker whose port opened is kept. The update timer uses m_UpdateSeconds as the
    // subclass set it, or 0 by default.
    m_Transceiver = std::move(transceiver);
    if (m_Data)
        m_Data->PrepareUpdateTimer(m_WindowNumber, m_UpdateSeconds);
    if (m_Light)
        m_Light->PrepareUpdateTimer(m_WindowNumber, m_UpdateSeconds);
    return true;
}

void CChannel::Stop(int mode)
{
    if (!m_Transceiver)
        return;
    switch (mode) {
    case 1:
    case 4:
        m_Transceiver->RequestClose();
        break;
    case 2:
        // The worker ends by itself and frees its own protocol; the
        // channel releases it when it is deleted.
        m_Transceiver->RequestEnd();
        break;
    case 3:
        m_Transceiver->RequestEnd();
        // Blocks the GUI thread until the worker has ended; only then is the left identification
        // window closed safely.
        m_Transceiver->wait();
        CloseLeftIdentificationWindow();
        break;
    default:
        break;
    }
}

void CChannel::Resume()
{
    if (m_Transceiver)
        m_Transceiver->RequestIdentification();
}

void CChannel::RestartTransceiver(int)
{
    if (m_Transceiver)
        m_Transceiver->SetStarted();
}

void CChannel::SetCommand(int row, char, const QByteArray& frame, int replyLength, int)
{
    // The type letter and window number are not used; only the row, frame and reply length reach
    // the worker's command list.
    if (m_Transceiver)
        m_Transceiver->SetCommand(row, frame, replyLength);
}

void CChannel::ReportConnection(int windowNumber, bool established)
{
    if (m_Data)
        m_Data->OnConnectionResult(windowNumber, established);
    if (m_Light)
        m_Light->OnConnectionResult(windowNumber, established);
}

void CChannel::HoldTransceiver(int)
{
    if (m_Transceiver)
        m_Transceiver->HoldTransceiver();
}

int CChannel::SetPendingCommand(const QByteArray& frame1, int length1, const QByteArray& frame2,
                                int length2, int, int replyLength1)
{
    if (!m_Transceiver)
        return 0;
    // The window number is dropped, and replyLength1 is passed last to the worker.
    return m_Transceiver->SetPendingCommand(frame1, length1, frame2, length2, replyLength1);
}

void CChannel::TakeSignalList(int)
{
    // Service only: a Light channel keeps an empty list.
    if (m_Data)
        m_SignalList = m_Data->SignalList();
}

double CChannel::GetUpperLimit(int) const
{
    // A Service channel has no limits of its own and answers 999.9 here and -999.9 for the lower
    // limit.
    return m_Light ? m_Light->UpperLimit() : 999.9;
}

double CChannel::GetLowerLimit(int) const
{
    return m_Light ? m_Light->LowerLimit() : -999.9;
}

bool CChannel::QueueCommand(char letter, const QByteArray& frame, int replyLength, int)
{
    // False also when the worker's command list is full.
    if (!m_Transceiver || !m_Transceiver->AppendCommand(frame, replyLength))
        return false;
    // A C command also makes row 4 the second pending row.
    if (letter == 'C')
        m_Transceiver->SetSecondPendingRow(4);
    return true;
}

void CChannel::ShowSeriesForReply(int replyType, int, int tag, bool shown)
{
    if (m_Light)
        m_Light->ShowSeriesForReply(replyType, tag, shown);
}

void CChannel::ParseReply(const QByteArray& text, int)
{
    // Everything from the first CR on is dropped before any check. The own-reply test then sees
    // only the trimmed reply, so on RS485 other units' replies end here.
    const QByteArray reply = CutAtFirstCr(text);
    if (!IsOwnReply(reply))
        return;
    if (m_Build == Build::Service)
        ParseServiceReply(reply);
    else
        ParseLightReply(reply);
}

// Service only, so m_Data is assumed non-null. Every accepted reply, whatever its letter or even
// when it is ignored, resets the window's time-out ticks at the end.
void CChannel::ParseServiceReply(const QByteArray& reply)
{
    if (!ReplyAccepted(reply))
        return;
    switch (ReplyLetter(reply)) {
    case 'X':
        // The message appears once per channel: m_SignalListError is never cleared here.
        if (HasErrorSignalMark(reply) && !m_SignalListError) {
            m_SignalListError = true;
            ShowMessage(QString::fromUtf8(link_texts::kSignalListError),
                        QString::fromUtf8(link_texts::kFehlerCaption));
        }
        break;
    case 'Y': {
        CTransceiver* t = m_Transceiver.get();
        // A Y reply before the worker has started stores nothing.
        if (!t || !t->Started())
            break;
        if (HasLostListMark(reply)) {
            // A reply with the lost-list mark puts the worker in state 3 and stores no values. A
            // good one uses state 2 and decodes into the window's series slots.
            t->SetState(3);
            break;
        }
        t->SetState(2);
        ValueMap values;
        DecodeYValues(reply, m_Data->SeriesSlots(), values);
        m_Data->StoreValues(values);
        break;
    }
    case 'F': {
        const qint32 serial = DecodeSerialNumber(reply);
        m_Data->SetSerialNumber(serial);
        SerialText = QString::number(serial);
        // Uses the DeviceName from an earlier V reply, so V must come before F, as the
        // identification runs them. The info line leaves out the serial.
        const QString line = DeviceName + " / " + SerialText + " / " + PortTextForLines();
        m_Data->ShowConnectionLine(line);
        m_Data->ShowInfoLines(m_Texts.Text(link_texts::DeviceNameInterface),
                              DeviceName + " / " + PortTextForLines());
        m_Data->SetDeviceName(DeviceName);
        break;
    }
    case 'V':
        DeviceName = WithZu40rSuffix(
            DecodeServiceDeviceName(reply, m_Texts.Text(link_texts::Unknown)));
        break;
    default:
        break;
    }
    m_Data->ResetTimeoutTicks();
}

void CChannel::ParseLightReply(const QByteArray& reply)
{
    // DecodeLightReply writes measured values straight into Values.
    const LightReply r = DecodeLightReply(reply, Values, m_Texts.Text(link_texts::Unknown));
    switch (r.kind) {
    case LightReply::Rejected:
        // A rejected reply returns before the time-out ticks are reset.
        return;
    case LightReply::G:
        m_Light->SetControlState(QString(QLatin1Char(r.ControlState)));
        break;
    case LightReply::L:
        m_Light->SetLimits(r.LowerLimit, r.UpperLimit);
        break;
    case LightReply::F:
        m_Light->SetSerialNumber(r.SerialNumber);
        SerialText = QString::number(r.SerialNumber);
        break;
    case LightReply::V: {
        DeviceName = r.DeviceName;
        // The series labels get the name without the suffix; only the shown line carries it, and
        // only on RS232 or RS485.
        m_Light->ApplySeriesLabels(DeviceName, m_WindowNumber);
        if (GetInterfaceName() == QLatin1String("RS232") ||
            GetInterfaceName() == QLatin1String("RS485"))
            DeviceName = WithZu40rSuffix(DeviceName);
        m_Light->ShowDeviceLine(DeviceName + " / " + PortTextForLines(),
                                m_Texts.Text(link_texts::DeviceNameInterface));
        break;
    }
    default:
        break;
    }
    m_Light->ResetTimeoutTicks();
}

}  // namespace tavo
