#pragma once
// The data window's three per-signal tables of 200 entries and the signal
// list that is sent to the unit in chunks. The device link writes and reads
// them while a unit is identified and polled.

#include <QString>

#include <array>

namespace tavoservice {

class CSignalTables {
public:
    static constexpr int kEntries = 200;

    CSignalTables();

    // Indexes outside 0..199 are ignored on writing and read as -1 (ids)
    // or 0 (exponents): a wrong index must never write past the table.
    int GetSignalId(int index) const;
    void SetSignalId(int index, int id);
    int GetSeriesExponent(int index) const;
    void SetSeriesExponent(int index, int exponent);
    int GetSignalFlag(int index) const;
    void SetSignalFlag(int index, int value);

    // All ids and flags to -1, the list empty and its position 0.
    void Reset();

    bool ContainsSignalId(int id) const;

    QString SignalList;
    int SignalListPos = 0;

private:
    static bool inRange(int index) { return index >= 0 && index < kEntries; }
    std::array<int, kEntries> m_signalIds;
    std::array<int, kEntries> m_signalFlags;
    std::array<int, kEntries> m_seriesExponents;
};

}  // namespace tavoservice
