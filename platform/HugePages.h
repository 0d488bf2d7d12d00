#pragma once
// Large lists (a recording of a million rows) are written once, page by
// page, right after they are made; each first write of a 4 KiB page is a
// fault into the kernel, and on a virtual machine those add up to a good
// part of opening a long recording. Asking for huge pages on such a block
// makes it one fault per 2 MiB. A hint only: where the system has no huge
// pages, nothing changes.

#include <cstddef>

namespace tavo {

// Asks for huge pages on the whole 2 MiB pages within [data, data + bytes);
// does nothing for blocks below a few MiB.
void AdviseHugePages(const void* data, std::size_t bytes);

// The same for the room a list has reserved (std::vector, QList).
template <class List>
void AdviseHugePagesFor(const List& list)
{
    AdviseHugePages(list.data(), std::size_t(list.capacity()) * sizeof(*list.data()));
}

}  // namespace tavo
