#pragma once
// TavoService's data window: an MDI child that records one unit over one
// channel (recording window) or shows a recording (view window). It holds
// the connection page, the graph with its read-out, zoom and legend, the
// options page, the info memos and the event report, the update timer with
// its time-out and autosave, and the per-signal tables the device link uses.

#include "tavoservice/datawindow/GraphRules.h"
#include "tavoservice/datawindow/IDataWindowChannel.h"
#include "tavoservice/datawindow/IDataWindowHost.h"
#include "tavoservice/datawindow/IRecordingWriter.h"
#include "tavoservice/datawindow/RecordingCadence.h"
#include "tavoservice/datawindow/SeriesDefinitions.h"
#include "tavoservice/datawindow/SignalDefaults.h"
#include "tavoservice/datawindow/SignalTables.h"

#include "devlink/IDataWindow.h"
#include "recording/RecorderWindow.h"

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

namespace tavoservice {

class VeltranoLibrary;

// Construction failed (libVeltrano missing or incomplete); the message was shown.
class DataWindowError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TmdiSubWindow : public tavo::RecorderWindow, public tavo::IDataWindow {
    Q_OBJECT
public:
    // Loads libVeltrano from libraryFolder (the running program's folder
    // when empty); throws DataWindowError when it cannot be bound.
    TmdiSubWindow(IDataWindowHost& host, int windowNumber, QWidget* parent = nullptr,
                  const QString& libraryFolder = QString());
    ~TmdiSubWindow() override;

    tavo::IRecorderHost& Host() const override { return m_host; }

    // ---- what the main window drives ----
    void SetUpNewWindow(bool gradient) override;
    void SetLanguageTexts(int language) override { SetLanguageTexts(language, m_tag); }
    void SetUpRecordLayout() override;
    void SetUpViewLayout(const QString& caption) override;
    void FinishViewLayout() override;
    bool IsViewWindow() const override { return WindowMode == ViewMode; }
    void SetStartRanges(const tavo::AxisRanges& ranges) override;
    void RefreshActivation(bool activate) override { RefreshActivation(m_tag, activate); }
    bool PortListEnabled() const override { return m_portListEnabled; }
    void SetPortListEnabled(bool enabled) override { m_portListEnabled = enabled; }
    // This window's entry of the process-wide table of active windows.
    bool WindowActive() const override;
    void SetWindowActive(bool on);
    void SetChannelFactory(DataWindowChannelFactory factory) { m_channelFactory = std::move(factory); }

    // ---- signal tables and frames (used by the device link) ----
    int GetSignalId(int index) const override { return m_tables.GetSignalId(index); }
    void SetSignalId(int index, int id) override { m_tables.SetSignalId(index, id); }
    int GetSeriesExponent(int index) const { return m_tables.GetSeriesExponent(index); }
    void SetSeriesExponent(int index, int exponent) { m_tables.SetSeriesExponent(index, exponent); }
    void SetSignalFlag(int index, int value) { m_tables.SetSignalFlag(index, value); }
    CSignalTables& SignalTables() { return m_tables; }
    void InitSignalDefaults();
    SignalColour SeriesColourOf(const QString& idText) const { return m_defaults.SeriesColourOf(idText); }
    int SeriesAxisOf(const QString& idText) const { return m_defaults.SeriesAxisOf(idText); }

    // ---- what the channel reads and writes ----
    tavo::ChannelSettings ConnectionSettings() const override { return ChosenChannel(); }
    void PrepareUpdateTimer(int windowNumber, int updateSeconds) override;
    QByteArray SignalList() const override { return m_tables.SignalList.toLatin1(); }
    void SetSignalListText(const QByteArray& list) override { m_tables.SignalList = QString::fromLatin1(list); }
    QVector<tavo::SeriesSlot> SeriesSlots() const override;
    void StoreValues(const tavo::ValueMap& values) override;
    void ResetTimeoutTicks() override { m_cadence.ResetTimeout(); }
    void SetSerialNumber(qint32 serial) override { SerialNumber = serial; }
    void SetDeviceName(const QString& name) override { DeviceName = name; }
    void ShowConnectionLine(const QString& line) override;
    void ShowInfoLines(const QString& first, const QString& second) override;

