/*
 * Builds the text pieces the view renderers share: a code in brackets followed by its name from
 * ControlHeaderDescriptions, names wrapped or cells centred through Helper, a quotient printed
 * through ViewStream, and the text held in a fixed-size char member. None of the functions keeps
 * state between calls.
 */
#include "core/ViewText.h"

#include "core/ControlHeaderDescriptions.h"
#include "core/Helper.h"
#include "core/NumberText.h"
#include "core/ViewStream.h"

#include <cstdint>
#include <cstring>

namespace veltrano {

namespace {

// A code beyond 32 bits has no name.
std::string nameOf(int64_t code, int32_t table, int32_t column)
{
    // The range check comes before the cast, so a code such as 4294967296 does not narrow to 0 and
    // pick up the name of code 0.
    if (code < INT32_MIN || code > INT32_MAX)
        return {};
    return ControlHeaderDescriptions::sConvertToName(table, column, static_cast<int32_t>(code));
}

} // namespace

std::string sCodeName(int64_t code, int32_t table, int32_t column)
{
    return "(" + sIntText(code) + ") " + nameOf(code, table, column);
}

std::string sCodeWrappedName(int64_t code, int32_t table, int32_t column, const std::string &indent)
{
    return "(" + sIntText(code) + ") "
        + Helper::wrap(nameOf(code, table, column),
                       indent, kWrapWidth);
}

std::string sNameLines(const std::string &indent, const std::string &name)
{
    return indent + Helper::wrap(name, indent, kWrapWidth) + kLineEnd;
}

std::string sCenteredRow(const std::string &indent, const std::string &left, const std::string &right,
                         int32_t width)
{
    return indent + Helper::center(left, width) + " | " + Helper::center(right, width) + kLineEnd;
}

std::string sScaled(double value, double divisor)
{
    ViewStream out;
    out << value / divisor;
    return out.str();
}

std::string sMemberText(const char *member, std::size_t size)
{
    // memchr looks at no more than size bytes, so a member without a zero byte is never read past
    // its end.
    const void *zero = std::memchr(member, 0, size);
    std::size_t length = zero ? static_cast<std::size_t>(static_cast<const char *>(zero) - member) : size;
    // Only a text filling the whole member can have been cut. Walk back over
    // continuation bytes to the lead byte of the last character and drop it
    // when its sequence does not fit.
    if (length == size && length > 0) {
        std::size_t lead = length;
        std::size_t continuation = 0;
        // At most three continuation bytes are walked over, the most a UTF-8 character carries.
        while (lead > 0 && continuation < 3
               && (static_cast<unsigned char>(member[lead - 1]) & 0xC0) == 0x80) {
            --lead;
            ++continuation;
        }
        if (lead > 0) {
            const auto byte = static_cast<unsigned char>(member[lead - 1]);
            // For a 3-byte member 'a', 'b', 0xE2 no continuation byte is found and 0xE2 needs 2,
            // so length drops to 2 and "ab" is kept; for 'a', 'b', 0xC3, 0xA4 one continuation is
            // found and 0xC3 needs one, so all four bytes stay. An ASCII or stray byte needs 0 and
            // cuts nothing.
            const std::size_t needed = (byte & 0xE0) == 0xC0 ? 1
                : (byte & 0xF0) == 0xE0                        ? 2
                : (byte & 0xF8) == 0xF0                        ? 3
                                                               : 0;
            if (needed > continuation)
                length = lead - 1;
        }
    }
    return std::string(member, length);
}

} // namespace veltrano
