/*
 * Runs one MDI data window: its connection, graph, options, info and status pages, its binding of
 * libVeltrano.so, and a recording from connection to close. A click on the connection button
 * validates the host's series definitions, then makes, opens and resumes a channel.
 * OnConnectionResult names the recording files, prepares the chart and starts the tick. Each tick
 * adds one point per series from m_valueMap, which StoreValues fills, and lets m_cadence decide
 * timed saves and file splits through the recording writer. CloseChannel ends a recording with a
 * last save and gives back the file-name reservation; a view window only shows a file's series.
 */
#include "tavoservice/datawindow/TmdiSubWindow.h"

#include "tavoservice/CLanguage.h"
#include "tavoservice/DialogFolder.h"
#include "tavoservice/WindowTables.h"
#include "tavoservice/datawindow/DevlinkChannel.h"
#include "tavoservice/datawindow/IRecordingWriter.h"
#include "tavoservice/datawindow/RecordingFileName.h"
#include "tavoservice/datawindow/SerialPortCache.h"
#include "tavoservice/datawindow/VeltranoLibrary.h"

#include "devlink/UnitFrames.h"
#include "recording/RecordingFileName.h"
#include "recording/RecordingTexts.h"
#include "platform/Clock.h"
#include "platform/DateTime.h"
#include "platform/Dialogs.h"
#include "platform/Formats.h"
#include "platform/chart/Chart.h"
#include "platform/chart/ChartError.h"
#include "platform/chart/ChartSeriesList.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <utility>