    // ---- series set-up from the series definitions ----
    bool PrepareSeriesGroup(int serialNumber);
    bool LoadSignalIds(QString* error);
    bool NextSignalListChunk(int count);
    void SetSignalList(const QString& text);
    // create: the series of a newly identified window; otherwise restyles.
    // A broken document gives false and the error (the caller refuses).
    bool SetupSeries(bool create, QString* error);
    const SeriesSetup& LastSeriesSetup() const { return m_lastSetup; }

    // ---- connection ----
    // Cached: what the last look at the system's devices found (a window
    // being built or set up never waits for one); Now: looked up at once.
    enum class PortLookUp { Cached, Now };
    void FillPortList(PortLookUp lookUp = PortLookUp::Cached);
    // The window's own font: the inherited one at 8 points.
    QFont WindowFont() const;
    // A look found other devices: the list takes them.
    void PortsFound();
    void cmbPortDropDown() override;
    void cmbInterfaceChange() override;
    void cmbPortChange() override;
    void cmdEstablishConnectionClick() override;
    void OnConnectionResult(int windowNumber, bool established) override;
    // The recording's name at its start, from the save dialog (or a default
    // name where it is cancelled), taken for the recording. False when the
    // user gave none that can be taken: nothing is recorded.
    bool MakeRecordingFileName(int windowNumber);
    void RefreshActivation(int windowNumber, bool activate);
    void CloseChannel() override;
    IDataWindowChannel* Channel() const { return m_channel.get(); }

    // ---- recording ----
    void PrepareRecording(int windowNumber);
    void StartRecordingClock(int windowNumber);
    void tmrDataUpdateTimer() override;
    QString CheckTimeout(int windowNumber);
    void tmrMessageTimer() override;
    // Where a part ended: what the graph and the protocol held when its
    // last save was handed over. The points and lines added since begin
    // the next part.
    struct PartEnd {
        int fileNumber = 0;
        double at = 0;            // the tick that handed the save over
        std::vector<int> points;  // per series
        int protocolLines = 0;
    };
    // The part's save was written: the next part begins.
    void StartNewRecordingFile(const PartEnd& end);
    // The save command's save of the recording: once written, the window
    // counts its points as saved.
    IRecordingWriter::Save CommandSave();
    LastSave SaveBeforeClose() override;
    LastSave StillUnsaved(LastSave last) const override;
    void ResumeAfterRefusedClose() override;
    // How long a close waits at most for its last save to be written (the
    // clock's scale shortens it): a disk that hangs leaves the outcome
    // open, told as a save still being written.
    static constexpr int kLastSaveWaitMs = 20000;
    // A reply with a valid byte sum (the reply decoder).
    void ReplyReceived() { m_cadence.ResetTimeout(); }
    std::map<int, double>& ValueMap() { return m_valueMap; }

    // ---- graph ----
    void FitLeftAxis(int windowNumber);
    void FitRightAxis(int windowNumber);
    void AlignLeftAxis();
    void AlignRightAxis();
    // The texts in the language; windowNumber is this window's.
    void SetLanguageTexts(int language, int windowNumber);
    void cmdGraphRefreshClick() override;
    void tabDataOptionsShow() override;
    void chkErrorClick() override;
    void cmdRenameClick() override;
    void btnAllonClick();
    void btnAlloffClick();
    void graDataGraphUndoZoom() override;
    void graDataGraphMouseDown(Qt::MouseButton button) override;
    void graDataGraphBeforeDrawChart() override;
    void graDataGraphMouseMove(QPointF pos) override;

