#include "devlink/CTCPIP.h"

#include "devlink/CTransceiverTCPIP.h"
#include "devlink/IDataWindow.h"
#include "devlink/ILightChannelWindow.h"
#include "devlink/LinkTexts.h"

namespace tavo {

QString CTCPIP::NormalizeIPAddress(const QString& text)
{
    QString result;
    for (const QString& rawPart : text.split(QLatin1Char('.'), Qt::SkipEmptyParts)) {
        const QString part = rawPart.trimmed();
        qint64 value = 0;
        for (QChar c : part) {
            if (!c.isDigit() || c.unicode() > '9')
                break;
            value = qMin<qint64>(value * 10 + (c.unicode() - '0'), 1000000);
        }
        result += QString::number(value) + QLatin1Char('.');
    }
    result.chop(1);
    m_IPAddress = result;
    return result;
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
