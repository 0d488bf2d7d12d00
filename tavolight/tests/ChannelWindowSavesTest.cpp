// The channel window's saves while it records: the half-hour save, the
// twelve-hour part change, and saves that fail (a folder gone, a full
// disk, something put at the next part's name).

#include "tavolight/CLanguage.h"
#include "tavolight/tests/ChannelWindowFixture.h"

#include "platform/tests/FullDisk.h"
#include "recording/tests/RecordingNameTesting.h"
#include "recording/tests/TestFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QScopeGuard>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace tavolight;
using namespace tavolight::test;

namespace {

// Messages that stay open a while, as a user's would: the program's
// timers run on under them. (Past three open at once it stops waiting, so
// a test of too many ends.)
class SlowUser : public HookedDialogs {
public:
    int Message(QWidget* parent, const QString& caption, const QString& text, tavo::MsgIcon icon,
                const QStringList& buttons) override
    {
        ++open;
        mostOpen = std::max(mostOpen, open);
        const int before = pointsNow ? pointsNow() : 0;
        // Two ticks' points: the timers ran on, and a message per tick
        // would have opened meanwhile.
        if (open <= 3 && pointsNow)
            static_cast<void>(QTest::qWaitFor([&] { return pointsNow() >= before + 2; }, kBound));
        pointsUnderMessage = std::max(pointsUnderMessage, (pointsNow ? pointsNow() : 0) - before);
        --open;
        return HookedDialogs::Message(parent, caption, text, icon, buttons);
    }
    std::function<int()> pointsNow;
    int open = 0;
    int mostOpen = 0;
    int pointsUnderMessage = 0;
};

// Root's work while the program runs as the user nobody (whose saved id
// stays root's): done in a child that takes root's ids back, so the
// program's own ids never change under it; done here where the process is
// root. work makes system calls only (the child of a process with threads).
template <typename Work>
bool AsRoot(Work work)
{
    if (::geteuid() == 0)
        return work();
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(::setresgid(0, 0, 0) == 0 && ::setresuid(0, 0, 0) == 0 && work() ? 0 : 1);
    int status = 0;
    return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A file of root's, of bytes, readable and writable by all, made at path.
bool PutRootsFile(const QString& path, const QByteArray& bytes)
{
    const QByteArray name = QFile::encodeName(path);
    return AsRoot([&] {
        const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0)
            return false;
        const bool written = ::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size()
                             && ::fchown(fd, 0, 0) == 0 && ::fchmod(fd, 0666) == 0;
        return ::close(fd) == 0 && written;
    });
}

bool RemoveAsRoot(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    return AsRoot([&] { return ::unlink(name.constData()) == 0; });
}

}  // namespace

