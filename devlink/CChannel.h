#pragma once
// The link between one data window and one unit. The window creates a
// CRS232, CTCPIP or (TavoLight) CRS485, calls ReadSettings, Open and
// Resume; the channel's worker thread (CTransceiver) identifies the unit
// and then polls it. All operations here run on the GUI thread; the
// worker reaches them through queued calls.
//
// One class serves both programs: a TavoService channel works for an
// IDataWindow and IMainWindow (signal list, value map), a TavoLight channel
// for an ILightChannelWindow (fixed read commands, 24 values).
//
// How a window uses it:
//   connect:  channel = new CRS232/CTCPIP/CRS485(n, texts, ...); ReadSettings();
//             Open(); Resume();  (Open shows its own message on failure)
//   result:   OnConnectionResult(n, true): SetPendingCommand(G0D frame,
//             its length, C14 frame, its length, n, 24); RestartTransceiver(n)
//             OnConnectionResult(n, false): Stop(1)
//   ticks:    PollRequest = 1; TavoService reads its value map, TavoLight
//             reads Values[k]; after the reply time-out LinkClosed = 1, and
//             0 again after the time-out message
//   close:    Stop(3) (recording) or Stop(2), then delete the channel

#include "devlink/ChannelSettings.h"
#include "devlink/LightReplies.h"

#include <QByteArray>
#include <QString>

#include <atomic>
#include <cstdint>
#include <memory>

class QObject;

namespace tavo {

class CTransceiver;
class IDataWindow;
class ILightChannelWindow;
class IMainWindow;
class TextSource;

class CChannel {
public:
    enum class Build { Service, Light };

    // TavoService.
    CChannel(int windowNumber, const TextSource& texts, IMainWindow& main, IDataWindow& window);
    // TavoLight.
    CChannel(int windowNumber, const TextSource& texts, ILightChannelWindow& window);
    // Ends the worker (it never waits on this thread) and releases it.
    virtual ~CChannel();
    CChannel(const CChannel&) = delete;
    CChannel& operator=(const CChannel&) = delete;

    virtual bool ReadSettings() = 0;
    virtual bool Open() = 0;
    // 1: polling stays idle, port closed; 2: the worker ends (returns at
    // once); 3: the worker ends and is waited for, port closed; 4: port
    // closed. Other modes do nothing.
    void Stop(int mode);
    // Starts the identification.
    void Resume();
    // The unit's address in the frames: 1, or an RS485 channel's slave
    // number.
    virtual int GetSlaveAddress() const { return 1; }
    void RestartTransceiver(int windowNumber);
    // TavoService: writes a command-list row of the polling protocol.
    void SetCommand(int row, char typeLetter, const QByteArray& frame, int replyLength,
                    int windowNumber);
    QString GetDeviceName() const { return DeviceName; }
    QString GetSerialNumber() const { return SerialText; }
    QByteArray GetSignalList() const { return m_SignalList; }
    // Checks one reply and decodes it into the window (Service) or the
    // channel's values (Light). A reply that is not the channel's own
    // (IsOwnReply) changes nothing.
    void ParseReply(const QByteArray& reply, int windowNumber);
    void ReportConnection(int windowNumber, bool established);
    void HoldTransceiver(int windowNumber);
    // 1 when the frames were stored; 0 without a worker or while a held
    // command still waits.
    int SetPendingCommand(const QByteArray& frame1, int length1, const QByteArray& frame2,
                          int length2, int windowNumber, int replyLength1);
    void TakeSignalList(int windowNumber);
    virtual QString GetPortName() const { return {}; }
    virtual QString GetInterfaceName() const { return {}; }
    virtual QString GetIPAddress() const { return {}; }

    // TavoLight.
    double GetUpperLimit(int windowNumber) const;
    double GetLowerLimit(int windowNumber) const;
    bool QueueCommand(char letter, const QByteArray& frame, int replyLength, int windowNumber);
    void ShowSeriesForReply(int replyType, int windowNumber, int tag, bool shown);

    Build GetBuild() const { return m_Build; }
    int WindowNumber() const { return m_WindowNumber; }
    const TextSource& Texts() const { return m_Texts; }
    IMainWindow* MainWindow() const { return m_Main; }
    IDataWindow* DataWindow() const { return m_Data; }
    ILightChannelWindow* LightWindow() const { return m_Light; }
    CTransceiver* Transceiver() const { return m_Transceiver.get(); }
    QObject* GuiContext() const { return m_GuiContext.get(); }
    void ShowMessage(const QString& text, const QString& caption) const;
    // The port or the normalised address, as the memo lines show it.
    virtual QString PortTextForLines() const = 0;
    // A reply this channel may take (before any other check): on an RS485
    // line only the replies of its own unit.
    virtual bool IsOwnReply(const QByteArray&) const { return true; }

    QString DeviceName;
    QString SerialText;
    std::atomic<std::uint8_t> PollRequest{1};
    std::atomic<std::uint8_t> LinkClosed{0};
    ChannelValues Values{};

protected:
    // Starts a new worker; false (with a message) when its port does not open.
    bool StartTransceiver(std::unique_ptr<CTransceiver> transceiver);
    void ParseServiceReply(const QByteArray& reply);
    void ParseLightReply(const QByteArray& reply);
    // Closes the window of an identification the worker ended early; the
    // worker must have ended.
    void CloseLeftIdentificationWindow();

    ChannelSettings m_Settings;
    int m_UpdateSeconds = 0;

private:
    Build m_Build;
    int m_WindowNumber;
    const TextSource& m_Texts;
    IMainWindow* m_Main = nullptr;
    IDataWindow* m_Data = nullptr;
    ILightChannelWindow* m_Light = nullptr;
    QByteArray m_SignalList;
    bool m_SignalListError = false;
    std::unique_ptr<QObject> m_GuiContext;
    std::unique_ptr<CTransceiver> m_Transceiver;
};

// Process-wide: the channel of window n (1-10); entry 0 is not used.
extern CChannel* g_Channel[11];

}  // namespace tavo
