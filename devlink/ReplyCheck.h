#pragma once
// Byte sums, the acceptance check of a reply and the fixed-width hex
// fields every reply carries. Positions are counted from 1, as the
// frame layout is described: characters 1-2 "[S", 3-4 address, 5 letter,
// 6-7 length field, 8... data, then two hex digits of sum and the end.

#include <QByteArray>
#include <cstdint>

namespace tavo {

// Accepted when at least 7 characters, starting "[S", and the byte sum of
// characters 1 to length-3 equals characters length-2..length-1 read as
// hex (0 when they are not hex). A CR inside the text ends the reply there:
// what follows belongs to the next reply and is not part of this one.
bool ReplyAccepted(const QByteArray& reply);

// The reply up to and including its first CR; the remainder goes to *rest.
// Without a CR the whole text is the reply and *rest is empty.
QByteArray CutAtFirstCr(const QByteArray& text, QByteArray* rest = nullptr);

// A polled reply as a serial line's read gives it to the parser: cut after
// its first CR (a second reply or noise follows), CR, LF and form feed as
// blanks.
QByteArray CleanSerialReply(const QByteArray& read);

// The field of count characters at first, as an unsigned hex number; 0
// when the field is empty or holds anything but hex digits. A field cut
// short by the end of the text is read from what is there.
std::uint32_t ReadHexField(const QByteArray& reply, int first, int count);

// The field with the sign rule: 0xC4F9 (50425) and above read as r - 65536.
int ReadHexRaw(const QByteArray& reply, int first, int count);
// TavoService's value: the raw value as a real number.
double ReadHexValue(const QByteArray& reply, int first, int count);
// TavoLight's value: the raw value times 0.01 (two decimals).
double ReadHexValueScaled(const QByteArray& reply, int first, int count);
// No sign rule, no scaling; eight digits above 7FFFFFFF read negative.
std::int32_t ReadHexNumber(const QByteArray& reply, int first, int count);

}  // namespace tavo
