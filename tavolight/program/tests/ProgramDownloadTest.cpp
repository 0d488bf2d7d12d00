// The program download: its frames byte for byte, the fields that do not
// fit, the reply rule, and the echo dialogue with the simulated unit over a
// pseudo-terminal (good echoes, wrong echoes, silence).

#include "tavolight/program/ProgramDownload.h"

#include "UnitSimulatorThread.h"
#include "platform/Clock.h"

#include <QElapsedTimer>
#include <QSet>
#include <QTest>
#include <gtest/gtest.h>

using namespace tavolight;

namespace {

// The "Test" example: one segment of 20.0 degrees, 3 minutes, analogue
// output unchanged, intern, time-stable, contact unchanged.
DownloadSegmentValues TestSegment()
{
    DownloadSegmentValues s;
    s.EndTemperature = 20.0;
    s.EndTime = 180;
    s.AnalogOut = -1;
    s.SetpointMode = 0;
    s.SpStability = 0;
    s.Poko = 2;
    return s;
}

// Keeps processing events until pred is true or boundMs has passed, and returns whether pred
// became true.
bool WaitFor(const std::function<bool()>& pred, int boundMs = 20000)
{
    return QTest::qWaitFor(pred, boundMs);
}

}  // namespace

TEST(DownloadFrames, TheTestExampleByteForByte)
{
    // A header is "[M01r21", the name padded with blanks to 22 characters, two digits from the
    // second argument and two from the third: 7 + 22 + 4 = 33 characters. Finishing it adds two
    // check characters and a CR.
    EXPECT_EQ(HeaderFrameText(QStringLiteral("Test"), 0, 0).value(), QByteArray("[M01r21Test                  0000"));
    EXPECT_EQ(FinishDownloadFrame(*HeaderFrameText(QStringLiteral("Test"), 0, 0)),
              QByteArray("[M01r21Test                  00007E\r"));
    EXPECT_EQ(FinishDownloadFrame(*HeaderFrameText(QStringLiteral("Test"), 1, 0)),
              QByteArray("[M01r21Test                  01007F\r"));
    // 20.0 degrees goes as thousandths in four hex digits (20000 = 4E20), 180 seconds in six
    // (0000B4); then five two-digit fields and "0000", 30 characters in all.
    EXPECT_EQ(SegmentFrameText(TestSegment()).value(), QByteArray("[M0121" "4E20" "0000B4" "00" "00" "00" "02" "00" "0000"));
    EXPECT_EQ(FinishDownloadFrame(*SegmentFrameText(TestSegment())), QByteArray("[M01214E200000B4000000020000001F\r"));

    // The first argument wins: with it set the mode is 2 whatever the second says; otherwise the
    // second gives 1 and neither gives 0.
    EXPECT_EQ(DownloadEndMode(true, false), 2);
    EXPECT_EQ(DownloadEndMode(true, true), 2);  // endless whatever the end says
    EXPECT_EQ(DownloadEndMode(false, true), 1);
    EXPECT_EQ(DownloadEndMode(false, false), 0);
    EXPECT_TRUE(HeaderFrameText(QStringLiteral("Test"), 0, 2)->endsWith("0002"));
}

TEST(DownloadFrames, FieldsThatDoNotFitAreRefused)
{
    struct Case {
        const char* what;
        std::function<void(DownloadSegmentValues&)> change;
        bool fits;
    } cases[] = {
        {"0 degrees", [](auto& s) { s.EndTemperature = 0; }, true},
        {"65.535 degrees", [](auto& s) { s.EndTemperature = 65.535; }, true},
        {"65.536 degrees", [](auto& s) { s.EndTemperature = 65.536; }, false},
        {"below 0", [](auto& s) { s.EndTemperature = -0.5; }, false},
        {"-0.0004 truncates to 0", [](auto& s) { s.EndTemperature = -0.0004; }, true},
        {"analogue 255", [](auto& s) { s.AnalogOut = 255; }, true},
        {"analogue 256", [](auto& s) { s.AnalogOut = 256; }, false},
        {"analogue 1000", [](auto& s) { s.AnalogOut = 1000; }, false},
        {"duration FFFFFF", [](auto& s) { s.EndTime = 0xFFFFFF; }, true},
        {"duration 1000000 hex", [](auto& s) { s.EndTime = 0x1000000; }, false},
        {"negative duration", [](auto& s) { s.EndTime = -1; }, false},
        {"contact 300", [](auto& s) { s.Poko = 300; }, false},
    };
    // Each case changes one field of the test segment. Temperatures go as whole thousandths in 16
    // bits, so 0 to 65.535 degrees fit and -0.0004 truncates to 0; the analogue value fits up to
    // 255 and the duration up to FFFFFF seconds.
    for (const Case& c : cases) {
        DownloadSegmentValues s = TestSegment();
        c.change(s);
        const auto text = SegmentFrameText(s);
        EXPECT_EQ(text.has_value(), c.fits) << c.what;
        if (text) {
            EXPECT_EQ(text->size(), 30) << c.what;
        }
    }
    // The name field holds 22 characters; 25 is refused, and so is a CR inside the name.
    EXPECT_TRUE(HeaderFrameText(QString(22, u'n'), 0, 0).has_value());
    EXPECT_FALSE(HeaderFrameText(QString(25, u'n'), 0, 0).has_value());
    EXPECT_FALSE(HeaderFrameText(QStringLiteral("a\rb"), 0, 0).has_value());
    EXPECT_EQ(HeaderFrameText(QString(22, u'n'), 0, 0)->size(), 33);
}

