/*
 * Test doubles for the windows and the text source that the device link calls; each records what
 * it is given in public fields for the tests to read. Every override first calls CheckGui, which
 * bumps the shared g_OffGuiCalls counter when the caller is not the application's thread, so a
 * test that expects zero proves all window calls came back to the GUI thread. The data and light
 * window fakes pass connection results on to OnResult, and the main window fake fills the data
 * window's id table and signal list from DefinedIds. Identification windows stay owned by the fake
 * that created them.
 */
#pragma once
// Test doubles of the windows the device link talks to. Every call is
// checked to come on the GUI thread.

#include "devlink/IDataWindow.h"
#include "devlink/IIdentificationWindow.h"
#include "devlink/ILightChannelWindow.h"
#include "devlink/IMainWindow.h"
#include "platform/TextSource.h"

#include <QCoreApplication>
#include <QStringList>
#include <QThread>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

namespace tavo::testing_link {

// Atomic because the worker thread may increment it while the GUI thread reads it.
inline std::atomic<int> g_OffGuiCalls{0};

// The link's pauses and time-outs in the tests: a quarter of the real
// ones, still long enough for a loaded machine to answer within them.
inline constexpr double kTestTimeScale = 0.25;

inline void CheckGui()
{
    // Without an application instance, no call counts as off the GUI thread.
    if (QCoreApplication::instance() &&
        QThread::currentThread() != QCoreApplication::instance()->thread())
        ++g_OffGuiCalls;
}

// The program's language may switch on the GUI thread at any time: its
// texts are read there only.
class StubTexts : public TextSource {
public:
    QString Text(int number) const override
    {
        CheckGui();
        // Returns T followed by the number, so tests compare text numbers directly, e.g. text 302
        // reads as "T302".
        return QStringLiteral("T%1").arg(number);
    }
};

class FakeIdentWindow : public IIdentificationWindow {
public:
    void Begin(const QString& caption) override { CheckGui(); Caption = caption; Shown = true; }
    void AddMemoLine(const QString& line) override { CheckGui(); Memo.append(line); }
    void ClearMemo() override { CheckGui(); Memo.clear(); }
    void StepProgress() override { CheckGui(); ++Progress; }
    void ShowOutcome(bool success) override { CheckGui(); Outcome = success ? 1 : 0; }
    void SetResult(bool r) override { CheckGui(); Result = r; }
    bool GetResult() const override { CheckGui(); return Result; }
    // Confirmed only once ShowOutcome has set Outcome to 0 or 1, and only while AutoConfirm holds.
    bool IsConfirmed() const override { CheckGui(); return Outcome >= 0 && AutoConfirm; }
    void Close() override { CheckGui(); Closed = true; }

    QString Caption;
    QStringList Memo;
    int Progress = 0;
    // Stays -1 until ShowOutcome is called.
    int Outcome = -1;
    bool Result = false;
    bool Shown = false;
    bool Closed = false;
    bool AutoConfirm = true;
};

// Result of a connection as the window got it.
struct ConnectionResult {
    int Reports = 0;
    bool Established = false;
};

class FakeDataWindow : public IDataWindow {
public:
    ChannelSettings ConnectionSettings() const override { CheckGui(); return Settings; }
    void PrepareUpdateTimer(int window, int seconds) override
    {
        CheckGui();
        TimerTag = window;
        UpdateSeconds = seconds;
    }
    QByteArray SignalList() const override { CheckGui(); return List; }
    void SetSignalListText(const QByteArray& list) override { CheckGui(); List = list; }
    int GetSignalId(int index) const override { CheckGui(); return Ids.at(index); }
    void SetSignalId(int index, int id) override { CheckGui(); Ids[index] = id; }
    QVector<SeriesSlot> SeriesSlots() const override { CheckGui(); return Series; }
    void StoreValues(const ValueMap& values) override
    {
        CheckGui();
        // Values are merged key by key, so keys missing from a later call keep their earlier
        // values.
        for (auto it = values.begin(); it != values.end(); ++it)
            Values.insert(it.key(), it.value());
        ++NewValues;
    }
    void ResetTimeoutTicks() override { CheckGui(); ++TimeoutResets; }
    void SetSerialNumber(qint32 serial) override { CheckGui(); Serial = serial; }
    void SetDeviceName(const QString& name) override { CheckGui(); Name = name; }
    void ShowConnectionLine(const QString& line) override { CheckGui(); ConnectionLine = line; }
    void ShowInfoLines(const QString& a, const QString& b) override { CheckGui(); Info = {a, b}; }
    void OnConnectionResult(int, bool established) override
    {
        CheckGui();
        ++Result.Reports;
        Result.Established = established;
        // Runs after the result is recorded, so the callback sees the updated Reports count.
        if (OnResult)
            OnResult(established);
    }

    ChannelSettings Settings;
    int TimerTag = 0;
    int UpdateSeconds = 0;
    QByteArray List;
    // 200 slots, all -1 at first. GetSignalId uses at, which throws std::out_of_range past the
    // end; SetSignalId indexes without a check.
    std::vector<int> Ids = std::vector<int>(200, -1);
    QVector<SeriesSlot> Series;
    ValueMap Values;
    int NewValues = 0;
    int TimeoutResets = 0;
    qint32 Serial = 0;
    QString Name;
    QString ConnectionLine;
    QStringList Info;
    ConnectionResult Result;
    std::function<void(bool)> OnResult;
};

class FakeMainWindow : public IMainWindow {
public:
    explicit FakeMainWindow(FakeDataWindow& w) : m_W(w) {}

