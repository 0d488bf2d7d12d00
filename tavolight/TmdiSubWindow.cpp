/*
 * A recorder channel window. It builds its tab pages (connection, graph, graph options, memo/info,
 * event log and the hidden program pages) and the chart's 25 series from a table. It then switches
 * between a recording layout and a view layout for a loaded file. Through the host it reaches the
 * other channel windows: to colour the panel's channel buttons, to offer RS485 lines that
 * recording windows already hold and to withhold their slave numbers. Closing runs
 * SaveBeforeClose, then either ResumeAfterRefusedClose or CloseChannel. The destructor still stops
 * and frees the channel.
 */
#include "tavolight/TmdiSubWindow.h"
#include "tavolight/program/CProgrammer.h"
#include "tavolight/program/ProgramDownload.h"

#include "tavolight/CLanguage.h"
#include "tavolight/TfrmPanelLight.h"
#include "tavolight/WindowTables.h"

#include "devlink/CChannel.h"
#include "platform/Clock.h"
#include "platform/DateTime.h"
#include "platform/Dialogs.h"
#include "platform/SerialPorts.h"
#include "platform/chart/Chart.h"
#include "platform/chart/ChartError.h"
#include "platform/chart/ChartSeriesList.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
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
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>
#include <utility>

namespace tavolight {

// The memo page's starting text, one entry per line joined with newlines. The five empty entries
// leave five blank lines after the remarks prompt.
const char* const kMemoQuestionnaire[39] = {
    "Thema / Subject:",
    "Anwendung / Application:",
    "Reaktorgröße / Reactor size:  [ ] < 1 l   [ ] 1-10 l   [ ] 10-100 l   [ ] > 100 l",
    "Volumen / Volume [l]:",
    "Wärmeträger / Heat-transfer fluid:",
    "  [ ] Wasser / Water",
    "  [ ] Wasser-Glykol / Water-glycol",
    "  [ ] Silikonöl / Silicone oil",
    "  [ ] Mineralöl / Mineral oil",
    "  [ ] Sonstiges / Other:",
    "Rührerdrehzahl / Mixer speed [1/min]:",
    "Schlauch Vorlauf / Hose to the application:",
    "  Durchmesser / Size:",
    "  Länge / Length [m]:",
    "Schlauch Rücklauf / Hose from the application:",
    "  Durchmesser / Size:",
    "  Länge / Length [m]:",
    "Pumpendrehzahl eingestellt / Pump speed set [1/min]:",
    "Pumpendrehzahl gemessen / Pump speed measured [1/min]:",
    "Interne Regelung / Internal control:  [ ]",
    "Prozessregelung / Process control:  [ ]",
    "Sollwert minimal / Minimum setpoint [°C]:",
    "Sollwert maximal / Maximum setpoint [°C]:",
    "Übertemperaturschutz / Over-temperature cut-out [°C]:",
    "Regelparameter / Control parameters:",
    "  Xp intern / internal:",
    "  Tn intern / internal:",
    "  Tv intern / internal:",
    "  Xp Prozess / process:",
    "  Tn Prozess / process:",
    "  Tv Prozess / process:",
    "Identifikation durchgeführt / Identification executed:  [ ] ja / yes   [ ] nein / no",
    "Objektmasse / Object mass [kg]:",
    "Bemerkungen / Remarks:",
    "",
    "",
    "",
    "",
    "",
};

namespace {

// One series as the form defines it. Its colour goes to the chart as a colour number, and right
// puts the series on the right vertical axis instead of the left.
struct SeriesForm {
    const char* name;
    const char* title;
    int colour;  // Windows colour number 0x00BBGGRR
    bool right;
};

// The series of the graph as the form holds them; the series labels of a
// unit replace the titles.
constexpr SeriesForm kSeriesForm[25] = {
    {"TIntern", "TIntern [°C]", 0x008000, false},   {"TExtern", "TProzess[°C]", 0x0000FF, false},
    {"Sollwert", "Sollwert [°C]", 0xFF0000, false}, {"HT", "HT", 0x408000, true},
    {"TC", "TC [°C]", 0xFF00FF, false},             {"T1", "T1", 0xA00000, false},
    {"T0", "T0", 0xFF8000, false},                  {"V", "V", 0x400000, true},
    {"Heizung", "Heizung [%]", 0x8000FF, true},     {"F", "F [%]", 0x0080FF, true},
    {"I", "I", 0x808080, true},                     {"TU", "TU [°C]", 0x800000, false},
    {"TX0", "TX0", 0xFF00FF, false},                {"TX1", "TX1", 0x808000, false},
    {"AIF", "AIF_In [%]", 0x000080, true},          {"AIF_Out", "AIF_Out", 0x0080FF, true},
    {"AIF_Out2", "AIF_Out2", 0x008080, true},       {"AIF_Out3", "AIF_Out3", 0x0000FF, true},
    {"Poko", "PoKo", 0x000000, true},               {"ECS", "ECS", 0xFF0000, true},
    {"Drehzahl", "Drehzahl", 0x0080FF, true},       {"Druck", "Druck [mbar]", 0x808080, true},
    {"A", "A", 0xFF8000, false},                    {"B", "B", 0x8000FF, false},
    {"Programmgeber1", "Programmgeber", 0x800080, false},
};

// Colours of the panel's channel buttons (Windows colour numbers).
constexpr int kButtonFree = 0xC0C0C0;
// Activated paints open windows' buttons with the recording or view colour, then repaints the
// active window's button with the matching active colour.
constexpr int kButtonRecording = 0x87584A;
constexpr int kButtonView = 0x008000;
constexpr int kButtonActiveRecording = 0xFFCE31;
constexpr int kButtonActiveView = 0x00FF00;

}  // namespace

// Order matters: BuildForm creates every widget, ConnectHandlers wires them, and FormCreate sets
// the starting state that uses them, such as cmbPort and the series.
TmdiSubWindow::TmdiSubWindow(IChannelWindowHost& host, int windowNumber, QWidget* parent)
    : RecorderWindow(windowNumber, parent), m_host(host), m_language(CLanguage::Instance())
{
    // Window 1 is named "mdiSubWindow" and window n is named "mdiSubWindow_(n−1)"; for example,
    // window 3 becomes "mdiSubWindow_2".
    setObjectName(windowNumber == 1 ? QStringLiteral("mdiSubWindow") : QStringLiteral("mdiSubWindow_%1").arg(windowNumber - 1));
    BuildForm();
    ConnectHandlers();
    FormCreate();
}

// Stop codes match CloseChannel's: 3 for a window still recording, 2 otherwise. DeleteChannel then
// clears the global slot before the recording name is released.
TmdiSubWindow::~TmdiSubWindow()
{
    StopForGood();
    // A window destroyed without its close still ends its channel's threads.
    if (m_channel)
        m_channel->Stop(Recording ? 3 : 2);
    DeleteChannel();
    ReleaseRecordingName();
}

// Looks the language up from the host on each call, so texts follow a language change made after
// construction.
QString TmdiSubWindow::Text(int key) const { return CLanguage::GetText(m_host.Language(), key); }

// ---------------------------------------------------------------- form

void TmdiSubWindow::BuildForm()
{
    // Set first so every widget built below inherits 11-pixel text.
    QFont f = font();
    f.setPixelSize(11);
    setFont(f);
    BuildTabs();
    BuildConnectionPage(tavo::ConnectionPageStyle::Light());
    // Built but hidden, and placed under the connection fields.
    cmdTemp = new QPushButton(QStringLiteral("Temp.prog. senden"), tabDataConnection);
    cmdTemp->setObjectName(QStringLiteral("cmdTemp"));
    cmdTemp->hide();
    AddUnderConnections(cmdTemp);
    BuildGraphPage();
    BuildOptionsPage();

    // Memo and info share the page 3 : 2; only the memo can be edited.
    tabDataInfo = new QWidget;
    tabDataInfo->setObjectName(QStringLiteral("tabDataInfo"));
    {
        auto* page = new QHBoxLayout(tabDataInfo);
        memMemo = new QPlainTextEdit(tabDataInfo);
        memMemo->setObjectName(QStringLiteral("memMemo"));
        QStringList lines;
        for (const char* line : kMemoQuestionnaire)
            lines << QString::fromUtf8(line);
        memMemo->setPlainText(lines.join(u'\n'));
        memInfo = new QPlainTextEdit(tabDataInfo);
        memInfo->setObjectName(QStringLiteral("memInfo"));
        memInfo->setReadOnly(true);
        page->addWidget(memMemo, 3);
        page->addWidget(memInfo, 2);
    }
    tabDataControl->addTab(tabDataInfo, QStringLiteral("Memo / Info"));

    tabDataStatus = new QWidget;
    tabDataStatus->setObjectName(QStringLiteral("tabDataStatus"));
    {
        auto* page = new QVBoxLayout(tabDataStatus);
        memSerialData = new QPlainTextEdit(tabDataStatus);
        memSerialData->setObjectName(QStringLiteral("memSerialData"));
        memSerialData->setReadOnly(true);
        page->addWidget(memSerialData);
    }
    // The event log is read-only text, filled elsewhere.
    tabDataControl->addTab(tabDataStatus, QStringLiteral("Ereignisprotokoll"));

    // The temperature-program pages stay hidden in this edition.
    tabVentrix = new QWidget;
    tabVentrix->setObjectName(QStringLiteral("tabVentrix"));
    tabProgrammerGraph = new QWidget;
    tabProgrammerGraph->setObjectName(QStringLiteral("tabProgrammerGraph"));
    tabFunctions = new QWidget;
    tabFunctions->setObjectName(QStringLiteral("tabFunctions"));
    tabDataControl->addTab(tabVentrix, QStringLiteral("Ventrix"));
    tabDataControl->addTab(tabProgrammerGraph, QStringLiteral("Grafik / Protokoll"));
    tabDataControl->addTab(tabFunctions, QStringLiteral("Funktionen"));
    BuildProgramPages();

    // BuildSeries must follow BuildGraphPage, since it adds series to graDataGraph.
    BuildSeries();
    InstallMarkFilters();

    tmrDataUpdate = new QTimer(this);
    tmrDataUpdate->setObjectName(QStringLiteral("tmrDataUpdate"));
    // The timers are created with their intervals but not started. CloseChannel stops both, and
    // ResumeAfterRefusedClose restarts tmrMessage.
    tmrDataUpdate->setInterval(5000);
    tmrMessage = new QTimer(this);
    tmrMessage->setObjectName(QStringLiteral("tmrMessage"));
    tmrMessage->setInterval(tavo::ScaledMs(100));
    resize(835, 470);
}

void TmdiSubWindow::BuildGraphPage()
{
    tabDataGraph = new QWidget;
    tabDataGraph->setObjectName(QStringLiteral("tabDataGraph"));
    auto* page = new QVBoxLayout(tabDataGraph);
    page->setContentsMargins(2, 2, 2, 2);
    page->setSpacing(2);
    // Tagged with the window number; each layout setup tags it again.
    graDataGraph = new tavo::Chart(tabDataGraph);
    graDataGraph->setObjectName(QStringLiteral("graDataGraph"));
    graDataGraph->SetTag(m_tag);
    page->addWidget(graDataGraph, 1);
    auto* readOut = new QHBoxLayout;
    readOut->setSpacing(4);
    // Each read-out label is sunken, filled and at least 90 pixels wide. The selection text
    // stretches twice as much as each coordinate, and the series caption does not stretch.
    auto label = [this, readOut](QLabel*& l, const char* name, const char* text, int stretch) {
        l = new QLabel(QString::fromUtf8(text), tabDataGraph);
        l->setObjectName(QLatin1String(name));
        l->setAutoFillBackground(true);
        l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        l->setMinimumWidth(90);
        readOut->addWidget(l, stretch);
    };
    label(lblXCoord, "lblXCoord", "X: -", 1);
    label(lblY1Coord, "lblY1Coord", "Y1: -", 1);
    label(lblY2Coord, "lblY2Coord", "Y2: -", 1);
    label(txtSeries, "txtSeries", "Aktuelle Reihe:", 0);
    label(txtSelection, "txtSelection", "nicht ausgewählt", 2);
    page->addLayout(readOut);
    tabDataControl->addTab(tabDataGraph, QStringLiteral("Grafik"));
}

void TmdiSubWindow::BuildOptionsPage()
{
    tabDataOptions = new QWidget;
    tabDataOptions->setObjectName(QStringLiteral("tabDataOptions"));
    auto* page = new QHBoxLayout(tabDataOptions);

    grpVariables = new QGroupBox(QStringLiteral("Wertereihen"), tabDataOptions);
    grpVariables->setObjectName(QStringLiteral("grpVariables"));
    {
        auto* v = new QVBoxLayout(grpVariables);
        clbDataGraph = new tavo::ChartSeriesList(grpVariables);
        clbDataGraph->setObjectName(QStringLiteral("clbDataGraph"));
        v->addWidget(clbDataGraph, 1);
        cmdRename = new QPushButton(QStringLiteral("Wertereihe umbenennen"), grpVariables);
        cmdRename->setObjectName(QStringLiteral("cmdRename"));
        v->addWidget(cmdRename);
    }
    page->addWidget(grpVariables);

    grpScale = new QGroupBox(QStringLiteral("Skalierung"), tabDataOptions);
    grpScale->setObjectName(QStringLiteral("grpScale"));
    {
        auto* g = new QGridLayout(grpScale);
        txtMin = new QLabel(QStringLiteral("minimal"), grpScale);
        txtMax = new QLabel(QStringLiteral("maximal"), grpScale);
        g->addWidget(txtMin, 0, 1);
        g->addWidget(txtMax, 0, 2);
        auto axisRow = [&](int row, QLabel*& title, const char* titleText, QLineEdit*& minimum, const char* minText,
                           QLineEdit*& maximum, const char* maxText, QLabel*& labelTitle, QLineEdit*& label,
                           QPushButton*& back) {
            title = new QLabel(QString::fromUtf8(titleText), grpScale);
            minimum = new QLineEdit(QString::fromUtf8(minText), grpScale);
            maximum = new QLineEdit(QString::fromUtf8(maxText), grpScale);
            labelTitle = new QLabel(QStringLiteral("Bezeichner"), grpScale);
            label = new QLineEdit(grpScale);
            back = new QPushButton(QStringLiteral("↺"), grpScale);
            back->setFixedWidth(26);
            // Each axis takes two lines: its range, then its label under it.
            g->addWidget(title, row, 0);
            g->addWidget(minimum, row, 1);
            g->addWidget(maximum, row, 2);
            g->addWidget(labelTitle, row + 1, 0);
            g->addWidget(label, row + 1, 1, 1, 2);
            g->addWidget(back, row + 1, 3);
        };
        // Each axis fills two grid rows from the given one: temperature 1–2, power 3–4, time 5–6.
        // Row 7 stays an 8-pixel gap before the check boxes in rows 8–10.
        axisRow(1, txtTempAxis, "Temperaturachse", edTempMin, "-61", edTempMax, "+40", txtTempAxisLabel,
                edTempAxisLabel, btnBackTempAxis);
        axisRow(3, txtPowerAxis, "Leistungsachse", edPowerMin, "-110", edPowerMax, "+1000", txtPowerAxisLabel,
                edPowerAxisLabel, btnBackPowerAxis);
        axisRow(5, txtTimeAxis, "Zeitachse", edTimeMin, "", edTimeMax, "", txtTimeAxisLabel, edTimeAxisLabel,
                btnBackTimeAxis);
        // The time fields take a date and time as digits, with blanks for untyped places.
        for (QLineEdit* e : {edTimeMin, edTimeMax}) {
            e->setInputMask(QStringLiteral("00.00.0000 00:00:00; "));
            e->setMinimumWidth(125);
        }
        chkAutomaticScale = new QCheckBox(QStringLiteral("Zeitachse anpassen"), grpScale);
        chkAutomaticScaleY = new QCheckBox(QStringLiteral("Y1-Achse anpassen"), grpScale);
        chkAutomaticScaleY2 = new QCheckBox(QStringLiteral("Y2-Achse anpassen"), grpScale);
        chkTimeWindow = new QCheckBox(QStringLiteral("Zeitfenster aktivieren"), grpScale);
        txtTimeWindow = new QLabel(QStringLiteral("Zeitfenster [min]"), grpScale);
        edTimeWindow = new QLineEdit(QStringLiteral("30"), grpScale);
        edTimeWindow->setMaximumWidth(50);
        txtZoomWarning = new QLabel(QStringLiteral("Zoom ist aktiv !"), grpScale);
        QPalette red = txtZoomWarning->palette();
        red.setColor(QPalette::WindowText, Qt::red);
        txtZoomWarning->setPalette(red);
        txtZoomWarning->hide();
        // All four automatic options start checked.
        for (QCheckBox* c : {chkAutomaticScale, chkAutomaticScaleY, chkAutomaticScaleY2, chkTimeWindow})
            c->setChecked(true);
        g->setRowMinimumHeight(7, 8);
        g->addWidget(chkAutomaticScale, 8, 0, 1, 2);
        g->addWidget(chkAutomaticScaleY, 9, 0, 1, 2);
        g->addWidget(chkAutomaticScaleY2, 10, 0, 1, 2);
        g->addWidget(chkTimeWindow, 8, 2, 1, 2);
        auto* window = new QHBoxLayout;
        window->addWidget(txtTimeWindow);
        window->addWidget(edTimeWindow);
        window->addStretch(1);
        g->addLayout(window, 9, 2, 1, 2);
        g->addWidget(txtZoomWarning, 10, 2, 1, 2);
        g->setRowStretch(11, 1);
        g->setColumnStretch(1, 1);
        g->setColumnStretch(2, 1);
    }
    page->addWidget(grpScale, 1);

    auto* right = new QVBoxLayout;
    grpGraph = new QGroupBox(QStringLiteral("Grafik"), tabDataOptions);
    grpGraph->setObjectName(QStringLiteral("grpGraph"));
    {
        auto* v = new QVBoxLayout(grpGraph);
        chkError = new QCheckBox(QStringLiteral("Fehleranzeige"), grpGraph);
        chkLabel = new QCheckBox(QStringLiteral("Segmentbeschriftung"), grpGraph);
        chkLabel->hide();
        chkGradient = new QCheckBox(QStringLiteral("Verlauf"), grpGraph);
        v->addWidget(chkError);
        v->addWidget(chkLabel);
        v->addWidget(chkGradient);
        v->addStretch();
    }
    right->addWidget(grpGraph, 1);
    cmdGraphRefresh = new QPushButton(QStringLiteral("Werte übernehmen"), tabDataOptions);
    cmdGraphRefresh->setObjectName(QStringLiteral("cmdGraphRefresh"));
    right->addWidget(cmdGraphRefresh);
    page->addLayout(right);

    // The names are given after all the widgets exist, because the lambdas above build them
    // unnamed.
    const struct { QWidget* w; const char* name; } names[] = {
        {chkAutomaticScale, "chkAutomaticScale"}, {chkAutomaticScaleY, "chkAutomaticScaleY"},
        {chkAutomaticScaleY2, "chkAutomaticScaleY2"}, {chkTimeWindow, "chkTimeWindow"},
        {chkError, "chkError"}, {chkLabel, "chkLabel"}, {chkGradient, "chkGradient"},
        {edTempMin, "edTempMin"}, {edTempMax, "edTempMax"}, {edPowerMin, "edPowerMin"},
        {edPowerMax, "edPowerMax"}, {edTimeMin, "edTimeMin"}, {edTimeMax, "edTimeMax"},
        {edTimeWindow, "edTimeWindow"}, {edTempAxisLabel, "edTempAxisLabel"},
        {edPowerAxisLabel, "edPowerAxisLabel"}, {edTimeAxisLabel, "edTimeAxisLabel"},
        {btnBackTempAxis, "btnBackTempAxis"}, {btnBackPowerAxis, "btnBackPowerAxis"},
        {btnBackTimeAxis, "btnBackTimeAxis"}, {txtZoomWarning, "txtZoomWarning"}, {txtTimeWindow, "txtTimeWindow"},
        {txtMin, "txtMin"}, {txtMax, "txtMax"}, {txtTempAxis, "txtTempAxis"}, {txtPowerAxis, "txtPowerAxis"},
        {txtTimeAxis, "txtTimeAxis"}, {txtTempAxisLabel, "txtTempAxisLabel"},
        {txtPowerAxisLabel, "txtPowerAxisLabel"}, {txtTimeAxisLabel, "txtTimeAxisLabel"},
    };
    for (const auto& n : names)
        n.w->setObjectName(QLatin1String(n.name));
    tabDataControl->addTab(tabDataOptions, QStringLiteral("Grafikoptionen"));
}

// A single list shared by all windows, built on the first call. SetUpViewLayout replaces only the
// first title line on its own chart.
const QStringList& TmdiSubWindow::FormTitleLines()
{
    static const QStringList lines{QStringLiteral("Datenaufzeichnung"), QStringLiteral("Datei")};
    return lines;
}

void TmdiSubWindow::BuildSeries()
{
    // Series indices follow kSeriesForm's order, so index 2 is the setpoint series that
    // FinishViewLayout marks.
    for (const SeriesForm& form : kSeriesForm) {
        tavo::ChartSeries* s = graDataGraph->AddSeries();
        s->SetTitle(QString::fromUtf8(form.title));
        s->SetColor(form.colour);
        s->SetVerticalAxis(form.right ? tavo::ChartSeries::VerticalAxis::Right : tavo::ChartSeries::VerticalAxis::Left);
        s->SetXDateTime(true);
        s->SetShowInLegend(false);
    }
    // Only the first three series start with a legend entry.
    for (int i = 0; i < 3; ++i)
        graDataGraph->Series(i)->SetShowInLegend(true);
    graDataGraph->SetTitleLines(FormTitleLines());
    graDataGraph->SetLegendTitle(QStringLiteral("Wertereihen"));
    tavo::ChartAxis& bottom = graDataGraph->BottomAxis();
    bottom.SetDateTime(true);
    bottom.SetDateTimeFormat(QStringLiteral("hh:nn:ss"));
    bottom.SetTitle(QStringLiteral("Zeit in hh:mm:ss"));
    bottom.SetLabelsMultiLine(true);
    tavo::ChartAxis& left = graDataGraph->LeftAxis();
    // A range the chart refuses is dropped here; SetAxisRange's false result is not checked.
    SetAxisRange(left, -61, 41);
    left.SetTitle(QStringLiteral("Temperatur in °C"));
    tavo::ChartAxis& right = graDataGraph->RightAxis();
    SetAxisRange(right, -110, 1000);
    right.SetTitle(QStringLiteral("Angabe in %"));
    right.SetGridVisible(false);
}

void TmdiSubWindow::ConnectHandlers()
{
    ConnectPages();
    // The chart asks for each legend entry by series index, and LegendText supplies the text
    // shown.
    graDataGraph->SetOnGetLegendText([this](int index, QString& text) { text = LegendText(index, text); });
}

void TmdiSubWindow::FormCreate()
{
    // NotConnected set to true lets cmbInterfaceChange and cmbPortDropDown refill the port lists
    // until a connection is made.
    ViewOnly = false;
    NumericTimeAxis = false;
    ProgrammerMode = false;
    ResetProgramStatus();
    Recording = false;
    ChannelStopped = false;
    SerialNumberKnown = false;
    ListSerialPorts();
    if (cmbPort->count() > 0)
        cmbPort->setCurrentIndex(0);
    AutoScaleBeforeZoom = true;
    NotConnected = true;
    for (QWidget* page : {tabDataOptions, tabDataGraph, tabVentrix, tabProgrammerGraph, tabFunctions})
        tabDataControl->setTabVisible(tabDataControl->indexOf(page), false);
    LowerLimitValue = -999.9;
    UpperLimitValue = 999.9;
    // 1800 seconds equals the 30 minutes that edTimeWindow starts with.
    TimeWindowSpan = 1800 * tavo::kOneSecond;
    // All series stay inactive until a layout or a recording switches them on.
    for (int i = 0; i < graDataGraph->SeriesCount(); ++i)
        graDataGraph->Series(i)->SetActive(false);
}

// ---------------------------------------------------------------- the frame's side

void TmdiSubWindow::SetPanel(TfrmPanelLight* panel) { m_panel = panel; }

// A new window shows only its connection page, and the graph page is hidden too until a layout
// setup shows it. Every series tag goes back to 0.
void TmdiSubWindow::SetUpNewWindow(bool gradient)
{
    tabDataControl->setCurrentWidget(tabDataConnection);
    for (QWidget* page : {tabDataGraph, tabDataInfo, tabDataOptions, tabDataStatus, tabVentrix, tabFunctions,
                          tabProgrammerGraph})
        tabDataControl->setTabVisible(tabDataControl->indexOf(page), false);
    cmbSlave->setEnabled(false);
    clbDataGraph->Attach(graDataGraph);
    // With the gradient on, the read-outs get a white background; otherwise they take the button
    // colour.
    SetReadOutColour(gradient ? QColor(Qt::white) : palette().color(QPalette::Button));
    chkGradient->setChecked(gradient);
    graDataGraph->SetGradientVisible(gradient);
    for (int i = 0; i < kSeriesCount; ++i)
        graDataGraph->Series(i)->SetTag(0);
}

// In recording, the time axis follows the data: the time-window controls are enabled, while the
// fixed time range and the refresh button are disabled.
void TmdiSubWindow::SetUpRecordLayout()
{
    graDataGraph->SetTag(m_tag);
    WindowMode = RecordingMode;
    NumericTimeAxis = false;
    graDataGraph->SetZoomAllowed(false);
    for (QWidget* page : {tabVentrix, tabFunctions, tabProgrammerGraph})
        tabDataControl->setTabVisible(tabDataControl->indexOf(page), false);
    for (QWidget* w : std::initializer_list<QWidget*>{chkAutomaticScale, txtTimeWindow, chkTimeWindow, edTimeWindow})
        w->setEnabled(true);
    chkLabel->setVisible(false);
    for (QWidget* w : std::initializer_list<QWidget*>{edTimeMin, edTimeMax, cmdGraphRefresh})
        w->setEnabled(false);
    chkLogFile->setVisible(false);
}

// A loaded file shows only its graph page, with the caption as the chart's first title line.
void TmdiSubWindow::SetUpViewLayout(const QString& caption)
{
    graDataGraph->SetTag(m_tag);
    WindowMode = ViewMode;
    graDataGraph->SetFirstTitleLine(caption);
    ViewOnly = true;
    DeviceText.clear();
    for (QWidget* page : {tabDataConnection, tabDataOptions, tabDataInfo, tabDataStatus, tabVentrix, tabFunctions,
                          tabProgrammerGraph})
        tabDataControl->setTabVisible(tabDataControl->indexOf(page), false);
    tabDataControl->setTabVisible(tabDataControl->indexOf(tabDataGraph), true);
    tabDataControl->setCurrentWidget(tabDataGraph);
    chkLabel->setVisible(false);
}

// Must run after SetStartRanges, since it copies StoredAxes into LoadedAxes. Only the first three
// series become active, and just the setpoint's marks show.
void TmdiSubWindow::FinishViewLayout()
{
    tavo::ChartSeries* setpoint = graDataGraph->Series(2);
    setpoint->SetMarksBackColor(0x80FFFF);
    setpoint->SetMarksVisible(true);
    chkError->setChecked(false);
    LoadedAxes = StoredAxes;
    tavo::ChartAxis& bottom = graDataGraph->BottomAxis();
    bottom.SetDateTimeFormat(QStringLiteral("hh:nn:ss"));
    bottom.SetTitle(QStringLiteral("Zeit in hh:mm:ss"));
    for (int i = 0; i < SeriesCount; ++i) {
        tavo::ChartSeries* s = graDataGraph->Series(i);
        s->SetMarksBackColor(0x0000FF);
        s->SetMarksClip(true);
        s->SetMarksVisible(false);
        s->SetXDateTime(true);
        s->SetActive(i < 3);
    }
    // The automatic scaling and time-window controls are disabled; only the two time fields stay
    // open for setting the range by hand.
    for (QWidget* w : std::initializer_list<QWidget*>{chkAutomaticScale, chkAutomaticScaleY, chkAutomaticScaleY2,
                                                      chkTimeWindow, cmdGraphRefresh, txtTimeWindow, edTimeWindow})
        w->setEnabled(false);
    edTimeMin->setEnabled(true);
    edTimeMax->setEnabled(true);
    bottom.SetAutomaticMaximum(false);
}

void TmdiSubWindow::SetStartRanges(const tavo::AxisRanges& ranges)
{
    // AxisSet order: bottom maximum, bottom minimum, left maximum, left minimum, right maximum,
    // right minimum.
    StoredAxes = {ranges.Bottom.Maximum, ranges.Bottom.Minimum, ranges.Left.Maximum,
                  ranges.Left.Minimum,   ranges.Right.Maximum,  ranges.Right.Minimum};
    ApplyAxes(StoredAxes);
}

bool TmdiSubWindow::SetAxisRange(tavo::ChartAxis& axis, double minimum, double maximum)
{
    try {
        axis.SetRange(minimum, maximum);
        return true;
    } catch (const tavo::ChartError&) {
        return false;
    }
}

// Each axis takes its pair as (minimum, maximum). For example, {10, 0, 40, −20, 100, 0} sets
// bottom 0–10, left −20–40 and right 0–100.
void TmdiSubWindow::ApplyAxes(const AxisSet& axes)
{
    SetAxisRange(graDataGraph->BottomAxis(), axes[1], axes[0]);
    SetAxisRange(graDataGraph->LeftAxis(), axes[3], axes[2]);
    SetAxisRange(graDataGraph->RightAxis(), axes[5], axes[4]);
}

AxisSet TmdiSubWindow::CurrentAxes() const
{
    const tavo::ChartAxis& b = graDataGraph->BottomAxis();
    const tavo::ChartAxis& l = graDataGraph->LeftAxis();
    const tavo::ChartAxis& r = graDataGraph->RightAxis();
    return {b.Maximum(), b.Minimum(), l.Maximum(), l.Minimum(), r.Maximum(), r.Minimum()};
}

// Takes the chart's present ranges as both the stored and the loaded set.
void TmdiSubWindow::KeepLoadedAxes()
{
    StoredAxes = CurrentAxes();
    LoadedAxes = StoredAxes;
}

void TmdiSubWindow::UpdateChannelFlag(int windowNumber, bool activate)
{
    // Brings another open window forward only when asked to activate; the events below are
    // processed in every case.
    if (m_host.IsWindowOpen(windowNumber) && activate) {
        if (TmdiSubWindow* window = m_host.ChannelWindow(windowNumber)) {
            if (auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget())) {
                if (QMdiArea* area = sub->mdiArea())
                    area->setActiveSubWindow(sub);
                window->FormActivate();
            }
        }
    }
    // Paint and layout only: no click may start a command inside this one.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TmdiSubWindow::EnableDeviceCommands(bool enable)
{
    // The panel's device controls follow the flag together with the base class's own controls.
    if (m_panel)
        for (QWidget* w : std::initializer_list<QWidget*>{m_panel->cmdKryostelStart, m_panel->cmdKryostelStop,
                                                          m_panel->cmdDataToKryostel, m_panel->cmbTempMethod,
                                                          m_panel->edSetPoint})
            w->setEnabled(enable);
    RecorderWindow::EnableDeviceCommands(enable);
}

void TmdiSubWindow::Activated(bool, bool connected)
{
    // The first argument is ignored. The command image is cleared (−1) when the panel is visible
    // after show, and set to 40 when it is not.
    if (connected && m_panel) {
        m_panel->show();
        m_host.SetCommandImageIndex(tavo::MainCommand::mnuControlPanel, m_panel->isVisible() ? -1 : 40);
    }
    if (!m_panel)
        return;
    // Every button is painted first, then this window's button is painted over. For example, with
    // window 1 in view and window 2 recording and active, button 1 shows the view colour, button 2
    // the active-recording colour, and the rest are free.
    for (int i = 1; i <= kMaxChannel; ++i) {
        TChannelButton* b = m_panel->ChannelButton(i);
        const TmdiSubWindow* w = m_host.ChannelWindow(i);
        if (!m_host.IsWindowOpen(i) || !w)
            b->SetColour(QColor::fromRgb(kButtonFree));
        else
            b->SetColour(tavo::ChartSeries::FromColorNumber(w->WindowMode == ViewMode ? kButtonView : kButtonRecording));
    }
    m_panel->ChannelButton(m_tag)->SetColour(
        tavo::ChartSeries::FromColorNumber(WindowMode == ViewMode ? kButtonActiveView : kButtonActiveRecording));
}

// ---------------------------------------------------------------- connection page

void TmdiSubWindow::ListSerialPorts()
{
    // A disabled port list keeps its entry; that is the connected case.
    if (!cmbPort->isEnabled())
        return;
    // The system's device list: opening a port only to test it can reset
    // the unit behind it.
    cmbPort->clear();
    cmbPort->addItems(tavo::AvailableSerialPorts());
    if (cmbPort->count() > 0)
        cmbPort->setCurrentIndex(0);
}

void TmdiSubWindow::ListRS485Ports()
{
    if (!cmbPort->isEnabled())
        return;
    // The system's devices as for a serial channel, and the lines this
    // program's recording RS485 windows hold: another unit on such a line
    // is reached through the same port.
    QStringList ports = tavo::AvailableSerialPorts();
    // Adds each recording RS485 line not yet listed, once, so several windows on one line add a
    // single entry.
    for (int i = 1; i <= kMaxChannel; ++i) {
        const tavo::CChannel* c = RecordingRs485Channel(i);
        if (c && !ports.contains(c->GetPortName()))
            ports << c->GetPortName();
    }
    cmbPort->clear();
    cmbPort->addItems(ports);
    if (cmbPort->count() > 0)
        cmbPort->setCurrentIndex(0);
    // Refreshes the slave numbers for the port now selected.
    cmbPortChange();
}

void TmdiSubWindow::cmbInterfaceChange()
{
    const QString kind = cmbInterface->currentText();
    const bool serial = kind == QStringLiteral("RS232");
    const bool tcp = kind == QStringLiteral("TCP/IP");
    const bool rs485 = kind == QStringLiteral("RS485");
    // Any other interface text leaves the fields and the lists as they are.
    if (!serial && !tcp && !rs485)
        return;
    SetInterfaceFields(serial || rs485, rs485, tcp);
    // While the frame applies the stored settings the lists keep the
    // stored choices.
    if (NotConnected) {
        if (serial)
            ListSerialPorts();
        else if (rs485)
            ListRS485Ports();
    }
}

void TmdiSubWindow::cmbPortDropDown()
{
    if (!NotConnected)
        return;
    if (cmbInterface->currentText() == QStringLiteral("RS232"))
        ListSerialPorts();
    else if (cmbInterface->currentText() == QStringLiteral("RS485"))
        ListRS485Ports();
}

// Returns a channel only for an open window that is recording over RS485; in every other case it
// returns null.
const tavo::CChannel* TmdiSubWindow::RecordingRs485Channel(int windowNumber) const
{
    const TmdiSubWindow* w = m_host.IsWindowOpen(windowNumber) ? m_host.ChannelWindow(windowNumber) : nullptr;
    const tavo::CChannel* c = w && w->Recording ? w->GetChannel(windowNumber) : nullptr;
    return c && c->GetInterfaceName() == QStringLiteral("RS485") ? c : nullptr;
}

void TmdiSubWindow::cmbPortChange()
{
    // The slave numbers that recording windows already use on this line
    // are not offered.
    cmbSlave->clear();
    // For example, if window 3 records on this port at slave 5, "5" is removed, and the choice
    // goes back to the first number left.
    cmbSlave->addItems(SlaveNumbers());
    cmbSlave->setCurrentIndex(0);
    for (int i = 1; i <= kMaxChannel; ++i) {
        const tavo::CChannel* c = RecordingRs485Channel(i);
        if (!c || c->GetPortName() != cmbPort->currentText())
            continue;
        const int at = cmbSlave->findText(QString::number(c->GetSlaveAddress()));
        if (at >= 0) {
            cmbSlave->removeItem(at);
            cmbSlave->setCurrentIndex(0);
        }
    }
}

// This window's own number returns its own channel; any other number is asked of the host, with
// null when there is no window.
tavo::CChannel* TmdiSubWindow::GetChannel(int windowNumber) const
{
    if (windowNumber == m_tag)
        return m_channel.get();
    const TmdiSubWindow* other = m_host.ChannelWindow(windowNumber);
    return other ? other->m_channel.get() : nullptr;
}

void TmdiSubWindow::DeleteChannel()
{
    // The value sources are emptied together with the channel.
    m_valueSource.fill(nullptr);
    // The global slot is cleared only while it still holds this window's channel, so a channel
    // another window has put there is left alone.
    if (m_tag >= 1 && m_tag <= kMaxChannel && tavo::g_Channel[m_tag] == m_channel.get())
        tavo::g_Channel[m_tag] = nullptr;
    m_channel.reset();
}

// ---------------------------------------------------------------- close

tavo::RecorderWindow::LastSave TmdiSubWindow::SaveBeforeClose()
{
    // Only an open recording or programmer window that is still recording saves here; every other
    // case returns an empty result.
    const bool records = WindowMode == RecordingMode || WindowMode == ProgrammerWindowMode;
    if (m_closed || !records || !Recording)
        return {};
    // The tick goes on taking points while the close saves, tells and
    // asks; its saves wait for the close to end.
    QPointer<TmdiSubWindow> self(this);
    // Saving can run events that destroy this window; the pointer check below returns before any
    // member is touched.
    const bool written = SaveRecording();
    if (!self)
        return {};
    // Marks the save as done, so CloseChannel does not write the same recording again.
    LastSaveDone = true;
    if (written)
        return {};
    LastSave last;
    last.failed = true;
    return StillUnsaved(last);
}

tavo::RecorderWindow::LastSave TmdiSubWindow::StillUnsaved(LastSave last) const
{
    // For example, 1250 points in series 0 with 1200 already saved reports 50 unsaved points.
    last.points = graDataGraph->Series(0)->Count() - PointsSaved;
    last.since = UnsavedSince;
    return last;
}

void TmdiSubWindow::ResumeAfterRefusedClose()
{
    // The next close saves again; a communication failure's message held
    // by the close comes now.
    LastSaveDone = false;
    // std::exchange clears the held flag and returns its old value, so the message timer restarts
    // only if a message was held and the window is still open.
    if (std::exchange(MessageHeld, false) && !m_closed)
        tmrMessage->start();
}

void TmdiSubWindow::CloseChannel()
{
    // A second call does nothing, so the close can be reached from more than one path.
    if (m_closed)
        return;
    m_closed = true;
    const int n = m_tag;
    g_WindowActive[n] = false;
    if (WindowMode == ProgramToolMode)
        CloseProgramTool();
    const bool records = WindowMode == RecordingMode || WindowMode == ProgrammerWindowMode;
    if (records && Recording) {
        // The timers stop first, so no tick adds points or shows a message during the final save.
        tmrDataUpdate->stop();
        tmrMessage->stop();
        // The recording is saved before its channel goes (unless the close
        // saved it already), and a failed save (the writer says why) stops
        // the channel all the same.
        QPointer<TmdiSubWindow> self(this);
        // The pointer check mirrors SaveBeforeClose: a window destroyed during the save returns
        // before touching its channel.
        if (!LastSaveDone)
            SaveRecording();
        if (!self)
            return;
        if (m_channel)
            m_channel->Stop(3);
        DeleteChannel();
    } else if (records && ChannelStopped) {
        ChannelStopped = false;
        if (m_channel)
            m_channel->Stop(2);
        DeleteChannel();
    }
    // The saves are written by now: a name none of them wrote to is given
    // back.
    ReleaseRecordingName();
    // The button goes back to its default caption, its free colour and tag 0, and the host hears
    // last, once the channel is gone.
    if (m_panel)
        m_panel->ResetChannelButton(n);
    m_host.DataWindowClosed(n);
}

}  // namespace tavolight
