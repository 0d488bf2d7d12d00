/*
 * Reads the serial channel's settings from whichever window the channel has, then starts a
 * CTransceiverRS232 worker with them. Open builds its line from the port name, timeout and
 * settings that a successful ReadSettings left behind, so ReadSettings must run first.
 */
#include "devlink/CRS232.h"

#include "devlink/CTransceiverRS232.h"
#include "devlink/IDataWindow.h"
#include "devlink/ILightChannelWindow.h"
#include "devlink/ServiceReplies.h"

namespace tavo {

bool CRS232::ReadSettings()
{
    m_Settings = DataWindow() ? DataWindow()->ConnectionSettings()
                              : LightWindow()->ConnectionSettings();
    if (m_Settings.Port.isEmpty())
        return false;
    m_PortName = m_Settings.Port;
    // TavoService allows 3000 ms for a reply and TavoLight 1000 ms; the worker scales this value
    // with the clock.
    m_ReadTimeoutMs = GetBuild() == Build::Service ? 3000 : 1000;
    m_UpdateSeconds = m_Settings.UpdateSeconds.toInt();
    return true;
}

bool CRS232::Open()
{
    SerialLineSettings line;
    line.Port = m_PortName;
    line.BaudRate = m_Settings.BaudRate.toInt();
    line.DataBits = m_Settings.DataBits.toInt();
    line.StopBitsIndex = m_Settings.StopBitsIndex;
    line.ParityIndex = m_Settings.ParityIndex;
    return StartTransceiver(std::make_unique<CTransceiverRS232>(*this, line, m_ReadTimeoutMs));
}

QString CRS232::PortTextForLines() const
{
    return PortTextForDisplay(m_PortName);
}

}  // namespace tavo
