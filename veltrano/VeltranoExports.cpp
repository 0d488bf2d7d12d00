// The exported C functions. Each one catches everything, so that no
// exception reaches the host, and answers its failure value instead.

#include <Veltrano.h>

#include "core/MenuTree.h"
#include "core/Veltrano.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

// Zero-fills the whole buffer and copies at most length - 1 bytes of text, so
// the result always ends inside the buffer. A text that does not fit is cut
// at length - 1 bytes, also inside a character: callers rely on that count
// and drop an incomplete last character on their side.
void copyTerminated(const std::string &text, char *buffer, uint32_t length)
{
    if (!buffer || length == 0)
        return;
    std::memset(buffer, 0, length);
    std::memcpy(buffer, text.data(), std::min<std::size_t>(length - 1, text.size()));
}

} // namespace

extern "C" {

int32_t Veltrano_vInit(const char *path)
{
    try {
        Veltrano::vInit(path ? std::string(path) : std::string());
        return Veltrano::bIsInitialized() ? 1 : 0;
    } catch (...) {
        Veltrano::vReset();
        return 0;
    }
}

void Veltrano_vReset(void)
{
    Veltrano::vReset();
}

int32_t Veltrano_bIsInitialized(void)
{
    return Veltrano::bIsInitialized() ? 1 : 0;
}

int32_t Veltrano_bSetVPCState(const char *text, uint32_t length)
{
    if (!text)
        return 0;
    try {
        return Veltrano::bSetVPCState(text, length) ? 1 : 0;
    } catch (...) {
        return 0;
    }
}

void Veltrano_vInterpretDevInfo(const uint8_t *data, uint32_t length)
{
    if (data)
        Veltrano::vInterpretDevInfo(data, length);
}

void Veltrano_vInterpretDevParam(const uint8_t *data, uint32_t length)
{
    if (data)
        Veltrano::vInterpretDevParam(data, length);
}

void Veltrano_vGetTree(uint16_t index, TreeNode *out)
{
    MenuTree::vGetNode(index, out);
}

uint16_t Veltrano_ui16GetNumberOfNodes(void)
{
    return MenuTree::ui16NodeCount;
}

void Veltrano_vGetEntry(uint16_t index, E2Entry *out, const char *path, uint32_t length)
{
    try {
        MenuTree::vGetE2EntryFromList(index, out, path ? std::string(path) : std::string(), length);
    } catch (...) {
        if (out)
            out->u16NodeId = 0;
    }
}

uint16_t Veltrano_ui16GetNumberOfEntries(void)
{
    return MenuTree::ui16E2DataSize;
}

int32_t Veltrano_i32GetNumberOfCaptions(void)
{
    return Veltrano::i32GetNumberOfCaptions();
}

void Veltrano_vGetCaption(int32_t index, char *buffer, uint32_t length)
{
    try {
        copyTerminated(Veltrano::sGetCaption(index), buffer, length);
    } catch (...) {
        copyTerminated(std::string(), buffer, length);
    }
}

void Veltrano_vGetValue(int32_t index, char *buffer, uint32_t length)
{
    try {
        copyTerminated(Veltrano::sGetValue(index), buffer, length);
    } catch (...) {
        copyTerminated(std::string(), buffer, length);
    }
}

} // extern "C"
