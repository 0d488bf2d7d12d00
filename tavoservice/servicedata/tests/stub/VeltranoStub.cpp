// A stand-in for libVeltrano with fixed answers: two views, a menu whose
// node list holds an orphan and a node before its parent, and entries; it
// records the calls it gets. VELTRANO_STUB_REQUIRED_ONLY leaves out the
// four optional entry points.

#include "veltrano/Veltrano.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

// Each noted call is appended as "name;", read through VeltranoStub_Calls and emptied by
// VeltranoStub_Clear.
std::string g_calls;

// Skips a null or zero-length buffer; otherwise it zero-fills the buffer and copies at most length
// - 1 bytes, so the text ends in a zero.
void copy(const char* text, char* buffer, uint32_t length)
{
    if (!buffer || length == 0)
        return;
    std::memset(buffer, 0, length);
    std::memcpy(buffer, text, std::min<size_t>(std::strlen(text), length - 1));
}

void note(const std::string& call) { g_calls += call + ";"; }

const char* const kCaptions[2] = {"Ger\xc3\xa4t", "Pumpe"};
const char* const kValues[2] = {"Typ: DW 1\r\nSerie: 4711", ""};

// Node 12 names parent 99, which is not listed, and node 13 names 14 as its parent although 14
// comes after it.
const TreeNode kNodes[] = {
    {10, 0, 0, "Einstellungen"},
    {11, 10, 1, "Regelung"},
    {12, 99, 1, "Waise"},
    {13, 14, 2, "Zu fr\xc3\xbch"},
    {14, 11, 2, "Grenzwerte"},
};

struct Entry {
    uint16_t node;
    const char* label;
    const char* value;
};
// The second entry belongs to node 12, whose parent is missing from the node list.
const Entry kEntries[] = {{11, "Kp: ", "2,5"}, {12, "lost: ", "1"}, {14, "Max: ", "80 \xc2\xb0\x43"}};

}  // namespace

extern "C" {

// The returned pointer stays valid only until the next note or clear changes g_calls.
VELTRANO_API const char* VeltranoStub_Calls() { return g_calls.c_str(); }
VELTRANO_API void VeltranoStub_Clear() { g_calls.clear(); }

VELTRANO_API int32_t Veltrano_vInit(const char* path)
{
    // Records only whether the path contains "blob.db", and always reports 1.
    note(std::string("init ") + (path && std::strstr(path, "blob.db") ? "blob.db" : "?"));
    return 1;
}
VELTRANO_API int32_t Veltrano_i32GetNumberOfCaptions(void)
{
    note("captions");
    return 2;
}
VELTRANO_API void Veltrano_vGetCaption(int32_t index, char* buffer, uint32_t length)
{
    // Indices other than 0 and 1 give an empty text.
    copy(index >= 0 && index < 2 ? kCaptions[index] : "", buffer, length);
}
VELTRANO_API void Veltrano_vGetValue(int32_t index, char* buffer, uint32_t length)
{
    note("value");
    copy(index >= 0 && index < 2 ? kValues[index] : "", buffer, length);
}

#ifndef VELTRANO_STUB_REQUIRED_ONLY
VELTRANO_API uint16_t Veltrano_ui16GetNumberOfNodes(void)
{
    note("nodes");
    return sizeof kNodes / sizeof kNodes[0];
}
VELTRANO_API void Veltrano_vGetTree(uint16_t index, TreeNode* out)
{
    if (out && index < sizeof kNodes / sizeof kNodes[0])
        *out = kNodes[index];
}
VELTRANO_API uint16_t Veltrano_ui16GetNumberOfEntries(void)
{
    note("entries");
    return sizeof kEntries / sizeof kEntries[0];
}
VELTRANO_API void Veltrano_vGetEntry(uint16_t index, E2Entry* out, const char* path, uint32_t length)
{
    // The call is recorded before the checks, so a null out or an out-of-range index still shows
    // in the log.
    note("entry " + std::to_string(index) + (path && std::strstr(path, "blob.db") ? " blob.db" : " ?"));
    if (!out || index >= sizeof kEntries / sizeof kEntries[0])
        return;
    out->u16NodeId = kEntries[index].node;
    // Label and value are copied without a terminating zero, so they end only where the caller's
    // E2Entry already holds a zero.
    std::memcpy(out->pLabel, kEntries[index].label, std::min<size_t>(std::strlen(kEntries[index].label), length - 1));
    std::memcpy(out->pValue, kEntries[index].value, std::min<size_t>(std::strlen(kEntries[index].value), length - 1));
}
#endif
}
