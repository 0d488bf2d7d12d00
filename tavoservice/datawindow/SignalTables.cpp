/*
 * Holds three fixed 200-entry tables indexed by signal position, plus the signal-list text and its
 * position. Reset sets ids and flags to -1; exponents start at 0. Every get and set checks the
 * index first.
 */
#include "tavoservice/datawindow/SignalTables.h"

#include <algorithm>

namespace tavoservice {

CSignalTables::CSignalTables()
{
    Reset();
    // Reset leaves the exponents alone, so only the constructor zeroes them.
    m_seriesExponents.fill(0);
}

int CSignalTables::GetSignalId(int index) const { return inRange(index) ? m_signalIds[index] : -1; }

void CSignalTables::SetSignalId(int index, int id)
{
    if (inRange(index))
        m_signalIds[index] = id;
}

int CSignalTables::GetSeriesExponent(int index) const { return inRange(index) ? m_seriesExponents[index] : 0; }

void CSignalTables::SetSeriesExponent(int index, int exponent)
{
    if (inRange(index))
        m_seriesExponents[index] = exponent;
}

// Out-of-range flags read as -1, like ids.
int CSignalTables::GetSignalFlag(int index) const { return inRange(index) ? m_signalFlags[index] : -1; }

void CSignalTables::SetSignalFlag(int index, int value)
{
    if (inRange(index))
        m_signalFlags[index] = value;
}

void CSignalTables::Reset()
{
    m_signalIds.fill(-1);
    m_signalFlags.fill(-1);
    SignalList.clear();
    SignalListPos = 0;
}

bool CSignalTables::ContainsSignalId(int id) const
{
    // Scans all 200 entries; asking for -1 matches any empty entry.
    return std::find(m_signalIds.begin(), m_signalIds.end(), id) != m_signalIds.end();
}

}  // namespace tavoservice
