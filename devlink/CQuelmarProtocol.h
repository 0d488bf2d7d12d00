#pragma once
// The request frames of the controller's command set and the two tables
// a thread works from: the poll table (one ready frame per read command)
// and the command list (the frames a polling thread sends in turn).
//
// Frame: "[M" + two-digit slave address + letter + two hex digits length
// + data + two hex digits byte sum + CR. The slave address and the signal
// list are handed in by the owner; the object knows no window.
//
// One class serves both programs: TavoService builds rows 0-10 (with the
// X and Y rows of its signal list) and uses SetCommand(row, frame, reply);
// TavoLight builds rows 0-8 and fills the command list with AppendCommand.

#include "devlink/CommandEntry.h"

#include <QByteArray>
#include <array>

namespace tavo {

class CQuelmarProtocol {
public:
    static constexpr int RowCount = 20;

    // Poll-table rows.
    enum PollRow {
        RowG = 0, RowV = 1, RowS1 = 2, RowS2 = 3, RowS3 = 4,
        RowC = 5, RowL = 6, RowP = 7, RowF = 8, RowY = 9, RowX = 10
    };

    explicit CQuelmarProtocol(int slaveAddress);

    int SlaveAddress() const { return m_SlaveAddress; }

    // Pads a one-digit address behind "[M" and appends the byte sum and CR
    // (tavo::FinishFrame with this object's slave address).
    QByteArray FinishFrame(const QByteArray& request) const;

    // TavoService: rows 0-8, then row 10 (X with the list), then row 9 (Y,
    // whose reply is as long as the X frame).
    void BuildPollTable(const QByteArray& signalList);
    // TavoLight: rows 0-8 only.
    void BuildPollTable();

    // TavoService: the frame stored as it is, its length measured.
    void SetCommand(int row, const QByteArray& frame, int replyLength);
    // TavoLight: the frame length from the caller.
    void SetCommand(int row, const QByteArray& frame, int frameLength, int replyLength);
    // TavoLight: appends at row "count"; refused (false) when all 20 rows
    // are in use.
    bool AppendCommand(const QByteArray& frame, int replyLength);
    int GetCommandCount() const { return m_Count; }

    // Column 0-2 of a row; an empty text outside the tables.
    QByteArray GetPollEntry(int row, int column) const;
    QByteArray GetCommandEntry(int row, int column) const;

private:
    void SetPollRow(int row, const QByteArray& command, int replyLength);

    std::array<CommandEntry, RowCount> m_CommandList;
    std::array<CommandEntry, RowCount> m_PollTable;
    int m_Count = 0;
    int m_SlaveAddress;
};

}  // namespace tavo
