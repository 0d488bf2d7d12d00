#pragma once
// The identification of a new connection, run once on the channel's
// worker thread: it shows the identification window, asks the unit for
// its name (V) and serial number (F), and then, in TavoService, negotiates
// the signal list (X with a Y as test) and sends one Y; in TavoLight it
// runs the nine read commands and fills the polling command list. Each
// step is three tries, good when two of them are good. The outcome is
// shown in green or red; after the user's OK the result goes to the
// window through CChannel::ReportConnection.

#include "devlink/CQuelmarProtocol.h"
#include "devlink/SignalListNegotiation.h"

#include <QByteArray>
#include <QString>
#include <functional>

namespace tavo {

class CChannel;
class CTransceiver;
class IIdentificationWindow;

class CIdentification {
public:
    // Attempts of the negotiation that do not shorten the list (no usable
    // reply, or replies too short to refuse anything) before the
    // identification counts as failed.
    static constexpr int MaxSilentAttempts = 3;

    explicit CIdentification(CTransceiver& transceiver);
    void Run();

private:
    void RunService();
    void RunLight();
    // Three tries of a poll-table row; true when the step is good. The
    // step's reply is left in m_Reply.
    bool Step(char letter, int pollRow, const char* code2 = nullptr);
    // One exchange; true when it failed.
    bool ExchangeIdent(char letter, const char* code2, const QByteArray& frame, int replyLength,
                       QByteArray* reply);
    // The V step: the unit's name, or the identification fails.
    void NameStep();
    void SignalListStep();
    NegotiationOutcome NegotiateSignalList(const QByteArray& xFrame);
    QByteArray TakeSignalList();
    void ParseStepReply();
    void AddMemo(const QString& line);
    void Fail();
    void Succeed();
    void WaitForConfirmationAndClose();
    bool Finished() const { return m_Failed || m_Succeeded; }
    // A text of the program's language, read on the GUI thread, where the
    // language may switch; TextNow is for code already running there.
    QString T(int number);
    QString TextNow(int number) const;
    void Gui(std::function<void()> f);

    CTransceiver& m_T;
    CChannel& m_C;
    const int m_Window;
    CQuelmarProtocol m_Protocol;
    IIdentificationWindow* m_IdentWindow = nullptr;
    QString m_Summary;
    QByteArray m_Reply;
    bool m_Failed = false;
    bool m_Succeeded = false;
};

}  // namespace tavo
