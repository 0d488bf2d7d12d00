/*
 * Reads one RS485 unit's settings from the TavoLight window and starts a CTransceiverRS485 worker
 * on the shared port. ReadSettings parses all four number boxes before it stores anything, and
 * Open builds the line only from those stored values. The other methods answer questions about the
 * port through the running worker, which may be absent or of another kind.
 */
#include "devlink/CRS485.h"

#include "devlink/CTransceiverRS485.h"
#include "devlink/ILightChannelWindow.h"
#include "devlink/LightReplies.h"
#include "devlink/Rs485Gate.h"
#include "devlink/ServiceReplies.h"
#include "devlink/SharedSerialPort.h"

namespace tavo {

bool CRS485::ReadSettings()
{
    const ChannelSettings s = LightWindow()->ConnectionSettings();
    if (s.Port.isEmpty())
        return false;
    // There is one flag per number box. All four are parsed before any flag is tested, so a slave
    // box holding " 2a" fails the read and nothing is stored.
    bool ok[4] = {};
    const int baudRate = s.BaudRate.trimmed().toInt(&ok[0]);
    const int dataBits = s.DataBits.trimmed().toInt(&ok[1]);
    const int updateSeconds = s.UpdateSeconds.trimmed().toInt(&ok[2]);
    const int slave = s.Slave.trimmed().toInt(&ok[3]);
    for (bool good : ok) {
        if (!good)
            return false;
    }
    // Nothing is stored until every box has parsed, so a refused read keeps the earlier settings.
    m_Settings = s;
    m_PortName = s.Port;
    m_BaudRate = baudRate;
    m_DataBits = dataBits;
    m_ReadTimeoutMs = 1000;
    m_UpdateSeconds = updateSeconds;
    m_SlaveNumber = slave;
    return true;
}

bool CRS485::Open()
{
    SerialLineSettings line;
    line.Port = m_PortName;
    line.BaudRate = m_BaudRate;
    line.DataBits = m_DataBits;
    line.StopBitsIndex = m_Settings.StopBitsIndex;
    line.ParityIndex = m_Settings.ParityIndex;
    return StartTransceiver(
        std::make_unique<CTransceiverRS485>(*this, line, m_ReadTimeoutMs, Rs485Gate::Process()));
}

QString CRS485::PortTextForLines() const
{
    return PortTextForDisplay(m_PortName) + QStringLiteral(" / SLAVE ") +
           QString::number(m_SlaveNumber);
}

bool CRS485::IsOwnReply(const QByteArray& reply) const
{
    // Because of short-circuiting, ReplySlaveNumber is called only for replies of at least 7
    // characters that start with "[S".
    return reply.size() >= 7 && reply.startsWith("[S") &&
           ReplySlaveNumber(reply) == m_SlaveNumber;
}

int CRS485::PortUsers() const
{
    // NOPORT is the name until settings have been read, and no channel is counted as holding it.
    return m_PortName == QLatin1String("NOPORT") ? 0 : SharedSerialPort::Users(m_PortName);
}

bool CRS485::BorrowedPort() const
{
    // dynamic_cast yields null when Transceiver() gives null or a worker of another kind, and the
    // answer is then false.
    const auto* t = dynamic_cast<const CTransceiverRS485*>(Transceiver());
    return t && t->Borrowed();
}

bool CRS485::HasPort() const
{
    const auto* t = dynamic_cast<const CTransceiverRS485*>(Transceiver());
    return t && t->HasPort();
}

}  // namespace tavo