namespace tavoservice {
namespace {

// One row of the form's built-in series. Axis 1 puts the series on the left axis, any other value
// on the right; setpoint chooses how FilterMarkText treats its mark texts.
struct PredefinedSeries {
    const char* name;
    const char* title;
    int axis;
    int colour;
    bool setpoint;
};

constexpr PredefinedSeries kPredefinedSeries[] = {
#include "tavoservice/datawindow/PredefinedSeries.inc"
};
// Untitled series added after the built-in ones; FinishViewLayout keeps them out of a view's
// legend because their titles are empty.
constexpr int kUnnamedSeries = 18;

// Resolved in this order into m_entries, so VeltranoEntry(i) returns the function named at
// position i here.
constexpr const char* kVeltranoEntries[8] = {
    "Veltrano_i32GetNumberOfCaptions", "Veltrano_vGetCaption",   "Veltrano_vGetValue",
    "Veltrano_vInit",                  "Veltrano_vGetTree",      "Veltrano_ui16GetNumberOfNodes",
    "Veltrano_vGetEntry",              "Veltrano_ui16GetNumberOfEntries",
};
// Only the first four names must resolve; a missing one of these makes BindLibrary throw, while
// the later four may stay null.
constexpr int kRequiredEntries = 4;

// Back colour of every series' marks, set by PrepareRecording for a recording and by
// FinishViewLayout for a view.
constexpr int kMarksRed = 0x0000FF;

// Axis indexes of the stored range pairs: maximum at 2k, minimum at 2k+1.
enum AxisIndex { kBottom = 0, kLeft = 1, kRight = 2 };

// One setup for the whole program, shared by every window. SetupSeries overwrites it each time a
// window creates its series, and ProgramSeriesSetup hands it out read-only.
SeriesSetup& programSetup()
{
    static SeriesSetup setup;
    return setup;
}

}  // namespace

const SeriesSetup& TmdiSubWindow::ProgramSeriesSetup() { return programSetup(); }

// The library is bound before any widget is made. When it cannot be loaded or lacks a required
// entry, the constructor throws DataWindowError and no form is built.
TmdiSubWindow::TmdiSubWindow(IDataWindowHost& host, int windowNumber, QWidget* parent,
                             const QString& libraryFolder)
    : RecorderWindow(windowNumber, parent), m_host(host)
{
    InitSignalDefaults();
    // An empty folder means the folder of the program's executable.
    BindLibrary(libraryFolder.isEmpty() ? QCoreApplication::applicationDirPath() : libraryFolder);
    // The window's font (FormCreate sets it again) before its widgets are
    // made: set afterwards, it is resolved again in each of them.
    setFont(WindowFont());
    BuildForm();
    ConnectHandlers();
    FormCreate();
}

TmdiSubWindow::~TmdiSubWindow()
{
    // After StopForGood, a channel still present is stopped with code 3 while a recording runs and
    // 2 otherwise, the same codes CloseChannel uses.
    StopForGood();
    // A window destroyed without its close still ends its channel's threads.
    if (m_channel)
        m_channel->Stop(RecordingRunning ? 3 : 2);
    m_channel.reset();
    // A recording's saves may still be on their way to its file.
    if (!RecordingRunning)
        ReleaseRecordingName();
}

QFont TmdiSubWindow::WindowFont() const
{
    // The window's current font at 8 points.
    QFont f = font();
    f.setPointSize(8);
    return f;
}

// The host's language is looked up at each call, so texts follow a language switch.
QString TmdiSubWindow::Text(int key) const { return CLanguage::GetText(m_host.Language(), key); }

void TmdiSubWindow::InitSignalDefaults() { m_defaults.InitSignalDefaults(); }

QFunctionPointer TmdiSubWindow::VeltranoEntry(int index) const
{
    // Null for an index outside 0..7 and for an optional entry the library lacks.
    return index >= 0 && index < int(m_entries.size()) ? m_entries[size_t(index)] : nullptr;
}

void TmdiSubWindow::BindLibrary(const QString& folder)
{
    const QString path = QDir(folder).absoluteFilePath(QStringLiteral("libVeltrano.so"));
    QString error;
    m_library = VeltranoLibrary::Load(path, &error);
    // The load failure is shown with an English caption and the missing-entry warning below with a
    // German one. Both then throw, so no window exists with a partly bound library.
    if (!m_library) {
        tavo::Dialogs().Message(nullptr, CLanguage::GetText(CLanguage::kEnglish, TextId::CaptionError),
                                QStringLiteral("libVeltrano.so is missing!"), tavo::MsgIcon::Error,
                                {QStringLiteral("OK")});
        throw DataWindowError("libVeltrano.so is missing: " + error.toStdString());
    }
    for (int i = 0; i < 8; ++i) {
        m_entries[size_t(i)] = m_library->Resolve(kVeltranoEntries[i]);
        if (i < kRequiredEntries && !m_entries[size_t(i)]) {
            tavo::Dialogs().Message(nullptr, CLanguage::GetText(CLanguage::kGerman, TextId::CaptionWarning),
                                    QStringLiteral("Fehler in Funktionsdeklaration in libVeltrano.so!"),
                                    tavo::MsgIcon::Warning, {QStringLiteral("OK")});
            // The library is dropped before the throw.
            m_library.reset();
            throw DataWindowError(std::string("libVeltrano.so lacks ") + kVeltranoEntries[i]);
        }
    }
}

// ---------------------------------------------------------------- form

void TmdiSubWindow::BuildForm()
{
    BuildTabs();
    // Each page goes into the tabs before its widgets are made: put in
    // afterwards, the fonts of all of them are resolved again.
    BuildConnectionPage(tavo::ConnectionPageStyle::Service());

    // Graph page.
    tabDataGraph = new QWidget;
    tabDataControl->addTab(tabDataGraph, QString());
    {
        auto* page = new QHBoxLayout(tabDataGraph);
        Panel5 = new QWidget(tabDataGraph);
        auto* packageLayout = new QVBoxLayout(Panel5);
        packageLayout->setContentsMargins(0, 0, 0, 0);
        Panel5->hide();
        page->addWidget(Panel5);
        // The chart is tagged with the window number; SetUpRecordLayout tags it again after
        // removing its series.
        graDataGraph = new tavo::Chart(tabDataGraph);
        graDataGraph->SetTag(m_tag);
        page->addWidget(graDataGraph, 1);
        grpVariables = new QGroupBox(tabDataGraph);
        auto* v = new QVBoxLayout(grpVariables);
        clbDataGraph = new tavo::ChartSeriesList(grpVariables);
        v->addWidget(clbDataGraph, 1);
        auto* buttons = new QHBoxLayout;
        btnAllon = new QPushButton(grpVariables);
        btnAlloff = new QPushButton(grpVariables);
        buttons->addWidget(btnAllon);
        buttons->addWidget(btnAlloff);
        v->addLayout(buttons);
        cmdRename = new QPushButton(grpVariables);
        v->addWidget(cmdRename);
        txtSeries = new QLabel(grpVariables);
        txtSelection = new QLabel(grpVariables);
        lblXCoord = new QLabel(QStringLiteral("X: -"), grpVariables);
        lblY1Coord = new QLabel(QStringLiteral("Y1: -"), grpVariables);
        lblY2Coord = new QLabel(QStringLiteral("Y2: -"), grpVariables);
        for (QLabel* l : {txtSeries, txtSelection, lblXCoord, lblY1Coord, lblY2Coord}) {
            // With autoFillBackground each label paints its own palette background instead of the
            // group box's.
            l->setAutoFillBackground(true);
            v->addWidget(l);
        }
        // Takes the list's room when a view window hides the list, so the
        // labels stay together at the top.
        v->addStretch();
        page->addWidget(grpVariables);
    }

    // Options page.
    tabDataOptions = new QWidget;
    tabDataControl->addTab(tabDataOptions, QString());
    {
        auto* page = new QHBoxLayout(tabDataOptions);
        grpScale = new QGroupBox(tabDataOptions);
        auto* g = new QGridLayout(grpScale);
        txtMin = new QLabel(grpScale);
        txtMax = new QLabel(grpScale);
        g->addWidget(txtMin, 0, 1);
        g->addWidget(txtMax, 0, 2);
        // Builds one grid row per axis in columns 0 to 5: title, minimum, maximum, axis-label
        // title, axis label and reset button. Row 1 serves the left axis, row 2 the right axis and
        // row 3 the time axis, which is how cmdGraphRefreshClick reads them.
        auto axisRow = [&](int row, QLabel*& title, QLineEdit*& minimum, QLineEdit*& maximum, QLabel*& labelTitle,
                           QLineEdit*& label, QPushButton*& back) {
            title = new QLabel(grpScale);
            minimum = new QLineEdit(grpScale);
            maximum = new QLineEdit(grpScale);
            labelTitle = new QLabel(grpScale);
            label = new QLineEdit(grpScale);
            back = new QPushButton(QStringLiteral("↺"), grpScale);
            g->addWidget(title, row, 0);
            g->addWidget(minimum, row, 1);
            g->addWidget(maximum, row, 2);
            g->addWidget(labelTitle, row, 3);
            g->addWidget(label, row, 4);
            g->addWidget(back, row, 5);
        };
        axisRow(1, txtTempAxis, edTempMin, edTempMax, txtTempAxisLabel, edTempAxisLabel, btnBackTempAxis);
        axisRow(2, txtPowerAxis, edPowerMin, edPowerMax, txtPowerAxisLabel, edPowerAxisLabel, btnBackPowerAxis);
        axisRow(3, txtTimeAxis, edTimeMin, edTimeMax, txtTimeAxisLabel, edTimeAxisLabel, btnBackTimeAxis);
        chkAutomaticScale = new QCheckBox(grpScale);
        chkAutomaticScaleY = new QCheckBox(grpScale);
        chkAutomaticScaleY2 = new QCheckBox(grpScale);
        g->addWidget(chkAutomaticScale, 4, 0, 1, 2);
        g->addWidget(chkAutomaticScaleY, 5, 0, 1, 2);
        g->addWidget(chkAutomaticScaleY2, 6, 0, 1, 2);
        // Row 7 takes the spare height so the rows stay at the top.
        g->setRowStretch(7, 1);
        page->addWidget(grpScale, 1);
        grpGraph = new QGroupBox(tabDataOptions);
        auto* v = new QVBoxLayout(grpGraph);
        chkTimeWindow = new QCheckBox(grpGraph);
        txtTimeWindow = new QLabel(grpGraph);
        edTimeWindow = new QLineEdit(QStringLiteral("30"), grpGraph);
        chkError = new QCheckBox(grpGraph);
        chkLabel = new QCheckBox(grpGraph);
        chkGradient = new QCheckBox(grpGraph);
        txtZoomWarning = new QLabel(grpGraph);
        // Starts hidden; graDataGraphUndoZoom hides it again.
        txtZoomWarning->setVisible(false);
        cmdGraphRefresh = new QPushButton(grpGraph);
        for (QWidget* w : std::initializer_list<QWidget*>{chkTimeWindow, txtTimeWindow, edTimeWindow, chkError,
                                                          chkLabel, chkGradient, txtZoomWarning, cmdGraphRefresh})
            v->addWidget(w);
        v->addStretch();
        page->addWidget(grpGraph);
    }

    tabDataInfo = new QWidget;
    tabDataControl->addTab(tabDataInfo, QString());
    {
        auto* page = new QHBoxLayout(tabDataInfo);
        memMemo = new QPlainTextEdit(tabDataInfo);
        memInfo = new QPlainTextEdit(tabDataInfo);
        // memInfo is read-only; OnConnectionResult, ShowInfoLines and StartNewRecordingFile write
        // it.
        memInfo->setReadOnly(true);
        page->addWidget(memMemo, 1);
        page->addWidget(memInfo, 1);
    }

    tabDataStatus = new QWidget;
    tabDataControl->addTab(tabDataStatus, QString());
    {
        auto* page = new QVBoxLayout(tabDataStatus);
        memSerialData = new QPlainTextEdit(tabDataStatus);
        // The status log. CheckTimeout appends to it, and TickSave counts its lines so
        // StartNewRecordingFile can keep only the newer ones.
        memSerialData->setReadOnly(true);
        page->addWidget(memSerialData);
    }

    // The series of the form; recording windows replace them.
    for (const PredefinedSeries& p : kPredefinedSeries) {
        tavo::ChartSeries* s = graDataGraph->AddSeries();
        s->SetTitle(QString::fromUtf8(p.title));
        s->SetVerticalAxis(p.axis == 1 ? tavo::ChartSeries::VerticalAxis::Left : tavo::ChartSeries::VerticalAxis::Right);
        s->SetColor(p.colour);
        const bool setpoint = p.setpoint;
        // setpoint is captured by value for each series, so each series' marks keep the filtering
        // of its own row.
        s->SetOnGetMarkText([setpoint](tavo::ChartSeries&, int, QString& text) { text = FilterMarkText(text, setpoint); });
    }
    for (int i = 0; i < kUnnamedSeries; ++i)
        graDataGraph->AddSeries();
    // The title as the form holds it; the unit's line replaces the first.
    graDataGraph->SetTitleLines({QStringLiteral("Datenaufzeichnung"), QStringLiteral("Datei")});
    // The ranges the form starts with; SetStartRanges replaces them.
    graDataGraph->LeftAxis().SetRange(kLeftDefaultMin, kLeftDefaultMax);
    graDataGraph->RightAxis().SetRange(kRightDefaultMin, kRightDefaultMax);

    // tmrDataUpdate gets its interval from PrepareRecording.
    tmrDataUpdate = new QTimer(this);
    tmrMessage = new QTimer(this);
    // tmrMessage fires once, 100 scaled milliseconds after CheckTimeout starts it, so
    // tmrMessageTimer shows the warning after the tick has returned.
    tmrMessage->setSingleShot(true);
    tmrMessage->setInterval(tavo::ScaledMs(100));
}

void TmdiSubWindow::cmbPortDropDown()
{
    // Only an RS232 window whose port list is not locked by a connection looks the ports up now,
    // as the list opens.
    if (cmbInterface->currentText() == QStringLiteral("RS232") && m_portListEnabled)
        FillPortList(PortLookUp::Now);
}

void TmdiSubWindow::ConnectHandlers()
{
    ConnectPages();
    // The handler runs on this window's thread; the cache queues Found to it.
    connect(&SerialPortCache::Instance(), &SerialPortCache::Found, this, [this] { PortsFound(); });
    connect(btnAllon, &QPushButton::clicked, this, [this] { btnAllonClick(); });
    connect(btnAlloff, &QPushButton::clicked, this, [this] { btnAlloffClick(); });
    // Builds each legend entry's text from its series' last Y value (0 for an empty series),
    // whether the first series has points, and the titles of all legend entries; LegendText does
    // the formatting.
    graDataGraph->SetOnGetLegendText([this](int index, QString& text) {
        try {
            tavo::ChartSeries* series = graDataGraph->SeriesAtLegendIndex(index);
            if (!series)
                return;
            tavo::ChartSeries* first = graDataGraph->Series(0);
            QStringList titles;
            for (int i = 0; i < graDataGraph->LegendCount(); ++i)
                if (tavo::ChartSeries* s = graDataGraph->SeriesAtLegendIndex(i))
                    titles << s->Title();
            const double last = series->IsEmpty() ? 0.0 : series->YValue(series->Count() - 1);
            text = LegendText(text, first && !first->IsEmpty(), last, ViewLayout, titles, Legend);
        } catch (const std::exception&) {
            // the entry keeps its title
        }
    });
    HookSeriesMouseEnter();
}

void TmdiSubWindow::FormCreate()
{
    setFont(WindowFont());
    ViewLayout = false;
    NumericTimeAxis = false;
    // The first fill looks up synchronously when the cache has never found ports; later fills use
    // the cached list.
    FillPortList();
    RecordingRunning = false;
    AutoScaleBeforeZoom = true;
    if (cmbPort->count() > 0)
        cmbPort->setCurrentIndex(0);
    // Options and graph pages stay hidden until a recording (PrepareRecording) or a view
    // (SetUpViewLayout) shows them.
    tabDataControl->setTabVisible(tabDataControl->indexOf(tabDataOptions), false);
    tabDataControl->setTabVisible(tabDataControl->indexOf(tabDataGraph), false);
    m_portListEnabled = true;
    ChannelLeftOver = false;
    // 1800 seconds of the time axis, so with the time window on the tick shows the last 30
    // minutes.
    TimeWindowSpan = 1800 * tavo::kOneSecond;
}

// ---------------------------------------------------------------- the main window's side

bool TmdiSubWindow::WindowActive() const { return m_tag >= 1 && m_tag <= kMaxWindowNumber && g_WindowActive[m_tag]; }

void TmdiSubWindow::SetWindowActive(bool on)
{
    // Tags outside 1..kMaxWindowNumber leave g_WindowActive untouched.
    if (m_tag >= 1 && m_tag <= kMaxWindowNumber)
        g_WindowActive[m_tag] = on;
}

void TmdiSubWindow::SetUpNewWindow(bool gradient)
{
    // Readies the window for a new connection: no timeout text, a fresh cadence, no pending
    // values, and only the connection page visible.
    TimeoutMessage.clear();
    m_cadence = CRecordingCadence();
    NewValues = false;
    Legend.padWidth = 0;
    tabDataControl->setCurrentWidget(tabDataConnection);
    for (QWidget* page : {tabDataGraph, tabDataInfo, tabDataOptions, tabDataStatus})
        tabDataControl->setTabVisible(tabDataControl->indexOf(page), false);
    // The slave choice starts disabled; cmbPortChange fills it with addresses 1 to 30.
    cmbSlave->setEnabled(false);
    clbDataGraph->Attach(graDataGraph);
    // With the gradient on, the readout labels get a white background; otherwise they take the
    // palette's button colour.
    SetReadOutColour(gradient ? QColor(Qt::white) : palette().color(QPalette::Button));
    chkGradient->setChecked(gradient);
    graDataGraph->SetGradientVisible(gradient);
}

void TmdiSubWindow::SetUpRecordLayout()
{
    // The form's built-in and unnamed series go; a recording's series come from SetupSeries.
    graDataGraph->RemoveAllSeries();
    graDataGraph->SetTag(m_tag);
    WindowMode = RecordingMode;
    NumericTimeAxis = false;
    // Zooming stays off until the tick finds more than five points on the first series.
    graDataGraph->SetZoomAllowed(false);
    for (QWidget* w : std::initializer_list<QWidget*>{chkAutomaticScale, chkTimeWindow, txtTimeWindow, edTimeWindow})
        w->setEnabled(true);
    chkLabel->setVisible(false);
    // The time edits and the refresh button are off because the tick scales the time axis itself.
    for (QWidget* w : std::initializer_list<QWidget*>{edTimeMin, edTimeMax, cmdGraphRefresh})
        w->setEnabled(false);
    chkLogFile->setVisible(false);
}

void TmdiSubWindow::SetUpViewLayout(const QString& caption)
{
    // A view shows a file's data: no connection page, only the graph and options pages, and its
    // series are switched from the legend.
    WindowMode = ViewMode;
    graDataGraph->SetFirstTitleLine(caption);
    ViewLayout = true;
    tabDataControl->setTabVisible(tabDataControl->indexOf(tabDataConnection), false);
    tabDataControl->setTabVisible(tabDataControl->indexOf(tabDataGraph), true);
    tabDataControl->setTabVisible(tabDataControl->indexOf(tabDataOptions), true);
    // The series list goes, and its buttons with it; the legend switches
    // the series of a view.
    clbDataGraph->setVisible(false);
    for (QPushButton* b : {btnAllon, btnAlloff, cmdRename})
        b->setVisible(false);
    // cmdRename is disabled as well as hidden.
    cmdRename->setEnabled(false);
    chkError->setEnabled(false);
    chkLabel->setEnabled(false);
    tabDataControl->setTabVisible(tabDataControl->indexOf(tabDataInfo), false);
    tabDataControl->setTabVisible(tabDataControl->indexOf(tabDataStatus), false);
    tabDataControl->setCurrentWidget(tabDataGraph);
    chkLabel->setVisible(false);
    chkError->setChecked(false);
}

void TmdiSubWindow::FinishViewLayout()
{
    const tavo::ChartAxis& b = graDataGraph->BottomAxis();
    const tavo::ChartAxis& l = graDataGraph->LeftAxis();
    const tavo::ChartAxis& r = graDataGraph->RightAxis();
    // Stores the ranges as drawn, with minimum before maximum for bottom, left and right. This is
    // the opposite order of SavedRanges and ZoomStartRanges. AlignLeftAxis and AlignRightAxis
    // later overwrite the left and right pairs.
    WholeViewRanges = {b.Minimum(), b.Maximum(), l.Minimum(), l.Maximum(), r.Minimum(), r.Maximum()};
    tavo::ChartAxis& bottom = graDataGraph->BottomAxis();
    bottom.SetDateTime(true);
    bottom.SetDateTimeFormat(QStringLiteral("hh:nn:ss"));
    bottom.SetTitle(Text(TextId::AxisTimeHms));  // "Zeit in hh:mm:ss" / "Time in hh:mm:ss"
    for (int i = 0; i < graDataGraph->SeriesCount(); ++i) {
        tavo::ChartSeries* s = graDataGraph->Series(i);
        s->SetMarksBackColor(kMarksRed);
        s->SetMarksClip(true);
        s->SetMarksVisible(false);
        s->SetXDateTime(true);
        s->SetTag(1);
        // Only the first three series start drawn; the others are switched on from the legend.
        s->SetActive(i <= 2);
        // A series without a title would be a blank legend line; a file's
        // columns give the series their titles and legend entries.
        s->SetShowInLegend(!s->Title().isEmpty());
    }
    // A view has no automatic scaling and no time window; its time range is set by hand through
    // edTimeMin and edTimeMax.
    for (QWidget* w : std::initializer_list<QWidget*>{chkAutomaticScale, chkAutomaticScaleY, chkAutomaticScaleY2,
                                                      chkTimeWindow, cmdGraphRefresh, txtTimeWindow, edTimeWindow})
        w->setEnabled(false);
    edTimeMin->setEnabled(true);
    edTimeMax->setEnabled(true);
    bottom.SetAutomaticMaximum(false);
}

void TmdiSubWindow::SetStartRanges(const tavo::AxisRanges& ranges)
{
    SetAxisRange(kBottom, ranges.Bottom.Minimum, ranges.Bottom.Maximum);
    SetAxisRange(kLeft, ranges.Left.Minimum, ranges.Left.Maximum);
    SetAxisRange(kRight, ranges.Right.Minimum, ranges.Right.Maximum);
    // SavedRanges holds maximum before minimum for each axis: [0] and [1] bottom, [2] and [3]
    // left, [4] and [5] right. FitLeftAxis and FitRightAxis write it in the same order.
    SavedRanges = {ranges.Bottom.Maximum, ranges.Bottom.Minimum, ranges.Left.Maximum,
                   ranges.Left.Minimum,   ranges.Right.Maximum,  ranges.Right.Minimum};
    // Kept for AlignRightAxis, which puts it into the whole-view ranges.
    ConfiguredRightRange = {ranges.Right.Minimum, ranges.Right.Maximum};
}


// ---------------------------------------------------------------- the channel's side

void TmdiSubWindow::PrepareUpdateTimer(int, int updateSeconds) { UpdateSeconds = updateSeconds; }

QVector<tavo::SeriesSlot> TmdiSubWindow::SeriesSlots() const
{
    QVector<tavo::SeriesSlot> result;
    for (int i = 0; i < graDataGraph->SeriesCount(); ++i)
        result.append({graDataGraph->Series(i)->Tag(), GetSeriesExponent(i)});
    return result;
}

void TmdiSubWindow::StoreValues(const tavo::ValueMap& values)
{
    // Values are merged, so ids missing from this map keep their last value.
    for (auto it = values.begin(); it != values.end(); ++it)
        m_valueMap[it.key()] = it.value();
    // The tick does not clear NewValues. From now on every tick adds a point, repeating the last
    // value of any id that was not updated; SetUpNewWindow and cmdRenameClick clear it.
    NewValues = true;
}

void TmdiSubWindow::ShowConnectionLine(const QString& line)
{
    memConnections->clear();
    memConnections->appendPlainText(line);
    // The line also replaces the chart's first title line.
    graDataGraph->SetFirstTitleLine(line);
}

void TmdiSubWindow::ShowInfoLines(const QString& first, const QString& second)
{
    memInfo->clear();
    memInfo->appendPlainText(first);
    memInfo->appendPlainText(second);
}

// ---------------------------------------------------------------- tables and series set-up

bool TmdiSubWindow::PrepareSeriesGroup(int)
{
    // Leaves exactly one group, "Visible"; ApplySeriesSetup fills it, and OnConnectionResult
    // attaches the series list to it.
    graDataGraph->ClearSeriesGroups();
    graDataGraph->AddSeriesGroup(QStringLiteral("Visible"));
    return true;
}

bool TmdiSubWindow::LoadSignalIds(QString* error)
{
    const CSeriesDefinitions* defs = m_host.SeriesDefinitions();
    if (!defs || !defs->IsLoaded()) {
        // Without definitions the tables are still reset, so no ids from an earlier connection
        // stay behind.
        m_tables.Reset();
        if (error)
            *error = QStringLiteral("No series definitions are loaded.");
        return false;
    }
    return defs->LoadSignalIds(m_tables, error);
}

bool TmdiSubWindow::NextSignalListChunk(int count) { return CSeriesDefinitions::NextSignalListChunk(m_tables, count); }

void TmdiSubWindow::SetSignalList(const QString& text) { CSeriesDefinitions::SetSignalList(m_tables, text); }

bool TmdiSubWindow::SetupSeries(bool create, QString* error)
{
    const CSeriesDefinitions* defs = m_host.SeriesDefinitions();
    if (!defs || !defs->IsLoaded()) {
        if (error)
            *error = QStringLiteral("No series definitions are loaded.");
        return false;
    }
    SeriesSetup setup;
    // A failing setup returns before the chart is touched, so the window keeps its series.
    if (!defs->SetupSeries(m_tables, create, setup, error))
        return false;
    // New series take the positions of their exponents: the chart of a
    // newly identified window starts empty (the form's series go).
    if (create)
        graDataGraph->RemoveAllSeries();
    ApplySeriesSetup(setup);
    // m_lastSetup keeps this window's own result, whether created or restyled.
    m_lastSetup = setup;
    // The program's flags describe the window identified last: restyling a
    // view window's series must not change the columns a recording writes.
    if (create)
        programSetup() = setup;
    return true;
}

void TmdiSubWindow::ApplySeriesSetup(const SeriesSetup& setup)
{
    // group is null when PrepareSeriesGroup has not run; the series are then made but belong to no
    // group.
    tavo::ChartSeriesGroup* group = graDataGraph->FindSeriesGroup(QStringLiteral("Visible"));
    // Series are appended in document order. Since SetupSeries removed all series first, each
    // position equals c.index, where its exponent is stored.
    for (const SeriesToCreate& c : setup.created) {
        tavo::ChartSeries* s = graDataGraph->AddSeries();
        s->SetTag(c.id);
        s->SetTitle(c.name);
        s->SetVerticalAxis(c.rightAxis ? tavo::ChartSeries::VerticalAxis::Right : tavo::ChartSeries::VerticalAxis::Left);
        s->SetColor(c.colour);
        SetSeriesExponent(c.index, c.exponent);
        s->SetActive(c.active);
        s->SetShowInLegend(c.visible);
        s->SetXDateTime(true);
        // Marks show only the time-out and new-recording notes.
        s->SetOnGetMarkText([](tavo::ChartSeries&, int, QString& text) { text = FilterMarkText(text, false); });
        if (c.visible && group)
            group->Add(s);
    }
    for (const SeriesRestyle& r : setup.restyles) {
        // A restyle reaches every series with that tag, so duplicate tags all change.
        for (int i = 0; i < graDataGraph->SeriesCount(); ++i) {
            tavo::ChartSeries* s = graDataGraph->Series(i);
            if (s->Tag() != r.id)
                continue;
            s->SetColor(r.colour);
            s->SetVerticalAxis(r.leftAxis ? tavo::ChartSeries::VerticalAxis::Left : tavo::ChartSeries::VerticalAxis::Right);
            if (!r.keepState) {
                s->SetActive(r.visible);
                s->SetShowInLegend(r.visible);
            }
        }
    }
}

// ---------------------------------------------------------------- connection

void TmdiSubWindow::FillPortList(PortLookUp lookUp)
{
    // A disabled combo box is left as it stands.
    if (!cmbPort->isEnabled())
        return;
    // The list comes from the system's device list: opening a port to probe
    // it can reset the unit behind it.
    SerialPortCache& ports = SerialPortCache::Instance();
    cmbPort->clear();
    // Now asks the system at once and blocks for the look-up. Otherwise the last found list is
    // shown, and a background look may later update it through PortsFound.
    cmbPort->addItems(lookUp == PortLookUp::Now ? ports.PortsNow() : ports.Ports());
    if (cmbPort->count() > 0)
        cmbPort->setCurrentIndex(0);
}

void TmdiSubWindow::PortsFound()
{
    // Only an enabled RS232 port list that no connection has locked is refilled.
    if (!cmbPort->isEnabled() || !m_portListEnabled || cmbInterface->currentText() != QStringLiteral("RS232"))
        return;
    const QStringList ports = SerialPortCache::Instance().Known();
    QStringList shown;
    for (int i = 0; i < cmbPort->count(); ++i)
        shown << cmbPort->itemText(i);
    // An unchanged list is left alone.
    if (ports == shown)
        return;
    // The port chosen stays chosen while it is there.
    const QString chosen = cmbPort->currentText();
    // The blocker silences the combo box's signals while it is cleared and refilled.
    const QSignalBlocker quiet(cmbPort);
    cmbPort->clear();
    cmbPort->addItems(ports);
    // Example: with "/dev/ttyUSB1" chosen and the new list ["/dev/ttyS0", "/dev/ttyUSB1"], index 1
    // is chosen. When the port is gone, indexOf gives -1 and the first port is chosen.
    cmbPort->setCurrentIndex(std::max(0, int(ports.indexOf(chosen))));
}

void TmdiSubWindow::cmbInterfaceChange()
{
    const bool serial = cmbInterface->currentText() == QStringLiteral("RS232");
    SetInterfaceFields(serial, false, !serial);
    if (serial && m_portListEnabled)
        FillPortList();
}

void TmdiSubWindow::cmbPortChange()
{
    // Offers slave addresses 1 to 30, minus those that running RS485 recordings of windows 1 to 10
    // already use on the chosen port. Example: window 2 records slave 5 on this port, so "5" is
    // removed and "1" is chosen.
    cmbSlave->clear();
    for (int i = 1; i <= 30; ++i)
        cmbSlave->addItem(QString::number(i));
    cmbSlave->setCurrentIndex(0);
    for (int i = 1; i <= 10; ++i) {
        TmdiSubWindow* w = m_host.IsWindowOpen(i) ? m_host.SubWindow(i) : nullptr;
        if (!w || !w->RecordingRunning || !w->Channel())
            continue;
        IDataWindowChannel* c = w->Channel();
        if (c->GetPortName() == cmbPort->currentText() && c->GetInterfaceName() == QStringLiteral("RS485")) {
            const int at = cmbSlave->findText(QString::number(c->GetSlaveAddress()));
            if (at >= 0)
                cmbSlave->removeItem(at);
            cmbSlave->setCurrentIndex(0);
        }
    }
}

void TmdiSubWindow::DeleteChannel() { m_channel.reset(); }

void TmdiSubWindow::cmdEstablishConnectionClick()
{
    // Order: validate the definitions, lock the port list, save the settings, drop a left-over
    // channel, then make, open and resume a new channel. Each failure after the lock goes through
    // fail, which unlocks the list and drops the channel.
    const int n = m_tag;
    auto fail = [this](const QString& text) {
        tavo::Dialogs().Message(this, Text(TextId::CaptionError), text, tavo::MsgIcon::Error, {QStringLiteral("OK")});
        m_portListEnabled = true;
        DeleteChannel();
    };
    // A broken series-definition document refuses the connection before a
    // unit is asked for anything.
    const CSeriesDefinitions* defs = m_host.SeriesDefinitions();
    QString error;
    // Without host definitions Validate is not called; the empty error then gets a text of its
    // own.
    if (!defs || !defs->Validate(&error)) {
        if (error.isEmpty())
            error = QStringLiteral("No series definitions are loaded.");
        tavo::Dialogs().Message(this, Text(TextId::CaptionError), error, tavo::MsgIcon::Error, {QStringLiteral("OK")});
        return;
    }

    m_portListEnabled = false;
    m_host.WriteSettings(*this);
    // A channel left by a failed identification is stopped with code 2 and dropped before a new
    // one is made.
    if (ChannelLeftOver) {
        ChannelLeftOver = false;
        if (m_channel)
            m_channel->Stop(2);
        DeleteChannel();
    }
    const QString kind = cmbInterface->currentText();
    // Only RS232 outside a running recording and TCP/IP make a new channel. For any other
    // interface m_channel stays as it is, and when it is null the check below reports that the
    // device cannot be initialised.
    if ((kind == QStringLiteral("RS232") && !RecordingRunning) || kind == QStringLiteral("TCP/IP")) {
        // A set factory takes the place of CDevlinkChannel; with neither a factory nor a host main
        // window, no channel is made.
        if (m_channelFactory)
            m_channel = m_channelFactory(*this, kind);
        else if (tavo::IMainWindow* main = m_host.LinkMainWindow())
            m_channel = std::make_unique<CDevlinkChannel>(kind, n, *main, *this);
    }
    memConnections->clear();
    memInfo->clear();
    // Read as whole seconds, so a non-number reads 0. PrepareRecording hands this value to the
    // cadence and takes it back.
    UpdateSeconds = cmbActual->currentText().toInt();
    if (!m_channel || !m_channel->ReadSettings()) {
        fail(Text(TextId::MsgCannotInitialiseDevice));
        return;
    }
    if (!m_channel->Open()) {
        fail(Text(TextId::MsgCannotOpenInterface));
        return;
    }
    // Resume gets window n's number; this method does not wait for the connection's outcome.
    m_channel->Resume(n);
}

void TmdiSubWindow::OnConnectionResult(int windowNumber, bool established)
{
    const int n = windowNumber;
    // A result for a closed window is dropped.
    if (m_closed)
        return;
    if (!established) {
        // Failure path: the window returns to its unconnected state and marks the channel as left
        // over for the next click. It then stops the channel with code 1.
        memConnections->clear();
        memInfo->clear();
        graDataGraph->RemoveAllSeries();
        m_portListEnabled = true;
        ChannelLeftOver = true;
        if (m_channel)
            m_channel->Stop(1);
        // The group's list is copied first because Remove changes it during the loop.
        if (tavo::ChartSeriesGroup* g = graDataGraph->FindSeriesGroup(QStringLiteral("Visible")))
            for (tavo::ChartSeries* s : QList<tavo::ChartSeries*>(g->Series()))
                g->Remove(s);
        return;
    }
    QPointer<TmdiSubWindow> self(this);
    // Naming shows dialogs, during which the window may be closed or destroyed; self and m_closed
    // catch both.
    const bool named = MakeRecordingFileName(n);
    if (!self || m_closed)
        return;
    // Without a name the recording does not start: the connection ends
    // as one that failed.
    if (!named) {
        // Reuses the failure path above.
        OnConnectionResult(n, false);
        return;
    }
    LockConnectionSettings();
    RecordingRunning = true;
    PrepareRecording(n);
    clbDataGraph->Attach(graDataGraph, QStringLiteral("Visible"));
    // A file holds at most 12 hours of points: the graph's series take
    // them without ever moving, and the saves' copies of them are made
    // ready beside the recording, not while it waits.
    const int partPoints = CRecordingCadence::kSplitSeconds / std::max(1, UpdateSeconds) + 64;
    for (int i = 0; i < graDataGraph->SeriesCount(); ++i)
        graDataGraph->Series(i)->Reserve(partPoints);
    if (IRecordingWriter* writer = RecordingWriter())
        writer->ReserveRecording(n, graDataGraph->SeriesCount(), partPoints);

    if (m_channel) {
        const int slave = m_channel->GetSlaveAddress();
        // The poll's request frames are built for the channel's slave address and handed over with
        // window n and the expected reply length.
        const QByteArray g0d = tavo::ReadGFrame(slave);
        const QByteArray c14 = tavo::ReadCFrame(slave);
        m_channel->SetPendingCommand(g0d, int(g0d.size()), c14, int(c14.size()), n, tavo::GReplyLength);
    }
    // Only the file's name is kept: "/home/u/run" becomes "run". StartNewRecordingFile builds the
    // next part's name from it.
    FileStem = FileStemOf(FileStem);
    memInfo->appendPlainText(Text(TextId::InfoFileName));
    memInfo->appendPlainText(QlmFileName);  // as it is: names differ by case here
    memInfo->appendPlainText(Text(TextId::InfoSerialNumber));
    memInfo->appendPlainText(QString::number(SerialNumber));
    // The control-panel command becomes usable once a recording runs.
    m_host.EnableCommand(MainCommand::mnuControlPanel, true);
    m_host.SetCommandImageIndex(MainCommand::mnuControlPanel, -1);

    // Runs the first tick at once. Its save may let the window close, so self and m_closed are
    // checked again.
    StartRecordingClock(n);
    if (!self || m_closed)
        return;
    cmdEstablishConnection->setEnabled(false);
    // The repeating tick starts only after that first direct tick.
    tmrDataUpdate->start();
    if (m_channel)
        m_channel->RestartTransceiver(n);
    m_host.SetLastActivated(-1);
    RefreshActivation(n, true);
    // Maximised first, then the graph page: the graph is laid out once, at
    // its final size (each new size makes the chart draw itself anew). Each
    // step waits until the event loop has had a turn (painting what the
    // step before changed, timers): together they would hold it too long.
    const auto afterATurn = [this](auto step) {
        // A one-millisecond single shot with this as its context: a destroyed window drops the
        // step, and a closed window or stopped recording skips it.
        QTimer::singleShot(1, this, [this, step] {
            if (!m_closed && RecordingRunning)
                step();
        });
    };
    afterATurn([this, afterATurn] {
        if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget()))
            frame->showMaximized();
        afterATurn([this, afterATurn] {
            // The graph page takes the size of the page shown now, and the
            // graph makes the memory for its first drawing ready.
            if (QWidget* shown = tabDataControl->currentWidget(); shown && shown != tabDataGraph) {
                tabDataGraph->setGeometry(shown->geometry());
                if (QLayout* page = tabDataGraph->layout())
                    page->setGeometry(tabDataGraph->contentsRect());
                graDataGraph->PrepareDrawing();
            }
            afterATurn([this] { tabDataControl->setCurrentWidget(tabDataGraph); });
        });
    });
}

