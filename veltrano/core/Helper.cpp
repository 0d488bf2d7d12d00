/*
 * Lays out text in fixed byte columns. wrap reflows whitespace-separated words into lines of at
 * most width columns. center, left and right pad with blanks using the shortfall from padding. A
 * text wider than width is returned unchanged and is never cut.
 */
#include "core/Helper.h"


namespace {

// This matches the standard whitespace set of the "C" locale, whatever the current locale is.
bool isWhiteSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// The result is negative when the text is wider than width, and all callers then skip padding.
int64_t padding(const std::string &text, int32_t width)
{
    return static_cast<int64_t>(width) - static_cast<int64_t>(text.size());
}

} // namespace

std::string Helper::wrap(const std::string &text, const std::string &indent, uint32_t width)
{
    std::string result;
    // room holds the columns still free on the current line, not counting the indent.
    int64_t room = 0;
    bool first = true;
    std::size_t pos = 0;
    while (pos < text.size()) {
        while (pos < text.size() && isWhiteSpace(text[pos]))
            ++pos;
        const std::size_t start = pos;
        while (pos < text.size() && !isWhiteSpace(text[pos]))
            ++pos;
        // Nothing was read only after trailing whitespace has been consumed to the end.
        if (pos == start)
            break;
        const int64_t length = static_cast<int64_t>(pos - start);
        // The first word of the text, or of any new line, is placed whole even when it is wider
        // than width.
        if (first) {
            first = false;
            room = static_cast<int64_t>(width) - length;
        } else if (room < length + 1) {
            result += "\r\n";
            result += indent;
            room = static_cast<int64_t>(width) - length;
        } else {
            result += ' ';
            room -= length + 1;
        }
        result.append(text, start, pos - start);
    }
    return result;
}

std::string Helper::center(const std::string &text, int32_t width)
{
    const int64_t d = padding(text, width);
    // Worked example: a shortfall of 5 gives 2 blanks on each side plus 1 extra on the right.
    const int64_t half = d / 2;
    std::string result;
    if (half > 0)
        result.append(static_cast<std::size_t>(half), ' ');
    result += text;
    if (half > 0)
        result.append(static_cast<std::size_t>(half), ' ');
    if (d > 0 && d % 2 != 0)
        result += ' ';
    return result;
}

std::string Helper::left(const std::string &text, int32_t width)
{
    const int64_t d = padding(text, width);
    // The text is left aligned, so the blanks go after it.
    return d > 0 ? text + std::string(static_cast<std::size_t>(d), ' ') : text;
}

std::string Helper::right(const std::string &text, int32_t width)
{
    const int64_t d = padding(text, width);
    return d > 0 ? std::string(static_cast<std::size_t>(d), ' ') + text : text;
}
