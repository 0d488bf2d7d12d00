// libFuzzer: the unit's replies to the job dialogue, as they arrive, and
// what is left without a line end when no further byte comes. The first
// byte chooses how the rest is read:
// - even: as any bytes. Read whole and in pieces they must give the same
//   replies (a line holding several frames too) and leave the same bytes
//   waiting for more; a serial number is never longer than its six
//   characters.
// - odd: as a script of replies the unit sends (serial numbers, whole and
//   short confirmations, "EA"/"EL", each with or without a line end) and
//   of the pauses between their pieces, a pause longer than the quiet time
//   or not. Read as the dialogue reads them they must give what each
//   reply is, as the whole read does.

#include "devlink/JobFrames.h"
#include "devlink/UnitFrames.h"
#include "platform/fuzz/FuzzSplit.h"

#include <cstdlib>

namespace {

using Replies = QList<std::pair<int, QString>>;

// The frames of an upload job to 192.168.1.2:8080.
void SendUploadJob(tavo::JobReplyReader& reader)
{
    reader.Sent(tavo::FinishJobFrame(tavo::SerialNumberRequest));
    reader.Sent(tavo::buildAddressCommand("192.168.1.2", 8080));
    reader.Sent(tavo::FinishJobFrame(tavo::UploadJobCommand));
}

void Append(Replies& out, const QList<tavo::JobReply>& replies)
{
    for (const tavo::JobReply& r : replies)
        out.append({static_cast<int>(r.kind), r.text});
}

Replies Read(QByteArrayView data, bool pieces)
{
    tavo::JobReplyReader reader;
    SendUploadJob(reader);
    Replies out;
    auto feed = [&](QByteArrayView piece) {
        Append(out, reader.Feed(piece.toByteArray()));
        // Only bytes that came can wait for their rest.
        if (reader.AwaitsMore() && !reader.Pending())
            std::abort();
    };
    if (pieces)
        FeedInPieces(data, feed);
    else
        feed(data);
    // Whether the end waits for more does not depend on the cuts either.
    out.append({-1, reader.AwaitsMore() ? QStringLiteral("awaits") : QString()});
    Append(out, reader.Flush());
    return out;
}

void AnyBytes(QByteArrayView input)
{
    const Replies whole = Read(input, false);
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
}

class Script {
public:
    explicit Script(QByteArrayView data) : m_data(data) {}
    bool More() const { return m_at < m_data.size(); }
    unsigned Next() { return More() ? static_cast<unsigned char>(m_data[m_at++]) : 0; }

private:
    QByteArrayView m_data;
    qsizetype m_at = 0;
};

QByteArray WithSum(const QByteArray& body)
{
    return body + tavo::FrameSum(body);
}

void UnitReplies(QByteArrayView input)
{
    using Kind = tavo::JobReply::Kind;
    Script script(input);
    // The job: the PC's address and port, an upload or a download.
    const QString pc = QStringLiteral("%1.%2.%3.%4").arg(script.Next()).arg(script.Next()).arg(script.Next()).arg(script.Next());
    const quint32 port = (script.Next() << 16 | script.Next() << 8 | script.Next()) + 1;
    const QByteArray address = tavo::buildAddressCommand(pc, port);
    const QByteArray job = tavo::FinishJobFrame(script.Next() & 1 ? tavo::UploadJobCommand : tavo::DownloadJobCommand);
    // The unit's echo: "[S01", the rest of the body, its sum. An address
    // without an IPv4 address went out bare, without sum and line end.
    auto echo = [](const QByteArray& frame) {
        return WithSum("[S01" + (frame.endsWith("\r\n") ? frame.chopped(4) : frame).mid(4));
    };

    QByteArray stream;
    Replies expected;
    bool lastWaits = false;  // the last reply waits for more, without a line end
    for (unsigned n = script.Next() % 8 + 1; n > 0 && script.More(); --n) {
        const unsigned choice = script.Next();
        QByteArray reply;
        lastWaits = false;
        switch (choice % 6) {
        case 0: {
            QByteArray digits;
            for (unsigned d = script.Next() % 9; d > 0; --d)
                digits += static_cast<char>('0' + script.Next() % 10);
            const QByteArray data = '"' + digits + '"';
            reply = WithSum("[S01T" + tavo::HexByte(static_cast<unsigned>(7 + data.size())) + data);
            // Too short to carry a number: passed over, and without a line
            // end it waits until the next reply begins.
            if (reply.size() - 2 < 14) {
                expected.append({static_cast<int>(Kind::Ignored), QString()});
                lastWaits = true;
            } else {
                expected.append({static_cast<int>(Kind::SerialNumber), QString::fromLatin1(digits.left(6))});
            }
            break;
        }
        case 1: reply = echo(address); expected.append({static_cast<int>(Kind::AddressConfigured), QString()}); break;
        case 2: reply = WithSum("[S01Q230A5B"); expected.append({static_cast<int>(Kind::AddressConfigured), QString()}); break;
        case 3: reply = echo(job); expected.append({static_cast<int>(Kind::CallingWebService), QString()}); break;
        case 4: reply = WithSum("[S01Q130817"); expected.append({static_cast<int>(Kind::CallingWebService), QString()}); break;
        default: reply = WithSum(choice & 8 ? "[S01EL" : "[S01EA"); expected.append({static_cast<int>(Kind::CommandUnknown), QString()}); break;
        }
        static const char* const lineEnds[] = {"", "\r\n", "\r", "\n"};
        const char* end = lineEnds[(choice >> 4) % 4];
        lastWaits = lastWaits && !*end;
        stream += reply + end;
    }
    if (lastWaits)
        expected.removeLast();

    // The pieces, and whether a quiet time passes after each.
    auto read = [&](bool whole) {
        tavo::JobReplyReader reader;
        reader.Sent(tavo::FinishJobFrame(tavo::SerialNumberRequest));
        reader.Sent(address);
        reader.Sent(job);
        Replies out;
        qsizetype at = 0;
        while (at < stream.size()) {
            const unsigned step = whole ? 0 : script.Next();
            const qsizetype size = whole || step == 0 ? stream.size() - at : std::min<qsizetype>(step % 24 + 1, stream.size() - at);
            Append(out, reader.Feed(stream.mid(at, size)));
            at += size;
            const bool quiet = at == stream.size() || (step & 0x80);
            if (quiet && reader.Pending() && !reader.AwaitsMore())
                Append(out, reader.Flush());
        }
        return out;
    };
    const Replies whole = read(true);
    if (whole != expected || read(false) != whole)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArrayView input(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    if (input.isEmpty())
        return 0;
    if (input[0] & 1)
        UnitReplies(input.sliced(1));
    else
        AnyBytes(input.sliced(1));
    return 0;
}
