/*
 * The recording window's shared workings: it builds the tabs and the connection page in one of two
 * styles, moves the connection choices in and out of the lists, wires the pages' and chart's
 * signals to their handlers, keeps the frame's commands in step with the active window, and closes
 * by asking, saving and then closing the channel. Every call to the frame goes through Host(),
 * with the window number m_tag as the index into its tables of windows 1 to 10. BuildTabs must run
 * before BuildConnectionPage, and ConnectPages only once every page widget and both timers exist.
 * Recording names are held through the window's own m_reservation.
 */
#include "recording/RecorderWindow.h"

#include "recording/CoreTextId.h"
#include "recording/CsvRecordingReader.h"
#include "recording/IRecorderHost.h"
#include "recording/RecordingFile.h"
#include "recording/RecordingFileName.h"
#include "recording/RecordingTexts.h"
#include "recording/ZoomRules.h"

#include "platform/Clock.h"
#include "platform/DateTime.h"
#include "platform/Dialogs.h"
#include "platform/chart/Chart.h"
#include "platform/chart/ChartSeriesList.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cerrno>

namespace tavo {
namespace {

// The set-point series' mark labels in a shown recording.
constexpr int kMarksYellow = 0x80FFFF;

// Makes a named list box in parent, filled with items, with the entry at selected chosen; the
// object name lets the widget be found by name.
QComboBox* combo(QWidget* parent, const char* name, const QStringList& items, int selected)
{
    auto* c = new QComboBox(parent);
    c->setObjectName(QLatin1String(name));
    c->addItems(items);
    c->setCurrentIndex(selected);
    return c;
}

}  // namespace

// The texts "1" to "30", so list position i stands for slave i+1: ConnectionChoices stores the
// position, ChosenChannel the text.
QStringList RecorderWindow::SlaveNumbers()
{
    QStringList items;
    for (int i = 1; i <= 30; ++i)
        items << QString::number(i);
    return items;
}

// Two interfaces and the update choices 3, 5 and 10 s with 3 chosen; no mask, so the address
// fields stay enabled as built.
ConnectionPageStyle ConnectionPageStyle::Service()
{
    ConnectionPageStyle s;
    s.interfaces = {QStringLiteral("RS232"), QStringLiteral("TCP/IP")};
    s.updateSeconds = {QStringLiteral("3"), QStringLiteral("5"), QStringLiteral("10")};
    s.updateSelected = 0;
    s.address = QStringLiteral("192.168.010.120");
    return s;
}

// Three interfaces and six update choices with position 1 (5 s) chosen; masked, disabled address
// fields and the start button placed above the connections list.
ConnectionPageStyle ConnectionPageStyle::Light()
{
    ConnectionPageStyle s;
    s.interfaces = {QStringLiteral("RS232"), QStringLiteral("TCP/IP"), QStringLiteral("RS485")};
    s.updateSeconds = {QStringLiteral("3"),  QStringLiteral("5"),  QStringLiteral("10"),
                       QStringLiteral("20"), QStringLiteral("30"), QStringLiteral("60")};
    s.updateSelected = 1;
    s.address = QStringLiteral("192.168.010.122");
    s.maskedAddress = true;
    s.buttonOverConnections = true;
    return s;
}

// m_tag is the window number, used as the host's index and as the number in the caption; each
// window gets its own name reservation.
RecorderWindow::RecorderWindow(int windowNumber, QWidget* parent)
    : QWidget(parent), m_tag(windowNumber), m_reservation(std::make_shared<RecordingNameReservation>())
{
}

RecorderWindow::~RecorderWindow() = default;

// Marks the window closed, so that each later FormClose returns true at once; each timer is
// stopped only where it exists.
void RecorderWindow::StopForGood()
{
    m_closed = true;
    if (tmrDataUpdate)
        tmrDataUpdate->stop();
    if (tmrMessage)
        tmrMessage->stop();
}

// Must run before BuildConnectionPage, which adds its page to tabDataControl; the zero margins let
// the tabs fill the window.
void RecorderWindow::BuildTabs()
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    tabDataControl = new QTabWidget(this);
    tabDataControl->setObjectName(QStringLiteral("tabDataControl"));
    outer->addWidget(tabDataControl);
}

