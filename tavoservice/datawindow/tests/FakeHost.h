/*
 * Provides test doubles for the data window. FakeHost answers the host interface from public
 * fields that a test sets beforehand, and it counts or records each call the window makes.
 * FakeChannel writes each request into a Log that the test owns, so the log outlives the channel.
 * FakeWriter registers itself as the recording writer for its own lifetime and records every save.
 * A test sets fields, acts on the window, then reads the fields.
 */
#pragma once
// A main window for data-window tests: window tables, command states and
// scripted answers, all recorded.

#include "tavoservice/datawindow/IDataWindowChannel.h"
#include "tavoservice/datawindow/IDataWindowHost.h"
#include "tavoservice/datawindow/IRecordingWriter.h"
#include "tavoservice/datawindow/SeriesDefinitions.h"
#include "tavoservice/datawindow/TmdiSubWindow.h"

#include <QStringList>

#include <functional>
#include <map>
#include <vector>

namespace tavoservice {

class FakeHost : public IDataWindowHost {
public:
    // Window 1 is active by default, and -1 in lastActivated means no window has been activated
    // yet.
    int active = 1;
    std::map<int, TmdiSubWindow*> windows;
    std::map<int, bool> open;
    int lastActivated = -1;
    int language = 1;
    bool silentSave = false;
    std::map<MainCommand, bool> enabled;
    // Each question consumes one answer from the front. For example, {true, false} gives Yes, then
    // No, then No for every later question.
    std::vector<bool> yesAnswers;  // taken in order; No when none is left
    QStringList questions;
    int settingsWritten = 0;
    int totalFocus = 0;
    bool gradient = false;
    CSeriesDefinitions definitions;

    int ActiveChannelNumber() const override { return active; }
    TmdiSubWindow* SubWindow(int n) const override
    {
        // A number with no entry gives nullptr, so a test only registers the windows it needs.
        const auto it = windows.find(n);
        return it == windows.end() ? nullptr : it->second;
    }
    // Returns the same window as SubWindow, seen through its tavo::RecorderWindow base.
    tavo::RecorderWindow* DataWindow(int n) const override { return SubWindow(n); }
    bool IsWindowOpen(int n) const override
    {
        // A number that was never set counts as closed.
        const auto it = open.find(n);
        return it != open.end() && it->second;
    }
    void DataWindowClosed(int n) override { open[n] = false; }
    int LastActivated() const override { return lastActivated; }
    void SetLastActivated(int n) override { lastActivated = n; }
    int Language() const override { return language; }
    void WriteSettings(tavo::RecorderWindow&) override { ++settingsWritten; }
    bool AskYesNo(const QString& q) override
    {
        questions << q;
        if (yesAnswers.empty())
            return false;
        const bool a = yesAnswers.front();
        yesAnswers.erase(yesAnswers.begin());
        return a;
    }
    // Shares the script with AskYesNo, so answers are used in the order the questions come,
    // whichever variant asks.
    bool AskYesNoDefaultNo(const QString& q) override { return AskYesNo(q); }
    // closesUnderWay counts nested closes: CloseUnderWay stays true while any CloseBegins lacks
    // its CloseEnds.
    void CloseBegins() override { ++closesUnderWay; }
    void CloseEnds() override { --closesUnderWay; }
    // An end is never requested here, so only the close paths under test run.
    bool EndRequested() const override { return false; }
    bool CloseUnderWay() const override { return closesUnderWay > 0; }
    int closesUnderWay = 0;
    void SetSilentSave(bool on) override { silentSave = on; }
    void EnableCommand(MainCommand c, bool on) override { enabled[c] = on; }
    void ShowCommand(MainCommand, bool) override {}
    void SetCommandImageIndex(MainCommand, int) override {}
    void TotalFocus() override { ++totalFocus; }
    bool GradientFlag() const override { return gradient; }
    void SetGradientFlag(bool on) override { gradient = on; }
    tavo::IMainWindow* linkMain = nullptr;
    tavo::IMainWindow* LinkMainWindow() override { return linkMain; }
    const CSeriesDefinitions* SeriesDefinitions() const override
    {
        // Without a successful load of definitions, the window gets no definitions at all.
        return definitions.IsLoaded() ? &definitions : nullptr;
    }
};

// A channel that records what the window asks of it.
class FakeChannel : public IDataWindowChannel {
public:
    struct Log {
        // Both default to true, so settings and opening succeed unless a test sets them to false
        // to fail that step.
        bool readSettings = true;
        bool open = true;
        // stops keeps every mode in call order, and linkClosed keeps each flag passed.
        QList<int> stops;
        int resumed = 0;
        int restarted = 0;
        int pollRequests = 0;
        QList<bool> linkClosed;
        QByteArray first, second;
        int firstReplyLength = 0;
        bool destroyed = false;
    };
    // Holds a reference, so the Log must outlive the channel. destroyed lets the test see
    // afterwards that the window deleted its channel.
    explicit FakeChannel(Log& log) : m_log(log) {}
    ~FakeChannel() override { m_log.destroyed = true; }
    bool ReadSettings() override { return m_log.readSettings; }
    bool Open() override { return m_log.open; }
    void Stop(int mode) override { m_log.stops << mode; }
    void Resume(int) override { ++m_log.resumed; }
    int GetSlaveAddress() override { return 1; }
    void RestartTransceiver(int) override { ++m_log.restarted; }
    // Records only the two payloads and the last reply length; the other arguments are ignored.
    void SetPendingCommand(const QByteArray& a, int, const QByteArray& b, int, int, int replyLength) override
    {
        m_log.first = a;
        m_log.second = b;
        m_log.firstReplyLength = replyLength;
    }
    QString GetPortName() override { return QStringLiteral("fake"); }
    QString GetInterfaceName() override { return QStringLiteral("TCP/IP"); }
    void SetPollRequest() override { ++m_log.pollRequests; }
    void SetLinkClosed(bool closed) override { m_log.linkClosed << closed; }

private:
    Log& m_log;
};

// Counts the saves; may run an action inside a save (a nested close).
// Each save is told written at once, unless answerAtOnce is off: then the
// test answers it later through unanswered.
class FakeWriter : public IRecordingWriter {
public:
    QList<QPair<QString, int>> saves;  // kind, window
    QStringList unsavedNotes;          // of each save, in turn
    std::function<void()> duringQlmSave;
    bool answerAtOnce = true;
    QList<std::function<void(bool)>> unanswered;
    // Registered for the writer's whole scope, so saves in the test reach this object until it is
    // destroyed.
    FakeWriter() { SetRecordingWriter(this); }
    ~FakeWriter() override { SetRecordingWriter(nullptr); }
    // Records "qlm", runs the hook, then records "csv". A nested close started by the hook
    // therefore shows its own entries between the outer save's two entries.
    void SaveRecording(int n, Save save) override
    {
        saves << qMakePair(QStringLiteral("qlm"), n);
        if (duringQlmSave)
            duringQlmSave();
        saves << qMakePair(QStringLiteral("csv"), n);
        unsavedNotes << save.unsaved;
        // A save without a completion callback ends here.
        if (!save.done)
            return;
        // With answerAtOnce on, done(true) runs inside the save. Otherwise the callback waits in
        // unanswered until the test calls it with true or false.
        if (answerAtOnce)
            save.done(true);
        else
            unanswered << save.done;
    }
};

}  // namespace tavoservice