TEST(DownloadFrames, ReplyRule)
{
    const QByteArray frame = FinishDownloadFrame(*HeaderFrameText(QStringLiteral("Test"), 0, 0));
    // The unit's echo: "[S01r21" in place of "[M01r21", the frame's 26 characters after the
    // prefix, and three characters that are not compared, 36 in all, the frame's own length.
    const QByteArray echo = "[S01r21" + frame.mid(7, 26) + "xyz";
    EXPECT_TRUE(IsGoodDownloadReply(frame, echo));
    // FormDownloadReply drops the blanks and line breaks around the reply, so the echo inside
    // still passes.
    EXPECT_TRUE(IsGoodDownloadReply(frame, FormDownloadReply("\r\n  " + echo + " \r\n\0")));
    QByteArray changed = echo;
    changed[20] = '#';
    EXPECT_FALSE(IsGoodDownloadReply(frame, changed));
    // One character more or less than the frame's 36 is refused, as is an empty reply.
    EXPECT_FALSE(IsGoodDownloadReply(frame, echo + "1"));
    EXPECT_FALSE(IsGoodDownloadReply(frame, echo.left(35)));
    EXPECT_FALSE(IsGoodDownloadReply(frame, QByteArray()));
    QByteArray outside = echo;
    outside[2] = 'X';  // before character 8: not compared
    EXPECT_TRUE(IsGoodDownloadReply(frame, outside));
}

class DownloadOverPty : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The reply is read 300 ms after each frame: time enough for the
        // simulated unit on a loaded machine.
        tavo::SetTimeScale(0.5);
        // The simulated unit answers on a pseudo-terminal, and its path becomes the port the
        // download opens.
        ASSERT_TRUE(unit.Start(tavo::UnitSimulatorThread::Transport::Pty));
        settings.Port = unit.PtyPath();
        settings.BaudRate = 9600;
        settings.DataBits = 8;
        program.Name = QStringLiteral("Test");
        program.EndMode = 0;
        program.Segments << TestSegment();
        DownloadSegmentValues second = TestSegment();
        second.EndTemperature = 37.5;
        second.Poko = 1;
        program.Segments << second;
        DownloadSegmentValues third = TestSegment();
        third.EndTemperature = 10;
        program.Segments << third;
        // The download asks this source for its program; while nothing is selected it gets
        // nothing.
        download.SetProgramSource([this]() -> std::optional<DownloadProgram> {
            if (!selected)
                return std::nullopt;
            return program;
        });
        // Each Finished outcome is collected; Run expects exactly one per download.
        QObject::connect(&download, &ProgramDownload::Finished,
                         [this](ProgramDownload::Outcome o) { outcomes.push_back(o); });
    }
    void TearDown() override { tavo::SetTimeScale(1.0); }

    // afterStart runs as soon as the download has started.
    void Run(const std::function<void()>& afterStart = {})
    {
        QString why;
        ASSERT_TRUE(download.Start(settings, &why)) << why.toStdString();
        if (afterStart)
            afterStart();
        // Waits up to 20 s for the outcome, then 3 s (scaled) in which no further frame may be
        // sent.
        ASSERT_TRUE(WaitFor([this] { return !outcomes.empty(); }));
        // Nothing more after the end.
        QElapsedTimer clock;
        clock.start();
        const int sent = download.SentFrames().size();
        WaitFor([&] { return clock.elapsed() > tavo::ScaledMs(3000); });
        EXPECT_EQ(download.SentFrames().size(), sent);
        EXPECT_EQ(outcomes.size(), 1u);
    }

    // The frames of the program, written as "H S1 S2 C": H the first
    // header, Sn the n-th segment, C the closing header.
    QList<QByteArray> Frames(const QString& written) const
    {
        QList<QByteArray> frames;
        for (const QString& word : written.split(u' ', Qt::SkipEmptyParts)) {
            // "C" is the header with 1 in its second argument, "H" the one with 0.
            if (word == u"H" || word == u"C")
                frames << FinishDownloadFrame(*HeaderFrameText(program.Name, word == u"C" ? 1 : 0, program.EndMode));
            else
                frames << FinishDownloadFrame(*SegmentFrameText(program.Segments[word.mid(1).toInt() - 1]));
        }
        return frames;
    }

    QList<QByteArray> Received()
    {
        // The unit may still be taking frames when the download has finished; this waits up to 5 s
        // for it to hold as many as were sent and returns its frames whether or not the wait
        // succeeded.
        WaitFor([this] { return unit.Sim().Frames().size() >= download.SentFrames().size(); }, 5000);
        return unit.Sim().FrameTexts();
    }

    tavo::UnitSimulatorThread unit;
    tavo::SerialLineSettings settings;
    DownloadProgram program;
    // What the program source reports; set to false, the download finds no program.
    bool selected = true;
    ProgramDownload download;
    std::vector<ProgramDownload::Outcome> outcomes;
};

