// libFuzzer harness: the unit's replies as the device link reads them.
// The input is split at its first two 0xFF bytes into up to three texts:
// the X frame as sent, the X reply and the Y reply of a signal-list
// negotiation; each text is also decoded as a poll reply of both programs
// and fed piece by piece to the TCP reply assembler.

#include "devlink/LightReplies.h"
#include "devlink/ReplyAssembler.h"
#include "devlink/ReplyCheck.h"
#include "devlink/ServiceReplies.h"
#include "devlink/SignalListNegotiation.h"
#include "devlink/StepReply.h"

#include <QByteArray>
#include <QVector>
#include <cstddef>
#include <cstdint>

using namespace tavo;

namespace {

void DecodeAsPollReply(const QByteArray& text)
{
    const QByteArray reply = CutAtFirstCr(text);
    if (ReplyAccepted(reply)) {
        ReplyLetter(reply);
        HasErrorSignalMark(reply);
        HasLostListMark(reply);
        QVector<SeriesSlot> series;
        for (int i = 0; i < 64; ++i)
            series.append({i, i % 7 - 3});
        ValueMap values;
        DecodeYValues(reply, series, values);
        DecodeSerialNumber(reply);
        DecodeServiceDeviceName(reply, QStringLiteral("Unknown"));
    }
    ChannelValues light{};
    DecodeLightReply(reply, light, QStringLiteral("Unknown"));
    ChooseStepReply({{false, reply}, {true, text}, {false, text}});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray input(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QList<QByteArray> parts = input.split('\xFF');
    const QByteArray sent = parts.value(0);
    const QByteArray x = parts.value(1);
    const QByteArray y = parts.value(2);

    NegotiationOutcome o = NegotiateReplies(sent, x, y);
    (void)o;
    for (const QByteArray& text : {sent, x, y})
        DecodeAsPollReply(text);

    ReplyAssembler assembler;
    for (qsizetype at = 0; at < input.size(); at += 7)
        for (const QByteArray& reply : assembler.Feed(input.mid(at, 7)))
            DecodeAsPollReply(reply);
    return 0;
}
