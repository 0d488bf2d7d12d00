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
        {"no length field", {"[S01TZZ\"123456\""}, {K::CommunicationError}, "", true},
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

}  // namespace