bool TmdiSubWindow::MakeRecordingFileName(int windowNumber)
{
    // Gives back any name an earlier recording of this window held.
    ReleaseRecordingName();
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    QPointer<TmdiSubWindow> self(this);
    bool defaultRefused = false;
    // Loops until a name is taken. An empty choice tries the default name once and a second empty
    // choice gives up; a chosen name that cannot be taken opens the dialog again.
    for (;;) {
        const QString chosen = tavo::Dialogs().SaveFileName(this, Text(TextId::CaptionSaveDataFile),
                                                            InDialogFolder(QString::number(SerialNumber)),
                                                            QStringLiteral("CSV-Datei (*.csv)"));
        if (!self)
            return false;
        if (chosen.isEmpty()) {
            // Never "C:\default": a name of its own in the documents folder,
            // so that no earlier recording is overwritten, taken at once so
            // that no other recorder takes it before the first save. Where
            // none can be made, the user is told and may choose a folder;
            // cancelled again, nothing is recorded.
            if (defaultRefused)
                return false;
            QString path;
            if (TakeDefaultRecordingName(documents, windowNumber, &path)) {
                // The default name serves as save path, chosen path and stem alike.
                SavePath = ChosenPath = FileStem = path;
                QlmFileName = FirstQlmFileName(path, windowNumber);
                return true;
            }
            if (!self)
                return false;
            defaultRefused = true;
            continue;
        }
        RememberDialogFolder(chosen);
        // Example: "/home/u/run.qlm" becomes "/home/u/run", and for window 3 the first file is
        // "/home/u/run_31.qlm".
        const QString name = StripRecordingExtension(chosen);
        SavePath = ChosenPath = FileStem = name;
        QlmFileName = FirstQlmFileName(name, windowNumber);
        // Every file the recording may write counts: the .csv is written
        // without a key too, and after 12 hours the next part follows
        // without a question. A name with nothing there is taken at once by
        // its first .csv, and a name that cannot be created, that another
        // recording writes or whose files (the .qlm too, where it is
        // written; every part) the saves could not replace is told now, not
        // when a save fails.
        QStringList written{QStringLiteral(".csv")};
        if (const IRecordingWriter* writer = RecordingWriter(); writer && writer->WritesQlm())
            written << QStringLiteral(".qlm");
        // Both extensions are passed as the recording's names. written holds those it writes: .csv
        // always, .qlm only when the writer writes it.
        const bool taken = TakeTypedRecordingName(name, windowNumber, {QStringLiteral(".qlm"), QStringLiteral(".csv")},
                                                  written);
        if (!self)
            return false;
        if (taken)
            return true;
    }
}

