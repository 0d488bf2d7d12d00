/*
 * A data window is stood in for with the real connection page plus one graph tab holding a centred
 * label, while host, activation, texts and settings writing go through the main window it was made
 * for. The constructor builds the page, then wires the connect button to writing the settings and
 * the interface list to switching its fields. The layout calls only toggle which tab shows and
 * m_viewMode. While WriteSettings runs, m_portListEnabled is false, so any cmbInterfaceChange
 * reached then skips refilling the port list.
 */
#include "TDataWindowStandIn.h"

#include "tavoservice/CLanguage.h"
#include "tavoservice/TfrmMainWindow.h"

#include "platform/SerialPorts.h"

#include <QComboBox>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace tavoservice {

TDataWindowStandIn::TDataWindowStandIn(TfrmMainWindow& main, int number)
    : RecorderWindow(number, nullptr), m_main(main)
{
    // Number 2, for example, gives the object name "mdiSubWindow2".
    setObjectName(QStringLiteral("mdiSubWindow%1").arg(number));
    BuildTabs();
    BuildConnectionPage(tavo::ConnectionPageStyle::Service());
    tabDataGraph = new QWidget;
    tabDataGraph->setObjectName(QStringLiteral("tabDataGraph"));
    tabDataControl->addTab(tabDataGraph, QString());
    m_viewText = new QLabel(tabDataGraph);
    m_viewText->setAlignment(Qt::AlignCenter);
    (new QVBoxLayout(tabDataGraph))->addWidget(m_viewText);
    connect(cmdEstablishConnection, &QPushButton::clicked, this, &TDataWindowStandIn::cmdEstablishConnectionClick);
    connect(cmbInterface, &QComboBox::activated, this, &TDataWindowStandIn::cmbInterfaceChange);
    // Filled last, after the page exists and the interface signal is connected.
    FillPortList();
}

tavo::IRecorderHost& TDataWindowStandIn::Host() const { return m_main; }
// Read from the shared g_WindowActive table at this window's Tag().
bool TDataWindowStandIn::WindowActive() const { return g_WindowActive[Tag()]; }
QString TDataWindowStandIn::Text(int key) const { return CLanguage::GetText(m_main.Language(), key); }

void TDataWindowStandIn::FillPortList()
{
    // A disabled port list keeps its entries and selection.
    if (!cmbPort->isEnabled())
        return;
    cmbPort->clear();
    cmbPort->addItems(tavo::AvailableSerialPorts());
    // Selects the first port, or no entry (-1) where no serial port is found.
    cmbPort->setCurrentIndex(cmbPort->count() > 0 ? 0 : -1);
}

void TDataWindowStandIn::SetUpNewWindow(bool)
{
    tabDataControl->setCurrentWidget(tabDataConnection);
    // A new window shows only the connection tab; the graph tab appears with the view layout.
    tabDataControl->setTabVisible(tabDataControl->indexOf(tabDataGraph), false);
    cmbSlave->setEnabled(false);
}

void TDataWindowStandIn::SetLanguageTexts(int language)
{
    auto text = [language](int key) { return CLanguage::GetText(language, key); };
    SetConnectionCaptions(text);
    tabDataControl->setTabText(tabDataControl->indexOf(tabDataConnection), text(65));
    tabDataControl->setTabText(tabDataControl->indexOf(tabDataGraph), text(66));
    m_viewText->setText(text(8));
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
    if (m_main.IsWindowOpen(Tag()) && activate)
        if (QMdiSubWindow* sub = m_main.SubWindow(Tag()))
            m_main.MdiArea()->setActiveSubWindow(sub);
}

void TDataWindowStandIn::cmbInterfaceChange()
{
    // Only the exact text "RS232" counts as serial; any other interface turns on the address
    // fields instead.
    const bool serial = cmbInterface->currentText() == QLatin1String("RS232");
    SetInterfaceFields(serial, false, !serial);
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
