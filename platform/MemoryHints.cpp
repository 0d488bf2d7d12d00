#include "MemoryHints.h"

#include <cstdint>
#include <sys/mman.h>

namespace tavo {

namespace {

constexpr std::uintptr_t kPage = 4096;
constexpr std::uintptr_t kHugePage = std::uintptr_t(2) << 20;

// Gives the advice for the whole pages of size page within
// [data, data + bytes), if there are any; a refusal changes nothing.
[[maybe_unused]] void AdviseWholePages(const void* data, std::size_t bytes, std::uintptr_t page, int advice)
{
    const auto address = reinterpret_cast<std::uintptr_t>(data);
    const auto start = (address + page - 1) & ~(page - 1);
    const auto end = (address + bytes) & ~(page - 1);
    if (end > start)
        madvise(reinterpret_cast<void*>(start), end - start, advice);
}

}  // namespace

void AdviseHugePages(const void* data, std::size_t bytes)
{
#ifdef MADV_HUGEPAGE
    if (data && bytes >= 2 * kHugePage)
        AdviseWholePages(data, bytes, kHugePage, MADV_HUGEPAGE);
#else
    (void)data;
    (void)bytes;
#endif
}

void PrefaultForWriting(void* data, std::size_t bytes)
{
#ifdef MADV_POPULATE_WRITE
    if (data && bytes >= 16 * kPage)
        AdviseWholePages(data, bytes, kPage, MADV_POPULATE_WRITE);  // older kernels refuse: no harm
#else
    (void)data;
    (void)bytes;
#endif
}

}  // namespace tavo
