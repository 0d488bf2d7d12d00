#pragma once
// TavoLight's channel window: the MDI child in which one unit is connected,
// recorded and plotted (recording window), or a recorded file is viewed
// (view window). Its pages: the connection, the graph, the graph options,
// the memo and information, and the event report.

#include "devlink/ILightChannelWindow.h"
#include "tavolight/IChannelWindowHost.h"
#include "tavolight/WindowTables.h"
#include "recording/RecorderWindow.h"

#include <QPointF>
#include <QPointer>

#include <array>
#include <memory>
#include <vector>

class QMenu;
class QTreeWidget;
class QTreeWidgetItem;

namespace tavo {
class CChannel;
class ChartAxis;
class ChartSeriesGroup;
}  // namespace tavo

namespace tavolight {

class CLanguage;
class CProgrammer;
class ProgramDownload;
class TfrmPanelLight;

// The axis ranges a window keeps: bottom, left and right axis, each
// maximum then minimum.
using AxisSet = std::array<double, 6>;

class TmdiSubWindow : public tavo::RecorderWindow, public tavo::ILightChannelWindow {
    Q_OBJECT
public:
    static constexpr int kSeriesCount = 24;    // data series
    static constexpr int kProgramSeries = 24;  // Programmgeber1

    TmdiSubWindow(IChannelWindowHost& host, int windowNumber, QWidget* parent = nullptr);
    ~TmdiSubWindow() override;

    tavo::IRecorderHost& Host() const override { return m_host; }
    bool WindowActive() const override { return g_WindowActive[m_tag]; }

    // ---- what the frame drives ----
    void SetPanel(TfrmPanelLight* panel);
    // Beside the frame's set-up: the series list bound to the graph.
    void SetUpNewWindow(bool gradient) override;
    void SetUpRecordLayout() override;
    void SetUpViewLayout(const QString& caption) override;
    void FinishViewLayout() override;
    bool IsViewWindow() const override { return WindowMode == ViewMode; }
    // The stored ranges of a new window, set on the axes.
    void SetStartRanges(const tavo::AxisRanges& ranges) override;
    void RefreshActivation(bool activate) override { UpdateChannelFlag(m_tag, activate); }
    // The lists keep the stored choices while the frame applies them.
    bool PortListEnabled() const override { return NotConnected; }
    void SetPortListEnabled(bool enabled) override { NotConnected = enabled; }
    void UpdateChannelFlag(int windowNumber, bool activate);
    void SetLanguageTexts(int language) override { SetLanguageTexts(language, m_tag); }
    void SetLanguageTexts(int language, int windowNumber);
    // Beside the frame's device commands, the control panel's.
    void EnableDeviceCommands(bool enable) override;

    // ---- what the channel reads and writes ----
    tavo::ChannelSettings ConnectionSettings() const override { return ChosenChannel(); }
    void PrepareUpdateTimer(int windowNumber, int updateSeconds) override;
    void ResetTimeoutTicks() override { TicksWithoutReply = 0; }
    void SetLimits(double lower, double upper) override;
    double LowerLimit() const override { return LowerLimitValue; }
    double UpperLimit() const override { return UpperLimitValue; }
    void SetControlState(const QString& letter) override { ControlState = letter; }
    void SetSerialNumber(qint32 serial) override;
    void ApplySeriesLabels(const QString& deviceName, int windowNumber) override;
    void ShowDeviceLine(const QString& line, const QString& infoCaption) override;
    void ShowSeriesForReply(int replyType, int tag, bool shown) override;
    void OnConnectionResult(int windowNumber, bool established) override;
    tavo::IIdentificationWindow* CreateIdentificationWindow(int windowNumber) override;
    void DestroyIdentificationWindow(tavo::IIdentificationWindow* window) override;
    void ShowMessage(const QString& text, const QString& caption) override;

    // ---- connection and recording ----
    void cmdEstablishConnectionClick() override;
    // The recording's name at its start, from the save dialog (or a default
    // name where it is cancelled), taken for the recording. False when the
    // user gave none that can be taken: nothing is recorded.
    bool MakeRecordingFileName(int windowNumber);
    void PrepareRecordingGraph(int windowNumber);
    void StartRecordingGraph(int windowNumber);
    void tmrDataUpdateTimer() override;
    QString CheckTimeout(int windowNumber);
    void StartNewRecordingFile(bool programmer);
    void tmrMessageTimer() override;
    // Series titles from Labels.txt or the built-in ones; the unit's name
    // for the recording's header and the panel.
    void ApplyLabels(const QString& deviceName, int windowNumber);