void TmdiSubWindow::RefreshActivation(int windowNumber, bool activate)
{
    // Nothing happens for a closed window or when activate is false.
    if (!m_host.IsWindowOpen(windowNumber) || !activate)
        return;
    // No nested event processing here: the caller may be a tick or the
    // connection result, which must not see the window closed under them.
    if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget()))
        if (QMdiArea* area = frame->mdiArea())
            area->setActiveSubWindow(frame);
    FormActivate();
}

void TmdiSubWindow::Activated(bool view, bool)
{
    // Only a view changes these options; a recording window keeps them as SetUpRecordLayout left
    // them.
    if (view) {
        chkLogFile->setVisible(false);
        chkLabel->setVisible(true);
    }
}

bool TmdiSubWindow::SaveRecordingFiles(IRecordingWriter::Save save)
{
    // The writer may show a message, during which the window can be closed
    // and destroyed: nothing of it is touched after the writer returned
    // unless it still exists.
    QPointer<TmdiSubWindow> self(this);
    IDataWindowHost& host = m_host;
    const int n = m_tag;
    // The host's silent-save flag and the disabled save command last exactly as long as the writer
    // call. Without a writer the save is dropped and its done never runs.
    host.SetSilentSave(true);
    EnableSaveCommand(false);
    if (IRecordingWriter* writer = RecordingWriter())
        writer->SaveRecording(n, std::move(save));
    host.SetSilentSave(false);
    // Through the host: the window may be gone.
    host.EnableCommand(MainCommand::btnFileSave, true);
    host.EnableCommand(MainCommand::mnuFileSaveItem, true);
    // False tells the caller the window is gone and must not be touched.
    return !self.isNull();
}

