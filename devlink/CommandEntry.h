#pragma once
// One row of a command table: the finished frame, its length and the
// expected reply length, the numbers kept as decimal text as every caller
// of the tables reads them.

#include <QByteArray>

namespace tavo {

struct CommandEntry {
    QByteArray Frame;        // column 0: request with byte sum and CR
    QByteArray FrameLength;  // column 1
    QByteArray ReplyLength;  // column 2

    const QByteArray& Column(int column) const;
    bool IsEmpty() const { return Frame.isEmpty(); }
};

}  // namespace tavo