    // ---- connection page ----
    void cmbInterfaceChange() override;
    void cmbPortDropDown() override;
    void cmbPortChange() override;
    void ListSerialPorts();
    // The serial devices and the lines this program's recording RS485
    // windows share; then the slave list of the first port.
    void ListRS485Ports();
    tavo::CChannel* GetChannel(int windowNumber) const;

    // ---- close ----
    void CloseChannel() override;
    LastSave SaveBeforeClose() override;
    LastSave StillUnsaved(LastSave last) const override;
    void ResumeAfterRefusedClose() override;
    // The recording's part saved under its own name (the timer's saves, the
    // save command, the close); true when it was written. A timed save
    // shows its failure after the tick, so the recording runs on under the
    // message, which says which points are not saved yet.
    bool SaveRecording(bool timed = false);

    // ---- graph ----
    void chkErrorClick() override;
    void graDataGraphMouseMove(QPointF pos) override;
    void graDataGraphMouseDown(Qt::MouseButton button) override;
    void graDataGraphUndoZoom() override;
    void graDataGraphBeforeDrawChart() override;
    void tabDataOptionsShow() override;
    void cmdGraphRefreshClick() override;
    void cmdRenameClick() override;
    // The legend line of a series: its title (14 characters at most) and,
    // in a recording window, its last value in one column.
    QString LegendText(int index, const QString& title);
    // Scale one value axis to the data of its series (also the frame's
    // align commands), then take the ranges as the zoom limit.
    void AlignLeftAxis(int windowNumber);
    void AlignRightAxis(int windowNumber);
    // A data series under the mouse.
    void SeriesMouseEnter(tavo::ChartSeries* series) override;
    // The column lines of a read recording on the graph's series: titles
    // (and for TavoLight's own files colours and axes), the group
    // "Visible", which series are active and in the legend.
    void ApplyFileColumns(const QStringList& titles, const std::vector<quint32>& colours,
                          const std::vector<bool>& rightAxis, int columns);

    // ---- axes ----
    // Minimum and maximum together: maximum first, the other order when
    // the chart refuses. False when neither order is accepted.
    static bool SetAxisRange(tavo::ChartAxis& axis, double minimum, double maximum);
    void ApplyAxes(const AxisSet& axes);
    AxisSet CurrentAxes() const;
    // A recording was loaded: its axes are kept as stored and as loaded.
    void KeepLoadedAxes();

    // ---- members other windows and the frame read and write ----
    bool ViewOnly = false;
    bool NotConnected = true;
    bool Recording = false;
    bool ChannelStopped = false;
    bool ProgrammerMode = false;
    bool AbsoluteTimeAxis = true;
    bool PrintBusy = false;
    int SerialNumber = 0;
    int SeriesCount = kSeriesCount;
    int FilePart = 1;
    int TicksWithoutReply = 0;
    int TimeStep = 5;
    int SamplesSinceSave = 0;
    int TickCount = 0;
    double PartStartSeconds = 0;  // the current part's start on the monotonic clock
    QString FilePath;
    QString SaveFileName;
    QString RecordingFileName;
    QString DeviceText;
    QString PendingMessage;
    QString ControlState;
    QString LongestSeriesTitle;
    int LegendWidth = 0;
    AxisSet StoredAxes{};
    AxisSet LoadedAxes{};
    tavo::ChartSeriesGroup* VisibleGroup = nullptr;

    // ---- controls ----
    QWidget* tabVentrix = nullptr;
    QWidget* tabProgrammerGraph = nullptr;
    QWidget* tabFunctions = nullptr;
    QPushButton* cmdTemp = nullptr;

    // Title and filter of the picture export's dialog (seam format).
    QString PictureDialogTitle;


    // ---- temperature programs (programmer mode) ----
    // Programmer mode is off unless the setting TAVO_PROGRAMMER_MODE is 1.
    static bool ProgrammerModeSetting();
    enum ProgramModes : int { ProgrammerWindowMode = 2, ProgramToolMode = 3 };
    // The programmer command's window: mode 2, programmer mode, the store.
    void SetUpProgrammerLayout();
    // The program tool's window: mode 3, programs edited without a unit.
    void SetUpProgramToolLayout();
    // Closing the program tool: each unsaved program offered for saving,
    // then the store freed.
    void CloseProgramTool();
    // When the link comes up in programmer mode: the program pages shown.
    void ShowProgrammerPages();
    // When the link is up in programmer mode: the pages shown, the
    // programmer timer started beside the data update timer.
    void StartProgrammer();
    CProgrammer* Store() const;
    // The window's temperature-program status: no calendar start pending,
    // the calendar start time now.
    void ResetProgramStatus();

