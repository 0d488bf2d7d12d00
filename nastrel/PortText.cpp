/*
 * Turns the job's port text into a number and checks it as a port; restartServer uses both
 * functions.
 */
#include "PortText.h"

#include <cstdint>

namespace nastrel {

int PortTextValue(const QString& text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && text[i] == QLatin1Char(' '))
        ++i;
    bool negative = false;
    if (i < n && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-'))) {
        negative = text[i] == QLatin1Char('-');
        ++i;
    }
    int base = 10;
    if (i < n && text[i] == QLatin1Char('$')) {
        base = 16;
        ++i;
    } else if (i + 1 < n && text[i] == QLatin1Char('0')
               && (text[i + 1] == QLatin1Char('x') || text[i + 1] == QLatin1Char('X'))) {
        base = 16;
        i += 2;
    }
    // A negative number may reach 2147483648, since its negation still fits a signed 32-bit int.
    const int64_t limit = negative ? int64_t(INT32_MAX) + 1 : INT32_MAX;
    int64_t value = 0;
    for (; i < n; ++i) {
        const char16_t c = text[i].unicode();
        int digit = -1;
        if (c >= u'0' && c <= u'9')
            digit = c - u'0';
        else if (base == 16 && c >= u'a' && c <= u'f')
            digit = c - u'a' + 10;
        else if (base == 16 && c >= u'A' && c <= u'F')
            digit = c - u'A' + 10;
        // For example, "8080x" stops at x and gives 8080, and "-12a" gives 12, because the sign is
        // dropped when reading stops early.
        if (digit < 0 || value * base + digit > limit)
            return static_cast<int>(value);  // stopped early: digits read, no sign
        value = value * base + digit;
    }
    // For example, "$1F90" gives 8080, and "-5", read whole, gives -5.
    return static_cast<int>(negative ? -value : value);
}

bool IsValidPort(int value)
{
    // Values such as 0, -5 or 70000 are rejected.
    return value >= 1 && value <= 65535;
}

}  // namespace nastrel
