#pragma once
// The unit's frames as every program writes them: the byte sum, the
// finishing of a frame, the read frames both recorders send after a
// connection, and the reading of the IPv4 addresses a unit is reached at.
// Plain code on Qt Core only, so that a program without channels (Nastrel)
// links it alone.
//
// A frame is a body ("[M", the slave address, a command letter, a length
// field, data), two upper-case hex digits of the 8-bit sum of the body's
// bytes and a line end: CR on the controller's command line, CR LF on its
// job port.

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

namespace tavo {

// 8-bit sum of all bytes.
unsigned ByteSum(const QByteArray& text);
// Two upper-case hex digits of the low byte.
QByteArray HexByte(unsigned value);
// Two upper-case hex digits of the body's byte sum.
QByteArray FrameSum(const QByteArray& body);

enum class LineEnd { Cr, CrLf };
// body + its sum + the line end; the body as it stands.
QByteArray FinishBody(const QByteArray& body, LineEnd end);

// A command-line request "[M" + the slave address as decimal text + ...:
// an address below 10 gets a "0" in front of it, then the sum and CR.
QByteArray FinishFrame(const QByteArray& request, int slaveAddress);
// "[M" + slave + command, finished.
QByteArray BuildFrame(const QByteArray& command, int slaveAddress);

// The read commands after the address, as the poll table holds them.
inline constexpr char ReadGCommand[] = "G0D******";
inline constexpr char ReadCCommand[] = "C14*************";
inline constexpr int GReplyLength = 24;
QByteArray ReadGFrame(int slaveAddress);
QByteArray ReadCFrame(int slaveAddress);

// How an IPv4 address is read from a text depends on where the text comes
// from:
enum class Ipv4Rule {
    // The TCP channel's address box (a mask of four groups of three
    // digits with blanks): the text split at dots, empty groups dropped,
    // each group's blanks trimmed and its leading digits read as a decimal
    // number (0 without digits). Neither the count of groups nor their
    // range is checked: the socket refuses what is no address. Always
    // gives a list, empty for a text without groups.
    MaskGroups,
    // The job settings: the first four numbers 0 to 255 joined by dots
    // between word boundaries, anywhere in the text ("PC at 10.0.0.1").
    FirstInText,
    // The job settings where the whole text must be the address: as
    // FirstInText, and nothing else in the text.
    WholeText,
};
// The numbers of the address as the rule reads them; nothing when the rule
// finds no address. "192.168.001.010" reads 192, 168, 1, 10 by every rule
// (leading zeros never make an octal number).
std::optional<QList<int>> ReadIpv4(const QString& text, Ipv4Rule rule);
// The numbers in decimal joined by dots ("192.168.1.10").
QString Ipv4Text(const QList<int>& numbers);

}  // namespace tavo