TEST_F(DownloadOverPty, GoodEchoesSendEveryFrameOnce)
{
    Run();
    EXPECT_EQ(outcomes.front(), ProgramDownload::Outcome::Success);
    const QList<QByteArray> expected = Frames(QStringLiteral("H S1 S2 S3 C"));
    EXPECT_EQ(expected.first(), QByteArray("[M01r21Test                  00007E\r"));
    EXPECT_EQ(expected.last(), QByteArray("[M01r21Test                  01007F\r"));
    EXPECT_EQ(download.SentFrames(), expected);
    EXPECT_EQ(Received(), expected);
    EXPECT_EQ(download.Failures, 0);
    EXPECT_FALSE(download.Active());
}

TEST_F(DownloadOverPty, TwoWrongEchoesAreRepeatedAndTheThirdEnds)
{
    // The first two replies are wrong: the header is sent three times, the third echo is good and
    // the rest of the program follows.
    unit.Sim().SetBadEchoes(2);
    Run();
    EXPECT_EQ(outcomes.front(), ProgramDownload::Outcome::Success);
    EXPECT_EQ(download.Failures, 2);
    // The header went three times: a failed header is sent again.
    EXPECT_EQ(download.SentFrames().mid(0, 3),
              QList<QByteArray>(3, QByteArray("[M01r21Test                  00007E\r")));

    // The same download object runs again; its sent frames and failures start over with each run,
    // as the counts of 3 show.
    outcomes.clear();
    unit.Sim().ClearFrames();
    unit.Sim().SetBadEchoes(3);
    Run();
    EXPECT_EQ(outcomes.front(), ProgramDownload::Outcome::TransferError);
    EXPECT_EQ(download.SentFrames().size(), 3);
    EXPECT_EQ(download.Failures, 3);
}