IRecordingWriter::Save TmdiSubWindow::CommandSave()
{
    // A save of the current part without a split; its done updates the written points as for a
    // timed save.
    IRecordingWriter::Save save = TickSave(false, tavo::NowDays());
    save.unsaved.clear();  // told as the command's failures always were
    return save;
}

tavo::RecorderWindow::LastSave TmdiSubWindow::SaveBeforeClose()
{
    // A closed window, a view or a window that does not record has nothing to save; the empty
    // result lets the close go on.
    if (m_closed || WindowMode == ViewMode || !RecordingRunning)
        return {};
    // As the save command's: the user is asked next what becomes of the
    // points it could not write. The tick goes on taking points meanwhile;
    // its saves wait for the close to end.
    IRecordingWriter::Save save = CommandSave();
    // Shared by this save's done, m_lastSave and CloseChannel. done records the result and
    // releases a reservation that CloseChannel may hand over later, once the close went ahead.
    auto closing = std::make_shared<ClosingSave>();
    save.done = [closing, done = std::move(save.done)](bool written) {
        closing->written = written;
        done(written);
        if (closing->releaseWhenDone)
            closing->releaseWhenDone->Release();
    };
    m_lastSave = closing;
    const int n = m_tag;
    QPointer<TmdiSubWindow> self(this);
    IRecordingWriter* writer = RecordingWriter();
    // From now on the writer keeps this window's failures; TakeCloseFailures collects them after
    // the wait.
    if (writer)
        writer->KeepCloseFailures(n);
    if (!SaveRecordingFiles(std::move(save)) || !self)
        return {};
    QString failures;
    if (writer) {
        WaitForLastSave(*closing);
        if (!self)
            return {};
        failures = writer->TakeCloseFailures(n);
    }
    // A written save lets the close go on without a question.
    if (closing->written.value_or(false))
        return {};
    // Failed, or still not written when the wait ended. What failed is told
    // in a box that waits: a box beside the work would stand behind the
    // question that follows. An end from outside asks and tells nothing.
    if (!failures.isEmpty() && !m_host.EndRequested()) {
        tavo::Dialogs().Error(this, Text(TextId::CaptionFileError), failures);
        if (!self)
            return {};
    }
    LastSave last;
    last.failed = true;
    // No result at all means the save was still running when the wait ended.
    last.stillWriting = !closing->written.has_value();
    return StillUnsaved(last);
}

void TmdiSubWindow::WaitForLastSave(const ClosingSave& closing)
{
    // The program goes on meanwhile: the window takes its points, the other
    // windows and the menus react (a second close of this window, or the
    // program's, waits for this one). The window's own controls rest.
    QEventLoop loop;
    // bound ends the wait after kLastSaveWaitMs (scaled); look checks every 10 ms for the save's
    // result or the host's end request.
    QTimer bound;
    bound.setSingleShot(true);
    QObject::connect(&bound, &QTimer::timeout, &loop, &QEventLoop::quit);
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, &loop, [&loop, &closing, this] {
        if (closing.written.has_value() || m_host.EndRequested())
            loop.quit();
    });
    // A save already done needs no wait; the timers above are then never started.
    if (closing.written.has_value())
        return;
    QPointer<TmdiSubWindow> self(this);
    // The window's controls are off during the nested loop and come back only if the window still
    // exists.
    setEnabled(false);
    bound.start(tavo::ScaledMs(kLastSaveWaitMs));
    look.start(10);
    loop.exec();
    if (self)
        setEnabled(true);
}

tavo::RecorderWindow::LastSave TmdiSubWindow::StillUnsaved(LastSave last) const
{
    const tavo::ChartSeries* first = graDataGraph->Series(0);
    // Example: 500 points in the first series with 480 written gives 20 unsaved points since
    // m_writtenAt.
    last.points = (first ? first->Count() : 0) - m_pointsWritten;
    last.since = m_writtenAt;
    return last;
}

void TmdiSubWindow::ResumeAfterRefusedClose()
{
    // The next close saves again; a communication failure's message held
    // by the close comes now.
    m_lastSave.reset();
    // exchange clears the held flag whether or not the message is started.
    if (std::exchange(m_messageHeld, false) && !m_closed)
        tmrMessage->start();
}