void RecorderWindow::BuildConnectionPage(const ConnectionPageStyle& style)
{
    // The page goes into the tabs before its widgets are made: put in
    // afterwards, the fonts of all of them are resolved again.
    tabDataConnection = new QWidget;
    tabDataConnection->setObjectName(QStringLiteral("tabDataConnection"));
    tabDataControl->addTab(tabDataConnection, QStringLiteral("Verbindung"));
    auto* page = new QHBoxLayout(tabDataConnection);
    grpCommParameters = new QGroupBox(QStringLiteral("Kommunikationsparameter"), tabDataConnection);
    grpCommParameters->setObjectName(QStringLiteral("grpCommParameters"));
    auto* g = new QGridLayout(grpCommParameters);
    int row = 0;
    // Makes the label into the member the reference names, puts label and field side by side in
    // the current grid row and moves on to the next row, so fields appear in the order they are
    // added.
    auto add = [&](QLabel*& label, const char* name, const char* caption, QWidget* field) {
        label = new QLabel(QString::fromUtf8(caption), grpCommParameters);
        label->setObjectName(QLatin1String(name));
        g->addWidget(label, row, 0);
        g->addWidget(field, row, 1);
        ++row;
    };
    // The interface list comes from the style, its first entry chosen.
    cmbInterface = combo(grpCommParameters, "cmbInterface", style.interfaces, 0);
    add(txtInterface, "txtInterface", "Schnittstelle", cmbInterface);
    // Left empty here: cmbPortDropDown fills it when the list is pressed (see eventFilter).
    cmbPort = new QComboBox(grpCommParameters);
    cmbPort->setObjectName(QStringLiteral("cmbPort"));
    add(txtComPort, "txtComPort", "Port", cmbPort);
    // Position 2 of this list chooses 9600 bit/s; ConnectionChoices stores the position,
    // ChosenChannel the text.
    cmbBaudrate = combo(grpCommParameters, "cmbBaudrate",
                        {QStringLiteral("19200"), QStringLiteral("14400"), QStringLiteral("9600"),
                         QStringLiteral("4800"), QStringLiteral("2400"), QStringLiteral("1200")},
                        2);
    add(txtBaudrate, "txtBaudrate", "Baudrate [bit/s]", cmbBaudrate);
    cmbDataBits = combo(grpCommParameters, "cmbDataBits",
                        {QStringLiteral("8"), QStringLiteral("7"), QStringLiteral("6"), QStringLiteral("5")}, 0);
    add(txtDatabits, "txtDatabits", "Databits", cmbDataBits);
    cmbStopBits =
        combo(grpCommParameters, "cmbStopBits", {QStringLiteral("1"), QStringLiteral("1.5"), QStringLiteral("2")}, 0);
    add(txtStopbits, "txtStopbits", "Stopbits", cmbStopBits);
    cmbParity = combo(grpCommParameters, "cmbParity",
                      {QStringLiteral("NO"), QStringLiteral("ODD"), QStringLiteral("EVEN"), QStringLiteral("MARK")}, 0);
    add(txtParity, "txtParity", "Parität", cmbParity);
    // The style's own choice: Service picks position 0 (3 s), Light position 1 (5 s).
    cmbActual = combo(grpCommParameters, "cmbActual", style.updateSeconds, style.updateSelected);
    add(txtActual, "txtActual", "Aktualisierung [s]", cmbActual);
    // Position 1 chooses "absolut"; SetTimeAxisTexts returns to the same position.
    cmbTimeAxisStyle =
        combo(grpCommParameters, "cmbTimeAxisStyle", {QStringLiteral("relativ"), QStringLiteral("absolut")}, 1);
    add(txtTimeAxisStyle, "txtTimeAxisStyle", "Zeitachsendarstellung", cmbTimeAxisStyle);
    cmbSlave = combo(grpCommParameters, "cmbSlave", SlaveNumbers(), 0);
    // Off until SetInterfaceFields turns it on for an interface that needs it.
    cmbSlave->setEnabled(false);
    add(txtSlave, "txtSlave", "Slave-Nummer", cmbSlave);
    edIPAddress = new QLineEdit(grpCommParameters);
    edIPAddress->setObjectName(QStringLiteral("edIPAddress"));
    edPort = new QLineEdit(grpCommParameters);
    edPort->setObjectName(QStringLiteral("edPort"));
    if (style.maskedAddress) {
        // Digits where one may stand (the Windows mask's "9"), a blank for
        // none; five port digits: a unit may listen on a port above 9999.
        edIPAddress->setInputMask(QStringLiteral("000.000.000.000; "));
        edPort->setInputMask(QStringLiteral("00000; "));
        // In the masked style the address and port start disabled; SetInterfaceFields enables
        // them.
        edIPAddress->setEnabled(false);
        edPort->setEnabled(false);
    }
    // The start texts come after the masks, so the masks shape them; 8101 is the port given in
    // both styles.
    edIPAddress->setText(style.address);
    edPort->setText(QStringLiteral("8101"));
    add(txtIPAddress, "txtIPAddress", "IP-Adresse", edIPAddress);
    add(txtPort, "txtPort", "Port", edPort);
    chkLogFile = new QCheckBox(QStringLiteral("Segmentdaten speichern"), grpCommParameters);
    chkLogFile->setObjectName(QStringLiteral("chkLogFile"));
    // The check box spans both grid columns in the row after the last field.
    g->addWidget(chkLogFile, row++, 0, 1, 2);
    // Made on the page but not yet placed: where it goes depends on the style below.
    cmdEstablishConnection = new QPushButton(QStringLiteral("Start Aufzeichnung"), tabDataConnection);
    cmdEstablishConnection->setObjectName(QStringLiteral("cmdEstablishConnection"));
    page->addWidget(grpCommParameters);

    grpConnections = new QGroupBox(QStringLiteral("Aktive Verbindungen"), tabDataConnection);
    grpConnections->setObjectName(QStringLiteral("grpConnections"));
    auto* c = new QVBoxLayout(grpConnections);
    memConnections = new QPlainTextEdit(grpConnections);
    memConnections->setObjectName(QStringLiteral("memConnections"));
    memConnections->setReadOnly(true);
    c->addWidget(memConnections);
    // The column style stretches the row after the last field so the fields stay at the top, and
    // stacks a 32-pixel-high button over the connections box in a column that takes the spare
    // width; m_connectionsColumn exists only in this style.
    if (style.buttonOverConnections) {
        g->setRowStretch(row, 1);
        m_connectionsColumn = new QVBoxLayout;
        cmdEstablishConnection->setMinimumHeight(32);
        m_connectionsColumn->addWidget(cmdEstablishConnection);
        m_connectionsColumn->addWidget(grpConnections, 1);
        page->addLayout(m_connectionsColumn, 1);
    } else {
        // The other style puts the button in the grid's last row, under the check box, and the
        // connections box beside the group.
        g->addWidget(cmdEstablishConnection, row++, 0, 1, 2);
        page->addWidget(grpConnections, 1);
    }
}

