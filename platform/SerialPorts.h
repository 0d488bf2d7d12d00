#pragma once
// The serial ports the programs offer: the serial devices Qt finds
// (/dev/ttyS*, /dev/ttyUSB*, /dev/ttyACM*) plus the paths listed in
// TAVO_SERIAL_PORTS (colon-separated, for pseudo-terminals). No port is
// opened to build the list.

#include <QStringList>

namespace tavo {

QStringList AvailableSerialPorts();
// The list from given device names and the variable's text (testable).
QStringList MergeSerialPorts(const QStringList& found, const QString& extra);

}  // namespace tavo