void TmdiSubWindow::CloseChannel()
{
    // A second call does nothing.
    if (m_closed)
        return;
    const int n = m_tag;
    if (WindowMode != ViewMode) {
        SetWindowActive(false);
        if (RecordingRunning) {
            tmrDataUpdate->stop();
            tmrMessage->stop();
            // Nothing of this window may run again while the files are saved.
            m_closed = true;
            // A name no save has written is given back once the last save
            // was tried (the close's own, where it saved already).
            const std::shared_ptr<tavo::RecordingNameReservation> name = m_reservation;
            // When SaveBeforeClose already saved, its result decides: if written, the name is
            // released now, otherwise its done releases it later. Without such a save, a last save
            // runs here and releases a taken name once it is done.
            if (const std::shared_ptr<ClosingSave> closing = std::exchange(m_lastSave, nullptr)) {
                if (closing->written)
                    name->Release();
                else
                    closing->releaseWhenDone = name;
            } else {
                IRecordingWriter::Save last;
                if (name->Taken())
                    last.done = [name](bool) { name->Release(); };
                // The window may be destroyed during the save; nothing more is done then.
                if (!SaveRecordingFiles(std::move(last)))
                    return;
            }
            // The window takes a fresh empty reservation, so the old one is released only through
            // the save's done.
            m_reservation = std::make_shared<tavo::RecordingNameReservation>();
            if (m_channel)
                m_channel->Stop(3);
            DeleteChannel();
        } else {
            // Not recording: the name goes back at once, and a remaining channel is stopped with
            // code 2.
            ReleaseRecordingName();
            if (m_channel) {
                // A failed identification left its channel, or one still runs.
                ChannelLeftOver = false;
                m_channel->Stop(2);
                DeleteChannel();
            }
        }
    } else {
        // A view has no channel and no recording; it only stops counting as active.
        SetWindowActive(false);
    }
    // Set on every path before the host is told, so ticks, messages and further close calls return
    // early.
    m_closed = true;
    m_host.DataWindowClosed(n);
    // A window closed before may still exist until its deletion: only open
    // windows count.
    bool othersOpen = false;
    // Checks the windows 1..kMaxWindowNumber other than n.
    for (int i = 1; i <= kMaxWindowNumber; ++i)
        othersOpen = othersOpen || (i != n && m_host.IsWindowOpen(i));
    // With no other window open, the main window returns to its start state. The file, language
    // and information commands are enabled, every data-window command is disabled, and the control
    // panel's image is set back.
    if (!othersOpen) {
        for (MainCommand c : {MainCommand::mnuFileNewItem, MainCommand::mnuDatenaufzeichnung,
                              MainCommand::mnuVisualisierung, MainCommand::mnuOpenFile,
                              MainCommand::mnuDruckereinstellungen, MainCommand::mnuFileExitItem,
                              MainCommand::mnuEnglish, MainCommand::mnuGerman, MainCommand::mnuInformation,
                              MainCommand::btnFileOpen})
            m_host.EnableCommand(c, true);
        for (MainCommand c : {MainCommand::mnuProgrammgeber, MainCommand::mnuTPVentrix, MainCommand::mnuFileSaveItem,
                              MainCommand::mnuFileCloseItem, MainCommand::mnuPrint, MainCommand::mnuExport,
                              MainCommand::mnuCirculationON, MainCommand::mnuDeviceON, MainCommand::mnuDeviceOFF,
                              MainCommand::mnuSetSetpoint, MainCommand::mnuTotalFocus, MainCommand::mnuSeriesShowLeft,
                              MainCommand::mnuSeriesShowRight, MainCommand::btnFileSave, MainCommand::cmdTotalFocus,
                              MainCommand::cmdSeriesShowLeft, MainCommand::cmdSeriesShowRight,
                              MainCommand::mnuControlPanel})
            m_host.EnableCommand(c, false);
        m_host.ShowCommand(MainCommand::mnuProgrammgeber, false);
        m_host.ShowCommand(MainCommand::mnuTPVentrix, false);
        m_host.SetCommandImageIndex(MainCommand::mnuControlPanel, 40);
    } else {
        // With other windows still open, only the new-window commands come back; mnuProgrammgeber
        // and mnuTPVentrix are disabled and hidden.
        for (MainCommand c : {MainCommand::mnuFileNewItem, MainCommand::mnuDatenaufzeichnung, MainCommand::mnuVisualisierung})
            m_host.EnableCommand(c, true);
        for (MainCommand c : {MainCommand::mnuProgrammgeber, MainCommand::mnuTPVentrix}) {
            m_host.EnableCommand(c, false);
            m_host.ShowCommand(c, false);
        }
    }
}

// ---------------------------------------------------------------- recording

void TmdiSubWindow::PrepareRecording(int windowNumber)
{
    (void)windowNumber;
    cmdEstablishConnection->setEnabled(false);
    // All four pages are shown again after SetUpNewWindow hid them.
    for (QWidget* page : {tabDataGraph, tabDataInfo, tabDataOptions, tabDataStatus})
        tabDataControl->setTabVisible(tabDataControl->indexOf(page), true);
    tavo::ChartAxis& bottom = graDataGraph->BottomAxis();
    // The time axis steps by one second and follows the newest point at its maximum.
    bottom.SetIncrement(tavo::kOneSecond);
    bottom.SetAutomaticMaximum(true);
    bottom.SetAutomatic(false);
    for (int i = 0; i < graDataGraph->SeriesCount(); ++i)
        graDataGraph->Series(i)->Clear();
    // Ids 0..999 get 0.0 where no value exists yet; try_emplace keeps values already stored.
    for (int id = 0; id < 1000; ++id)
        m_valueMap.try_emplace(id, 0.0);
    for (int i = 0; i < graDataGraph->SeriesCount(); ++i) {
        tavo::ChartSeries* s = graDataGraph->Series(i);
        s->SetMarksBackColor(kMarksRed);
        s->SetMarksClip(true);
        s->SetMarksVisible(false);
        s->SetXDateTime(true);
    }
    chkError->setChecked(false);
    chkLabel->setChecked(true);
    // The window takes back the interval the cadence keeps, so timer and cadence use the same
    // value.
    m_cadence.SetUpdateSeconds(UpdateSeconds);
    UpdateSeconds = m_cadence.UpdateSeconds();
    m_cadence.ResetPointsSinceSave();
    // Example: UpdateSeconds 5 gives a 5000 ms interval before scaling.
    tmrDataUpdate->setInterval(tavo::ScaledMs(UpdateSeconds * 1000));
    bottom.SetDateTime(true);
    bottom.SetDateTimeFormat(QStringLiteral("hh:nn:ss"));
    SetWindowActive(true);
    for (tavo::ChartAxis* axis : {&graDataGraph->LeftAxis(), &graDataGraph->RightAxis()}) {
        axis->SetMaximumOffset(4);
        axis->SetMinimumOffset(4);
    }
    HookSeriesMouseEnter();
}

void TmdiSubWindow::StartRecordingClock(int windowNumber)
{
    (void)windowNumber;
    const double now = tavo::NowDays();
    m_cadence.StartRecording(now);
    m_pointsWritten = 0;
    m_writtenAt = now;
    for (int i = 0; i < graDataGraph->SeriesCount(); ++i)
        graDataGraph->Series(i)->Clear();
    chkAutomaticScale->setChecked(true);
    tavo::ChartAxis& bottom = graDataGraph->BottomAxis();
    // Any style other than index 0 plots clock time with TimeOffset 0. Index 0 plots elapsed time
    // on today's date, with TimeOffset as the day fraction at the start. Example: a start at 14:30
    // and a point 90 s later plots at 00:01:30 of today.
    if (cmbTimeAxisStyle->currentIndex() != 0) {
        SetAxisRange(kBottom, now, now);
        TimeOffset = 0;
        AbsoluteTimeAxis = true;
    } else {
        const double today = std::floor(now);
        SetAxisRange(kBottom, today, today);
        TimeOffset = now - today;
        AbsoluteTimeAxis = false;
    }
    bottom.SetExactDateTime(true);
    // The first tick runs at once, at the start time, rather than one interval later.
    tmrDataUpdateTimer();
}

void TmdiSubWindow::SetAxisRange(int axis, double minimum, double maximum)
{
    // Any axis other than kBottom and kLeft means the right axis.
    tavo::ChartAxis& a = axis == kBottom ? graDataGraph->BottomAxis()
                         : axis == kLeft ? graDataGraph->LeftAxis()
                                         : graDataGraph->RightAxis();
    try {
        a.SetRange(minimum, maximum);
    } catch (const tavo::ChartError&) {
        // a range the axis refuses leaves it as it was
    }
}

void TmdiSubWindow::tmrDataUpdateTimer()
{
    if (m_closed || !RecordingRunning)
        return;
    const int n = m_tag;
    // Pending events are not processed here: a close handled inside the
    // tick would pull the window away under it.
    if (m_channel)
        m_channel->SetPollRequest();
    // The timeout check runs on every tick. Its label, empty unless the link has just timed out,
    // goes with every point added below.
    const QString label = CheckTimeout(n);

    tavo::ChartSeries* first = graDataGraph->Series(0);
    const bool firstHasPoints = first && !first->IsEmpty();
    // Zooming is allowed from six points of the first series on.
    graDataGraph->SetZoomAllowed(first && first->Count() > 5);

    tavo::ChartAxis& bottom = graDataGraph->BottomAxis();
    // Example: with a 30-minute TimeWindowSpan and 40 minutes on the axis, the axis shows the last
    // 30 minutes up to its maximum. Without the time window, the automatic scale instead shows the
    // first series from its first to its last point.
    if (bottom.Maximum() - bottom.Minimum() >= TimeWindowSpan && chkAutomaticScale->isChecked()
        && chkTimeWindow->isChecked() && !Zoomed && firstHasPoints) {
        SetAxisRange(kBottom, bottom.Maximum() - TimeWindowSpan, bottom.Maximum());
        bottom.SetAutomatic(false);
        bottom.SetAutomaticMaximum(true);
    } else if (chkAutomaticScale->isChecked() && firstHasPoints) {
        SetAxisRange(kBottom, first->FirstX(), first->LastX());
        bottom.SetAutomatic(false);
        bottom.SetAutomaticMaximum(true);
    }

    const double t = tavo::NowDays();
    if (NewValues) {
        for (int i = 0; i < graDataGraph->SeriesCount(); ++i) {
            tavo::ChartSeries* s = graDataGraph->Series(i);
            // Each series takes the value of the id in its tag, ignoring the sign. An id never
            // stored is added as 0.0, so the series draws 0.
            const double y = m_valueMap.try_emplace(std::abs(s->Tag()), 0.0).first->second;
            s->Add(t - TimeOffset, y, label);
        }
    }

    const CRecordingCadence::TickActions actions = m_cadence.CountPoint(t);
    // While the window closes, the close's own save stands for the timed
    // ones: a save due comes once the user kept the window.
    if (actions.save && !SavingToClose()) {
        QPointer<TmdiSubWindow> self(this);
        // A save is started, not waited for. Saved follows once the writer has returned with the
        // window still open; the save's result arrives later through done.
        if (!SaveRecordingFiles(TickSave(actions.newFile, t)) || !self || m_closed)
            return;  // a writer's message let the user close the window
        m_cadence.Saved();
    }
    // FinishTick runs even when the close held back a due save.
    m_cadence.FinishTick();
    // The value axes are fitted after the new points are added, but not while zoomed.
    if (chkAutomaticScaleY->isChecked() && !Zoomed)
        FitLeftAxis(n);
    if (chkAutomaticScaleY2->isChecked() && !Zoomed)
        FitRightAxis(n);
}

