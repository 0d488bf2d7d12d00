#pragma once
// Large lists (a recording of a million rows) are written once, page by
// page, right after they are made; each first write of a 4 KiB page is a
// fault into the kernel, and on a virtual machine those add up to a good
// part of opening a long recording. Two hints to the kernel cut them down:
// huge pages (one fault per 2 MiB) and making the pages ready in one call
// just before they are written. Where the system does not take a hint,
// nothing changes.

#include <cstddef>

namespace tavo {

// Asks for huge pages on the whole 2 MiB pages within [data, data + bytes);
// does nothing for blocks below a few MiB.
void AdviseHugePages(const void* data, std::size_t bytes);

// Makes the whole pages within [data, data + bytes) ready for writing, in
// one call; for memory that is about to be written anyway (it stays
// claimed), and blocks of at least 64 KiB.
void PrefaultForWriting(void* data, std::size_t bytes);

// The same for the room a list has reserved (std::vector, QList).
template <class List>
void AdviseHugePagesFor(const List& list)
{
    AdviseHugePages(list.data(), std::size_t(list.capacity()) * sizeof(*list.data()));
}

// The room for the elements [from, to) of what a list has reserved
// (clamped to it).
template <class List>
void PrefaultFor(List& list, std::size_t from, std::size_t to)
{
    const auto capacity = std::size_t(list.capacity());
    to = to < capacity ? to : capacity;
    if (from < to)
        PrefaultForWriting(list.data() + from, (to - from) * sizeof(*list.data()));
}

}  // namespace tavo