void RecorderWindow::AddUnderConnections(QWidget* widget)
{
    // Without the column (the Service style), the widget is not added to any layout here.
    if (m_connectionsColumn)
        m_connectionsColumn->addWidget(widget);
}

// The five serial fields switch together; the slave list and the address pair switch on their own;
// the interface, update and time-axis lists are not touched.
void RecorderWindow::SetInterfaceFields(bool portFields, bool slaveField, bool addressFields)
{
    for (QWidget* w : std::initializer_list<QWidget*>{cmbPort, cmbBaudrate, cmbDataBits, cmbParity, cmbStopBits})
        w->setEnabled(portFields);
    cmbSlave->setEnabled(slaveField);
    edIPAddress->setEnabled(addressFields);
    edPort->setEnabled(addressFields);
}

void RecorderWindow::SetConnectionCaptions(const std::function<QString(int)>& text)
{
    // Each label paired with its text key, so one loop sets all eleven captions from the given
    // text function.
    const struct { QLabel* label; int key; } labels[] = {
        {txtInterface, CoreTextId::LabelInterface},
        {txtComPort, CoreTextId::LabelComPort},
        {txtBaudrate, CoreTextId::LabelBaudRate},
        {txtDatabits, CoreTextId::LabelDataBits},
        {txtStopbits, CoreTextId::LabelStopBits},
        {txtParity, CoreTextId::LabelParity},
        {txtActual, CoreTextId::LabelUpdateSeconds},
        {txtTimeAxisStyle, CoreTextId::LabelTimeAxisDisplay},
        {txtSlave, CoreTextId::LabelSlaveNumber},
        {txtIPAddress, CoreTextId::LabelIpAddress},
        {txtPort, CoreTextId::LabelTcpPort},
    };
    for (const auto& l : labels)
        l.label->setText(text(l.key));
    cmdEstablishConnection->setText(text(CoreTextId::ButtonStartRecording));
    chkLogFile->setText(text(CoreTextId::CheckSaveSegmentData));
    grpCommParameters->setTitle(text(CoreTextId::GroupCommunicationParameters));
    grpConnections->setTitle(text(CoreTextId::GroupActiveConnections));
}

void RecorderWindow::SetTimeAxisTexts(const std::function<QString(int)>& text)
{
    // Clearing drops the choice, so the list always ends at position 1 whatever was chosen before.
    cmbTimeAxisStyle->clear();
    cmbTimeAxisStyle->addItems({text(CoreTextId::ItemRelative), text(CoreTextId::ItemAbsolute)});
    cmbTimeAxisStyle->setCurrentIndex(1);
}

void RecorderWindow::FocusConnectButton() { cmdEstablishConnection->setFocus(); }

void RecorderWindow::FormActivate()
{
    const int n = m_tag;
    IRecorderHost& host = Host();
    // Commands are set once per switch of window: nothing happens for an inactive window, one the
    // host no longer counts as open, or the one activated last. Closing sets the last-activated
    // number to -1, so the next window to activate sets them again.
    if (!WindowActive() || !host.IsWindowOpen(n) || n == host.LastActivated())
        return;
    const bool view = IsViewWindow();
    // A record window counts as connected when its start button is disabled.
    const bool connected = !view && !cmdEstablishConnection->isEnabled();
    EnableOpenCommand(view);
    EnableSaveCommand(connected);
    if (view)
        host.EnableCommand(MainCommand::cmdRamp, false);
    EnableGraphCommands(view || connected);
    // Device commands always go off here; Activated runs after with the same two flags, so what it
    // enables overrides the shared settings.
    EnableDeviceCommands(false);
    Activated(view, connected);
    host.SetLastActivated(n);
}

void RecorderWindow::EnableOpenCommand(bool enable)
{
    // The tool button and the menu entry of one command are always switched together.
    Host().EnableCommand(MainCommand::btnFileOpen, enable);
    Host().EnableCommand(MainCommand::mnuOpenFile, enable);
}

void RecorderWindow::EnableSaveCommand(bool enable)
{
    Host().EnableCommand(MainCommand::btnFileSave, enable);
    Host().EnableCommand(MainCommand::mnuFileSaveItem, enable);
}

void RecorderWindow::EnableGraphCommands(bool enable)
{
    // Print, export, focus, series-show and zoom-save commands, in both their tool-button and menu
    // forms.
    for (MainCommand c : {MainCommand::mnuPrint, MainCommand::mnuExport, MainCommand::cmdTotalFocus,
                          MainCommand::cmdSeriesShowLeft, MainCommand::cmdSeriesShowRight, MainCommand::cmdSaveZoom,
                          MainCommand::mnuTotalFocus, MainCommand::mnuSeriesShowLeft, MainCommand::mnuSeriesShowRight,
                          MainCommand::mnuSaveZoom})
        Host().EnableCommand(c, enable);
}

void RecorderWindow::EnableDeviceCommands(bool enable)
{
    for (MainCommand c : {MainCommand::mnuCirculationON, MainCommand::mnuDeviceON, MainCommand::mnuDeviceOFF,
                          MainCommand::mnuSetSetpoint})
        Host().EnableCommand(c, enable);
}

ConnectionSettings RecorderWindow::ConnectionChoices() const
{
    ConnectionSettings s;
    // List positions rather than texts, so they only mean the same entry again in a window of the
    // same style; address and port are taken as typed.
    s.Interface = cmbInterface->currentIndex();
    s.Port = cmbPort->currentIndex();
    s.Baudrate = cmbBaudrate->currentIndex();
    s.Databits = cmbDataBits->currentIndex();
    s.Stopbits = cmbStopBits->currentIndex();
    s.Parity = cmbParity->currentIndex();
    s.Update = cmbActual->currentIndex();
    s.TimeAxis = cmbTimeAxisStyle->currentIndex();
    s.SlaveNumber = cmbSlave->currentIndex();
    s.IPAddress = edIPAddress->text();
    s.IPPort = edPort->text();
    return s;
}

