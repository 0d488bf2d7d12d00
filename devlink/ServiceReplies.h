#pragma once
// TavoService's reading of accepted replies: X (signal-list
// acknowledgement), Y (values of the announced signals), F (serial
// number) and V (device name). Pure functions; the channel decides what
// to do with the results.

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QVector>
#include <cstdint>

namespace tavo {

// Per data window: the latest scaled value of each channel id.
using ValueMap = QMap<int, double>;

// One series of the data window's chart, in chart order: its channel id
// (the series Tag) and its decimal exponent.
struct SeriesSlot {
    int Tag = 0;
    int Exponent = 0;
};

// The marks a unit puts in place of an id or a value, each four
// characters with its double quotes.
extern const QByteArray kMarkES;  // "ES": signal refused
extern const QByteArray kMarkNC;  // "NC": signal refused
extern const QByteArray kMarkEY;  // "EY": the unit lost the signal list
extern const QByteArray kNoValue; // C504: no value for this signal

// Letter at character 5, or 0 when the reply is shorter.
char ReplyLetter(const QByteArray& reply);

// The ES mark anywhere in the reply.
bool HasErrorSignalMark(const QByteArray& reply);
// The EY mark at characters 8-11.
bool HasLostListMark(const QByteArray& reply);

// Value i = field at 8 + 4 i times 10^exponent of series i, stored under
// the series' tag. Missing fields read 0.
void DecodeYValues(const QByteArray& reply, const QVector<SeriesSlot>& series, ValueMap& values);

// Serial number: eight hex digits at character 8.
std::int32_t DecodeSerialNumber(const QByteArray& reply);

// Device name of a V reply: the data characters without the byte sum and
// the line end; blanks the unit put at the end of its data stay. When
// nothing is left before the byte sum is removed, unknownName. Control
// characters are removed. The ZU40R suffix rule is applied by the caller.
QString DecodeServiceDeviceName(const QByteArray& reply, const QString& unknownName);

// " (ZU40R)" appended when the upper-case name holds "POLY" and "CP".
QString WithZu40rSuffix(const QString& name);

// Port text for display: "COM3" is shown as "COM 3"; device paths stay
// as they are.
QString PortTextForDisplay(const QString& portName);

// Device-supplied text as plain text: control characters removed.
QString PlainDeviceText(const QByteArray& bytes);

}  // namespace tavo