    bool PrepareSeriesGroup(int, const QString& serial) override
    {
        CheckGui();
        PreparedSerial = serial;
        return true;
    }
    // The id table holds the series definition's ids; chunks are taken in
    // table order.
    void LoadSignalIds(int) override
    {
        CheckGui();
        // Copies DefinedIds into the front of the table and fills the rest with -1; ids beyond 200
        // are dropped. Chunking then restarts at the first id.
        for (size_t i = 0; i < m_W.Ids.size(); ++i)
            m_W.Ids[i] = i < DefinedIds.size() ? DefinedIds[i] : -1;
        m_Next = 0;
    }
    bool NextSignalListChunk(int, int count) override
    {
        CheckGui();
        ChunkRequests.push_back(count);
        QByteArray list;
        int taken = 0;
        // Hands out at most count ids per call, continuing where the last call stopped; each id
        // becomes four upper-case hex digits, e.g. 26 gives "001A".
        while (taken < count && m_Next < static_cast<int>(DefinedIds.size())) {
            list += QByteArray::number(DefinedIds[m_Next++], 16).toUpper().rightJustified(4, '0');
            ++taken;
        }
        m_W.List = list;
        // Returns false once every id has been handed out, and the list is then empty.
        return taken > 0;
    }
    void SetSignalList(int, const QByteArray& list) override { CheckGui(); m_W.List = list; }
    void SetupSeries(int, bool) override
    {
        CheckGui();
        m_W.Series.clear();
        // Reads the list back in four-character hex groups; a trailing group shorter than four
        // characters is dropped.
        for (int i = 0; i + 4 <= m_W.List.size(); i += 4)
            m_W.Series.append({m_W.List.mid(i, 4).toInt(nullptr, 16), 0});
    }
    IIdentificationWindow* CreateIdentificationWindow(int) override
    {
        CheckGui();
        // The vector keeps the window alive after DestroyIdentificationWindow, which only counts,
        // so tests can still read its memo.
        IdentWindows.push_back(std::make_unique<FakeIdentWindow>());
        return IdentWindows.back().get();
    }
    void DestroyIdentificationWindow(IIdentificationWindow*) override { CheckGui(); ++Destroyed; }
    void ShowMessage(const QString& text, const QString& caption) override
    {
        CheckGui();
        Messages.append(caption + ": " + text);
    }

    std::vector<int> DefinedIds;
    std::vector<int> ChunkRequests;
    QString PreparedSerial;
    std::vector<std::unique_ptr<FakeIdentWindow>> IdentWindows;
    int Destroyed = 0;
    QStringList Messages;

private:
    FakeDataWindow& m_W;
    int m_Next = 0;
};

class FakeLightWindow : public ILightChannelWindow {
public:
    ChannelSettings ConnectionSettings() const override { CheckGui(); return Settings; }
    void PrepareUpdateTimer(int window, int) override { CheckGui(); TimerTag = window; }
    void ResetTimeoutTicks() override { CheckGui(); ++TimeoutResets; }
    void SetLimits(double lower, double upper) override
    {
        CheckGui();
        Lower = lower;
        Upper = upper;
    }
    double LowerLimit() const override { CheckGui(); return Lower; }
    double UpperLimit() const override { CheckGui(); return Upper; }
    void SetControlState(const QString& letter) override { CheckGui(); State = letter; }
    void SetSerialNumber(qint32 serial) override { CheckGui(); Serial = serial; }
    void ApplySeriesLabels(const QString& name, int) override { CheckGui(); LabelsFor = name; }
    void ShowDeviceLine(const QString& line, const QString&) override
    {
        CheckGui();
        DeviceLines.append(line);
    }
    void ShowSeriesForReply(int type, int tag, bool shown) override
    {
        CheckGui();
        // Records each call as type:tag:shown, with shown written as 1 or 0.
        SeriesCalls.append(QStringLiteral("%1:%2:%3").arg(type).arg(tag).arg(shown));
    }
    void OnConnectionResult(int, bool established) override
    {
        CheckGui();
        ++Result.Reports;
        Result.Established = established;
        if (OnResult)
            OnResult(established);
    }
    IIdentificationWindow* CreateIdentificationWindow(int) override
    {
        CheckGui();
        IdentWindows.push_back(std::make_unique<FakeIdentWindow>());
        return IdentWindows.back().get();
    }
    // Unlike the main window's fake, this does not count destructions.
    void DestroyIdentificationWindow(IIdentificationWindow*) override { CheckGui(); }
    void ShowMessage(const QString& text, const QString& caption) override
    {
        CheckGui();
        Messages.append(caption + ": " + text);
    }

    ChannelSettings Settings;
    int TimerTag = 0;
    int TimeoutResets = 0;
    // Wide defaults of -999.9 and 999.9 stay until SetLimits is called.
    double Lower = -999.9;
    double Upper = 999.9;
    QString State;
    qint32 Serial = 0;
    QString LabelsFor;
    QStringList DeviceLines;
    QStringList SeriesCalls;
    ConnectionResult Result;
    std::function<void(bool)> OnResult;
    std::vector<std::unique_ptr<FakeIdentWindow>> IdentWindows;
    QStringList Messages;
};

}  // namespace tavo::testing_link
