#pragma once
// The controller's error, warning and event numbers with their short
// message and, where one is known, a longer hint (English, UTF-8).

#include <QString>
#include <cstdint>

namespace tavo {

struct ErrorTextEntry {
    std::int32_t Code;
    const char* Message;
    const char* Hint;  // empty where no hint is known
};

// Sorted by code, strictly ascending.
extern const ErrorTextEntry g_ErrorTexts[];
extern const int g_ErrorTextCount;

// |value| without overflow: the smallest 32-bit integer gives 2^31.
std::int64_t AbsValue(std::int32_t value);

// Row of |code|, or -1.
int FindErrorEntry(std::int32_t code);
QString GetErrorText(std::int32_t code);
QString GetErrorHint(std::int32_t code);

}  // namespace tavo
