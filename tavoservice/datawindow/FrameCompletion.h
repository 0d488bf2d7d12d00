#pragma once
// Completion of a command frame that begins "[M" and the slave address:
// a single-digit address gets a leading "0", then the byte sum of all
// characters (two upper-case hex digits) and a CR are appended.

#include <QByteArray>

namespace tavoservice {

QByteArray CompleteFrame(const QByteArray& frame, int slaveAddress);

}  // namespace tavoservice
