#pragma once
// The control panel's command frames: temperature control on (internal or
// external control) or off, a new setpoint, and the C read frame that goes
// with each of them. Every frame is "[M" + slave + command, finished with
// the two hex digits of its byte sum and CR.

#include <QByteArray>
#include <QString>

namespace tavolight {

enum class TempMethod { Internal = 0, External = 1 };

// "[M" + slave + text, the slave below 10 padded to two digits, then the sum and CR.
QByteArray BuildFrame(const QByteArray& command, int slave);

QByteArray StartFrame(int slave, TempMethod method);  // G0DI*****, G0DE*****
QByteArray StopFrame(int slave);                      // G0DO*****
QByteArray SetpointFrame(int slave, const QByteArray& digits);  // G0D** + 4 hex digits
QByteArray ReadCFrame(int slave);                     // C14*************
QByteArray ReadGFrame(int slave);                     // G0D******

constexpr int kGReplyLength = 24;

enum class SetpointEntry { Accepted, NotANumber, OutOfRange };

// The setpoint field: a number with the decimal comma, from -327 to 655 °C
// (both accepted). On acceptance *digits holds the last four upper-case hex
// digits of the value x 100 (20,00 -> 07D0, -0,01 -> FFFF).
SetpointEntry ParseSetpoint(const QString& text, QByteArray* digits);

}  // namespace tavolight
