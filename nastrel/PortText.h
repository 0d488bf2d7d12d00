#pragma once
// The port text of the job settings, read the way the class library's Val
// reads a whole number: leading blanks skipped, an optional sign, "$" or
// "0x" for hex digits, reading stops at the first character that cannot
// continue the number or would make it overflow a signed 32-bit value.
// When the whole text was read its value is the result, otherwise the
// digits read so far without the sign; "" and "abc" give 0.

#include <QString>

namespace nastrel {

int PortTextValue(const QString& text);

// A port a server can listen on and the address command can announce.
bool IsValidPort(int value);

}  // namespace nastrel
