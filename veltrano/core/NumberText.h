#pragma once
// Reading and writing numbers in machine-data texts. Everything here works in
// the classic "C" notation (point as decimal separator), whatever locale the
// host process has set.

#include <cstdint>
#include <string>
#include <string_view>

namespace veltrano {

// Reads the leading integer of text the way the standard string-to-integer
// conversion does: white space skipped, an optional sign, decimal digits up to
// the first other character. False when there are no digits or the number
// does not fit into 64 bits.
bool bReadLeadingInt64(std::string_view text, int64_t &value);

// The same, limited to the signed 32-bit range.
bool bReadLeadingInt32(std::string_view text, int32_t &value);

// The whole text is minus signs followed by digits ("^-*[0-9]+$").
bool bIsIntegerText(std::string_view text);

// The whole text is minus signs, digits, any one character and digits
// ("^-*[0-9]+.[0-9]+$"); the single character need not be a point.
bool bIsDecimalText(std::string_view text);

// Reads the longest leading part of text that forms a floating-point number
// (no leading white space). False when there is none or it lies beyond the
// float range.
bool bReadLeadingFloat(std::string_view text, float &value);

// The float that formatted stream input reads from the start of text: 0 when
// no number can be read, the largest float of the sign on overflow.
float fStreamReadFloat(const std::string &text);

std::string sIntText(int64_t value);

// value written in fixed-point notation with exactly decimals digits after
// the point.
std::string sFixedText(double value, int decimals);

} // namespace veltrano