    bool ProgramListMode = false;
    QTreeWidgetItem* RunningProgramNode = nullptr;
    QString ProgramFileName;
    bool ProgramRunning = false;
    bool SegmentHeld = false;
    bool StartRequested = false;
    bool StopRequested = false;
    bool ProgramStarted = false;
    bool SegmentValuesEdited = false;
    int RemainingTicks = 0;
    bool CalendarStartPending = false;
    double CalendarStartTime = 0;
    bool IsProgramRunning() const { return ProgramRunning; }
    bool IsSegmentHeld() const { return SegmentHeld; }

    // editor commands and handlers
    void mnuCreateProgramClick();
    void mnuAddSegmentClick();
    void mnuPasteSegmentClick();
    void mnuDeleteSegmentClick();
    void mnuDeleteProgramClick();
    void mnuSaveProgramClick();
    void mnuLoadProgramClick();
    void btnLoadTP2Click();
    void btnStartTPClick();
    void btnStopTPClick();
    void btnTPStartStopClick();
    void btnApplyValuesClick();
    void btnPauseSegmentClick();
    void btnCancelSegmentClick();
    void cmbRepeatSelect();
    void cmbStirrerSelect();
    void cmbPokoSelect();
    void MarkValuesEdited();
    void treeTProgramMouseDown(QTreeWidgetItem* node, Qt::MouseButton button, const QPoint& pos);
    void treeTProgramChange(QTreeWidgetItem* node);
    // Before the selection moves: false keeps it where it is.
    bool treeTProgramChanging();
    void treeTProgramEdited(QTreeWidgetItem* node, const QString& text);
    void tabVentrixShow();
    void tabProgrammerGraphShow();
    void cmdTempClick();
    void ShowSegmentValues(QTreeWidgetItem* node);
    void ShowProgramValues(QTreeWidgetItem* node);
    void LockSegmentFields();
    void LockEditorFields();
    void UnlockEditorFields();
    void DrawProfile(int slot);
    bool LoadProgramFile(int slot);
    bool ReadTpFile(const QString& path, int slot);
    bool ReadXmlFile(const QString& path, int slot);
    bool SaveProgram(const QString& fileName, int filterIndex, int slot);
    // The two lines the legend shows below its entries in programmer mode.
    QStringList RemainingTimeLines() const;
    // After each drawing of the channel graph: those lines below its legend.
    void DrawRemainingTime();
    QLabel* txtRemainingTime = nullptr;
    // The undo-zoom command's range in programmer mode: the left axis fitted
    // to the series on it, with a margin of 5 %.
    void FitLeftAxis(int windowNumber);
    ProgramDownload* Download() const { return m_download; }