// Segment frames carry no number: after a wrong echo to one of them the
// unit only holds the program in order when it gets it again from the
// header. Every wrong echo counts toward the three that end the download.
TEST_F(DownloadOverPty, AWrongEchoToASegmentSendsTheProgramAgainFromTheHeader)
{
    // Tracing {1, 3, 5}: H (1) wrong, H again (2) good, S1 (3) wrong, back to H (4) good, S1 (5)
    // wrong: the third failure ends the download after "H H S1 H S1".
    struct Case {
        const char* what;
        QSet<int> badFrames;  // numbered from 1 as the unit receives them
        const char* sent;
        ProgramDownload::Outcome outcome;
    } cases[] = {
        {"first segment", {2}, "H S1 H S1 S2 S3 C", ProgramDownload::Outcome::Success},
        {"middle segment", {3}, "H S1 S2 H S1 S2 S3 C", ProgramDownload::Outcome::Success},
        {"last segment", {4}, "H S1 S2 S3 H S1 S2 S3 C", ProgramDownload::Outcome::Success},
        {"closing header, sent again alone", {5}, "H S1 S2 S3 C C", ProgramDownload::Outcome::Success},
        {"header and two segments", {1, 3, 5}, "H H S1 H S1", ProgramDownload::Outcome::TransferError},
        {"first segment three times", {2, 4, 6}, "H S1 H S1 H S1", ProgramDownload::Outcome::TransferError},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        outcomes.clear();
        unit.Sim().ClearFrames();
        unit.Sim().SetBadEchoFrames(c.badFrames);
        Run();
        ASSERT_EQ(outcomes.size(), 1u);
        EXPECT_EQ(outcomes.front(), c.outcome);
        EXPECT_EQ(download.SentFrames(), Frames(QString::fromLatin1(c.sent)));
        EXPECT_EQ(Received(), download.SentFrames());
        EXPECT_EQ(download.Failures, static_cast<int>(c.badFrames.size()));
        EXPECT_FALSE(download.Active());
    }
}

// The program is the one selected when the download starts: a later
// selection or edit changes nothing of what is sent.
TEST_F(DownloadOverPty, TheProgramIsTakenWhenTheDownloadStarts)
{
    // The wrong echo to frame 2 makes the download send the program a second time, after
    // afterStart has edited it; the second pass still sends the program as it was at the start.
    unit.Sim().SetBadEchoFrames({2});
    const DownloadProgram started = program;
    Run([this] {
        program.Name = QStringLiteral("Other");
        program.Segments.resize(1);
        program.Segments[0].EndTemperature = 50;
    });
    EXPECT_EQ(outcomes.front(), ProgramDownload::Outcome::Success);
    // Frames builds from the fixture's program, so it is put back to the started one before
    // comparing.
    program = started;
    EXPECT_EQ(download.SentFrames(), Frames(QStringLiteral("H S1 H S1 S2 S3 C")));

    // Nothing selected at the start: selecting afterwards does not help.
    outcomes.clear();
    unit.Sim().ClearFrames();
    unit.Sim().SetBadEchoFrames({});
    selected = false;
    // The source is asked only at the start: it reports nothing then, and selecting later changes
    // nothing.
    Run([this] { selected = true; });
    EXPECT_EQ(outcomes.front(), ProgramDownload::Outcome::NoProgram);
    EXPECT_TRUE(download.SentFrames().isEmpty());
}

TEST_F(DownloadOverPty, SilenceEndsAfterThreeTries)
{
    // With no reply at all, three frames go out and the download ends with a transfer error.
    unit.Sim().SetSilent(true);
    Run();
    EXPECT_EQ(outcomes.front(), ProgramDownload::Outcome::TransferError);
    EXPECT_EQ(download.SentFrames().size(), 3);
}

TEST_F(DownloadOverPty, NoProgramOrAFieldThatDoesNotFitSendsNothing)
{
    selected = false;
    Run();
    EXPECT_EQ(outcomes.front(), ProgramDownload::Outcome::NoProgram);
    EXPECT_TRUE(download.SentFrames().isEmpty());

    selected = true;
    // A program without segments counts as no program.
    program.Segments.clear();
    outcomes.clear();
    Run();
    EXPECT_EQ(outcomes.front(), ProgramDownload::Outcome::NoProgram);

    program.Segments << TestSegment() << TestSegment();
    // 500 does not fit the analogue field (at most 255); the second segment is refused before any
    // frame goes out, so the unit receives nothing.
    program.Segments[1].AnalogOut = 500;
    outcomes.clear();
    Run();
    EXPECT_EQ(outcomes.front(), ProgramDownload::Outcome::FieldRefused);
    EXPECT_TRUE(download.SentFrames().isEmpty());
    EXPECT_TRUE(Received().isEmpty());
}

TEST(ProgramDownloadPort, APortThatDoesNotOpen)
{
    ProgramDownload download;
    tavo::SerialLineSettings settings;
    // Start fails at once with a reason from the port and leaves the download inactive.
    settings.Port = QStringLiteral("/dev/no-such-port");
    settings.BaudRate = 9600;
    settings.DataBits = 8;
    QString why;
    EXPECT_FALSE(download.Start(settings, &why));
    EXPECT_FALSE(why.isEmpty());
    EXPECT_FALSE(download.Active());
}
