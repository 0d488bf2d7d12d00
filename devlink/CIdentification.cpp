/*
 * Runs the identification on the worker thread. Every touch of the channel, its windows or texts
 * goes through Gui, and the lambdas capture locals by reference and read them after Gui returns,
 * so Gui must run each call to completion first. Run builds the poll table and runs the Service or
 * Light sequence. Each step calls Step for three exchanges and parses the chosen reply on the GUI
 * thread. Fail and Succeed set the flags that Finished tests, so later steps are skipped. The run
 * then waits for the user's confirmation and posts the result without waiting. A
 * CTransceiver::Ended thrown on the way is rethrown after any open window is left to the channel.
 */
#include "devlink/CIdentification.h"

#include "devlink/CChannel.h"
#include "devlink/CTransceiver.h"
#include "devlink/IDataWindow.h"
#include "devlink/IIdentificationWindow.h"
#include "devlink/ILightChannelWindow.h"
#include "devlink/IMainWindow.h"
#include "devlink/LinkTexts.h"
#include "devlink/StepReply.h"
#include "platform/Formats.h"
#include "platform/TextSource.h"

namespace tavo {

using namespace link_texts;

// The protocol gets the channel's slave address, so every frame carries this unit's address.
CIdentification::CIdentification(CTransceiver& transceiver)
    : m_T(transceiver), m_C(transceiver.Channel()), m_Window(m_C.WindowNumber()),
      m_Protocol(m_C.GetSlaveAddress())
{
}

QString CIdentification::TextNow(int number) const
{
    return m_C.Texts().Text(number);
}

QString CIdentification::T(int number)
{
    QString text;
    Gui([this, number, &text] { text = TextNow(number); });
    return text;
}

void CIdentification::Gui(std::function<void()> f)
{
    m_T.CallGui(std::move(f));
}

void CIdentification::AddMemo(const QString& line)
{
    Gui([this, line] { m_IdentWindow->AddMemoLine(line); });
}

void CIdentification::ParseStepReply()
{
    // Copied so the GUI call parses its own copy of the step's reply.
    const QByteArray reply = m_Reply;
    Gui([this, reply] { m_C.ParseReply(reply, m_Window); });
}

void CIdentification::Run()
{
    try {
        if (m_C.GetBuild() == CChannel::Build::Service) {
            // Service starts from the signal list the data window holds now; Light uses only the
            // fixed nine rows.
            m_Protocol.BuildPollTable(TakeSignalList());
            RunService();
        } else {
            m_Protocol.BuildPollTable();
            RunLight();
        }
        WaitForConfirmationAndClose();
    } catch (const CTransceiver::Ended&) {
        // The GUI thread may be waiting for this thread to end: the channel
        // closes the window afterwards.
        if (m_IdentWindow)
            m_T.LeaveIdentificationWindow(m_IdentWindow);
        // Rethrown so the worker itself ends.
        throw;
    }
}

bool CIdentification::ExchangeIdent(char letter, const char* code2, const QByteArray& frame,
                                    int replyLength, QByteArray* reply)
{
    *reply = m_T.ExchangeIdentBytes(frame, replyLength);
    // Progress advances on every try, good or bad.
    Gui([this] { m_IdentWindow->StepProgress(); });
    const QByteArray& r = *reply;
    // True means failure: less than 5 bytes, no "[S" start or another unit's reply. With code2,
    // byte 4 must equal code2[0] and byte 7 code2[1]; for "S1" that is 'S' and '1'.
    if (r.size() < 5 || r[0] != '[' || r[1] != 'S' || !m_C.IsOwnReply(r))
        return true;
    if (code2)
        return r.size() < 8 || r[4] != code2[0] || r[7] != code2[1];
    if (r[4] != letter)
        return true;
    // TavoService's serial line also wants the reply's final CR.
    return m_C.GetBuild() == CChannel::Build::Service && m_C.GetInterfaceName() == "RS232" &&
           !r.endsWith('\r');
}

bool CIdentification::Step(char letter, int pollRow, const char* code2)
{
    // Columns 0 and 2 of the poll row give the frame and its reply length.
    const QByteArray frame = m_Protocol.GetPollEntry(pollRow, 0);
    const int replyLength = m_Protocol.GetPollEntry(pollRow, 2).toInt();
    m_T.Sleep(50);
    QVector<StepTry> tries;
    for (int i = 0; i < 3; ++i) {
        StepTry t;
        t.Failed = ExchangeIdent(letter, code2, frame, replyLength, &t.Reply);
        tries.append(t);
        m_T.Sleep(50);
    }
    // ChooseStepReply decides from all three tries; its reply stays in m_Reply for ParseStepReply.
    const StepOutcome outcome = ChooseStepReply(tries);
    m_Reply = outcome.Reply;
    m_T.Sleep(50);
    return outcome.Good;
}

void CIdentification::Fail()
{
    Gui([this] {
        m_IdentWindow->SetResult(false);
        // Clears any earlier memo lines, including one just added by the caller, and replaces them
        // with the fixed check list.
        m_IdentWindow->ClearMemo();
        for (int n : {RecognitionFailed, PleaseCheck, CheckBaudRate, CheckCable, CheckSlaveAddress,
                      CheckSlaveAddressOne, CheckInterfaceMode})
            m_IdentWindow->AddMemoLine(TextNow(n));
        m_IdentWindow->ShowOutcome(false);
    });
    // Finished now returns true, so every remaining step is skipped.
    m_Failed = true;
}

void CIdentification::Succeed()
{
    Gui([this] {
        m_IdentWindow->SetResult(true);
        m_IdentWindow->ShowOutcome(true);
    });
    m_Succeeded = true;
}

QByteArray CIdentification::TakeSignalList()
{
    QByteArray list;
    // Both calls run in one GUI call: the channel copies the data window's list, then it is read
    // back.
    Gui([this, &list] {
        m_C.TakeSignalList(m_Window);
        list = m_C.GetSignalList();
    });
    return list;
}

void CIdentification::NameStep()
{
    if (!Step('V', CQuelmarProtocol::RowV)) {
        AddMemo(T(NameNotDetermined));
        Fail();
    } else {
        // The V reply sets DeviceName on the GUI thread before the name is read back below.
        ParseStepReply();
        QString name;
        Gui([this, &name] { name = m_C.GetDeviceName(); });
        AddMemo(T(IdentifiedAs) + name + T(Identified));
        m_Summary += " V";
    }
}

void CIdentification::RunService()
{
    Gui([this] {
        m_IdentWindow = m_C.MainWindow()->CreateIdentificationWindow(m_Window);
        m_IdentWindow->Begin(TextNow(DeviceRecognition));
    });
    m_Summary = T(SupportsCommands);

    // Order V, F, X, Y; each step after V runs only while the identification is not finished.
    NameStep();

    if (!Finished()) {
        if (Step('F', CQuelmarProtocol::RowF)) {
            ParseStepReply();
            QString serial;
            Gui([this, &serial] { serial = m_C.GetSerialNumber(); });
            AddMemo(T(SerialNumberIs) + serial);
            m_Summary += " F";
        } else {
            // Unlike Light, a missing serial number fails the whole identification here.
            Fail();
        }
    }

    if (!Finished()) {
        m_T.Sleep(50);
        SignalListStep();
        m_T.Sleep(50);
    }

    if (!Finished()) {
        if (Step('Y', CQuelmarProtocol::RowY)) {
            // On success the Y frame becomes row 1 of the worker's command list.
            m_T.SetCommand(1, m_Protocol.GetPollEntry(CQuelmarProtocol::RowY, 0),
                           m_Protocol.GetPollEntry(CQuelmarProtocol::RowY, 2).toInt());
            ParseStepReply();
            m_Summary += " Y";
            AddMemo(m_Summary);
            Succeed();
        } else {
            Fail();
        }
    }
}

void CIdentification::SignalListStep()
{
    m_Summary += " X";
    QString serial;
    Gui([this, &serial] { serial = m_C.GetSerialNumber(); });
    bool isNumber = false;
    serial.toLongLong(&isNumber);
    // A serial that is not a number, such as "12A4", fails the step.
    if (!isNumber) {
        Fail();
        return;
    }
    bool prepared = false;
    Gui([this, &prepared, serial] {
        prepared = m_C.MainWindow()->PrepareSeriesGroup(m_Window, serial);
    });
    if (!prepared) {
        Fail();
        return;
    }

    QByteArray accumulated;
    bool more = false;
    Gui([this, &more] {
        m_C.MainWindow()->LoadSignalIds(m_Window);
        // The chunk is asked with room for 59 ids. Each id takes four bytes of the list: after 80
        // accumulated bytes (20 ids) the next chunk gets 39.
        more = m_C.MainWindow()->NextSignalListChunk(m_Window, 59);
    });
    while (more) {
        int result = 0;
        int silent = 0;
        do {
            // Each attempt rebuilds the X frame from the list as the last negotiation left it in
            // the data window, waiting 300 ms between attempts. Result -1 fails.
            m_Protocol.BuildPollTable(TakeSignalList());
            const NegotiationOutcome o =
                NegotiateSignalList(m_Protocol.GetPollEntry(CQuelmarProtocol::RowX, 0));
            result = o.Result;
            // Only an attempt that drops ids brings the list closer to an
            // answer; any other one counts toward the bound.
            if (result == 0 && o.DroppedIds.isEmpty() && ++silent >= MaxSilentAttempts)
                result = -1;
            Gui([this] { m_IdentWindow->StepProgress(); });
            m_T.Sleep(300);
        } while (result == 0);
        if (result == -1) {
            Fail();
            return;
        }
        // The settled chunk, as the data window now holds it, is added to the list already agreed.
        accumulated += TakeSignalList();
        const int count = static_cast<int>(accumulated.size() / 4);
        Gui([this, &more, count] {
            more = m_C.MainWindow()->NextSignalListChunk(m_Window, 59 - count);
        });
    }

    Gui([this, accumulated] { m_C.MainWindow()->SetSignalList(m_Window, accumulated); });
    m_Protocol.BuildPollTable(TakeSignalList());
    const QByteArray xFrame = m_Protocol.GetPollEntry(CQuelmarProtocol::RowX, 0);
    // Row 2 of the command list gets the X frame, with its own length as the reply length, as
    // BuildPollTable does.
    m_T.SetCommand(2, xFrame, xFrame.size());
    if (xFrame.size() <= 10) {
        Fail();
        return;
    }
    // A last exchange with the final frame; its outcome is ignored, though it may still drop ids
    // from the data window.
    NegotiateSignalList(xFrame);
    m_T.Sleep(300);
    Gui([this] { m_C.MainWindow()->SetupSeries(m_Window, true); });
}

NegotiationOutcome CIdentification::NegotiateSignalList(const QByteArray& xFrame)
{
    QByteArray xReply;
    QByteArray yReply;
    // One X and Y exchange on the worker; NegotiateReplies judges it without the GUI.
    m_T.NegotiationExchange(xFrame, &xReply, &yReply);
    const NegotiationOutcome o = NegotiateReplies(xFrame, xReply, yReply);
    if (o.ListValid || !o.DroppedIds.isEmpty()) {
        Gui([this, o] {
            IDataWindow* w = m_C.DataWindow();
            for (int id : o.DroppedIds) {
                // Only the first 200 slots are searched, and only the first slot holding each
                // dropped id is cleared to -1.
                for (int i = 0; i < 200; ++i) {
                    if (w->GetSignalId(i) == id) {
                        w->SetSignalId(i, -1);
                        break;
                    }
                }
            }
            // Without a valid list and without dropped ids the window is left unchanged.
            if (o.ListValid)
                w->SetSignalListText(o.KeptList);
        });
    }
    return o;
}

void CIdentification::RunLight()
{
    ILightChannelWindow* w = m_C.LightWindow();
    Gui([this, w] {
        m_IdentWindow = w->CreateIdentificationWindow(m_Window);
        m_IdentWindow->Begin(TextNow(DeviceRecognition));
    });
    m_Summary = T(SupportsCommands);

    // Queues the step's frame for polling and shows the series it feeds.
    auto queue = [this](char letter, int pollRow, int replyType) {
        const QByteArray frame = m_Protocol.GetPollEntry(pollRow, 0);
        const int replyLength = m_Protocol.GetPollEntry(pollRow, 2).toInt();
        Gui([this, letter, frame, replyLength, replyType] {
            m_C.QueueCommand(letter, frame, replyLength, m_Window);
            m_C.ShowSeriesForReply(replyType, m_Window, 1, true);
        });
    };

    // Order V, F, G, L, S1 to S3, C, P. Only V and G are required; F and L are skipped quietly
    // when they fail.
    NameStep();
    if (!Finished() && Step('F', CQuelmarProtocol::RowF)) {
        ParseStepReply();
        QString serial;
        Gui([this, &serial] { serial = m_C.GetSerialNumber(); });
        AddMemo(T(SerialNumberIs) + serial);
        m_Summary += " F";
    }
    if (!Finished()) {
        if (!Step('G', CQuelmarProtocol::RowG)) {
            Fail();
        } else {
            queue('G', CQuelmarProtocol::RowG, 0);
            ParseStepReply();
            m_Summary += " G";
        }
    }
    if (!Finished() && Step('L', CQuelmarProtocol::RowL)) {
        ParseStepReply();
        double upper = 0;
        double lower = 0;
        Gui([this, &upper, &lower] {
            upper = m_C.GetUpperLimit(m_Window);
            lower = m_C.GetLowerLimit(m_Window);
        });
        AddMemo(T(SetpointLimits));
        AddMemo(T(UpperLimit) + FloatToStr(upper) + QStringLiteral(" °C"));
        AddMemo(T(LowerLimit) + FloatToStr(lower) + QStringLiteral(" °C"));
        m_Summary += " L";
    }
    const struct {
        int row;
        const char* code;
        int type;
    } sSteps[] = {{CQuelmarProtocol::RowS1, "S1", 2},
                  {CQuelmarProtocol::RowS2, "S2", 3},
                  {CQuelmarProtocol::RowS3, "S3", 4}};
    for (const auto& s : sSteps) {
        if (Finished())
            break;
        // The first S step that fails ends the identification as a success; later S steps, C and P
        // are not run.
        if (!Step('S', s.row, s.code)) {
            AddMemo(T(SupportsGVL));
            Succeed();
            break;
        }
        queue('S', s.row, s.type);
        ParseStepReply();
        m_Summary += QLatin1Char(' ') + QLatin1String(s.code);
    }
    if (!Finished()) {
        if (!Step('C', CQuelmarProtocol::RowC)) {
            // A missing C only hides series type 5 and goes on to P.
            Gui([this] { m_C.ShowSeriesForReply(5, m_Window, 0, false); });
        } else {
            queue('C', CQuelmarProtocol::RowC, 5);
            ParseStepReply();
            m_Summary += " C";
        }
    }
    if (!Finished()) {
        // Both outcomes succeed; a failed P only hides series type 7. A good P is queued without
        // parsing its reply.
        if (!Step('P', CQuelmarProtocol::RowP)) {
            AddMemo(m_Summary);
            Gui([this] { m_C.ShowSeriesForReply(7, m_Window, 0, false); });
            Succeed();
        } else {
            queue('P', CQuelmarProtocol::RowP, 7);
            Succeed();
            m_Summary += " P";
            AddMemo(m_Summary);
        }
    }
}

void CIdentification::WaitForConfirmationAndClose()
{
    for (;;) {
        bool confirmed = false;
        // Polls the GUI every 50 ms until the user confirms or the window is gone.
        Gui([this, &confirmed] { confirmed = m_IdentWindow && m_IdentWindow->IsConfirmed(); });
        if (confirmed || !m_IdentWindow)
            break;
        m_T.Sleep(50);
    }
    bool result = false;
    Gui([this, &result] {
        if (!m_IdentWindow)
            return;
        m_IdentWindow->Close();
        result = m_IdentWindow->GetResult();
        if (m_C.MainWindow())
            m_C.MainWindow()->DestroyIdentificationWindow(m_IdentWindow);
        else
            m_C.LightWindow()->DestroyIdentificationWindow(m_IdentWindow);
        // Nulled so nothing later closes the destroyed window again. The result stays false when
        // there was no window.
        m_IdentWindow = nullptr;
    });
    // Not waited for: the window may stop this channel while it handles
    // the result.
    CChannel* channel = &m_C;
    const int window = m_Window;
    // The channel pointer and window number are copied, since the posted call may run after this
    // object is gone.
    m_T.PostGui([channel, window, result] { channel->ReportConnection(window, result); });
}

}  // namespace tavo
