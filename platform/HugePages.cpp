/*
 * Asks the kernel through madvise to back a large block with huge pages.
 */
#include "HugePages.h"

#include <cstdint>
#include <sys/mman.h>

namespace tavo {

void AdviseHugePages(const void* data, std::size_t bytes)
{
    constexpr std::uintptr_t kHuge = std::uintptr_t(2) << 20;
    if (!data || bytes < 2 * kHuge)
        return;
    // The start rounds up and the end down to 2 MiB boundaries, so only whole huge pages inside
    // the block are advised.
    const auto start = (reinterpret_cast<std::uintptr_t>(data) + kHuge - 1) & ~(kHuge - 1);
    const auto end = (reinterpret_cast<std::uintptr_t>(data) + bytes) & ~(kHuge - 1);
#ifdef MADV_HUGEPAGE
    if (end > start)
        madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);  // a hint: a refusal changes nothing
#endif
}

}  // namespace tavo
