/*
 * Builds the control panel's command frames through tavo::BuildFrame and checks the setpoint
 * field. ParseSetpoint turns the typed text into hundredths of a degree, range-checks that and
 * hands back the four hex digits that SetpointFrame appends.
 */
#include "tavolight/PanelFrames.h"

#include "platform/Formats.h"

#include <cmath>

namespace tavolight {

QByteArray StartFrame(int slave, TempMethod method)
{
    return tavo::BuildFrame(method == TempMethod::External ? "G0DE*****" : "G0DI*****", slave);
}

QByteArray StopFrame(int slave) { return tavo::BuildFrame("G0DO*****", slave); }

QByteArray SetpointFrame(int slave, const QByteArray& digits) { return tavo::BuildFrame("G0D**" + digits, slave); }

SetpointEntry ParseSetpoint(const QString& text, QByteArray* digits)
{
    const std::optional<double> value = tavo::ParseFloat(text, false);
    if (!value || !std::isfinite(*value))
        return SetpointEntry::NotANumber;
    // Rejects huge values before the multiply and the cast to qint32 so they cannot overflow.
    if (std::abs(*value) > 1e6)
        return SetpointEntry::OutOfRange;
    // Rounds to hundredths: 20,00 gives 2000, written as 07D0; -0,01 gives -1, whose low 16 bits
    // are FFFF.
    const auto raw = static_cast<qint32>(std::llround(*value * 100.0));
    if (raw > kHighestSetpoint || raw < kLowestSetpoint)
        return SetpointEntry::OutOfRange;
    if (digits)
        *digits = QByteArray::number(static_cast<quint32>(raw) & 0xFFFFu, 16).toUpper().rightJustified(4, '0');
    return SetpointEntry::Accepted;
}

QString SetpointRangeText(int language)
{
    const QString lowest = tavo::FormatFixed(kLowestSetpoint / 100.0, 2);
    const QString highest = tavo::FormatFixed(kHighestSetpoint / 100.0, 2);
    return language == 0 ? QStringLiteral("Zulässig: %1 bis %2 °C").arg(lowest, highest)
                         : QStringLiteral("Allowed: %1 to %2 °C").arg(lowest, highest);
}

}  // namespace tavolight