QString TmdiSubWindow::CheckTimeout(int windowNumber)
{
    const double now = tavo::NowDays();
    switch (m_cadence.CheckTimeout()) {
    case CRecordingCadence::TimeoutCheck::TimedOut: {
        // On a timeout the link stays closed until the user confirms the warning in
        // tmrMessageTimer. The log gets a line, and the message waits for tmrMessage.
        if (m_channel)
            m_channel->SetLinkClosed(true);
        memSerialData->appendPlainText(tavo::DateToStr(now) + u' ' + tavo::TimeToStr(now) + QStringLiteral(" Timeout!"));
        const int slave = m_channel ? m_channel->GetSlaveAddress() : 0;
        TimeoutMessage = QStringLiteral("Channel: %1 Slave: %2 Date: %3\r\n%4")
                             .arg(windowNumber)
                             .arg(slave)
                             .arg(tavo::DateTimeToStr(now), Text(TextId::MsgCommunicationErrors));
        tmrMessage->start();
        // This label marks the tick's points as the time-out.
        return Text(TextId::MarkTimeout);
    }
    case CRecordingCadence::TimeoutCheck::FirstTick:
        memSerialData->appendPlainText(tavo::DateToStr(now) + u' ' + tavo::TimeToStr(now)
                                       + Text(TextId::LogRecordingStarted));
        return QString();
    case CRecordingCadence::TimeoutCheck::Counting:
        break;
    }
    return QString();
}

void TmdiSubWindow::tmrMessageTimer()
{
    tmrMessage->stop();
    if (m_closed)
        return;
    // Not over the close's boxes: it comes where the user keeps the window.
    if (Closing()) {
        m_messageHeld = true;
        return;
    }
    QPointer<TmdiSubWindow> self(this);
    tavo::Dialogs().Message(this, Text(TextId::CaptionWarning), TimeoutMessage, tavo::MsgIcon::Warning,
                            {QStringLiteral("OK")});
    if (!self || m_closed)
        return;
    // The timeout count is reset and the link reopened only after the box was confirmed.
    m_cadence.ResetTimeout();
    if (m_channel)
        m_channel->SetLinkClosed(false);
}

IRecordingWriter::Save TmdiSubWindow::TickSave(bool split, double now)
{
    // PartEnd freezes what this save covers: the file number, the time, each series' point count
    // and the log's line count. done uses it to tell which points belong to the next part.
    PartEnd end;
    end.fileNumber = m_cadence.FileNumber();
    end.at = now;
    for (int i = 0; i < graDataGraph->SeriesCount(); ++i)
        end.points.push_back(graDataGraph->Series(i)->Count());
    // An empty QTextDocument still has one block, so an empty log counts 0 lines, not 1.
    end.protocolLines = memSerialData->document()->isEmpty() ? 0 : memSerialData->blockCount();
    const int points = end.points.empty() ? 0 : end.points.front();

    IRecordingWriter::Save save;
    // Example: 130 points with 100 written gives a text naming 30 unsaved points since the last
    // write.
    if (points > m_pointsWritten)
        save.unsaved = tavo::RecordingText(tavo::RecordingTextId::PointsNotSaved, m_host.Language())
                           .arg(points - m_pointsWritten)
                           .arg(tavo::DateTimeToStr(m_writtenAt));
    // A part whose save failed is not dropped: it stays, its points in the
    // window, until a save writes it (the next timed save tries its change
    // again, the close writes it too). The tick never waits for the save:
    // it goes on adding points to the part meanwhile.
    if (split)
        m_cadence.SplitSaving();
    save.done = [self = QPointer<TmdiSubWindow>(this), split, end = std::move(end), points](bool written) {
        // Results for a destroyed or closed window, or for a part already replaced (the file
        // number changed), are ignored.
        if (!self || self->m_closed || self->m_cadence.FileNumber() != end.fileNumber)
            return;  // the window, or its part, went meanwhile
        if (written) {
            // The count taken when the save started is recorded, not the current one, so points
            // added during the save stay unsaved.
            self->m_pointsWritten = points;
            self->m_writtenAt = end.at;
        }
        if (split && written)
            self->StartNewRecordingFile(end);
        else if (split)
            self->m_cadence.SplitFailed();
    };
    return save;
}

void TmdiSubWindow::StartNewRecordingFile(const PartEnd& end)
{
    // A split's save succeeded: the cadence moves to the next file, which starts at the part's end
    // time.
    const double now = tavo::NowDays();
    m_cadence.StartNewFile(end.at);
    m_pointsWritten = 0;
    m_writtenAt = end.at;
    // On an elapsed-time axis the new part counts from its end time. Example: a point taken 10 s
    // after the part ended plots at 00:00:10 of that day.
    const double offset = AbsoluteTimeAxis ? 0 : end.at - std::floor(end.at);
    // What was taken while the part's save was under way begins the next
    // part, on its time axis.
    for (int i = 0; i < graDataGraph->SeriesCount(); ++i) {
        tavo::ChartSeries* s = graDataGraph->Series(i);
        struct Point {
            double x, y;
            QString label;
        };
        std::vector<Point> since;
        // Points after the count frozen in end survive; their real times (x + TimeOffset) are
        // re-based on the new offset.
        const int from = size_t(i) < end.points.size() ? end.points[size_t(i)] : 0;
        for (int k = from; k < s->Count(); ++k)
            since.push_back({s->XValue(k) + TimeOffset - offset, s->YValue(k), s->Label(k)});
        s->Clear();
        for (const Point& p : since)
            s->Add(p.x, p.y, p.label);
    }
    const QString kept = graDataGraph->TitleLines().value(0);
    const QStringList protocol = memSerialData->document()->isEmpty()
                                     ? QStringList()
                                     : memSerialData->toPlainText().split(u'\n').mid(end.protocolLines);
    memSerialData->clear();
    if (!protocol.isEmpty())
        memSerialData->setPlainText(protocol.join(u'\n'));
    memInfo->clear();
    memInfo->appendPlainText(Text(TextId::InfoFileName));
    // Example: stem "run", window 3 and file number 2 give "run_32", without extension.
    memInfo->appendPlainText(FileStem + u'_' + QString::number(m_tag) + QString::number(m_cadence.FileNumber()));
    memInfo->appendPlainText(Text(TextId::InfoSerialNumber));
    memInfo->appendPlainText(QString::number(SerialNumber));
    // Only the first title line stays.
    graDataGraph->SetTitleLines({kept});
    const double axisStart = AbsoluteTimeAxis ? now : std::floor(now);
    SetAxisRange(kBottom, axisStart, axisStart);
    TimeOffset = offset;
    graDataGraph->Repaint();
}

// ---------------------------------------------------------------- graph

std::vector<SeriesExtent> TmdiSubWindow::Extents(bool leftAxis) const
{
    // One entry per series in chart order; minimum and maximum are filled only for series with
    // points.
    std::vector<SeriesExtent> out;
    const auto wanted = leftAxis ? tavo::ChartSeries::VerticalAxis::Left : tavo::ChartSeries::VerticalAxis::Right;
    for (int i = 0; i < graDataGraph->SeriesCount(); ++i) {
        const tavo::ChartSeries* s = graDataGraph->Series(i);
        SeriesExtent e;
        e.active = s->Active();
        e.onAxis = s->GetVerticalAxis() == wanted;
        e.hasPoints = !s->IsEmpty();
        if (e.hasPoints) {
            e.minimum = s->MinY();
            e.maximum = s->MaxY();
        }
        out.push_back(e);
    }
    return out;
}

void TmdiSubWindow::FitLeftAxis(int)
{
    // FitValueAxis decides. An unchanged fit leaves the axis and SavedRanges alone; otherwise
    // SavedRanges gets the new upper bound at [2] and the lower at [3].
    const AxisFit fit = FitValueAxis(Extents(true), ValueAxis::Left);
    if (fit.action == AxisFit::Action::Unchanged)
        return;
    SetAxisRange(kLeft, fit.lower, fit.upper);
    SavedRanges[2] = fit.upper;
    SavedRanges[3] = fit.lower;
}

void TmdiSubWindow::FitRightAxis(int)
{
    const AxisFit fit = FitValueAxis(Extents(false), ValueAxis::Right);
    if (fit.action == AxisFit::Action::Unchanged)
        return;
    SetAxisRange(kRight, fit.lower, fit.upper);
    SavedRanges[4] = fit.upper;
    SavedRanges[5] = fit.lower;
}

void TmdiSubWindow::AlignLeftAxis()
{
    // For a view, the whole-view left pair takes the fitted bounds, minimum first, even when the
    // axis itself stays unchanged.
    const AxisFit fit = FitValueAxis(Extents(true), ValueAxis::Left);
    WholeViewRanges[2] = fit.fittedLower;
    WholeViewRanges[3] = fit.fittedUpper;
    if (fit.action != AxisFit::Action::Unchanged)
        SetAxisRange(kLeft, fit.lower, fit.upper);
}

void TmdiSubWindow::AlignRightAxis()
{
    const AxisFit fit = FitValueAxis(Extents(false), ValueAxis::Right);
    // The whole-view right pair comes from the configured range, not from the fit.
    WholeViewRanges[4] = ConfiguredRightRange.minimum;
    WholeViewRanges[5] = ConfiguredRightRange.maximum;
    if (fit.action != AxisFit::Action::Unchanged)
        SetAxisRange(kRight, fit.lower, fit.upper);
}

