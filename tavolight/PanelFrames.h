#pragma once
// The control panel's command frames: temperature control on (internal or
// external control) or off, a new setpoint, and the C read frame that goes
// with each of them. Every frame is "[M" + slave + command, finished by the
// device link (tavo::BuildFrame): the two hex digits of its byte sum and CR.

#include "devlink/UnitFrames.h"

#include <QByteArray>
#include <QString>

namespace tavolight {

enum class TempMethod { Internal = 0, External = 1 };

QByteArray StartFrame(int slave, TempMethod method);  // G0DI*****, G0DE*****
QByteArray StopFrame(int slave);                      // G0DO*****
QByteArray SetpointFrame(int slave, const QByteArray& digits);  // G0D** + 4 hex digits
// The read frames both recorders send.
using tavo::ReadCFrame;                               // C14*************
using tavo::ReadGFrame;                               // G0D******

constexpr int kGReplyLength = tavo::GReplyLength;

enum class SetpointEntry { Accepted, NotANumber, OutOfRange };

// The setpoints a command frame carries: what the four hex digits hold as
// a signed number and what the unit's G reply reads back as the same
// value (its sign rule reads C4F9 and above as negative, so 600,00 would
// come back as -55,36 and -200,00 as 455,36), in hundredths of a degree.
constexpr int kLowestSetpoint = -15111;   // -151,11 °C
constexpr int kHighestSetpoint = 32767;   // 327,67 °C

// The setpoint field: a number with the decimal comma, from -151,11 to
// 327,67 °C (both accepted). On acceptance *digits holds the last four
// upper-case hex digits of the value x 100 (20,00 -> 07D0, -0,01 -> FFFF).
SetpointEntry ParseSetpoint(const QString& text, QByteArray* digits);

// "-151,11 to 327,67 °C" in the language (0 German, 1 English).
QString SetpointRangeText(int language);

}  // namespace tavolight
