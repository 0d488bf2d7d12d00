// The job dialogue's frames and the reading of the unit's replies, with
// the frames of the job settings' examples.

#include "devlink/JobFrames.h"

#include <gtest/gtest.h>

using namespace tavo;

namespace {

// A reply frame as the unit sends it: body, byte sum, CR LF.
QByteArray Reply(const QByteArray& body)
{
    quint8 sum = 0;
    for (char c : body)
        sum = static_cast<quint8>(sum + static_cast<quint8>(c));
    return body + QByteArray::number(sum, 16).toUpper().rightJustified(2, '0') + "\r\n";
}

TEST(JobFrames, FramesOfTheJob)
{
    EXPECT_EQ(FinishJobFrame(SerialNumberRequest), "[M01T0B01F4AA\r\n");
    EXPECT_EQ(FinishJobFrame(UploadJobCommand), "[M01Q1308172394000020\r\n");
    EXPECT_EQ(FinishJobFrame(DownloadJobCommand), "[M01Q130817234E00002C\r\n");
    const struct { const char* pc; quint32 port; const char* frame; } cases[] = {
        {"192.168.1.2", 8080, "[M01Q230A5B00C000A8000100021F90000177\r\n"},
        {"PC at 10.0.0.1 here", 1, "[M01Q230A5B000A000000000001000100013B\r\n"},
        {"192.168.1.2", 70000, "[M01Q230A5B00C000A80001000211170000191\r\n"},
        {"pc.example.com", 8080, "[M01Q230A5B"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(buildAddressCommand(c.pc, c.port), QByteArray(c.frame)) << c.pc << " " << c.port;
}

TEST(JobReplyReader, ReadsRepliesByTheirLineEndsAndSums)
{
    using K = JobReply::Kind;
    const QByteArray serial = Reply("[S01T0F\"123456\"");
    const QByteArray address = Reply("[S01Q230A5B00C000A800010002EA600001");  // port 60000 echoed
    const struct {
        const char* name;
        QList<QByteArray> deliveries;
        QList<K> kinds;
        QString serial = QString();
        bool quiet = false;   // then no further byte came for a while
        bool awaits = false;  // a frame not whole yet waits for its rest
    } cases[] = {
        {"serial number", {serial}, {K::SerialNumber}, "123456"},
        {"five digits and blanks", {Reply("[S01T0F\" 1234\"")}, {K::SerialNumber}, "1234"},
        {"noise before the frame", {"xx" + serial}, {K::SerialNumber}, "123456"},
        {"too short for a serial number", {Reply("[S01T0D\"1234")}, {K::Ignored}},
        {"address echoing EA60", {address}, {K::AddressConfigured}},
        {"job confirmed", {Reply("[S01Q1308172394")}, {K::CallingWebService}},
        {"split in pieces", {serial.left(3), serial.mid(3, 7), serial.mid(10)}, {K::SerialNumber}, "123456"},
        {"two in one delivery", {serial + address}, {K::SerialNumber, K::AddressConfigured}, "123456"},
        {"CR alone, LF alone", {Reply("[S01Q1308172394").chopped(1), "\n" + Reply("[S01X00").chopped(2) + "\n"},
         {K::CallingWebService, K::Ignored}},
        {"EA", {Reply("[S01EA")}, {K::CommandUnknown}},
        {"EL without a frame", {"EL\r\n"}, {K::CommandUnknown}},
        {"address with a wrong sum", {QByteArray(address).replace("0001", "0002")}, {K::CommandUnknown}},
        {"serial number with a wrong sum", {QByteArray(serial).replace("123", "124")}, {K::CommunicationError}},
        {"other reply", {Reply("[S01P04")}, {K::Ignored}},
        {"not a reply", {"hello\r\n"}, {K::CommunicationError}},
        {"no line end yet", {serial.chopped(2)}, {}},
        {"short confirmations without a line end, taken with their last byte",
         {Reply("[S01Q230A5B").chopped(2), Reply("[S01Q130817").chopped(2)},
         {K::AddressConfigured, K::CallingWebService}},
        {"no line end, then quiet", {serial.chopped(2)}, {K::SerialNumber}, "123456", true},
        {"in pieces without a line end, then quiet", {address.left(9), address.mid(9).chopped(2)},
         {K::AddressConfigured}, "", true},
        {"quiet after a whole reply", {serial}, {K::SerialNumber}, "123456", true},
        {"endless line", {QByteArray(JobReplyReader::MaxReplyBytes + 1, 'x')}, {K::CommunicationError}},
        {"sum still to come", {serial.chopped(4)}, {}, "", true, true},
        {"length field still to come", {"[S01T0"}, {}, "", true, true},
        {"command letter still to come", {"[S01"}, {}, "", true, true},
        {"frame start still to come", {"xx[S"}, {}, "", true, true},
        {"the rest after a pause", {address.left(12), address.mid(12).chopped(2)}, {K::AddressConfigured}, "", true},
        {"a longer number, cut where its last digits read as the sum", {"[S01T11\"00000007"}, {}, "", true, true},
        {"no length field", {"[S01TZZ\"123456\""}, {K::CommunicationError}, "", true},
        {"other reply without a line end", {Reply("[S01P04").chopped(2)}, {K::Ignored}, "", true},
        {"the echo of a frame not sent, cut short", {"[S01Q230A5B00C0"}, {K::CommunicationError}, "", true},
        {"EA without a length field", {Reply("[S01EA").chopped(2)}, {K::CommandUnknown}, "", true},
        {"cut short, then the next frame", {serial.chopped(4), address}, {K::CommunicationError, K::AddressConfigured}},
        {"cut short, then the next frame without a line end",
         {serial.chopped(4), address.chopped(2)}, {K::CommunicationError, K::AddressConfigured}, "", true},
    };
    for (const auto& c : cases) {
        JobReplyReader reader;
        QList<JobReply> replies;
        for (const QByteArray& d : c.deliveries)
            replies += reader.Feed(d);
        EXPECT_EQ(reader.AwaitsMore(), c.awaits) << c.name;
        if (c.quiet && !reader.AwaitsMore())
            replies += reader.Flush();
        QList<K> kinds;
        for (const JobReply& r : replies) {
            kinds << r.kind;
            if (r.kind == K::SerialNumber) {
                EXPECT_EQ(r.text, c.serial) << c.name;
            }
        }
        EXPECT_EQ(kinds, c.kinds) << c.name;
    }
}

// The replies as a list of words, for messages that show what went wrong.
QStringList Words(const QList<JobReply>& replies)
{
    QStringList words;
    for (const JobReply& r : replies) {
        switch (r.kind) {
        case JobReply::Kind::AddressConfigured: words << "address"; break;
        case JobReply::Kind::CallingWebService: words << "calling"; break;
        case JobReply::Kind::SerialNumber: words << "serial " + r.text; break;
        case JobReply::Kind::CommandUnknown: words << "unknown"; break;
        case JobReply::Kind::Ignored: words << "ignored"; break;
        case JobReply::Kind::CommunicationError: words << "error"; break;
        }
    }
    return words;
}

// Reads the pieces as the job dialogue does: each fed as it comes; where
// the pause before the next one is longer than the quiet time, and once
// the last one came, what does not wait for more is taken.
QList<JobReply> ReadAsTheDialogue(JobReplyReader& reader, const QList<QByteArray>& pieces, int gapMs)
{
    QList<JobReply> replies;
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        replies += reader.Feed(pieces[i]);
        const bool quiet = i + 1 == pieces.size() || gapMs > JobReplyReader::ReplyQuietMs;
        if (quiet && reader.Pending() && !reader.AwaitsMore())
            replies += reader.Flush();
    }
    return replies;
}

// Each reply the unit may send, in the job that asked for it, with and
// without its line end and followed by the next one: read whole, cut at
// every point (so also followed by only the first 1-3 bytes of the next
// reply), and byte by byte, the pieces 0.1, 0.3 and 1 s apart, it gives
// the replies that the whole read gives.
TEST(JobReplyReader, EveryCutGivesTheRepliesOfTheWholeRead)
{
    const QByteArray address = buildAddressCommand("192.168.1.2", 8080);
    const struct {
        const char* name;
        QByteArray body;
        const char* job;
        const char* word;
    } replies[] = {
        {"serial number", "[S01T0F\"123456\"", UploadJobCommand, "serial 123456"},
        {"address, whole echo", "[S01Q230A5B00C000A8000100021F900001", UploadJobCommand, "address"},
        {"address, short", "[S01Q230A5B", UploadJobCommand, "address"},
        {"upload, whole echo", "[S01Q13081723940000", UploadJobCommand, "calling"},
        {"download, whole echo", "[S01Q130817234E0000", DownloadJobCommand, "calling"},
        {"job, short", "[S01Q130817", UploadJobCommand, "calling"},
        {"EA", "[S01EA", UploadJobCommand, "unknown"},
    };
    const int gaps[] = {100, 300, 1000};
    const qsizetype count = std::size(replies);
    for (bool lineEnd : {true, false}) {
        for (qsizetype r = 0; r < count; ++r) {
            const auto& reply = replies[r];
            const auto& next = replies[(r + 1) % count];
            auto frame = [&](const QByteArray& body) { return lineEnd ? Reply(body) : Reply(body).chopped(2); };
            const QByteArray stream = frame(reply.body) + frame(next.body);
            const QStringList expected = {reply.word, next.word};
            QList<QList<QByteArray>> cuts = {{stream}};
            for (qsizetype at = 1; at < stream.size(); ++at)
                cuts.append({stream.left(at), stream.mid(at)});
            QList<QByteArray> bytes;
            for (char c : stream)
                bytes.append(QByteArray(1, c));
            cuts.append(bytes);
            QStringList wrong;
            for (int gap : gaps) {
                for (const auto& pieces : cuts) {
                    JobReplyReader reader;
                    reader.Sent(FinishJobFrame(SerialNumberRequest));
                    reader.Sent(address);
                    reader.Sent(FinishJobFrame(reply.job));
                    reader.Sent(FinishJobFrame(next.job));
                    const QStringList read = Words(ReadAsTheDialogue(reader, pieces, gap));
                    if (read != expected || reader.Pending())
                        wrong << QString::number(gap) + " ms apart, "
                                     + QString::fromLatin1(pieces.size() > 2 ? "byte by byte" : pieces.first() + '|')
                                           .replace('\r', "\\r").replace('\n', "\\n")
                                     + ": " + read.join(", ");
                }
            }
            EXPECT_TRUE(wrong.isEmpty()) << reply.name << (lineEnd ? " with" : " without") << " CR LF, then "
                                         << next.name << ": " << wrong.size() << " reads differ from "
                                         << expected.join(", ").toStdString() << ", e.g.\n"
                                         << wrong.mid(0, 4).join('\n').toStdString();
        }
    }
}

// A unit caught in a loop sends the start of a reply without end. The
// reader looks at each byte once, however many replies it knows: here the
// echoes of 16384 frames, and 64 MiB of "[S01Q23" in 64 KiB deliveries and
// 1 MiB byte by byte, which it reads in well under a second. A reader that
// compared each byte with every reply it knows would take hours over them,
// and the test's time-out would end it. Each delivery too long for a reply
// is a communication error, and the replies that follow the flood's line
// end are read as ever.
TEST(JobReplyReader, AFloodIsReadAtOnceHoweverManyRepliesAreKnown)
{
    using K = JobReply::Kind;
    JobReplyReader reader;
    const QByteArray address = buildAddressCommand("192.168.1.2", 8080);
    reader.Sent(FinishJobFrame(SerialNumberRequest));
    reader.Sent(address);
    reader.Sent(FinishJobFrame(UploadJobCommand));
    for (quint32 port = 1; port <= 16384; ++port)
        reader.Sent(buildAddressCommand("10.0.0.1", port));

    const QByteArray text = QByteArray("[S01Q23").repeated(64 * 1024 / 7 + 2);
    qsizetype errors = 0;
    QList<JobReply> others;
    auto read = [&](const QList<JobReply>& replies) {
        for (const JobReply& r : replies) {
            if (r.kind == K::CommunicationError)
                ++errors;
            else
                others << r;
        }
    };
    const qsizetype deliveries = 1024;
    for (qsizetype d = 0; d < deliveries; ++d)
        read(reader.Feed(text.mid(d * 64 * 1024 % 7, 64 * 1024)));
    EXPECT_EQ(errors, deliveries);
    const qsizetype bytes = 1024 * 1024;
    for (qsizetype b = 0; b < bytes; ++b)
        read(reader.Feed(text.mid(b % 7, 1)));
    EXPECT_EQ(errors, deliveries + bytes / (JobReplyReader::MaxReplyBytes + 1));
    EXPECT_TRUE(others.isEmpty()) << Words(others).join(", ").toStdString();

    const QList<JobReply> after = reader.Feed("\r\n" + Reply("[S01T0F\"123456\"")
                                              + Reply("[S01" + address.mid(4).chopped(4)) + Reply("[S01Q13081723940000"));
    ASSERT_GE(after.size(), 3);
    EXPECT_EQ(Words(after.last(3)), QStringList({"serial 123456", "address", "calling"}));
    for (const JobReply& r : after.first(after.size() - 3))
        EXPECT_EQ(r.kind, K::CommunicationError);
    EXPECT_FALSE(reader.Pending());
}

}  // namespace