    // ---- fields the device link, the main window and the writers use ----
    bool RecordingRunning = false;
    bool ChannelLeftOver = false;
    bool NewValues = false;
    int UpdateSeconds = 3;
    int SerialNumber = 0;
    QString DeviceName;
    QString SavePath;
    QString ChosenPath;
    QString QlmFileName;
    QString TimeoutMessage;
    double TimeOffset = 0;
    bool AbsoluteTimeAxis = false;
    bool ViewLayout = false;
    // bottom, left, right: maximum, minimum
    std::array<double, 6> SavedRanges{};
    // The whole view the overview command returns to (bottom, left, right:
    // minimum, maximum).
    std::array<double, 6> WholeViewRanges{};
    LegendState Legend;
    // The series set-up of the window set up last in the program.
    static const SeriesSetup& ProgramSeriesSetup();
    // An entry point of libVeltrano by its order of binding; nullptr when
    // an optional one is missing.
    QFunctionPointer VeltranoEntry(int index) const;

    int RecordingFileNumber() const { return m_cadence.FileNumber(); }
    const CRecordingCadence& Cadence() const { return m_cadence; }
    int TimeoutTicks() const { return m_cadence.TimeoutTicks(); }

    // ---- controls ----
    // Left of the graph: the place of an opened service package's tree and
    // identity (filled by the package view, hidden until a package opens).
    QWidget* Panel5 = nullptr;
    QPushButton *btnAllon = nullptr, *btnAlloff = nullptr;

protected:
    QString Text(int key) const override;
    void Activated(bool view, bool connected) override;
    bool RecordingRuns() const override { return RecordingRunning; }

private:
    // ---- state only the window itself keeps ----
    QString FileStem;
    // bottom, left, right: maximum, minimum
    std::array<double, 6> ZoomStartRanges{};
    // The configured right range.
    tavo::Range ConfiguredRightRange{kRightDefaultMin, kRightDefaultMax};

    void BindLibrary(const QString& folder);
    void BuildForm();
    void FormCreate();
    void ConnectHandlers();
    void DeleteChannel();
    void ApplySeriesSetup(const SeriesSetup& setup);
    void SetAxisRange(int axis, double minimum, double maximum);
    std::vector<SeriesExtent> Extents(bool leftAxis) const;
    void AddMemoLine(QPlainTextEdit* memo, const QString& line);
    // False when the window was destroyed meanwhile.
    bool SaveRecordingFiles(IRecordingWriter::Save save = {});
    // The save of the tick at now; split: the part ends with it, and the
    // next one begins once it was written.
    IRecordingWriter::Save TickSave(bool split, double now);

    IDataWindowHost& m_host;
    std::shared_ptr<VeltranoLibrary> m_library;  // shared with the other windows
    CSignalTables m_tables;
    CSignalDefaults m_defaults;
    SeriesSetup m_lastSetup;
    CRecordingCadence m_cadence;
    // The part's points the last written save held, and when it was
    // handed over (the part's start before its first save).
    int m_pointsWritten = 0;
    double m_writtenAt = 0;
    // The close's last save, handed over: its outcome once it is in, and
    // the name to give back then where the window went before it was.
    struct ClosingSave {
        std::optional<bool> written;
        std::shared_ptr<tavo::RecordingNameReservation> releaseWhenDone;
    };
    std::shared_ptr<ClosingSave> m_lastSave;
    // Until the close's last save is in, at most kLastSaveWaitMs, or the
    // program is to end from outside; the program goes on meanwhile.
    void WaitForLastSave(const ClosingSave& closing);
    // A communication failure's message came while the window closed: it
    // is shown where the user keeps the window.
    bool m_messageHeld = false;
    std::map<int, double> m_valueMap;
    std::unique_ptr<IDataWindowChannel> m_channel;
    DataWindowChannelFactory m_channelFactory;
    bool m_portListEnabled = true;
    std::array<QFunctionPointer, 8> m_entries{};
};

}  // namespace tavoservice
