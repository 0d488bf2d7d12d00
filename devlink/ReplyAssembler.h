#pragma once
// Cuts the pieces a TCP socket delivers into replies. A piece that starts
// with "[" begins a new reply (an unfinished earlier one is dropped); a
// reply ends at its first CR, and what follows the CR is kept as the start
// of the next reply. The collected text is capped, so a peer that sends
// without "[" or CR cannot grow it without bound.

#include <QByteArray>
#include <QList>

namespace tavo {

class ReplyAssembler {
public:
    static constexpr int MaxCollected = 4096;

    // The whole replies (each ending in CR) completed by this piece.
    QList<QByteArray> Feed(const QByteArray& piece);
    QByteArray Collected() const { return m_Collected; }
    void Clear() { m_Collected.clear(); }

private:
    QByteArray m_Collected;
};

}  // namespace tavo