    // editor controls
    QTreeWidget* treeTProgram = nullptr;
    QAction *mnuCreateProgram = nullptr, *mnuDeleteProgram = nullptr, *mnuLoadProgram = nullptr,
            *mnuSaveProgram = nullptr, *mnuStartStopProgram = nullptr, *mnuPasteSegment = nullptr,
            *mnuAddSegment = nullptr, *mnuDeleteSegment = nullptr, *mnuCancelSegment = nullptr,
            *mnuPauseSegment = nullptr;
    QGroupBox *grpVentrix = nullptr, *grpProgrammeditor = nullptr, *grpProgrammerGraph = nullptr,
              *grpProgrammerLegend = nullptr, *grpProgrammerProtocol = nullptr;
    QLabel *txtProgramProperties = nullptr, *txtSegmentProperties = nullptr, *txtSegmentLabel = nullptr,
           *txtCurrentSegment = nullptr, *txtRepeat = nullptr, *txtEndofProgram = nullptr,
           *txtStartTemperature = nullptr, *txtStirrer = nullptr, *txtPoko = nullptr, *txtHint1 = nullptr,
           *txtHint2 = nullptr, *txtInterval = nullptr, *txtEndTemperature = nullptr, *txtStirrer1 = nullptr,
           *txtStirrer2 = nullptr, *txtPoko2 = nullptr, *txtPoko3 = nullptr, *txtTemperatureControl = nullptr,
           *txtSegmentExecution = nullptr;
    QComboBox *cmbRepeat = nullptr, *cmbEndofProgram = nullptr, *cmbStirrer = nullptr, *cmbPoko = nullptr,
              *cmbPoko2 = nullptr, *cmbTemperatureControl = nullptr, *cmbExecution = nullptr;
    QLineEdit *edStartTemperature = nullptr, *edDuration = nullptr, *edTemperature = nullptr,
              *edStirrer = nullptr;
    QPushButton *btnApplyValues = nullptr, *btnCreateTP = nullptr, *btnDeleteTP = nullptr, *btnLoadTP = nullptr,
                *btnSaveTP = nullptr, *btnTPStartStop = nullptr, *btnAddSegment = nullptr,
                *btnDeleteSegment = nullptr, *btnCancelSegment = nullptr, *btnPauseSegment = nullptr;
    tavo::Chart* graProgrammerGraph = nullptr;
    QPlainTextEdit *memLegend = nullptr, *memProtocol = nullptr;
    QTimer* tmrProgrammer = nullptr;

protected:
    QString Text(int key) const override;
    void Activated(bool view, bool connected) override;
    bool RecordingRuns() const override { return Recording; }

private:
    // ---- state only the window itself keeps ----
    bool SerialNumberKnown = false;
    double FileStartTime = 0;
    double TimeOrigin = 0;
    double LowerLimitValue = -999.9;
    double UpperLimitValue = 999.9;
    // The part's points not in its file yet: those after the first
    // PointsSaved, taken since UnsavedSince (a date-time).
    int PointsSaved = 0;
    double UnsavedSince = 0;
    // The save at the part change failed: the part stays, with its points,
    // until a save writes it.
    bool PartSaveFailed = false;
    // The close has saved the recording a last time: the window goes
    // without another save.
    bool LastSaveDone = false;
    // A communication failure's message came while the window closed: it
    // is shown where the user keeps the window.
    bool MessageHeld = false;
    QString FileBaseName;
    AxisSet DragAxes{};
    // Titles and filters of the program dialogs (seam format).
    QString ProgramOpenTitle, ProgramOpenFilter, ProgramSaveTitle, ProgramSaveFilter;
    std::array<std::unique_ptr<CProgrammer>, 11> ProgramStores;
    std::array<QTreeWidgetItem*, 11> CurrentNodes{};
    QTreeWidgetItem* LoadedProgramNode = nullptr;
    bool CancelRequested = false;
    QMenu* PopupProgrammer = nullptr;
    QTimer* tmrLAI = nullptr;

    void BuildForm();
    void BuildGraphPage();
    void BuildOptionsPage();
    void BuildSeries();
    void BuildProgramPages();
    void SetProgramLanguageTexts();
    bool ReadProgramFile(const QString& path, int slot, bool xml);
    // A new segment of program, with the next default name and the editor's
    // values, appended or put before the node before (first where before is
    // the program); null, with the message shown, when the program is full.
    QTreeWidgetItem* NewSegment(CProgrammer& store, QTreeWidgetItem* program, QTreeWidgetItem* before);
    // Frees every program of the store and empties the tree.
    void ClearPrograms(CProgrammer& store);
    // The program's output chosen in output: on, its segment field opens
    // (not while a started program runs); off, once the user agrees to
    // question, every segment's value goes back to unchanged.
    void SelectProgramOutput(QComboBox* output, QWidget* segmentField, int question,
                             void (CProgrammer::*enable)(int), void (CProgrammer::*disable)(int),
                             const std::function<void()>& resetSegmentField);
    void ConnectHandlers();
    void FormCreate();
    void DeleteChannel();
    void SetPanelTexts();
    // The graph's title as the form gives it, before a recording or a file
    // gives the window one of its own.
    static const QStringList& FormTitleLines();
    void InstallMarkFilters();
    void AddLogLine(const QString& text);
    void SetPartTitle();
    // The part starts: none of its points is saved.
    void StartPart(double now);
    // The channel of a recording RS485 window of that number, else nullptr.
    const tavo::CChannel* RecordingRs485Channel(int windowNumber) const;

    IChannelWindowHost& m_host;
    CLanguage* m_language;
    QPointer<TfrmPanelLight> m_panel;
    std::unique_ptr<tavo::CChannel> m_channel;
    // The channel value each data series plots while recording.
    std::array<const double*, kSeriesCount> m_valueSource{};
    ProgramDownload* m_download = nullptr;
    bool m_programUpdate = false;  // the tree is changed by the program itself
};

// The questionnaire the memo starts with (39 lines, German and English).
extern const char* const kMemoQuestionnaire[39];

}  // namespace tavolight
