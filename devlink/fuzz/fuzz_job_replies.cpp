// libFuzzer: the unit's replies to the job dialogue, as they arrive, and
// what is left without a line end when no further byte comes. Read whole
// and in pieces they must give the same replies (a line holding several
// frames too); a serial number is never longer than its six characters.

#include "devlink/JobFrames.h"
#include "platform/fuzz/FuzzSplit.h"

#include <cstdlib>

namespace {

QList<std::pair<int, QString>> Read(QByteArrayView data, bool pieces)
{
    tavo::JobReplyReader reader;
    QList<std::pair<int, QString>> out;
    auto take = [&](const QList<tavo::JobReply>& replies) {
        for (const tavo::JobReply& r : replies)
            out.append({static_cast<int>(r.kind), r.text});
    };
    auto feed = [&](QByteArrayView piece) {
        take(reader.Feed(piece.toByteArray()));
        // Only bytes that came can wait for their rest.
        if (reader.AwaitsMore() && !reader.Pending())
            std::abort();
    };
    if (pieces)
        FeedInPieces(data, feed);
    else
        feed(data);
    take(reader.Flush());
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArrayView input(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const auto whole = Read(input, false);
    // An over-long line is cut where the buffer fills, which depends on how
    // the bytes arrived; compare only inputs whose lines all fit.
    bool fits = true;
    qsizetype run = 0;
    for (char c : input) {
        run = (c == '\r' || c == '\n') ? 0 : run + 1;
        fits = fits && run <= tavo::JobReplyReader::MaxReplyBytes / 2;
    }
    if (fits && whole != Read(input, true))
        std::abort();
    for (const auto& [kind, text] : whole)
        if (text.size() > 6)
            std::abort();
    return 0;
}