void RecorderWindow::ApplyConnectionChoices(const ConnectionSettings& stored)
{
    auto apply = [](QComboBox* list, int index) {
        // A stored position at or beyond the list's end leaves the current choice, and a negative
        // one clears it: for example Update 5 on Service's three-entry list keeps what was chosen.
        if (index < list->count())
            list->setCurrentIndex(index < 0 ? -1 : index);
    };
    apply(cmbInterface, stored.Interface);
    apply(cmbBaudrate, stored.Baudrate);
    apply(cmbDataBits, stored.Databits);
    apply(cmbStopBits, stored.Stopbits);
    apply(cmbParity, stored.Parity);
    apply(cmbActual, stored.Update);
    apply(cmbTimeAxisStyle, stored.TimeAxis);
    edIPAddress->setText(stored.IPAddress);
    edPort->setText(stored.IPPort);
    // The port and slave lists last: the interface decides what they hold.
    apply(cmbPort, stored.Port);
    apply(cmbSlave, stored.SlaveNumber);
}

ChannelSettings RecorderWindow::ChosenChannel() const
{
    ChannelSettings settings;
    // Texts where the channel needs the value itself (port, baud rate, data bits, update seconds,
    // slave), positions for stop bits and parity: baud position 2 gives "9600".
    settings.Port = cmbPort->currentText();
    settings.BaudRate = cmbBaudrate->currentText();
    settings.DataBits = cmbDataBits->currentText();
    settings.StopBitsIndex = cmbStopBits->currentIndex();
    settings.ParityIndex = cmbParity->currentIndex();
    settings.UpdateSeconds = cmbActual->currentText();
    settings.IPAddress = edIPAddress->text();
    settings.IPPort = edPort->text();
    settings.Slave = cmbSlave->currentText();
    return settings;
}

void RecorderWindow::LockConnectionSettings()
{
    // Every field and the log check box go off; the start button is not touched here.
    for (QWidget* w : std::initializer_list<QWidget*>{cmbInterface, cmbPort, cmbBaudrate, cmbDataBits, cmbStopBits,
                                                      cmbParity, cmbActual, cmbTimeAxisStyle, cmbSlave, edIPAddress,
                                                      edPort, chkLogFile})
        w->setEnabled(false);
}

// ---------------------------------------------------------------- the pages' handlers

void RecorderWindow::ConnectPages()
{
    // The filter lets a press on the port list reach eventFilter. Every widget and both timers
    // connected below must already exist when this runs.
    cmbPort->installEventFilter(this);
    // activated fires only on the user's choice, not on setCurrentIndex, so ApplyConnectionChoices
    // does not run cmbInterfaceChange.
    connect(cmbInterface, &QComboBox::activated, this, [this] { cmbInterfaceChange(); });
    connect(cmbPort, &QComboBox::activated, this, [this] { cmbPortChange(); });
    connect(cmdEstablishConnection, &QPushButton::clicked, this, [this] { cmdEstablishConnectionClick(); });
    // Showing a page runs its handler: the connection page's list of connections is rebuilt each
    // time it is shown.
    connect(tabDataControl, &QTabWidget::currentChanged, this, [this](int index) {
        QWidget* page = tabDataControl->widget(index);
        if (page == tabDataConnection)
            tabDataConnectionShow();
        else if (page == tabDataOptions)
            tabDataOptionsShow();
    });
    connect(tmrDataUpdate, &QTimer::timeout, this, [this] { tmrDataUpdateTimer(); });
    connect(tmrMessage, &QTimer::timeout, this, [this] { tmrMessageTimer(); });

    connect(cmdGraphRefresh, &QPushButton::clicked, this, [this] { cmdGraphRefreshClick(); });
    // textEdited fires only on typing, so texts set by code (the axis titles, say) leave the
    // refresh button as it was.
    for (QLineEdit* e : {edTempMin, edTempMax, edPowerMin, edPowerMax, edTimeMin, edTimeMax, edTimeWindow,
                         edTempAxisLabel, edPowerAxisLabel, edTimeAxisLabel})
        connect(e, &QLineEdit::textEdited, this, [this] { cmdGraphRefresh->setEnabled(true); });
    connect(edTimeWindow, &QLineEdit::returnPressed, this, [this] { ApplyTimeWindow(); });
    connect(chkTimeWindow, &QCheckBox::clicked, this, [this] { cmdGraphRefresh->setEnabled(true); });
    connect(chkError, &QCheckBox::clicked, this, [this] {
        cmdGraphRefresh->setEnabled(true);
        chkErrorClick();
    });
    connect(chkLabel, &QCheckBox::clicked, this, [this] { chkLabelClick(); });
    // pressed comes before the box toggles, so the negation is the state the click will give;
    // while zoomed the warning shows, and the clicked handler below then applies the change.
    connect(chkAutomaticScale, &QCheckBox::pressed, this, [this] {
        AutoScaleBeforeZoom = !chkAutomaticScale->isChecked();
        if (Zoomed)
            txtZoomWarning->setVisible(true);
    });
    connect(chkAutomaticScale, &QCheckBox::clicked, this, [this] { chkAutomaticScaleClick(); });
    connect(chkGradient, &QCheckBox::pressed, this, [this] { chkGradientMouseDown(); });
    connect(btnBackTempAxis, &QPushButton::clicked, this, [this] {
        edTempAxisLabel->setText(Text(CoreTextId::AxisTemperature));
        graDataGraph->LeftAxis().SetTitle(edTempAxisLabel->text());
    });
    connect(btnBackPowerAxis, &QPushButton::clicked, this, [this] {
        edPowerAxisLabel->setText(Text(CoreTextId::AxisIncrement));
        graDataGraph->RightAxis().SetTitle(edPowerAxisLabel->text());
    });
    connect(btnBackTimeAxis, &QPushButton::clicked, this, [this] {
        // A numeric time axis goes back to the h:m:s title key, otherwise to the plain time title.
        edTimeAxisLabel->setText(Text(NumericTimeAxis ? CoreTextId::AxisTimeHms : CoreTextId::AxisTime));
        graDataGraph->BottomAxis().SetTitle(edTimeAxisLabel->text());
    });
    connect(cmdRename, &QPushButton::clicked, this, [this] { cmdRenameClick(); });

    Chart* chart = graDataGraph;
    // The chart's zoom, undo, mouse and before-drawing signals each reach their handler; press and
    // release pass on only the button, move only the point.
    connect(chart, &Chart::zoomed, this, [this] { graDataGraphZoom(); });
    connect(chart, &Chart::undoZoomed, this, [this] { graDataGraphUndoZoom(); });
    connect(chart, &Chart::mousePressed, this, [this](Qt::MouseButton b, QPointF) { graDataGraphMouseDown(b); });
    connect(chart, &Chart::mouseReleased, this, [this](Qt::MouseButton b, QPointF) { graDataGraphMouseUp(b); });
    connect(chart, &Chart::mouseMoved, this, [this](QPointF p) { graDataGraphMouseMove(p); });
    connect(chart, &Chart::beforeDrawChart, this, [this] { graDataGraphBeforeDrawChart(); });
}

