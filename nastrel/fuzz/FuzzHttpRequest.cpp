// libFuzzer: a request as a connection reads it, the HTTP reader with a
// SOAP reader behind it, fed in pieces. The reader must never use more than
// it is given, and a request read whole must read the same in pieces.
//
// Heads near the size limit are longer than the inputs libFuzzer makes, so
// each input is also made into a head of a length around the limit (its
// first two bytes choose the length, the closing empty line and a cut near
// the limit): read whole and cut in two, it must read the same, and one
// without a line break of its own is refused as too large exactly when it
// is longer than the limit. Once per run, a plain head of every length
// around the limit is cut at every point around it.

#include "HttpRequestReader.h"
#include "SoapRequestReader.h"
#include "platform/fuzz/FuzzSplit.h"

#include <cstdlib>
#include <functional>

using nastrel::HttpRequestReader;

namespace {

using Feed = std::function<void(QByteArrayView)>;
using Splitter = std::function<void(QByteArrayView, const Feed&)>;

struct Outcome {
    HttpRequestReader::State state;
    int status;
    QByteArray path;
    QByteArray body;
    bool soapOk;
    QByteArray operation;

    bool operator==(const Outcome&) const = default;
};

Outcome Read(QByteArrayView data, const Splitter& split)
{
    HttpRequestReader reader(1 << 16);
    nastrel::SoapRequestReader soap({[](const QByteArray&) { return QString(); }, {}, {}});
    QByteArray body;
    reader.SetBodySink([&](QByteArrayView b) {
        body += b.toByteArray();
        soap.Feed(b);
    });
    split(data, [&](QByteArrayView piece) {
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
    });
    // Until its end the SOAP reader may hold back small pieces, so what it
    // found is compared for whole bodies only.
    const bool complete = reader.state() == HttpRequestReader::State::Complete;
    const bool soapOk = complete && soap.Finish();
    return {reader.state(), reader.ErrorStatus(), reader.Head().path, body, soapOk,
            complete ? soap.Operation() : QByteArray()};
}

void Whole(QByteArrayView data, const Feed& feed)
{
    feed(data);
}

Splitter CutAt(qsizetype at)
{
    return [at](QByteArrayView data, const Feed& feed) {
        const qsizetype cut = std::min(at, data.size());
        feed(data.first(cut));
        feed(data.sliced(cut));
    };
}

constexpr int Max = HttpRequestReader::MaxHeadBytes;
constexpr int Around = 3;  // lengths and cuts this far from the limit
const QByteArrayView Ends[] = {"\r\n\r\n", "\n\n", "\n\r\n"};

// start, a padding header and the closing empty line, length bytes in all;
// empty when start leaves no room for them.
QByteArray HeadOfLength(QByteArrayView start, QByteArrayView end, int length)
{
    const QByteArray pad = "\r\nX-Pad: ";
    const qsizetype fill = length - start.size() - pad.size() - end.size();
    if (fill < 0)
        return QByteArray();
    return start.toByteArray() + pad + QByteArray(fill, 'a') + end.toByteArray();
}

// A request line of its own reads the same however cut, and is refused as
// too large exactly when its head is longer than the limit.
void CheckLimit(QByteArrayView start, QByteArrayView end, int length, qsizetype cut)
{
    const QByteArray head = HeadOfLength(start, end, length);
    if (start.isEmpty() || head.isEmpty())
        return;
    const Outcome whole = Read(head, Whole);
    if (Read(head, CutAt(cut)) != whole)
        std::abort();
    const bool refused = whole.state == HttpRequestReader::State::Failed && whole.status == 431;
    if (refused != (length > Max))
        std::abort();
}

void SweepOnce()
{
    static bool swept = false;
    if (std::exchange(swept, true))
        return;
    for (QByteArrayView end : Ends)
        for (int length = Max - Around; length <= Max + Around; ++length)
            for (qsizetype cut = Max - Around - 1; cut <= Max + Around; ++cut)
                CheckLimit("GET /soap HTTP/1.1", end, length, cut);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArrayView input(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const Outcome whole = Read(input, Whole);
    const Outcome split = Read(input, FeedInPieces);
    if (whole != split)
        std::abort();
    if (whole.body.size() > (1 << 16))
        std::abort();

    SweepOnce();
    // The input made into heads near the limit: as it is (its own line
    // breaks may end the head early; whole and cut must still agree), and
    // with its line breaks blanked out (a single request line).
    if (input.size() < 2)
        return 0;
    const unsigned choice = static_cast<unsigned char>(input[0]);
    const QByteArrayView end = Ends[choice % std::size(Ends)];
    const int length = Max - Around + static_cast<int>(choice / std::size(Ends) % (2 * Around + 1));
    const qsizetype cut = Max - Around - 1 + static_cast<unsigned char>(input[1]) % (2 * Around + 2);
    const QByteArrayView start = input.sliced(2);
    const QByteArray head = HeadOfLength(start, end, length);
    if (!head.isEmpty() && Read(head, CutAt(cut)) != Read(head, Whole))
        std::abort();
    QByteArray line = start.toByteArray();
    line.replace('\r', ' ').replace('\n', ' ');
    CheckLimit(line, end, length, cut);
    return 0;
}
