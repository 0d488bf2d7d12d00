#include "TDataWindowStandIn.h"

#include "tavoservice/CLanguage.h"
#include "tavoservice/TfrmMainWindow.h"
#include "tavoservice/WindowTables.h"

#include "platform/SerialPorts.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace tavoservice {

namespace {

QComboBox* makeList(QWidget* parent, const char* name, const QStringList& items)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(QLatin1String(name));
    box->addItems(items);
    box->setCurrentIndex(items.isEmpty() ? -1 : 0);
    return box;
}

}  // namespace

TDataWindowStandIn::TDataWindowStandIn(TfrmMainWindow& main, int number)
    : m_main(main), m_number(number)
{
    setObjectName(QStringLiteral("mdiSubWindow%1").arg(number));

    tabDataControl = new QTabWidget(this);
    tabDataControl->setObjectName(QStringLiteral("tabDataControl"));
    tabDataConnection = new QWidget;
    tabDataConnection->setObjectName(QStringLiteral("tabDataConnection"));
    tabDataGraph = new QWidget;
    tabDataGraph->setObjectName(QStringLiteral("tabDataGraph"));

    QStringList slaves;
    for (int i = 1; i <= 30; ++i)
        slaves << QString::number(i);
    cmbInterface = makeList(tabDataConnection, "cmbInterface", {QStringLiteral("RS232"), QStringLiteral("TCP/IP")});
    cmbPort = makeList(tabDataConnection, "cmbPort", {});
    cmbBaudrate = makeList(tabDataConnection, "cmbBaudrate",
                           {"19200", "14400", "9600", "4800", "2400", "1200"});
    cmbBaudrate->setCurrentIndex(2);
    cmbDataBits = makeList(tabDataConnection, "cmbDataBits", {"8", "7", "6", "5"});
    cmbStopBits = makeList(tabDataConnection, "cmbStopBits", {"1", "1.5", "2"});
    cmbParity = makeList(tabDataConnection, "cmbParity", {"NO", "ODD", "EVEN", "MARK"});
    cmbActual = makeList(tabDataConnection, "cmbActual", {"3", "5", "10"});
    cmbTimeAxisStyle = makeList(tabDataConnection, "cmbTimeAxisStyle", {"relativ", "absolut"});
    cmbTimeAxisStyle->setCurrentIndex(1);
    cmbSlave = makeList(tabDataConnection, "cmbSlave", slaves);
    edIPAddress = new QLineEdit(QStringLiteral("192.168.010.120"), tabDataConnection);
    edIPAddress->setObjectName(QStringLiteral("edIPAddress"));
    edIPAddress->setInputMask(QStringLiteral("000.000.000.000;_"));
    edPort = new QLineEdit(QStringLiteral("8101"), tabDataConnection);
    edPort->setObjectName(QStringLiteral("edPort"));
    edPort->setInputMask(QStringLiteral("0000;_"));
    cmdEstablishConnection = new QPushButton(tabDataConnection);
    cmdEstablishConnection->setObjectName(QStringLiteral("cmdEstablishConnection"));
    connect(cmdEstablishConnection, &QPushButton::clicked, this, &TDataWindowStandIn::cmdEstablishConnectionClick);
    connect(cmbInterface, &QComboBox::activated, this, &TDataWindowStandIn::cmbInterfaceChange);
    FillPortList();

    auto* form = new QFormLayout(tabDataConnection);
    const QList<QWidget*> fields = {cmbInterface, cmbPort, cmbBaudrate, cmbDataBits, cmbStopBits, cmbParity,
                                    cmbActual, cmbTimeAxisStyle, cmbSlave, edIPAddress, edPort};
    for (QWidget* field : fields) {
        auto* label = new QLabel(tabDataConnection);
        m_labels << label;
        form->addRow(label, field);
    }
    form->addRow(QString(), cmdEstablishConnection);

    m_viewText = new QLabel(tabDataGraph);
    m_viewText->setAlignment(Qt::AlignCenter);
    (new QVBoxLayout(tabDataGraph))->addWidget(m_viewText);

    tabDataControl->addTab(tabDataConnection, QString());
    tabDataControl->addTab(tabDataGraph, QString());
    (new QVBoxLayout(this))->addWidget(tabDataControl);
}