bool RecorderWindow::eventFilter(QObject* watched, QEvent* event)
{
    // The port list is refilled when it is about to drop down.
    if (watched == cmbPort && event->type() == QEvent::MouseButtonPress)
        cmbPortDropDown();
    return QWidget::eventFilter(watched, event);
}

void RecorderWindow::tabDataConnectionShow()
{
    // The list is emptied first and stays empty unless this window is recording.
    memConnections->clear();
    if (!RecordingRuns())
        return;
    IRecorderHost& host = Host();
    // Only windows the host counts as open and that are recording are listed: a view window by the
    // view menu's text, a record window by the first line of its graph title, an empty line when
    // it has none.
    for (int i = 1; i <= 10; ++i) {
        const RecorderWindow* w = host.IsWindowOpen(i) ? host.DataWindow(i) : nullptr;
        if (!w || !w->RecordingRuns())
            continue;
        memConnections->appendPlainText(w->IsViewWindow() ? Text(CoreTextId::MenuView)
                                                          : w->graDataGraph->TitleLines().value(0));
    }
}

// ---------------------------------------------------------------- graph and options

void RecorderWindow::graDataGraphZoom()
{
    // Only the first zoom acts; zooming further while Zoomed changes nothing here.
    if (Zoomed)
        return;
    Zoomed = true;
    // The auto-scale state is kept, then switched off through the same handler as a click, so the
    // time fields open and the time-window box locks while zoomed.
    AutoScaleBeforeZoom = chkAutomaticScale->isChecked();
    graDataGraph->BottomAxis().SetAutomaticMaximum(false);
    chkAutomaticScale->setChecked(false);
    chkAutomaticScaleClick();
    edTimeMin->setEnabled(true);
    edTimeMax->setEnabled(true);
    chkTimeWindow->setEnabled(false);
}

void RecorderWindow::graDataGraphMouseUp(Qt::MouseButton button)
{
    // Only the left button sets the flag; other buttons leave it as it is.
    if (button == Qt::LeftButton)
        MouseReleased = true;
}

void RecorderWindow::chkAutomaticScaleClick()
{
    // With the time axis automatic, its fixed bounds are locked and the time window can be used;
    // switching it off also clears and locks both value-axis boxes. Every change re-enables the
    // refresh button.
    const bool on = chkAutomaticScale->isChecked();
    graDataGraph->BottomAxis().SetAutomaticMaximum(on);
    edTimeMin->setEnabled(!on);
    edTimeMax->setEnabled(!on);
    edTimeWindow->setEnabled(on);
    chkTimeWindow->setEnabled(on);
    if (on) {
        chkAutomaticScaleY->setEnabled(true);
        chkAutomaticScaleY2->setEnabled(true);
    } else {
        for (QCheckBox* c : {chkAutomaticScaleY, chkAutomaticScaleY2}) {
            c->setChecked(false);
            c->setEnabled(false);
        }
    }
    cmdGraphRefresh->setEnabled(true);
}

void RecorderWindow::chkLabelClick()
{
    // Series 2 is the set-point series; nothing happens when the chart has fewer series.
    if (ChartSeries* setpoint = graDataGraph->Series(2)) {
        setpoint->SetMarksBackColor(0x80FFFF);  // light yellow
        setpoint->SetMarksVisible(chkLabel->isChecked());
    }
}

void RecorderWindow::chkGradientMouseDown()
{
    // The press comes before the box changes: checking it turns the look on.
    const bool on = !chkGradient->isChecked();
    const QColor colour = on ? QColor(Qt::white) : palette().color(QPalette::Button);
    IRecorderHost& host = Host();
    for (int i = 1; i <= 10; ++i) {
        RecorderWindow* w = host.IsWindowOpen(i) ? host.DataWindow(i) : nullptr;
        if (!w)
            continue;
        w->SetReadOutColour(colour);
        // Other windows' boxes are set with their signals blocked, so their own handlers do not
        // run this again.
        if (w != this) {
            const QSignalBlocker block(w->chkGradient);
            w->chkGradient->setChecked(on);
        }
        w->graDataGraph->SetGradientVisible(on);
    }
    // The host keeps the state for reading back through GradientFlag.
    host.SetGradientFlag(on);
}

