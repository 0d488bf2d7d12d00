#pragma once
// Feeds data in pieces whose sizes come from a generator seeded by the
// data itself, so every input is also tried as the network may split it.

#include <QByteArrayView>
#include <cstdint>
#include <functional>

inline void FeedInPieces(QByteArrayView data, const std::function<void(QByteArrayView)>& feed)
{
    uint32_t state = 2166136261u;
    for (char c : data.first(std::min<qsizetype>(data.size(), 16)))
        state = (state ^ static_cast<unsigned char>(c)) * 16777619u;
    qsizetype at = 0;
    while (at < data.size()) {
        state = state * 1103515245u + 12345u;
        const qsizetype piece = std::min<qsizetype>(data.size() - at, 1 + (state >> 16) % 97);
        feed(data.sliced(at, piece));
        at += piece;
    }
}