void TDataWindowStandIn::FillPortList()
{
    if (!cmbPort->isEnabled())
        return;
    cmbPort->clear();
    cmbPort->addItems(tavo::AvailableSerialPorts());
    cmbPort->setCurrentIndex(cmbPort->count() > 0 ? 0 : -1);
}

void TDataWindowStandIn::SetUpNewWindow(bool)
{
    tabDataControl->setCurrentWidget(tabDataConnection);
    tabDataControl->setTabVisible(tabDataControl->indexOf(tabDataGraph), false);
    cmbSlave->setEnabled(false);
}

void TDataWindowStandIn::SetLanguageTexts(int language)
{
    // Interface, port, baud rate, data bits, stop bits, parity, update,
    // time axis, slave number, IP address, port.
    const int keys[] = {70, 71, 72, 73, 74, 75, 77, 78, 79, 80, 81};
    for (int i = 0; i < m_labels.size(); ++i)
        m_labels[i]->setText(CLanguage::GetText(language, keys[i]));
    tabDataControl->setTabText(tabDataControl->indexOf(tabDataConnection), CLanguage::GetText(language, 65));
    tabDataControl->setTabText(tabDataControl->indexOf(tabDataGraph), CLanguage::GetText(language, 66));
    cmdEstablishConnection->setText(CLanguage::GetText(language, 83));
    m_viewText->setText(CLanguage::GetText(language, 8));
}

void TDataWindowStandIn::SetUpRecordLayout()
{
    m_viewMode = false;
}

void TDataWindowStandIn::SetUpViewLayout(const QString&)
{
    m_viewMode = true;
    tabDataControl->setTabVisible(tabDataControl->indexOf(tabDataConnection), false);
    tabDataControl->setTabVisible(tabDataControl->indexOf(tabDataGraph), true);
    tabDataControl->setCurrentWidget(tabDataGraph);
}

void TDataWindowStandIn::RefreshActivation(bool activate)
{
    if (m_main.IsWindowOpen(m_number) && activate)
        if (QMdiSubWindow* sub = m_main.SubWindow(m_number))
            m_main.MdiArea()->setActiveSubWindow(sub);
}

void TDataWindowStandIn::FocusConnectButton()
{
    cmdEstablishConnection->setFocus();
}

QComboBox* TDataWindowStandIn::combo(ConnectionList list) const
{
    switch (list) {
    case ConnectionList::Interface: return cmbInterface;
    case ConnectionList::Port: return cmbPort;
    case ConnectionList::Baudrate: return cmbBaudrate;
    case ConnectionList::DataBits: return cmbDataBits;
    case ConnectionList::StopBits: return cmbStopBits;
    case ConnectionList::Parity: return cmbParity;
    case ConnectionList::Update: return cmbActual;
    case ConnectionList::TimeAxis: return cmbTimeAxisStyle;
    case ConnectionList::Slave: return cmbSlave;
    }
    return cmbInterface;
}

int TDataWindowStandIn::ListCount(ConnectionList list) const { return combo(list)->count(); }
int TDataWindowStandIn::SelectedIndex(ConnectionList list) const { return combo(list)->currentIndex(); }
void TDataWindowStandIn::SelectIndex(ConnectionList list, int index) { combo(list)->setCurrentIndex(index); }
QString TDataWindowStandIn::IPAddress() const { return edIPAddress->text(); }
void TDataWindowStandIn::SetIPAddress(const QString& text) { edIPAddress->setText(text); }
QString TDataWindowStandIn::IPPort() const { return edPort->text(); }
void TDataWindowStandIn::SetIPPort(const QString& text) { edPort->setText(text); }

void TDataWindowStandIn::cmbInterfaceChange()
{
    const bool serial = cmbInterface->currentText() == QLatin1String("RS232");
    for (QWidget* w : std::initializer_list<QWidget*>{cmbPort, cmbBaudrate, cmbDataBits, cmbParity, cmbStopBits})
        w->setEnabled(serial);
    edIPAddress->setEnabled(!serial);
    edPort->setEnabled(!serial);
    cmbSlave->setEnabled(false);
    if (serial && m_portListEnabled)
        FillPortList();
}

void TDataWindowStandIn::cmdEstablishConnectionClick()
{
    m_portListEnabled = false;
    m_main.WriteSettings(*this);
    m_portListEnabled = true;
}

}  // namespace tavoservice