void RecorderWindow::ApplyTimeWindow()
{
    int minutes = 0;
    // Only an accepted entry changes the span: 5 minutes gives 5 × 60 = 300 times kOneSecond. Out
    // of range or not a number leaves the span as it was and warns.
    switch (ParseTimeWindowMinutes(edTimeWindow->text(), minutes)) {
    case TimeWindowEntry::Accepted:
        TimeWindowSpan = minutes * 60 * kOneSecond;
        break;
    case TimeWindowEntry::OutOfRange:
        Dialogs().Message(this, Text(CoreTextId::CaptionWarning), Text(CoreTextId::MsgTimeWindowRange),
                          MsgIcon::Warning, {QStringLiteral("OK")});
        break;
    case TimeWindowEntry::NotANumber:
        Dialogs().Message(this, Text(CoreTextId::CaptionWarning), Text(CoreTextId::MsgInputMaskError), MsgIcon::Warning,
                          {QStringLiteral("OK")});
        break;
    }
}

void RecorderWindow::HookSeriesMouseEnter()
{
    // Connects once however often it is called; a second connect would call SeriesMouseEnter twice
    // for each entry.
    if (m_mouseEnterHooked)
        return;
    m_mouseEnterHooked = true;
    connect(graDataGraph, &Chart::seriesMouseEnter, this, [this](ChartSeries* s) { SeriesMouseEnter(s); });
}

void RecorderWindow::SeriesMouseEnter(ChartSeries* series)
{
    // A null series leaves the last selection shown.
    if (series)
        txtSelection->setText(series->Title());
}

void RecorderWindow::SetTimeAxisKind(bool numeric, const QString& label)
{
    // The flag picks the time-axis title in SetGraphTexts and in the time axis's reset button.
    NumericTimeAxis = numeric;
    edTimeAxisLabel->setText(label);
}

void RecorderWindow::ShowCsvRecording(const CsvRecording& file, bool sectionsOnlyWhenRead, const TextSource& texts,
                                      int rows)
{
    // The options, info and status pages become visible, whatever they were before.
    for (QWidget* page : {tabDataOptions, tabDataInfo, tabDataStatus})
        tabDataControl->setTabVisible(tabDataControl->indexOf(page), true);
    if (ChartSeries* setpoint = graDataGraph->Series(2)) {
        setpoint->SetMarksVisible(chkLabel->isChecked());
        setpoint->SetMarksBackColor(kMarksYellow);
    }
    // The sections are shown when they were read, or always when sectionsOnlyWhenRead is false.
    if (file.SectionsRead || !sectionsOnlyWhenRead) {
        memSerialData->setPlainText(file.Protocol.join(u'\n'));
        memMemo->setPlainText(file.Memo.join(u'\n'));
        memInfo->setPlainText(file.Info.join(u'\n'));
        graDataGraph->SetTitleLines(file.GraphTitle(texts));
    }
    const double now = NowDays();
    // The log gets one line with date, time and row count: 120 rows gives the date, the time,
    // "120" and the read-count text.
    memSerialData->appendPlainText(DateToStr(now) + u' ' + TimeToStr(now) + u' ' + QString::number(rows)
                                   + texts.Text(CoreTextId::LogDataSetsRead));
}

// The read-outs' colour is taken from txtSeries alone; SetReadOutColour sets all five labels
// alike.
QColor RecorderWindow::ReadOutColour() const { return txtSeries->palette().color(QPalette::Window); }

void RecorderWindow::SetReadOutColour(const QColor& colour)
{
    for (QLabel* l : {lblXCoord, lblY1Coord, lblY2Coord, txtSeries, txtSelection}) {
        QPalette p = l->palette();
        p.setColor(QPalette::Window, colour);
        l->setPalette(p);
    }
}

// ---------------------------------------------------------------- texts

