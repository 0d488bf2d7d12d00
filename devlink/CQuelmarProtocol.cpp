/*
 * Keeps two tables of CommandEntry rows, each holding a frame, its length and a reply length as
 * number text. The poll table is built from the fixed read commands, plus X and Y rows from a
 * signal list, and is read by the identification. The command list is written by row or appended
 * to in order and is read by polling. Poll frames are "[M" + slave address + command, completed by
 * FinishFrame. Reads of a row outside 0 to RowCount-1 give an empty array, and writes there are
 * ignored.
 */
#include "devlink/CQuelmarProtocol.h"

#include "devlink/UnitFrames.h"

namespace tavo {
namespace {

// The fixed read commands after the address, with their reply lengths.
struct FixedCommand {
    const char* text;
    int replyLength;
};

// Entry i fills row i of the poll table.
constexpr FixedCommand kFixedCommands[9] = {
    {ReadGCommand, GReplyLength}, {"V07", 50},   {"S081", 31},
    {"S082", 31},              {"S083", 31},     {ReadCCommand, 28},
    {"L0F********", 26},       {"P10*********", 19}, {"F07", 38},
};

// Static, so the reference returned for an unknown column stays valid.
const QByteArray kEmpty;

}  // namespace

const QByteArray& CommandEntry::Column(int column) const
{
    switch (column) {
    case 0: return Frame;
    case 1: return FrameLength;
    case 2: return ReplyLength;
    default: return kEmpty;
    }
}

CQuelmarProtocol::CQuelmarProtocol(int slaveAddress) : m_SlaveAddress(slaveAddress) {}

QByteArray CQuelmarProtocol::FinishFrame(const QByteArray& request) const
{
    return tavo::FinishFrame(request, m_SlaveAddress);
}

void CQuelmarProtocol::SetPollRow(int row, const QByteArray& command, int replyLength)
{
    CommandEntry& entry = m_PollTable[row];
    // With address 1 and "V07", "[M1V07" is completed by FinishFrame; the length below is that of
    // the finished frame.
    entry.Frame = FinishFrame("[M" + QByteArray::number(m_SlaveAddress) + command);
    entry.FrameLength = QByteArray::number(entry.Frame.size());
    entry.ReplyLength = QByteArray::number(replyLength);
}

void CQuelmarProtocol::BuildPollTable()
{
    for (int row = 0; row < 9; ++row)
        SetPollRow(row, kFixedCommands[row].text, kFixedCommands[row].replyLength);
}

void CQuelmarProtocol::BuildPollTable(const QByteArray& signalList)
{
    BuildPollTable();
    // The length field counts "[M", address, letter and itself: 7 + data.
    QByteArray x = "X" + HexByte(static_cast<unsigned>(signalList.size() + 7)) + signalList;
    SetPollRow(RowX, x, 0);
    CommandEntry& xRow = m_PollTable[RowX];
    // Replaces the 0 written above: the X row expects a reply as long as its own frame, and Y's
    // reply length is set to that same size.
    xRow.ReplyLength = xRow.FrameLength;
    SetPollRow(RowY, "Y07", xRow.Frame.size());
}

void CQuelmarProtocol::SetCommand(int row, const QByteArray& frame, int replyLength)
{
    SetCommand(row, frame, frame.size(), replyLength);
}

// The frame is stored as given, not finished, and the stated length may differ from its size.
void CQuelmarProtocol::SetCommand(int row, const QByteArray& frame, int frameLength,
                                  int replyLength)
{
    if (row < 0 || row >= RowCount)
        return;
    CommandEntry& entry = m_CommandList[row];
    entry.Frame = frame;
    entry.FrameLength = QByteArray::number(frameLength);
    entry.ReplyLength = QByteArray::number(replyLength);
}

bool CQuelmarProtocol::AppendCommand(const QByteArray& frame, int replyLength)
{
    // m_Count only grows: rows are appended from 0 until RowCount, then false. SetCommand by row
    // leaves the count alone.
    if (m_Count >= RowCount)
        return false;
    SetCommand(m_Count, frame, replyLength);
    ++m_Count;
    return true;
}

QByteArray CQuelmarProtocol::GetPollEntry(int row, int column) const
{
    if (row < 0 || row >= RowCount)
        return {};
    return m_PollTable[row].Column(column);
}

QByteArray CQuelmarProtocol::GetCommandEntry(int row, int column) const
{
    if (row < 0 || row >= RowCount)
        return {};
    return m_CommandList[row].Column(column);
}

}  // namespace tavo
