/*
 * Error texts live in a table sorted by code. Lookup is a binary search on the code's absolute
 * value, so -1234 and 1234 find the same row. An unknown code gives a null QString.
 */
#include "devlink/ErrorTable.h"

namespace tavo {

const ErrorTextEntry g_ErrorTexts[] = {
#include "devlink/ErrorTexts.inc"
};

// The count follows the included rows through sizeof.
const int g_ErrorTextCount = static_cast<int>(sizeof(g_ErrorTexts) / sizeof(g_ErrorTexts[0]));

std::int64_t AbsValue(std::int32_t value)
{
    const std::int64_t wide = value;
    // Widening before negating matters: -2147483648 cannot be negated in 32 bits but gives
    // 2147483648 in 64.
    return wide < 0 ? -wide : wide;
}

int FindErrorEntry(std::int32_t code)
{
    const std::int64_t key = AbsValue(code);
    int low = 0;
    int high = g_ErrorTextCount - 1;
    while (low <= high) {
        // Computing mid this way keeps low + high from overflowing.
        const int mid = low + (high - low) / 2;
        const std::int64_t rowCode = g_ErrorTexts[mid].Code;
        if (rowCode == key)
            return mid;
        if (rowCode < key)
            low = mid + 1;
        else
            high = mid - 1;
    }
    // An empty table also ends here, since high starts at -1.
    return -1;
}

QString GetErrorText(std::int32_t code)
{
    const int row = FindErrorEntry(code);
    return row < 0 ? QString() : QString::fromUtf8(g_ErrorTexts[row].Message);
}

QString GetErrorHint(std::int32_t code)
{
    const int row = FindErrorEntry(code);
    return row < 0 ? QString() : QString::fromUtf8(g_ErrorTexts[row].Hint);
}

}  // namespace tavo