void RecorderWindow::SetGraphTexts(const std::function<QString(int)>& text)
{
    // Each page is found by indexOf, so its tab text is set wherever it stands and whether or not
    // it is shown.
    const std::pair<QWidget*, int> pages[] = {
        {tabDataConnection, CoreTextId::TabConnection},
        {tabDataGraph, CoreTextId::TabGraph},
        {tabDataOptions, CoreTextId::TabGraphOptions},
        {tabDataInfo, CoreTextId::TabMemoInfo},
        {tabDataStatus, CoreTextId::EventReport},
    };
    for (const auto& [page, key] : pages)
        tabDataControl->setTabText(tabDataControl->indexOf(page), text(key));
    const std::pair<QLabel*, int> labels[] = {
        {txtSeries, CoreTextId::LabelCurrentSeries},
        {txtSelection, CoreTextId::LabelNotSelected},
        {txtMin, CoreTextId::LabelMinimum},
        {txtMax, CoreTextId::LabelMaximum},
        {txtTempAxis, CoreTextId::LabelTemperatureAxis},
        {txtPowerAxis, CoreTextId::LabelPowerAxis},
        {txtTimeAxis, CoreTextId::LabelTimeAxis},
        {txtZoomWarning, CoreTextId::LabelZoomActive},
        {txtTempAxisLabel, CoreTextId::LabelAxisTitle},
        {txtTimeAxisLabel, CoreTextId::LabelAxisTitle},
        {txtPowerAxisLabel, CoreTextId::LabelAxisTitle},
        {txtTimeWindow, CoreTextId::LabelTimeSlot},
    };
    for (const auto& [label, key] : labels)
        label->setText(text(key));
    const std::pair<QAbstractButton*, int> buttons[] = {
        {chkAutomaticScale, CoreTextId::CheckTimeAxisAdjustment},
        {chkAutomaticScaleY, CoreTextId::CheckY1AxisAdjustment},
        {chkAutomaticScaleY2, CoreTextId::CheckY2AxisAdjustment},
        {chkTimeWindow, CoreTextId::CheckTimeWindow},
        {chkError, CoreTextId::CheckErrorDisplay},
        {chkLabel, CoreTextId::CheckSegmentLabel},
        {chkGradient, CoreTextId::CheckGradient},
        {cmdGraphRefresh, CoreTextId::ButtonAcceptValues},
        {cmdRename, CoreTextId::ButtonRenameSeries},
    };
    for (const auto& [button, key] : buttons)
        button->setText(text(key));
    grpVariables->setTitle(text(CoreTextId::GroupValueSeries));
    grpScale->setTitle(text(CoreTextId::GroupScaling));
    grpGraph->setTitle(text(CoreTextId::GroupGraph));
    // The axis titles go back to their defaults.
    edTempAxisLabel->setText(text(CoreTextId::AxisTemperature));
    graDataGraph->LeftAxis().SetTitle(text(CoreTextId::AxisTemperature));
    edPowerAxisLabel->setText(text(CoreTextId::AxisIncrement));
    graDataGraph->RightAxis().SetTitle(text(CoreTextId::AxisIncrement));
    // A numeric time axis takes the seconds title key, otherwise the plain time title.
    const int bottomKey = NumericTimeAxis ? CoreTextId::AxisTimeSeconds : CoreTextId::AxisTime;
    edTimeAxisLabel->setText(text(bottomKey));
    graDataGraph->BottomAxis().SetTitle(text(bottomKey));
    for (QPushButton* b : {btnBackTempAxis, btnBackPowerAxis, btnBackTimeAxis})
        b->setToolTip(text(CoreTextId::HintSetDefault));
    graDataGraph->SetLegendTitle(text(CoreTextId::TitleLegend));
}

void RecorderWindow::TranslateCaption(const std::function<QString(int)>& text)
{
    // Matched case-blind on the caption's start: a caption "Daten..." becomes "DATEN..." and picks
    // key 135. The new caption is that text followed by the window number; a caption matching none
    // of the starts stays as it is.
    const QString caption = windowTitle().toUpper();
    int key = -1;
    if (caption.startsWith(QStringLiteral("DATEN")) || caption.startsWith(QStringLiteral("DATA")))
        key = 135;
    else if (caption.startsWith(QStringLiteral("VISUAL")) || caption.startsWith(QStringLiteral("VIEW")))
        key = 136;
    else if (caption.startsWith(QStringLiteral("PROGRAM")))
        key = 203;
    else if (caption.startsWith(QStringLiteral("TP VE")))
        key = 206;
    if (key >= 0)
        setWindowTitle(text(key) + QString::number(m_tag));
}

// ---------------------------------------------------------------- close

void RecorderWindow::closeEvent(QCloseEvent* event)
{
    // FormClose decides: a refused close leaves the window open.
    if (FormClose())
        event->accept();
    else
        event->ignore();
}

bool RecorderWindow::FormClose()
{
    // After StopForGood every close goes through without asking.
    if (m_closed)
        return true;
    // The close may show messages, during which the window can go: the
    // host is taken first.
    IRecorderHost& host = Host();
    // The one-shot flag is cleared so that a later close asks again; the last-activated reset
    // makes the next activated window set the commands anew.
    if (m_closeWithoutQuery) {
        m_closeWithoutQuery = false;
        CloseChannel();
        host.SetLastActivated(-1);
        return true;
    }
    // A close under way (this window's, another's, the program's) is not
    // joined by a second one: the window closes once.
    if (host.CloseUnderWay())
        return false;
    // From the question on, the window goes on taking its points; its
    // messages (from the Yes on, its timed saves too) wait until the user
    // kept it.
    QPointer<RecorderWindow> self(this);
    // m_closing is set before the host learns of the close; both the flag and the resume are
    // undone only when the window still exists and stayed open.
    m_closing = true;
    host.CloseBegins();
    const bool closed = CloseAskingTheUser(host);
    if (self && !closed) {
        SetClosing(false);
        ResumeAfterRefusedClose();
    }
    // Each CloseBegins is paired with CloseEnds, also when the window is gone by then, which is
    // why the host reference is taken before anything else.
    host.CloseEnds();
    // A window destroyed during the close counts as closed.
    return closed || !self;
}

bool RecorderWindow::CloseAskingTheUser(IRecorderHost& host)
{
    // The "$" in the question becomes the window number: window 3 is asked about as 3.
    QString question = Text(CoreTextId::AskCloseChannel);
    question.replace(u'$', QString::number(m_tag));
    QPointer<RecorderWindow> self(this);
    const bool yes = host.AskYesNo(question);
    // After every wait for the user, a window that is gone counts as closed; an end requested
    // meanwhile returns false so that the end's own close does the work.
    if (!self)
        return true;
    host.SetLastActivated(-1);
    if (!yes || host.EndRequested())
        return false;
    m_savingToClose = true;
    // The recording's last save, before anything of the window goes: where
    // it fails, the user is told why (by the save) and decides whether the
    // points it could not write are given up. An end from outside
    // meanwhile keeps the window, which the end closes, saving it again.
    const LastSave last = SaveBeforeClose();
    if (!self)
        return true;
    if (host.EndRequested())
        return false;
    if (last.failed) {
        // The question defaults to No: keeping the window keeps the points that could not be
        // written.
        const bool anyway = host.AskYesNoDefaultNo(CloseAnywayQuestion(StillUnsaved(last), host.Language()));
        if (!self)
            return true;
        if (!anyway || host.EndRequested())
            return false;
    }
    CloseChannel();
    return true;
}

