#pragma once
// Pieces of view text that many views share.

#include <cstddef>
#include <cstdint>
#include <string>

namespace veltrano {

// Every line of a view text ends with it.
inline constexpr const char *kLineEnd = "\r\n";
// The width names and notes are wrapped to.
inline constexpr uint32_t kWrapWidth = 50;

// "(" code ") " and the name of code in table/column, the name whole on the
// line; a code without a name leaves "(" code ") " with its blank.
std::string sCodeName(int64_t code, int32_t table, int32_t column);

// The same with the name wrapped to kWrapWidth, continuation lines starting
// with indent. No line end after it.
std::string sCodeWrappedName(int64_t code, int32_t table, int32_t column, const std::string &indent);

// A name on lines of its own: indent, the name wrapped to kWrapWidth with
// the same indent, line end. An empty name leaves a line holding the indent.
std::string sNameLines(const std::string &indent, const std::string &name);

// One row of a two-column table: indent, left and right each centred in
// width bytes, " | " between them, line end.
std::string sCenteredRow(const std::string &indent, const std::string &left, const std::string &right,
                         int32_t width);

// value / divisor in the general format with 6 significant digits and "."
// (45500 / 1000 gives "45.5", 123456789 / 1000 gives "123457").
std::string sScaled(double value, double divisor);

// The text of a fixed text member: its bytes up to the first zero byte, at
// most size. A member cut inside a multi-byte UTF-8 character (the unit's
// text was longer than the member) loses the cut character's first bytes.
std::string sMemberText(const char *member, std::size_t size);
template <std::size_t N>
std::string sMemberText(const char (&member)[N])
{
    return sMemberText(member, N);
}

} // namespace veltrano
