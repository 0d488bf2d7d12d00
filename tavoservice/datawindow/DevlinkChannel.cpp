/*
 * Wraps the device link's channel for one data window. The constructor picks a serial or a TCP
 * channel and records it in the process-wide table. Nearly every other method forwards to that
 * channel.
 */
#include "tavoservice/datawindow/DevlinkChannel.h"

#include "tavoservice/CLanguage.h"

#include "devlink/CChannel.h"
#include "devlink/CRS232.h"
#include "devlink/CTCPIP.h"

namespace tavoservice {

CDevlinkChannel::CDevlinkChannel(const QString& interfaceName, int windowNumber, tavo::IMainWindow& main,
                                 tavo::IDataWindow& window)
    : m_windowNumber(windowNumber)
{
    const tavo::TextSource& texts = *CLanguage::Instance();
    // The name must match exactly; any other name, an empty one included, gives TCP.
    if (interfaceName == QStringLiteral("RS232"))
        m_channel = std::make_unique<tavo::CRS232>(windowNumber, texts, main, window);
    else
        m_channel = std::make_unique<tavo::CTCPIP>(windowNumber, texts, main, window);
    // Only numbers 1 to 10 are entered; any other number gets a working channel that the table
    // does not list.
    if (windowNumber >= 1 && windowNumber <= 10)
        tavo::g_Channel[windowNumber] = m_channel.get();
}

CDevlinkChannel::~CDevlinkChannel()
{
    // The entry is cleared only while it is still this channel, so a channel registered later for
    // the same number is left in place.
    if (m_windowNumber >= 1 && m_windowNumber <= 10 && tavo::g_Channel[m_windowNumber] == m_channel.get())
        tavo::g_Channel[m_windowNumber] = nullptr;
}

bool CDevlinkChannel::ReadSettings() { return m_channel->ReadSettings(); }
bool CDevlinkChannel::Open() { return m_channel->Open(); }
void CDevlinkChannel::Stop(int mode) { m_channel->Stop(mode); }
// The window number is ignored; the channel resumes itself.
void CDevlinkChannel::Resume(int) { m_channel->Resume(); }
int CDevlinkChannel::GetSlaveAddress() { return m_channel->GetSlaveAddress(); }
void CDevlinkChannel::RestartTransceiver(int windowNumber) { m_channel->RestartTransceiver(windowNumber); }

void CDevlinkChannel::SetPendingCommand(const QByteArray& first, int firstLength, const QByteArray& second,
                                        int secondLength, int windowNumber, int firstReplyLength)
{
    m_channel->SetPendingCommand(first, firstLength, second, secondLength, windowNumber, firstReplyLength);
}

QString CDevlinkChannel::GetPortName() { return m_channel->GetPortName(); }
QString CDevlinkChannel::GetInterfaceName() { return m_channel->GetInterfaceName(); }
// Both flags are stored as integers, with 1 meaning set.
void CDevlinkChannel::SetPollRequest() { m_channel->PollRequest = 1; }
void CDevlinkChannel::SetLinkClosed(bool closed) { m_channel->LinkClosed = closed ? 1 : 0; }

}  // namespace tavoservice