QString RecorderWindow::CloseAnywayQuestion(const LastSave& unsaved, int language)
{
    // The text depends on whether the failed file is still being written; the first arg fills its
    // lowest-numbered place marker with the point count, the next with the time since when.
    return RecordingText(unsaved.stillWriting ? RecordingTextId::CloseAnywayWhileWriting
                                              : RecordingTextId::CloseAnyway,
                         language)
        .arg(unsaved.points)
        .arg(DateTimeToStr(unsaved.since));
}

void RecorderWindow::LastSave::Add(const LastSave& other)
{
    // Successful saves change nothing; a failed one turns this into a failure.
    if (!other.failed)
        return;
    // Still being written only where every failed save is.
    stillWriting = (failed ? stillWriting : true) && other.stillWriting;
    // The earliest unsaved time and the sum of points are kept: 40 points and 25 points give 65,
    // since the earlier of the two times.
    since = failed ? std::min(since, other.since) : other.since;
    points += other.points;
    failed = true;
}

int RecorderWindow::CheckFilesWrittenOver(const QString& name, int windowNumber, const QStringList& written,
                                          QString* refused) const
{
    // Every part of an earlier recording under the name (the recording
    // writes each of them in its turn, the later ones after 12 hours
    // without a question), then the first files still to be made.
    QStringList files = RecordingParts(name, written, windowNumber);
    for (const QString& extension : written)
        if (const QString first = RecordingFileName(name, extension, windowNumber, 1); !files.contains(first))
            files << first;
    const QString held = m_reservation->File();
    for (const QString& file : files) {
        // The file the reservation holds is skipped; everything else, including the first part of
        // each written extension, is checked.
        if (file == held)
            continue;  // checked as it was taken
        if (const int error = RecordingFileState(file)) {
            *refused = file;
            return error;
        }
    }
    return 0;
}

bool RecorderWindow::TakeTypedRecordingName(const QString& name, int windowNumber, const QStringList& asked,
                                            const QStringList& written)
{
    // The first file is named with the first written extension, an empty one when written is
    // empty.
    const QString firstFile = RecordingFileName(name, written.value(0), windowNumber, 1);
    // Where no part of the name exists, the first file is simply taken: 0 is success, EEXIST goes
    // on to the question below, any other error is told and refused.
    if (!RecordingPartExists(name, asked, windowNumber)) {
        const int error = m_reservation->Take(firstFile);
        if (error == 0)
            return true;
        if (error != EEXIST) {
            TellRecordingNameRefused(firstFile, error);
            return false;
        }
        // Taken by another recorder since it was looked for: as any file
        // that is there.
    }
    // A recording another recorder writes is never offered for writing
    // over, nor anything the saves could not write over; files of an
    // earlier recording are asked about, and where the user agrees the
    // name is held as a free one is.
    QString refused;
    // Files that cannot be written over are refused before the user is asked, so the question only
    // comes up for files that could be replaced.
    if (const int error = CheckFilesWrittenOver(name, windowNumber, written, &refused)) {
        TellRecordingNameRefused(refused, error);
        return false;
    }
    QPointer<RecorderWindow> self(this);
    if (!Host().AskYesNo(Text(CoreTextId::AskOverwriteFile)) || !self)
        return false;
    // The user may have taken long to answer: the files are looked at again.
    int error = m_reservation->Hold(firstFile);
    // refused is preset to the first file so that a failed hold names it; a failed check then
    // names its own file instead.
    refused = firstFile;
    if (error == 0)
        error = CheckFilesWrittenOver(name, windowNumber, written, &refused);
    if (error == 0)
        return true;
    // On any failure after the question the held name is let go before the message.
    m_reservation->Release();
    TellRecordingNameRefused(refused, error);
    return false;
}

bool RecorderWindow::TakeDefaultRecordingName(const QString& folder, int windowNumber, QString* path)
{
    // The folder is made first; whether that worked is left to the reservation's result.
    QDir().mkpath(folder);
    const int error = ReserveDefaultRecordingPath(folder, windowNumber, m_reservation.get(), path);
    if (error == 0)
        return true;
    // The message names the first ".csv" part of *path as ReserveDefaultRecordingPath left it.
    TellRecordingNameRefused(RecordingFileName(*path, QStringLiteral(".csv"), windowNumber, 1), error);
    return false;
}

void RecorderWindow::TellRecordingNameRefused(const QString& file, int error)
{
    // One error box: the fixed text, then the shortened file name with the reason for the refusal
    // in the host's language.
    Dialogs().Error(this, Text(CoreTextId::CaptionFileError),
                    Text(CoreTextId::MsgCannotCreateFile) + u'\n'
                        + FileAndReason(ShortenedForMessage(file), RecordingNameRefusal(error, Host().Language())));
}

int RecorderWindow::HoldRecordingPart(const QString& file)
{
    // Holds a further part of the recording through the same reservation that holds its name,
    // returning its error, 0 when held.
    return m_reservation->HoldPart(file);
}

void RecorderWindow::ReleaseRecordingName()
{
    // Lets go of whatever the reservation holds, name and parts alike.
    m_reservation->Release();
}

}  // namespace tavo
