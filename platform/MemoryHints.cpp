#include "MemoryHints.h"

#include <cstdint>
#include <sys/mman.h>

namespace tavo {

namespace {

constexpr std::uintptr_t kPage = 4096;
constexpr std::uintptr_t kHugePage = std::uintptr_t(2) << 20;

// The whole pages of size page within [data, data + bytes), as start and
// length (0 when none).
std::uintptr_t WholePages(const void* data, std::size_t bytes, std::uintptr_t page, std::size_t& length)
{
    const auto address = reinterpret_cast<std::uintptr_t>(data);
    const auto start = (address + page - 1) & ~(page - 1);
    const auto end = (address + bytes) & ~(page - 1);
    length = end > start ? end - start : 0;
    return start;
}

}  // namespace

void AdviseHugePages(const void* data, std::size_t bytes)
{
#ifdef MADV_HUGEPAGE
    if (!data || bytes < 2 * kHugePage)
        return;
    std::size_t length = 0;
    const std::uintptr_t start = WholePages(data, bytes, kHugePage, length);
    if (length > 0)
        madvise(reinterpret_cast<void*>(start), length, MADV_HUGEPAGE);  // a refusal changes nothing
#else
    (void)data;
    (void)bytes;
#endif
}

void PrefaultForWriting(void* data, std::size_t bytes)
{
#ifdef MADV_POPULATE_WRITE
    if (!data || bytes < 16 * kPage)
        return;
    std::size_t length = 0;
    const std::uintptr_t start = WholePages(data, bytes, kPage, length);
    if (length > 0)
        madvise(reinterpret_cast<void*>(start), length, MADV_POPULATE_WRITE);  // older kernels refuse: no harm
#else
    (void)data;
    (void)bytes;
#endif
}

}  // namespace tavo