void TmdiSubWindow::graDataGraphMouseMove(QPointF pos)
{
    const tavo::Chart::ReadOut r = graDataGraph->ValuesAt(pos);
    const tavo::ChartAxis& b = graDataGraph->BottomAxis();
    const tavo::ChartAxis& l = graDataGraph->LeftAxis();
    const tavo::ChartAxis& rt = graDataGraph->RightAxis();
    const ReadOut texts = ReadOutTexts(r.x, r.y1, r.y2, {b.Minimum(), b.Maximum()}, {l.Minimum(), l.Maximum()},
                                       {rt.Minimum(), rt.Maximum()});
    lblXCoord->setText(texts.x);
    lblY1Coord->setText(texts.y1);
    lblY2Coord->setText(texts.y2);
}

void TmdiSubWindow::graDataGraphUndoZoom()
{
    txtZoomWarning->setVisible(false);
    Zoomed = false;
    // A recording window gets back the automatic time scale it had before the zoom; the time edits
    // are enabled only without it.
    if (!ViewLayout) {
        graDataGraph->BottomAxis().SetAutomaticMaximum(AutoScaleBeforeZoom);
        chkAutomaticScale->setChecked(AutoScaleBeforeZoom);
        edTimeMin->setEnabled(!AutoScaleBeforeZoom);
        edTimeMax->setEnabled(!AutoScaleBeforeZoom);
        chkTimeWindow->setEnabled(AutoScaleBeforeZoom);
    }
    graDataGraph->Repaint();
    m_host.TotalFocus();
}

void TmdiSubWindow::graDataGraphMouseDown(Qt::MouseButton button)
{
    if (button != Qt::LeftButton)
        return;
    // The time unit is 1 on a numeric axis and one second otherwise.
    const double u = NumericTimeAxis ? 1.0 : tavo::kOneSecond;
    const tavo::ChartAxis& b = graDataGraph->BottomAxis();
    const tavo::ChartAxis& l = graDataGraph->LeftAxis();
    const tavo::ChartAxis& r = graDataGraph->RightAxis();
    // Start ranges are stored maximum first for each axis, as in SavedRanges.
    if (tavo::ShouldStoreZoomStart({b.Minimum(), b.Maximum()}, {l.Minimum(), l.Maximum()}, u))
        ZoomStartRanges = {b.Maximum(), b.Minimum(), l.Maximum(), l.Minimum(), r.Maximum(), r.Minimum()};
}

void TmdiSubWindow::graDataGraphBeforeDrawChart()
{
    // Runs once per mouse release; MouseReleased is cleared first, so later drawings skip the
    // check.
    if (!MouseReleased)
        return;
    MouseReleased = false;
    try {
        const double u = NumericTimeAxis ? 1.0 : tavo::kOneSecond;
        const tavo::ChartAxis& b = graDataGraph->BottomAxis();
        const tavo::ChartAxis& l = graDataGraph->LeftAxis();
        const tavo::ChartSeries* s = graDataGraph->FirstActiveSeries();
        const int visible = s ? s->VisibleCount() : 0;
        if (tavo::ZoomWentTooFar({b.Minimum(), b.Maximum()}, {l.Minimum(), l.Maximum()}, visible, u,
                           {ZoomStartRanges[1], ZoomStartRanges[0]})) {
            // A zoom that went too far is undone. The pairs [1],[0], [3],[2] and [5],[4] give
            // minimum and maximum of the bottom, left and right axes.
            SetAxisRange(kBottom, ZoomStartRanges[1], ZoomStartRanges[0]);
            SetAxisRange(kLeft, ZoomStartRanges[3], ZoomStartRanges[2]);
            SetAxisRange(kRight, ZoomStartRanges[5], ZoomStartRanges[4]);
            graDataGraph->SetZoomAllowed(true);
        }
    } catch (const std::exception&) {
        // the view stays as the zoom left it
    }
}

void TmdiSubWindow::chkErrorClick()
{
    for (int i = 0; i < graDataGraph->SeriesCount(); ++i)
        if (i != 2)
            graDataGraph->Series(i)->SetMarksVisible(chkError->isChecked());
}

void TmdiSubWindow::cmdRenameClick()
{
    // A started rename resets the legend's pad width and clears NewValues, so no points are added
    // until the channel stores values again.
    if (clbDataGraph->StartRename()) {
        Legend.padWidth = 0;
        NewValues = false;
    }
}

void TmdiSubWindow::btnAllonClick()
{
    // Only series with a legend entry are switched.
    for (int i = 0; i < graDataGraph->SeriesCount(); ++i)
        if (graDataGraph->Series(i)->ShowInLegend())
            graDataGraph->Series(i)->SetActive(true);
}

void TmdiSubWindow::btnAlloffClick()
{
    for (int i = 0; i < graDataGraph->SeriesCount(); ++i)
        if (graDataGraph->Series(i)->ShowInLegend())
            graDataGraph->Series(i)->SetActive(false);
}

void TmdiSubWindow::tabDataOptionsShow()
{
    // Filled only while the options page is shown.
    if (tabDataControl->currentWidget() != tabDataOptions)
        return;
    const tavo::ChartAxis& b = graDataGraph->BottomAxis();
    if (NumericTimeAxis) {
        // A numeric axis shows whole numbers without a mask. A time axis shows DateTimeToStr text
        // under a digits-only mask that shows '_' for blanks.
        edTimeMin->setInputMask(QString());
        edTimeMax->setInputMask(QString());
        edTimeMin->setText(QString::number(std::trunc(b.Minimum()), 'f', 0));
        edTimeMax->setText(QString::number(std::trunc(b.Maximum()), 'f', 0));
    } else {
        edTimeMin->setInputMask(QStringLiteral("99.99.9999 99:99:99;_"));
        edTimeMax->setInputMask(QStringLiteral("99.99.9999 99:99:99;_"));
        edTimeMin->setText(tavo::DateTimeToStr(b.Minimum()));
        edTimeMax->setText(tavo::DateTimeToStr(b.Maximum()));
    }
    edTempMin->setText(tavo::FormatFixed(graDataGraph->LeftAxis().Minimum(), 2));
    edTempMax->setText(tavo::FormatFixed(graDataGraph->LeftAxis().Maximum(), 2));
    edPowerMin->setText(tavo::FormatFixed(graDataGraph->RightAxis().Minimum(), 2));
    edPowerMax->setText(tavo::FormatFixed(graDataGraph->RightAxis().Maximum(), 2));
    // Only this method enables the refresh button; cmdGraphRefreshClick disables it again.
    cmdGraphRefresh->setEnabled(true);
}

void TmdiSubWindow::cmdGraphRefreshClick()
{
    // Disabled at once; after an input error it stays disabled until the options page is shown
    // again.
    cmdGraphRefresh->setEnabled(false);
    auto number = [this](QLineEdit* e, double& value) {
        const std::optional<double> v = tavo::ParseFloat(e->text());
        if (!v) {
            tavo::Dialogs().Message(this, Text(TextId::CaptionError),
                                    tavo::RecordingText(tavo::RecordingTextId::NotANumber, m_host.Language())
                                        .arg(e->text()),
                                    tavo::MsgIcon::Error, {QStringLiteral("OK")});
            return false;
        }
        value = *v;
        return true;
    };
    auto dateTime = [this, &number](QLineEdit* e, double& value) {
        if (NumericTimeAxis)
            return number(e, value);
        if (!tavo::ParseDays(e->text().trimmed(), value)) {
            tavo::Dialogs().Message(this, Text(TextId::CaptionError),
                                    tavo::RecordingText(tavo::RecordingTextId::NotADateTime, m_host.Language())
                                        .arg(e->text()),
                                    tavo::MsgIcon::Error, {QStringLiteral("OK")});
            return false;
        }
        return true;
    };
    double tMin = 0, tMax = 0, lMin = 0, lMax = 0, rMin = 0, rMax = 0;
    // All six fields are read before any axis changes, so one bad field leaves every range as it
    // was.
    if (!dateTime(edTimeMin, tMin) || !dateTime(edTimeMax, tMax))
        return;
    if (!number(edTempMin, lMin) || !number(edTempMax, lMax) || !number(edPowerMin, rMin) || !number(edPowerMax, rMax))
        return;
    SetAxisRange(kBottom, tMin, tMax);
    SetAxisRange(kLeft, lMin, lMax);
    SetAxisRange(kRight, rMin, rMax);
    // The right range becomes the configured one that AlignRightAxis uses.
    ConfiguredRightRange = {rMin, rMax};
    ApplyTimeWindow();
    graDataGraph->LeftAxis().SetTitle(edTempAxisLabel->text());
    graDataGraph->RightAxis().SetTitle(edPowerAxisLabel->text());
    graDataGraph->BottomAxis().SetTitle(edTimeAxisLabel->text());
    tavo::ChartSeries* first = graDataGraph->Series(0);
    if (first && !first->IsEmpty()) {
        const tavo::ChartAxis& b = graDataGraph->BottomAxis();
        const tavo::ChartAxis& l = graDataGraph->LeftAxis();
        const tavo::ChartAxis& r = graDataGraph->RightAxis();
        // SavedRanges is updated only when the first series has points.
        SavedRanges = {b.Maximum(), b.Minimum(), l.Maximum(), l.Minimum(), r.Maximum(), r.Minimum()};
    }
}

// ---------------------------------------------------------------- texts

void TmdiSubWindow::SetLanguageTexts(int language, int)
{
    auto t = [language](int key) { return CLanguage::GetText(language, key); };
    SetConnectionCaptions(t);
    SetTimeAxisTexts(t);
    SetGraphTexts(t);
    btnAlloff->setText(t(TextId::ButtonDeselectAll));
    btnAllon->setText(t(TextId::ButtonSelectAll));
    const QString title = graDataGraph->TitleLines().join(u'\n');
    // Only a title containing "Daten" or "Data", such as the form's "Datenaufzeichnung", is
    // replaced, and then by a single translated line.
    if (title.contains(QStringLiteral("Daten")) || title.contains(QStringLiteral("Data")))
        graDataGraph->SetTitleLines({t(TextId::TitleDataRecording)});
    TranslateCaption(t);
}

}  // namespace tavoservice
