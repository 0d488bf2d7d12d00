#include "recording/RecorderWindow.h"

#include "recording/IRecorderHost.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace tavo {
namespace {

QComboBox* combo(QWidget* parent, const char* name, const QStringList& items, int selected)
{
    auto* c = new QComboBox(parent);
    c->setObjectName(QLatin1String(name));
    c->addItems(items);
    c->setCurrentIndex(selected);
    return c;
}

QStringList numbers(int from, int to)
{
    QStringList items;
    for (int i = from; i <= to; ++i)
        items << QString::number(i);
    return items;
}

}  // namespace

ConnectionPageStyle ConnectionPageStyle::Service()
{
    ConnectionPageStyle s;
    s.interfaces = {QStringLiteral("RS232"), QStringLiteral("TCP/IP")};
    s.updateSeconds = {QStringLiteral("3"), QStringLiteral("5"), QStringLiteral("10")};
    s.updateSelected = 0;
    s.address = QStringLiteral("192.168.010.120");
    return s;
}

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

RecorderWindow::RecorderWindow(int windowNumber, QWidget* parent) : QWidget(parent), m_tag(windowNumber) {}

RecorderWindow::~RecorderWindow() = default;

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
    auto add = [&](QLabel*& label, const char* name, const char* caption, QWidget* field) {
        label = new QLabel(QString::fromUtf8(caption), grpCommParameters);
        label->setObjectName(QLatin1String(name));
        g->addWidget(label, row, 0);
        g->addWidget(field, row, 1);
        ++row;
    };
    cmbInterface = combo(grpCommParameters, "cmbInterface", style.interfaces, 0);
    add(txtInterface, "txtInterface", "Schnittstelle", cmbInterface);
    cmbPort = new QComboBox(grpCommParameters);
    cmbPort->setObjectName(QStringLiteral("cmbPort"));
    add(txtComPort, "txtComPort", "Port", cmbPort);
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
    cmbActual = combo(grpCommParameters, "cmbActual", style.updateSeconds, style.updateSelected);
    add(txtActual, "txtActual", "Aktualisierung [s]", cmbActual);
    cmbTimeAxisStyle =
        combo(grpCommParameters, "cmbTimeAxisStyle", {QStringLiteral("relativ"), QStringLiteral("absolut")}, 1);
    add(txtTimeAxisStyle, "txtTimeAxisStyle", "Zeitachsendarstellung", cmbTimeAxisStyle);
    cmbSlave = combo(grpCommParameters, "cmbSlave", numbers(1, 30), 0);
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
        edIPAddress->setEnabled(false);
        edPort->setEnabled(false);
    }
    edIPAddress->setText(style.address);
    edPort->setText(QStringLiteral("8101"));
    add(txtIPAddress, "txtIPAddress", "IP-Adresse", edIPAddress);
    add(txtPort, "txtPort", "Port", edPort);
    chkLogFile = new QCheckBox(QStringLiteral("Segmentdaten speichern"), grpCommParameters);
    chkLogFile->setObjectName(QStringLiteral("chkLogFile"));
    g->addWidget(chkLogFile, row++, 0, 1, 2);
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
    if (style.buttonOverConnections) {
        g->setRowStretch(row, 1);
        m_connectionsColumn = new QVBoxLayout;
        cmdEstablishConnection->setMinimumHeight(32);
        m_connectionsColumn->addWidget(cmdEstablishConnection);
        m_connectionsColumn->addWidget(grpConnections, 1);
        page->addLayout(m_connectionsColumn, 1);
    } else {
        g->addWidget(cmdEstablishConnection, row++, 0, 1, 2);
        page->addWidget(grpConnections, 1);
    }
}

void RecorderWindow::AddUnderConnections(QWidget* widget)
{
    if (m_connectionsColumn)
        m_connectionsColumn->addWidget(widget);
}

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
    const struct { QLabel* label; int key; } labels[] = {
        {txtInterface, 70}, {txtComPort, 71}, {txtBaudrate, 72},      {txtDatabits, 73}, {txtStopbits, 74},
        {txtParity, 75},    {txtActual, 77},  {txtTimeAxisStyle, 78}, {txtSlave, 79},    {txtIPAddress, 80},
        {txtPort, 81},
    };
    for (const auto& l : labels)
        l.label->setText(text(l.key));
    cmdEstablishConnection->setText(text(83));
    chkLogFile->setText(text(350));
    grpCommParameters->setTitle(text(204));
    grpConnections->setTitle(text(82));
}

void RecorderWindow::SetTimeAxisTexts(const std::function<QString(int)>& text)
{
    cmbTimeAxisStyle->clear();
    cmbTimeAxisStyle->addItems({text(84), text(85)});
    cmbTimeAxisStyle->setCurrentIndex(1);
}

void RecorderWindow::FocusConnectButton() { cmdEstablishConnection->setFocus(); }

void RecorderWindow::FormActivate()
{
    const int n = m_tag;
    IRecorderHost& host = Host();
    if (!WindowActive() || !host.IsWindowOpen(n) || n == host.LastActivated())
        return;
    const bool view = IsViewWindow();
    const bool connected = !view && !cmdEstablishConnection->isEnabled();
    EnableOpenCommand(view);
    EnableSaveCommand(connected);
    if (view)
        host.EnableCommand(MainCommand::cmdRamp, false);
    EnableGraphCommands(view || connected);
    EnableDeviceCommands(false);
    Activated(view, connected);
    host.SetLastActivated(n);
}

void RecorderWindow::EnableOpenCommand(bool enable)
{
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
    for (QWidget* w : std::initializer_list<QWidget*>{cmbInterface, cmbPort, cmbBaudrate, cmbDataBits, cmbStopBits,
                                                      cmbParity, cmbActual, cmbTimeAxisStyle, cmbSlave, edIPAddress,
                                                      edPort, chkLogFile})
        w->setEnabled(false);
}

}  // namespace tavo