class ChannelWindowSavesTest : public ChannelWindowFixture {
    Q_OBJECT

private slots:
    void savesEveryThirtyMinutesAndStartsAPartAfterTwelveHours()
    {
        tavo::UnitSimulatorThread& sim = startSim(true);
        dialogs->AnswerFile(recordingPath(QStringLiteral("long")));
        TmdiSubWindow* w = connectTo(sim, true);
        QTRY_VERIFY_WITH_TIMEOUT(w->graDataGraph->Series(0)->Count() > 1, kBound);
        // Half an hour of 3 s ticks saves part 1.
        // (The recording's name holds its first file from the start, empty.)
        const QString part1 = recordingPath(QStringLiteral("long_11.csv"));
        QCOMPARE(QFileInfo(part1).size(), 0);
        w->SamplesSinceSave = 599;
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(part1).size() > 0, kBound);
        QCOMPARE(w->FilePart, 1);
        // Twelve hours on the monotonic clock: part 1 is saved a last time,
        // part 2 begins with an empty graph, an empty programmer log and its own names.
        QFile::remove(part1);
        w->memProtocol->appendPlainText(QStringLiteral("a line of part 1"));
        m_monotonic += 43200;
        QTRY_VERIFY_WITH_TIMEOUT(w->FilePart == 2, kBound);
        QVERIFY(QFile::exists(part1));
        QVERIFY(w->memProtocol->toPlainText().isEmpty());
        QCOMPARE(w->graDataGraph->TitleLines().value(1), QStringLiteral("Current file name: long_12.csv"));
        QVERIFY(lines(w->memInfo).contains(recordingPath(QStringLiteral("long_12.csv"))));
        QVERIFY(!w->memSerialData->toPlainText().contains(QStringLiteral("Start of new data recording")));
        w->SamplesSinceSave = 599;
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(recordingPath(QStringLiteral("long_12.csv"))), kBound);
        for (const auto& a : dialogs->asked)
            QVERIFY2(a.kind != u"message", qPrintable(a.text));
    }

    void aFailedSaveAsksOnceWhileTheRecordingRunsOn()
    {
        dialogs.reset();
        auto slow = std::make_unique<SlowUser>();
        SlowUser& user2 = *slow;
        dialogs = std::move(slow);
        const QString folder = m_files.filePath(QStringLiteral("gone"));
        QVERIFY(QDir().mkpath(folder));
        tavo::UnitSimulatorThread& sim = startSim(true);
        dialogs->AnswerFile(folder + QStringLiteral("/run"));
        TmdiSubWindow* w = connectTo(sim, true);
        QTRY_VERIFY_WITH_TIMEOUT(w->graDataGraph->Series(0)->Count() > 1, kBound);
        // The folder goes; the half-hour save fails and says so, and the
        // recording goes on while the message waits for the user (one
        // message, not one per tick).
        QVERIFY(QDir(folder).removeRecursively());
        // (the window has closed when the program's end tells the failure again)
        user2.pointsNow = [w = QPointer<TmdiSubWindow>(w)] {
            const tavo::ChartSeries* s = w ? w->graDataGraph->Series(0) : nullptr;
            return s ? s->Count() : 0;
        };
        w->SamplesSinceSave = 599;
        QTRY_VERIFY_WITH_TIMEOUT(!user2.asked.empty() && user2.asked.back().kind == u"message", kBound);
        QCOMPARE(user2.mostOpen, 1);
        QVERIFY(user2.pointsUnderMessage >= 1);
        QVERIFY(user2.asked.back().text.startsWith(CLanguage::GetText(1, 149)));
        QVERIFY(w->SamplesSinceSave < 10);
        QVERIFY(w->Recording);
        w->SetCloseWithoutQuery(true);
    }

    // Saves on a full disk: the file saved before stays whole, the message
    // names the file, the reason and the points not saved, and the points
    // stay in the window. At the program's end one message tells it again,
    // after the recording was tried.
    void fullDiskKeepsTheFileAndThePoints()
    {
        const auto scale = tavo::testing::QuarterTime();
        tavo::testing_disk::FullDisk disk;
        tavo::UnitSimulatorThread& sim = startSim(true);
        dialogs->AnswerFile(disk.FilePath(QStringLiteral("rec")));
        TmdiSubWindow* w = connectTo(sim, true);
        QTRY_VERIFY_WITH_TIMEOUT(w->graDataGraph->Series(0)->Count() > 1, kBound);
        const QString part = disk.FilePath(QStringLiteral("rec_11.csv"));
        w->SamplesSinceSave = 599;
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(part).size() > 0, kBound);
        const QByteArray saved = bytesOf(part);
        QVERIFY(!saved.isEmpty());

        disk.Fill();
        const int points = w->graDataGraph->Series(0)->Count();
        w->SamplesSinceSave = 599;
        QTRY_VERIFY_WITH_TIMEOUT(!messages().isEmpty(), kBound);
        const QStringList said = messages().first().split(u'\n');
        QCOMPARE(said.value(0), CLanguage::GetText(1, 151));
        QCOMPARE(said.value(1), part + QStringLiteral(": ") + disk.Reason());
        QVERIFY2(said.value(2).contains(QStringLiteral(" points since ")) && said.value(2).contains(QStringLiteral("not saved")),
                 qPrintable(said.value(2)));
        QCOMPARE(bytesOf(part), saved);
        QVERIFY(w->graDataGraph->Series(0)->Count() >= points);
        QVERIFY(w->Recording);

        dialogs->asked.clear();
        QVERIFY(program->frame->CloseWithoutAsking());
        LightProgram::FlushDeletes();
        QVERIFY(!program->frame->ChannelWindow(1));
        QCOMPARE(messages().size(), 1);
        QCOMPARE(messages().first(), CLanguage::GetText(1, 151) + u'\n' + part + QStringLiteral(": ") + disk.Reason());
        QCOMPARE(bytesOf(part), saved);
        QCOMPARE(disk.Files(), QStringList{QStringLiteral("rec_11.csv")});
    }

    // The twelve-hour part change whose save fails (the folder is gone)
    // keeps the part: its points stay in the window, the message says what
    // was not saved, and the next timed save writes the part and turns it.
    void partWhoseSaveFailedIsKeptUntilItIsWritten()
    {
        const auto scale = tavo::testing::QuarterTime();
        const QString folder = m_files.filePath(QStringLiteral("turning"));
        QVERIFY(QDir().mkpath(folder));
        tavo::UnitSimulatorThread& sim = startSim(true);
        dialogs->AnswerFile(folder + QStringLiteral("/turn"));
        TmdiSubWindow* w = connectTo(sim, true);
        QTRY_VERIFY_WITH_TIMEOUT(w->graDataGraph->Series(0)->Count() > 1, kBound);

        QVERIFY(QDir(folder).removeRecursively());
        m_monotonic += 43200;
        QTRY_VERIFY_WITH_TIMEOUT(!messages().isEmpty(), kBound);
        const QString part = folder + QStringLiteral("/turn_11.csv");
        const QStringList said = messages().first().split(u'\n');
        QCOMPARE(said.value(0), CLanguage::GetText(1, 149));
        QVERIFY2(said.value(1).startsWith(part + QStringLiteral(": ")), qPrintable(said.value(1)));
        QVERIFY2(said.value(2).contains(QStringLiteral(" points since ")), qPrintable(said.value(2)));
        QCOMPARE(w->FilePart, 1);
        const int points = w->graDataGraph->Series(0)->Count();
        QTRY_VERIFY_WITH_TIMEOUT(w->graDataGraph->Series(0)->Count() > points + 2, kBound);
        // The change is not tried again at every tick.
        QCOMPARE(w->FilePart, 1);
        QCOMPARE(messages().size(), 1);

        QVERIFY(QDir().mkpath(folder));
        const int kept = w->graDataGraph->Series(0)->Count();
        w->SamplesSinceSave = 599;
        QTRY_VERIFY_WITH_TIMEOUT(w->FilePart == 2, kBound);
        tavo::CsvRecordingReader reader(24);
        reader.SetTimeAsNumber(true);
        const tavo::CsvRecording r = reader.Read(part);
        QCOMPARE(r.status, tavo::CsvRecording::Status::Read);
        QVERIFY(int(r.X.size()) >= kept);
        QVERIFY(w->graDataGraph->Series(0)->Count() < kept);
        QCOMPARE(messages().size(), 1);
    }

    // Something put at the next part's name while the recording runs (a
    // symbolic link to another file, a folder, another user's file where
    // the sticky bit keeps it) is never written through nor over at the
    // twelve-hour part change: the part's save fails with the file and
    // the reason, what was put there stays as it was, and the part's
    // points stay in the window. Once it is taken away, the next timed
    // save writes the part whole.
    void partChangeOverSomethingPutAtTheNextPart_data()
    {
        QTest::addColumn<QString>("put");
        QTest::addColumn<int>("error");
        QTest::newRow("a symbolic link to another file") << QStringLiteral("link") << ELOOP;
        QTest::newRow("a folder") << QStringLiteral("folder") << EISDIR;
        QTest::newRow("another user's file in a shared folder with the sticky bit")
            << QStringLiteral("another user's file") << EPERM;
    }

    void partChangeOverSomethingPutAtTheNextPart()
    {
        QFETCH(QString, put);
        QFETCH(int, error);
        const auto scale = tavo::testing::QuarterTime();
        const bool link = put == u"link", folder = put == u"folder", othersFile = !link && !folder;
        if (const QString why = othersFile ? tavo::testing::WhyNoFilesOfAnotherUser() : QString(); !why.isEmpty())
            QSKIP(qPrintable(why));
        // Another user's file: root's shared folder, where the program
        // records as the user nobody; else the test's own folder, as root.
        QTemporaryDir shared;
        const QString dir = othersFile ? shared.filePath(QStringLiteral("shared"))
                                       : m_files.filePath(QStringLiteral("next-") + put);
        QVERIFY(QDir().mkpath(dir));
        if (othersFile)
            QVERIFY(::chmod(QFile::encodeName(shared.path()).constData(), 0755) == 0
                    && ::chmod(QFile::encodeName(dir).constData(), 01777) == 0);
        const QString name = dir + QStringLiteral("/part");
        const QString part1 = name + QStringLiteral("_11.csv"), part2 = name + QStringLiteral("_12.csv");
        const QString target = m_files.filePath(QStringLiteral("linked-to.csv"));
        const QByteArray otherBytes = "$;another file\r\n";
        if (link)
            QVERIFY(tavo::test::WriteBytes(target, otherBytes));
        const auto removeTarget = qScopeGuard([&] { QFile::remove(target); });
        // What was put at the part's name, as it was put there.
        const auto asPut = [&] {
            const QFileInfo at(part2);
            if (link)
                return at.isSymLink() && at.symLinkTarget() == target && bytesOf(target) == otherBytes;
            if (folder)
                return at.isDir() && QDir(part2).isEmpty();
            return at.isFile() && !at.isSymLink() && at.ownerId() == 0 && bytesOf(part2) == otherBytes;
        };

        tavo::UnitSimulatorThread& sim = startSim(true);
        std::optional<tavo::testing::ProcessAsNobody> nobody;
        if (othersFile) {
            nobody.emplace();
            QVERIFY(nobody->Changed());
        }
        dialogs->AnswerFile(name);
        TmdiSubWindow* w = connectTo(sim, true);
        QTRY_VERIFY_WITH_TIMEOUT(w->graDataGraph->Series(0)->Count() > 1, kBound);
        QCOMPARE(w->RecordingFileName, part1);
        if (link)
            QVERIFY(QFile::link(target, part2));
        else if (folder)
            QVERIFY(QDir().mkdir(part2));
        else
            QVERIFY(PutRootsFile(part2, otherBytes));
        QVERIFY(asPut());

        m_monotonic += 43200;
        QTRY_VERIFY_WITH_TIMEOUT(w->FilePart == 2, kBound);
        QCOMPARE(messages(), QStringList());
        const int before = w->graDataGraph->Series(0)->Count();
        w->SamplesSinceSave = 599;
        QTRY_VERIFY_WITH_TIMEOUT(!messages().isEmpty(), kBound);
        const QString failure = messages().first();
        const QStringList said = failure.split(u'\n');
        QCOMPARE(dialogs->Messages(true).first().section(u'|', 0, 0), CLanguage::GetText(1, 150));
        QCOMPARE(said.value(0), CLanguage::GetText(1, 149));
        QCOMPARE(said.value(1), part2 + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(error)));
        QVERIFY2(said.value(2).contains(QStringLiteral(" points since "))
                     && said.value(2).contains(QStringLiteral("not saved")),
                 qPrintable(said.value(2)));
        QVERIFY(asPut());
        // The part's points stay and grow, its part unchanged, with no
        // message per tick.
        QCOMPARE(w->FilePart, 2);
        const int kept = w->graDataGraph->Series(0)->Count();
        QVERIFY(kept >= before);
        QTRY_VERIFY_WITH_TIMEOUT(w->graDataGraph->Series(0)->Count() > kept, kBound);
        QCOMPARE(messages().size(), 1);

        if (link)
            QVERIFY(QFile::remove(part2));
        else if (folder)
            QVERIFY(QDir().rmdir(part2));
        else
            QVERIFY(RemoveAsRoot(part2));
        const int shown = w->graDataGraph->Series(0)->Count();
        w->SamplesSinceSave = 599;
        QTRY_VERIFY_WITH_TIMEOUT(isRecording(part2), kBound);
        tavo::CsvRecordingReader reader(24);
        reader.SetTimeAsNumber(true);
        const tavo::CsvRecording r = reader.Read(part2);
        QCOMPARE(r.status, tavo::CsvRecording::Status::Read);
        QVERIFY2(int(r.X.size()) >= shown, qPrintable(QStringLiteral("%1 < %2").arg(r.X.size()).arg(shown)));
        QVERIFY(isRecording(part1));
        if (link)
            QCOMPARE(bytesOf(target), otherBytes);
        QCOMPARE(w->FilePart, 2);
        closeWindow();
        QVERIFY(!program->frame->ChannelWindow(1));
        nobody.reset();
        QCOMPARE(messages(), (QStringList{failure, QStringLiteral("Really close data channel 1?")}));
        QVERIFY(isRecording(part2));
    }
};

int main(int argc, char** argv)
{
    return RunChannelWindowTest<ChannelWindowSavesTest>(argc, argv);
}

#include "ChannelWindowSavesTest.moc"
