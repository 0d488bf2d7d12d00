/*
 * Implements the number reading and writing declared in the header without consulting the process
 * locale. The character tests are hand-written. The integer reader walks the text itself, checks
 * overflow at each digit, and the 32-bit reader narrows its result. The two shape tests share one
 * scanner for minus signs and digits. Floats are read with from_chars or a stream set to the
 * classic locale, and numbers are written with to_chars into stack buffers.
 */
#include "core/NumberText.h"

#include <charconv>
#include <limits>
#include <locale>
#include <sstream>
#include <system_error>

namespace veltrano {

namespace {

// The same six characters that the C locale counts as white space, whatever locale the process has
// set.
bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isLineEnd(char c)
{
    return c == '\n' || c == '\r';
}

// Index of the first character after a run of minus signs and at least one
// digit, or npos.
std::size_t afterMinusAndDigits(std::string_view text, std::size_t pos)
{
    while (pos < text.size() && text[pos] == '-')
        ++pos;
    const std::size_t digits = pos;
    while (pos < text.size() && isDigit(text[pos]))
        ++pos;
    // Example: "--12x" from 0 passes the minus signs to 2 and the digits to 4, so it returns 4;
    // "--x" returns npos because no digit follows.
    return pos > digits ? pos : std::string_view::npos;
}

} // namespace

bool bReadLeadingInt64(std::string_view text, int64_t &value)
{
    std::size_t pos = 0;
    while (pos < text.size() && isSpace(text[pos]))
        ++pos;
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        negative = text[pos] == '-';
        ++pos;
    }
    if (pos >= text.size() || !isDigit(text[pos]))
        return false;
    // Accumulate as a negative number so that the lowest value fits too.
    int64_t acc = 0;
    constexpr int64_t lowest = std::numeric_limits<int64_t>::min();
    for (; pos < text.size() && isDigit(text[pos]); ++pos) {
        const int digit = text[pos] - '0';
        // Keeps acc * 10 - digit from going below the lowest value. With acc =
        // -922337203685477580, digit 8 passes and gives exactly the lowest value, while digit 9
        // fails because (lowest + 9) / 10 truncates to -922337203685477579.
        if (acc < (lowest + digit) / 10)
            return false;
        acc = acc * 10 - digit;
    }
    if (!negative) {
        // A positive text such as "9223372036854775808" lands on the lowest value, which cannot be
        // negated and lies outside the range.
        if (acc == lowest)
            return false;
        acc = -acc;
    }
    value = acc;
    return true;
}

bool bReadLeadingInt32(std::string_view text, int32_t &value)
{
    int64_t wide = 0;
    if (!bReadLeadingInt64(text, wide) || wide < std::numeric_limits<int32_t>::min()
        || wide > std::numeric_limits<int32_t>::max())
        return false;
    value = static_cast<int32_t>(wide);
    return true;
}

bool bIsIntegerText(std::string_view text)
{
    return afterMinusAndDigits(text, 0) == text.size();
}

bool bIsDecimalText(std::string_view text)
{
    const std::size_t pos = afterMinusAndDigits(text, 0);
    // pos is the separator character, which may be any character except a line end. Example
    // "12.5": pos is 2 and the check at 156 gives 3, which holds the digit '5'. "12." fails at 157
    // because no digit follows the separator.
    if (pos == std::string_view::npos || pos >= text.size() || isLineEnd(text[pos]))
        return false;
    const std::size_t rest = pos + 1;
    if (rest >= text.size())
        return false;
    for (std::size_t i = rest; i < text.size(); ++i)
        if (!isDigit(text[i]))
            return false;
    return true;
}

bool bReadLeadingFloat(std::string_view text, float &value)
{
    float parsed = 0.0f;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), parsed,
                                        std::chars_format::general);
    if (result.ec != std::errc())
        return false;
    value = parsed;
    return true;
}

float fStreamReadFloat(const std::string &text)
{
    std::istringstream in(text);
    // Without the classic locale, a host locale that uses a comma could change what the stream
    // reads.
    in.imbue(std::locale::classic());
    float value = 0.0f;
    in >> value;
    return value;
}

std::string sIntText(int64_t value)
{
    // The longest 64-bit text, "-9223372036854775808", has 20 characters.
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::string sFixedText(double value, int decimals)
{
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value,
                                      std::chars_format::fixed, decimals);
    // When the fixed text does not fit the buffer, to_chars reports an error and the caller gets
    // an empty string.
    if (result.ec != std::errc())
        return {};
    return std::string(buffer, result.ptr);
}

} // namespace veltrano
