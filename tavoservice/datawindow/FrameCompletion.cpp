/*
 * Builds the finished frame from a copy, so the caller's frame stays unchanged.
 */
#include "tavoservice/datawindow/FrameCompletion.h"

namespace tavoservice {

QByteArray CompleteFrame(const QByteArray& frame, int slaveAddress)
{
    QByteArray out = frame;
    if (slaveAddress < 10 && out.size() >= 2)
        out.insert(2, '0');
    unsigned sum = 0;
    for (const char c : out)
        sum = (sum + static_cast<unsigned char>(c)) & 0xFFu;
    out += QByteArray::number(sum, 16).toUpper().rightJustified(2, '0');
    out += '\r';
    return out;
}

}  // namespace tavoservice
