// libFuzzer: a request as a connection reads it, the HTTP reader with a
// SOAP reader behind it, fed in pieces. The reader must never use more than
// it is given, and a request read whole must read the same in pieces.

#include "HttpRequestReader.h"
#include "SoapRequestReader.h"
#include "platform/fuzz/FuzzSplit.h"

#include <cstdlib>

using nastrel::HttpRequestReader;

namespace {

struct Outcome {
    HttpRequestReader::State state;
    int status;
    QByteArray path;
    QByteArray body;
    bool soapOk;
    QByteArray operation;
};

Outcome Read(QByteArrayView data, bool pieces)
{
    HttpRequestReader reader(1 << 16);
    nastrel::SoapRequestReader soap({[](const QByteArray&) { return QString(); }, {}, {}});
    QByteArray body;
    reader.SetBodySink([&](QByteArrayView b) {
        body += b.toByteArray();
        soap.Feed(b);
    });
    auto feed = [&](QByteArrayView piece) {
        while (!piece.isEmpty()) {
            const qsizetype used = reader.Feed(piece);
            if (used < 0 || used > piece.size())
                std::abort();
            piece = piece.sliced(used);
            if (reader.state() == HttpRequestReader::State::HeadReady)
                reader.Accept();
            else if (used == 0)
                break;
        }
    };
    if (pieces)
        FeedInPieces(data, feed);
    else
        feed(data);
    // Until its end the SOAP reader may hold back small pieces, so what it
    // found is compared for whole bodies only.
    const bool complete = reader.state() == HttpRequestReader::State::Complete;
    const bool soapOk = complete && soap.Finish();
    return {reader.state(), reader.ErrorStatus(), reader.Head().path, body, soapOk,
            complete ? soap.Operation() : QByteArray()};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArrayView input(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const Outcome whole = Read(input, false);
    const Outcome split = Read(input, true);
    if (whole.state != split.state || whole.status != split.status || whole.path != split.path
        || whole.body != split.body || whole.soapOk != split.soapOk || whole.operation != split.operation)
        std::abort();
    if (whole.body.size() > (1 << 16))
        std::abort();
    return 0;
}
