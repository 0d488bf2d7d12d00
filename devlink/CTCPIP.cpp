/*
 * Reads the TCP channel's address and port from whichever window the channel has, checks them, and
 * starts a CTransceiverTCPIP worker. The address is normalized into m_IPAddress before the check,
 * so the check and Open both see the normalized text. Open parses the port text again and relies
 * on a successful ReadSettings having kept it within 1-65535.
 */
#include "devlink/CTCPIP.h"

#include "devlink/CTransceiverTCPIP.h"
#include "devlink/IDataWindow.h"
#include "devlink/ILightChannelWindow.h"
#include "devlink/LinkTexts.h"
#include "devlink/UnitFrames.h"

namespace tavo {

QString CTCPIP::NormalizeIPAddress(const QString& text)
{
    m_IPAddress = Ipv4Text(*ReadIpv4(text, Ipv4Rule::MaskGroups));
    return m_IPAddress;
}

QString CTCPIP::GetInterfaceName() const
{
    return GetBuild() == Build::Light ? QStringLiteral("TCPIP") : QString();
}

bool CTCPIP::ReadSettings()
{
    m_Settings = DataWindow() ? DataWindow()->ConnectionSettings()
                              : LightWindow()->ConnectionSettings();
    NormalizeIPAddress(m_Settings.IPAddress);
    m_Port = m_Settings.IPPort;
    bool ok = false;
    const int port = m_Port.trimmed().toInt(&ok);
    if (!ok || port < 1 || port > 65535 || m_IPAddress.isEmpty()) {
        ShowMessage(QString::fromUtf8(link_texts::kInvalidAddress)
                        .arg(m_Settings.IPAddress + QLatin1Char(':') + m_Port),
                    QString::fromUtf8(link_texts::kFehlerCaption));
        return false;
    }
    m_UpdateSeconds = m_Settings.UpdateSeconds.toInt();
    return true;
}

bool CTCPIP::Open()
{
    return StartTransceiver(std::make_unique<CTransceiverTCPIP>(
        *this, m_IPAddress, static_cast<quint16>(m_Port.trimmed().toInt())));
}

}  // namespace tavo
