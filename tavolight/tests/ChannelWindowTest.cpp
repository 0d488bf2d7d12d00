// The channel window in the real frame with its real channel against the
// simulated unit, over loopback TCP and a pseudo-terminal, offscreen. The
// time constants run shortened by the clock's scale, no shorter than a
// busy machine keeps (a quarter: the unit's 1000 ms reply time stays 250
// ms); every wait is a bound on an outcome, never a measured time.

#include "tavolight/CLanguage.h"
#include "tavolight/RecordingCycle.h"
#include "tavolight/TfrmIdentification.h"
#include "tavolight/TfrmSerialNumber.h"
#include "tavolight/tests/LightProgram.h"

#include "UnitSimulatorThread.h"
#include "devlink/CChannel.h"
#include "devlink/UnitFrames.h"
#include "recording/CsvRecordingReader.h"
#include "recording/tests/NoLocks.h"
#include "recording/tests/RecordingNameTesting.h"
#include "recording/tests/RenameSeam.h"
#include "recording/tests/RecorderTesting.h"

#include "platform/Clock.h"
#include "platform/tests/DialogDriver.h"
#include "platform/Dialogs.h"
#include "platform/Formats.h"
#include "platform/chart/Chart.h"
#include "platform/tests/FullDisk.h"
#include "platform/tests/LeaseHolder.h"
#include "recording/tests/TestFiles.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <functional>
#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace tavolight;
using tavolight::test::LightProgram;

namespace {

constexpr int kBound = 30000;

// Presses OK in every identification window as soon as it offers it, and
// the OK of the serial number dialog, which waits, once it typed into it.
class UserAtTheWindows : public QObject {
public:
    explicit UserAtTheWindows(QWidget* frame) : m_frame(frame)
    {
        m_timer.setInterval(20);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            for (TfrmIdentification* w : m_frame->findChildren<TfrmIdentification*>())
                if (w->bitOK->isEnabled() && !w->IsConfirmed() && confirmIdentification)
                    w->bitOK->click();
        });
        m_timer.start();
    }
    QString serialToType = QStringLiteral("00042");
    int serialDialogs = 0;
    // Off: the test looks at the identification window and presses OK itself.
    bool confirmIdentification = true;
    // Empty unless the serial number dialog stayed open past its bound.
    QString Failure() const { return m_serial.Failure(); }

private:
    QWidget* m_frame;
    QTimer m_timer;
    tavo::test::DialogDriver<TfrmSerialNumber> m_serial{[this](TfrmSerialNumber* d) {
        d->edSerialNumber->setText(serialToType);
        d->bitSerialNumber->click();
        ++serialDialogs;
        return QStringLiteral("the dialog to close on OK");
    }};
};

using tavo::testing::HookedDialogs;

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

QStringList lines(const QPlainTextEdit* memo) { return memo->toPlainText().split(u'\n'); }

// A panel command went out and the regular G poll came back after it.
bool gPollAfterCommand(const QList<QByteArray>& frames)
{
    const auto command = std::find_if(frames.begin(), frames.end(),
                                      [](const QByteArray& f) { return f.contains("G0D") && !f.contains("G0D******"); });
    return command != frames.end() && std::find(command, frames.end(), QByteArray("[M01G0D******C0\r")) != frames.end();
}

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

class ChannelWindowTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_files;
    QString m_home;
    std::unique_ptr<HookedDialogs> dialogs;
    std::unique_ptr<LightProgram> program;
    std::unique_ptr<UserAtTheWindows> user;
    std::vector<std::unique_ptr<tavo::UnitSimulatorThread>> sims;
    double m_monotonic = 0;

    tavo::UnitSimulatorThread& startSim(bool tcp, const tavo::SimUnit& unit = tavo::SimUnit())
    {
        sims.push_back(std::make_unique<tavo::UnitSimulatorThread>());
        if (!sims.back()->Start(tcp ? tavo::UnitSimulatorThread::Transport::Tcp
                                    : tavo::UnitSimulatorThread::Transport::Pty))
            qFatal("the simulated unit does not start");
        sims.back()->Sim().SetUnit(1, unit);
        return *sims.back();
    }

    // The record command, the unit's connection typed in, the button pressed.
    TmdiSubWindow* connectTo(tavo::UnitSimulatorThread& sim, bool tcp, const QString& locale = QStringLiteral("en_US"),
                             bool confirmIdentification = true, const QString& port = QString())
    {
        program = std::make_unique<LightProgram>(QStringLiteral("record"), locale, m_files.path() + u'/');
        program->Start();
        user = std::make_unique<UserAtTheWindows>(program->frame.get());
        user->confirmIdentification = confirmIdentification;
        TmdiSubWindow* w = program->Window();
        if (tcp) {
            tavo::testing::ChooseTcp(*w, sim.TcpPort());
        } else {
            // The previous test's settings stay in 001.ini.
            w->cmbInterface->setCurrentIndex(0);
            w->cmbInterfaceChange();
            w->cmbPort->clear();
            w->cmbPort->addItem(port.isEmpty() ? sim.PtyPath() : port);
            w->cmbBaudrate->setCurrentIndex(0);
        }
        w->cmbActual->setCurrentIndex(0);  // 3 s
        w->cmdEstablishConnection->click();
        return w;
    }

    static double lastY(const TmdiSubWindow* w, int series)
    {
        const tavo::ChartSeries* s = w->graDataGraph->Series(series);
        return s->IsEmpty() ? -1e9 : s->YValue(s->Count() - 1);
    }

    QString recordingPath(const QString& name) const { return m_files.filePath(name); }

    static QByteArray bytesOf(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // The messages (not file dialogs) asked so far.
    QStringList messages() const { return dialogs->Messages(); }

    // The recording window closes as the user closes it (Yes to its
    // question), its last save written.
    void closeWindow()
    {
        dialogs->AnswerButton(0);
        program->frame->SubWindow(1)->close();
        LightProgram::FlushDeletes();
    }

    // The window records under the earlier recording's name as typed, as
    // the user nobody unless asRoot: where the start refuses it, under the
    // name given instead; else the user says Yes to the question. check
    // looks at the start while it records; then the window closes.
    template <typename Earlier>
    void recordOverEarlier(tavo::UnitSimulatorThread& sim, const Earlier& earlier, int refused, bool asRoot,
                           const std::function<void()>& check = {})
    {
        std::optional<tavo::testing::ProcessAsNobody> nobody;
        if (!asRoot) {
            nobody.emplace();
            QVERIFY(nobody->Changed());
        }
        dialogs->AnswerFile(earlier.Name());
        if (refused != 0)
            dialogs->AnswerFile(earlier.Instead());
        else
            dialogs->AnswerButton(0);  // Yes, written over
        TmdiSubWindow* w = connectTo(sim, true);
        QTRY_VERIFY_WITH_TIMEOUT(w->Recording, kBound);
        QCOMPARE(w->FilePath, refused != 0 ? earlier.Instead() : earlier.Name());
        if (check) {
            check();
            if (QTest::currentTestFailed())
                return;
        }
        QTRY_VERIFY_WITH_TIMEOUT(w->graDataGraph->Series(0)->Count() > 1, kBound);
        closeWindow();
    }

    // A whole TavoLight recording is at path.
    static bool isRecording(const QString& path)
    {
        tavo::CsvRecordingReader reader(24);
        reader.SetTimeAsNumber(true);
        return reader.Read(path).status == tavo::CsvRecording::Status::Read;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_files.isValid());
        tavo::SetTimeScale(0.25);
    }

    void init()
    {
        dialogs = std::make_unique<HookedDialogs>();
        m_monotonic = 1000;
        tavo::SetMonotonicForTests([this] { return m_monotonic; });
    }

    void cleanup()
    {
        if (program && program->frame) {
            for (int n = 1; n <= kMaxChannel; ++n)
                if (TmdiSubWindow* w = program->frame->ChannelWindow(n))
                    w->SetCloseWithoutQuery(true);
            program->frame->close();
            LightProgram::FlushDeletes();
        }
        const QString userFailure = user ? user->Failure() : QString();
        user.reset();
        program.reset();
        sims.clear();
        dialogs.reset();
        tavo::SetMonotonicForTests(nullptr);
        QVERIFY2(userFailure.isEmpty(), qPrintable(userFailure));
    }

    void recordsAUnit_data()
    {
        QTest::addColumn<bool>("tcp");
        QTest::newRow("tcp") << true;
        QTest::newRow("pseudo-terminal") << false;
    }

    void recordsAUnit()
    {
        QFETCH(bool, tcp);
        tavo::SimUnit unit;
        unit.DeviceName = QStringLiteral("Kryo\x01m;at 5");
        tavo::UnitSimulatorThread& sim = startSim(tcp, unit);
        // A name holding "Data": the title is the recording's, not the window's default.
        const QString name = tcp ? QStringLiteral("Data") : QStringLiteral("Serial");
        dialogs->AnswerFile(recordingPath(name + QStringLiteral(".CSV")));
        TmdiSubWindow* w = connectTo(sim, tcp, QStringLiteral("en_US"), false);
        // The identification window shows the nine steps' outcome in green
        // and waits for OK; nothing records before.
        const QString summary = QStringLiteral("The device supports the RAZ commands: V F G L S1 S2 S3 C P");
        TfrmIdentification* identification = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((identification = program->frame->findChild<TfrmIdentification*>())
                                     && identification->memIdentification->toPlainText().contains(summary),
                                 kBound);
        QCOMPARE(identification->windowTitle(), QStringLiteral("Device recognition"));
        QCOMPARE(lines(identification->memIdentification),
                 (QStringList{QStringLiteral("The device was identified as Kryom;at 5"),
                              QStringLiteral("Serial number of the device: 123456"),
                              QStringLiteral("The setpoint limits of the device are:"),
                              QStringLiteral("  upper limit: 120 °C"), QStringLiteral("  lower limit: -40 °C"), summary}));
        // White on the system's green, not on the bright lime it cannot be read on.
        QCOMPARE(identification->memIdentification->palette().color(QPalette::Base), QColor(0x00, 0x80, 0x00));
        QCOMPARE(identification->memIdentification->palette().color(QPalette::Text), QColor(Qt::white));
        QCOMPARE(identification->proIdentification->value(), identification->proIdentification->maximum());
        QVERIFY(identification->bitOK->isEnabled());
        QVERIFY(!w->Recording);
        identification->bitOK->click();
        QTRY_VERIFY_WITH_TIMEOUT(w->Recording, kBound);
        // The save dialog proposed the unit's serial number.
        QCOMPARE(dialogs->asked.at(0).kind, QStringLiteral("save"));
        QVERIFY(dialogs->asked.at(0).text.endsWith(QStringLiteral("/123456")));
        QCOMPARE(w->SerialNumber, 123456);
        QCOMPARE(user->serialDialogs, 0);
        // ".CSV" typed into the name is taken out; the case stays.
        QCOMPARE(w->FilePath, recordingPath(name));
        QCOMPARE(w->RecordingFileName, recordingPath(name + QStringLiteral("_11.csv")));
        // The unit's name without control characters and ";".
        QCOMPARE(w->DeviceText, QStringLiteral("Kryomat 5"));
        QCOMPARE(program->panel->ChannelButton(1)->text(), QStringLiteral("Kryomat 5"));
        QCOMPARE(program->panel->edChannelLabel->text(), QStringLiteral("Kryomat 5"));
        const QStringList title = w->graDataGraph->TitleLines();
        QVERIFY(title.value(0).startsWith(QStringLiteral("Kryomat 5 / ")));
        QCOMPARE(title.value(1), QStringLiteral("Current file name: ") + name + QStringLiteral("_11.csv"));
        QCOMPARE(title.value(2), QStringLiteral("Serial number: 123456"));
        QVERIFY(lines(w->memInfo).contains(QStringLiteral("File name:")));
        // The series the unit's replies feed record; the C reply's second and
        // third outputs and A, B do not.
        for (int i = 0; i < 24; ++i) {
            const bool recorded = i <= 21 && i != 16 && i != 17;
            QCOMPARE(w->graDataGraph->Series(i)->Tag() > 0, recorded);
        }
        QCOMPARE(w->VisibleGroup->Series().size(), 20);
        // The connection is locked, the recording commands are there.
        QVERIFY(!w->cmdEstablishConnection->isEnabled());
        QVERIFY(!w->cmbInterface->isEnabled() && !w->edPort->isEnabled());
        QVERIFY(program->frame->btnFileSave->isEnabled());
        QVERIFY(program->frame->mnuPrint->isEnabled());
        QCOMPARE(w->tabDataControl->currentWidget(), w->tabDataGraph);

        // Every tick plots a point of each recorded series from the values.
        QTRY_VERIFY_WITH_TIMEOUT(w->graDataGraph->Series(0)->Count() >= 3, kBound);
        // Each series shows the value its reply carries (the simulated
        // unit's defaults); AIF_Out2/3, A and B get no points.
        const double expected[24] = {26, 24, 20, 11, 28.16, 30.72, 25.6, 10, 50, 0, 4, 2.56,
                                     7.68, 5.12, 100, 16, -1e9, -1e9, 100, 0, 3000, 100, -1e9, -1e9};
        QTRY_VERIFY_WITH_TIMEOUT(lastY(w, 21) == 100, kBound);
        for (int i = 0; i < 24; ++i)
            QVERIFY2(std::abs(lastY(w, i) - expected[i]) < 1e-9, qPrintable(QString::number(i)));
        const int points = w->graDataGraph->Series(0)->Count();
        for (int i = 0; i < 22; ++i)
            if (i != 16 && i != 17)
                QVERIFY(std::abs(w->graDataGraph->Series(i)->Count() - points) <= 1);
        // The first tick wrote the start into the event report.
        QVERIFY(lines(w->memSerialData).first().endsWith(QStringLiteral(" Start of new data recording!")));
        // The G read row went out in the poll cycle.
        QVERIFY(sim.Sim().FrameTexts().contains(QByteArray("[M01G0D******C0\r")));
        QVERIFY(dialogs->asked.size() == 1);

        // The language switch keeps the recording's title and its run.
        program->frame->mnuGermanClick();
        QCOMPARE(w->windowTitle(), QStringLiteral("Datenaufzeichnung / Kanal 1"));
        QCOMPARE(w->graDataGraph->TitleLines(), title);
        QCOMPARE(w->graDataGraph->LeftAxis().Title(), QStringLiteral("Temperatur in [°C]"));
        const int count = w->graDataGraph->Series(0)->Count();
        QTRY_VERIFY_WITH_TIMEOUT(w->graDataGraph->Series(0)->Count() > count, kBound);
    }

    void silentUnitTimesOutAndRecovers()
    {
        tavo::UnitSimulatorThread& sim = startSim(true);
        dialogs->AnswerFile(recordingPath(QStringLiteral("silent")));
        TmdiSubWindow* w = connectTo(sim, true);
        QTRY_VERIFY_WITH_TIMEOUT(w->graDataGraph->Series(0)->Count() > 1, kBound);
        sim.Sim().SetSilent(true);
        // 3 s ticks: 40 silent ticks make a time-out. Once two went by
        // without a reply, the rest of the minute is skipped.
        QTRY_VERIFY_WITH_TIMEOUT(w->TicksWithoutReply >= 2, kBound);
        w->TicksWithoutReply = TimeoutTicks(w->TimeStep) - 2;
        QTRY_VERIFY_WITH_TIMEOUT(w->memSerialData->toPlainText().contains(QStringLiteral(" Timeout!")), kBound);
        QVERIFY(w->PendingMessage.startsWith(QStringLiteral("Channel: 1 Slave: 1 Date: ")));
        QVERIFY(w->PendingMessage.endsWith(QStringLiteral("\r\nToo many communication errors detected. Please check the data link.")));
        tavo::ChartSeries* first = w->graDataGraph->Series(0);
        bool labelled = false;
        for (int k = 0; k < first->Count(); ++k)
            labelled = labelled || first->Label(k) == QStringLiteral("Timeout!");
        QVERIFY(labelled);
        // The message is confirmed at once (the scripted seam), the link
        // opens again and the unit's new values arrive.
        tavo::SimUnit changed;
        changed.ReplyData["G"] = QByteArray("O0") + "07D0" + "0BB8" + "0960";
        sim.Sim().SetUnit(1, changed);
        sim.Sim().SetSilent(false);
        QTRY_VERIFY_WITH_TIMEOUT(lastY(w, 0) == 30.0, kBound);
        QCOMPARE(w->memSerialData->toPlainText().count(QStringLiteral(" Timeout!")), 1);
        int shown = 0;
        for (const auto& a : dialogs->asked)
            shown += a.text == w->PendingMessage ? 1 : 0;
        QCOMPARE(shown, 1);
        QVERIFY(!w->GetChannel(1)->LinkClosed);
    }

    // Logout, shutdown or kill: the frame closes as File > Exit closes it,
    // without the question, and the recording is on disk.
    void terminationSignalSavesTheRecording()
    {
        tavo::UnitSimulatorThread& sim = startSim(false);
        dialogs->AnswerFile(recordingPath(QStringLiteral("ended")));
        TmdiSubWindow* w = connectTo(sim, false);
        QTRY_VERIFY_WITH_TIMEOUT(w->graDataGraph->Series(0)->Count() > 2, kBound);
        const int points = w->graDataGraph->Series(0)->Count();
        const size_t asked = dialogs->asked.size();
        QCOMPARE(::raise(SIGTERM), 0);
        QTRY_VERIFY_WITH_TIMEOUT(!program->frame->isVisible(), kBound);
        LightProgram::FlushDeletes();
        QCOMPARE(dialogs->asked.size(), asked);
        QVERIFY(!program->frame->ChannelWindow(1));
        tavo::CsvRecordingReader reader(24);
        reader.SetTimeAsNumber(true);
        const tavo::CsvRecording r = reader.Read(recordingPath(QStringLiteral("ended_11.csv")));
        QCOMPARE(r.status, tavo::CsvRecording::Status::Read);
        QVERIFY(int(r.X.size()) >= points);
    }

    void closeDuringPollingSavesAndStops()
    {
        tavo::UnitSimulatorThread& sim = startSim(false);
        dialogs->AnswerFile(recordingPath(QStringLiteral("closing")));
        TmdiSubWindow* w = connectTo(sim, false);
        QTRY_VERIFY_WITH_TIMEOUT(w->graDataGraph->Series(0)->Count() > 2, kBound);
        // No keeps the window recording.
        dialogs->AnswerButton(1);
        program->frame->SubWindow(1)->close();
        LightProgram::FlushDeletes();
        QCOMPARE(dialogs->asked.back().text, QStringLiteral("Really close data channel 1?"));
        QCOMPARE(program->frame->ChannelWindow(1), w);
        const int before = w->graDataGraph->Series(0)->Count();
        QTRY_VERIFY_WITH_TIMEOUT(w->graDataGraph->Series(0)->Count() > before, kBound);
        dialogs->AnswerButton(0);  // yes, close
        program->frame->SubWindow(1)->close();
        LightProgram::FlushDeletes();
        QVERIFY(!program->frame->ChannelWindow(1));
        QVERIFY(!tavo::g_Channel[1]);
        const QString written = recordingPath(QStringLiteral("closing_11.csv"));
        tavo::CsvRecordingReader reader(24);
        reader.SetTimeAsNumber(true);
        const tavo::CsvRecording r = reader.Read(written);
        QCOMPARE(r.status, tavo::CsvRecording::Status::Read);
        QCOMPARE(r.FileSeriesCount, 20);
        QVERIFY(r.X.size() >= 3);
        QCOMPARE(r.Y[0].back(), 26.0);
        // Nothing polls any more.
        sim.Sim().ClearFrames();
        QTest::qWait(tavo::ScaledMs(6000));
        QVERIFY(sim.Sim().FrameTexts().isEmpty());
        // The recording reopens in a view window, every row, without a word.
        const size_t asked = dialogs->asked.size();
        dialogs->AnswerFile(written);
        program->frame->actFileOpenExecute(OpenSender::MenuItem);
        TmdiSubWindow* view = program->Window();
        QVERIFY(view && view->ViewOnly);
        QCOMPARE(size_t(view->graDataGraph->Series(0)->Count()), r.X.size());
        QCOMPARE(view->graDataGraph->Series(0)->Title(), QStringLiteral("Tjacket [°C]"));
        for (size_t i = asked; i < dialogs->asked.size(); ++i)
            QVERIFY2(dialogs->asked[i].kind != u"message", qPrintable(dialogs->asked[i].text));
    }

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

    // A close whose last save fails (the disk full) tells the failure and
    // asks whether to close all the same, naming the points then lost (those
    // since the last good save, the timer's or the save command's); the
    // window's close and File > Exit alike. No keeps the window recording
    // with its points, and a close once there is room again saves every
    // point, asking nothing beyond the close question of today. Yes closes
    // as before, the file saved before as it was.
    void closeWhoseLastSaveFails_data()
    {
        QTest::addColumn<bool>("exit");  // File > Exit; else the window's close
        QTest::addColumn<bool>("closeAnyway");
        QTest::addColumn<bool>("saveCommand");  // the good save by the save command; else the timer's
        QTest::newRow("the window's close, kept") << false << false << false;
        QTest::newRow("the window's close, closed anyway") << false << true << false;
        QTest::newRow("File > Exit, kept") << true << false << false;
        QTest::newRow("File > Exit, closed anyway") << true << true << false;
        QTest::newRow("the window's close after the save command, kept") << false << false << true;
    }

    void closeWhoseLastSaveFails()
    {
        QFETCH(bool, exit);
        QFETCH(bool, closeAnyway);
        QFETCH(bool, saveCommand);
        const auto scale = tavo::testing::QuarterTime();
        tavo::testing_disk::FullDisk disk;
        tavo::UnitSimulatorThread& sim = startSim(true);
        dialogs->AnswerFile(disk.FilePath(QStringLiteral("rec")));
        TmdiSubWindow* w = connectTo(sim, true);
        QTRY_VERIFY_WITH_TIMEOUT(w->graDataGraph->Series(0)->Count() > 1, kBound);
        const QString part = disk.FilePath(QStringLiteral("rec_11.csv"));
        if (saveCommand) {
            // After a timed save, so that the count before the command's
            // save is not taken for the one after it.
            w->SamplesSinceSave = 599;
            QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(part).size() > 0, kBound);
            const int timed = w->graDataGraph->Series(0)->Count();
            QTRY_VERIFY_WITH_TIMEOUT(w->graDataGraph->Series(0)->Count() > timed + 1, kBound);
            program->frame->mnuFileSaveItem->trigger();
        } else {
            w->SamplesSinceSave = 599;
        }
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(part).size() > 0, kBound);
        const QByteArray saved = bytesOf(part);
        const int afterSave = w->graDataGraph->Series(0)->Count();
        QTRY_VERIFY_WITH_TIMEOUT(w->graDataGraph->Series(0)->Count() > afterSave, kBound);

        const QString closeQuestion = exit ? QStringLiteral("Close ALL data channels and end the program?")
                                           : QStringLiteral("Really close data channel 1?");
        const auto closeAsTheUser = [&] {
            if (exit)
                program->frame->close();
            else
                program->frame->SubWindow(1)->close();
            LightProgram::FlushDeletes();
        };
        disk.Fill();
        dialogs->asked.clear();
        dialogs->AnswerButton(0);  // yes, close
        dialogs->AnswerButton(0);  // OK to the failure
        dialogs->AnswerButton(closeAnyway ? 0 : 1);
        const int points = w->graDataGraph->Series(0)->Count();
        closeAsTheUser();
        const QStringList told = dialogs->Messages(true);
        QCOMPARE(told.size(), 3);
        QCOMPARE(told.value(0).section(u'|', 1), closeQuestion);
        QCOMPARE(told.value(1), CLanguage::GetText(1, 150) + u'|' + CLanguage::GetText(1, 151) + u'\n' + part
                                    + QStringLiteral(": ") + disk.Reason());
        static const QRegularExpression anyway(QStringLiteral(
            "^The (\\d+) points since (.+) are not saved and are lost when the recording closes\\.\nClose anyway\\?$"));
        const QRegularExpressionMatch question = anyway.match(told.value(2).section(u'|', 1));
        QVERIFY2(question.hasMatch(), qPrintable(told.value(2)));
        // The points the good save did not write, at least those after it.
        const int lost = question.captured(1).toInt();
        QVERIFY2(lost >= points - afterSave && lost < points, qPrintable(told.value(2)));
        // The save command's save is counted: exactly the points after it.
        if (saveCommand)
            QCOMPARE(lost, points - afterSave);
        QCOMPARE(bytesOf(part), saved);

        if (closeAnyway) {
            QVERIFY(!program->frame->ChannelWindow(1));
            QCOMPARE(program->frame->isVisible(), !exit);
            QCOMPARE(bytesOf(part), saved);
            QCOMPARE(disk.Files(), QStringList{QStringLiteral("rec_11.csv")});
            return;
        }
        QCOMPARE(program->frame->ChannelWindow(1), w);
        QVERIFY(program->frame->isVisible());
        QVERIFY(w->Recording);
        QTRY_VERIFY_WITH_TIMEOUT(w->graDataGraph->Series(0)->Count() > points, kBound);

        disk.Free();
        dialogs->asked.clear();
        dialogs->AnswerButton(0);  // yes, close
        const int shown = w->graDataGraph->Series(0)->Count();
        closeAsTheUser();
        QCOMPARE(messages(), QStringList{closeQuestion});
        QVERIFY(!program->frame->ChannelWindow(1));
        QCOMPARE(program->frame->isVisible(), !exit);
        tavo::CsvRecordingReader reader(24);
        reader.SetTimeAsNumber(true);
        const tavo::CsvRecording r = reader.Read(part);
        QCOMPARE(r.status, tavo::CsvRecording::Status::Read);
        QVERIFY2(int(r.X.size()) >= shown, qPrintable(QStringLiteral("%1 < %2").arg(r.X.size()).arg(shown)));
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

    // The unit's serial port goes away and comes back under the same name
    // (an adapter unplugged and plugged in; here the unit's pseudo-terminal
    // closed and a new one made behind a link, as a udev rule names an
    // adapter): the window records the unit again at once, long before its
    // time-out.
    void serialPortThatWentAwayIsOpenedAgain()
    {
        const auto scale = tavo::testing::QuarterTime();
        tavo::UnitSimulatorThread& sim = startSim(false);
        QTemporaryDir links;
        const QString port = links.filePath(QStringLiteral("ttyUSB0"));
        QVERIFY(QFile::link(sim.PtyPath(), port));
        dialogs->AnswerFile(recordingPath(QStringLiteral("unplugged")));
        TmdiSubWindow* w = connectTo(sim, false, QStringLiteral("en_US"), true, port);
        QTRY_VERIFY_WITH_TIMEOUT(lastY(w, 0) == 26.0, kBound);

        sim.ClosePty();
        QTRY_VERIFY_WITH_TIMEOUT(!tavo::HoldsDeletedTerminal(), kBound);
        tavo::SimUnit changed;
        changed.ReplyData["G"] = QByteArray("O0") + "07D0" + "0BB8" + "0960";
        sim.Sim().SetUnit(1, changed);
        QVERIFY(sim.Start(tavo::UnitSimulatorThread::Transport::Pty));
        QVERIFY(QFile::remove(port));
        QVERIFY(QFile::link(sim.PtyPath(), port));
        QTRY_VERIFY_WITH_TIMEOUT(lastY(w, 0) == 30.0, kBound);
        QVERIFY(!w->memSerialData->toPlainText().contains(QStringLiteral(" Timeout!")));
        QVERIFY(!tavo::HoldsDeletedTerminal());
    }

    // A V reply whose length field points before the name names no device;
    // the name never takes the reply's byte sum.
    void vReplyLengthBeforeTheName()
    {
        tavo::SimUnit unit;
        QByteArray v = "[S01V03" + QByteArray("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmn");
        v += tavo::HexByte(tavo::ByteSum(v)) + "\r";
        unit.RawReplies["V"] = v;
        tavo::UnitSimulatorThread& sim = startSim(true, unit);
        dialogs->AnswerFile(recordingPath(QStringLiteral("unnamed")));
        TmdiSubWindow* w = connectTo(sim, true);
        QTRY_VERIFY_WITH_TIMEOUT(w->Recording, kBound);
        QCOMPARE(w->DeviceText, QStringLiteral("Unknown"));
        QVERIFY(w->graDataGraph->TitleLines().value(0).startsWith(QStringLiteral("Unknown / ")));
    }

    void noPortToOpen()
    {
        program = std::make_unique<LightProgram>(QStringLiteral("record"), QStringLiteral("en_US"), m_files.path() + u'/');
        program->Start();
        TmdiSubWindow* w = program->Window();
        w->cmbInterface->setCurrentIndex(0);
        w->cmbInterfaceChange();
        w->cmbPort->clear();
        w->cmdEstablishConnection->click();
        QCOMPARE(dialogs->asked.size(), size_t(1));
        QCOMPARE(dialogs->asked[0].text, CLanguage::GetText(1, 124));
        QCOMPARE(dialogs->asked[0].caption, CLanguage::GetText(1, 125));
        QVERIFY(w->NotConnected);
        QVERIFY(!w->GetChannel(1) && !tavo::g_Channel[1]);
        QVERIFY(w->cmdEstablishConnection->isEnabled());
        // Closed without a connection: nothing to save or stop.
        dialogs->AnswerButton(0);
        program->frame->SubWindow(1)->close();
        LightProgram::FlushDeletes();
        QVERIFY(!program->frame->ChannelWindow(1));
        QCOMPARE(dialogs->asked.size(), size_t(2));
    }

    void failedIdentificationThenConnectAgain()
    {
        tavo::SimUnit unit;
        unit.Unanswered = {"G"};
        tavo::UnitSimulatorThread& sim = startSim(true, unit);
        TmdiSubWindow* w = connectTo(sim, true);
        QTRY_VERIFY_WITH_TIMEOUT(w->ChannelStopped, kBound);
        QVERIFY(w->NotConnected);
        QVERIFY(!w->Recording);
        QVERIFY(w->cmdEstablishConnection->isEnabled());
        QVERIFY(w->GetChannel(1));
        // The next press drops the stopped channel and connects anew.
        sim.Sim().SetUnit(1, tavo::SimUnit());
        dialogs->AnswerFile(recordingPath(QStringLiteral("again")));
        w->cmdEstablishConnection->click();
        QTRY_VERIFY_WITH_TIMEOUT(w->Recording, kBound);
        QVERIFY(!w->ChannelStopped);
    }

    void serialNumberAskedAndDefaultName()
    {
        tavo::SimUnit unit;
        unit.Unanswered = {"F"};
        tavo::UnitSimulatorThread& sim = startSim(true, unit);
        QTemporaryDir home;
        qputenv("HOME", home.path().toLocal8Bit());
        // The dialog cancelled twice: each recording gets a name of its own.
        TmdiSubWindow* w = connectTo(sim, true);
        QTRY_VERIFY_WITH_TIMEOUT(w->Recording, kBound);
        QVERIFY2(user->Failure().isEmpty(), qPrintable(user->Failure()));
        QCOMPARE(user->serialDialogs, 1);
        QCOMPARE(w->SerialNumber, 42);
        // An unanswered identification frame over TCP asks for a notice the
        // table has no text for: no empty box is shown.
        QCOMPARE(dialogs->asked.at(0).kind, QStringLiteral("save"));
        QVERIFY(dialogs->asked.at(0).text.endsWith(QStringLiteral("/42")));
        QVERIFY(w->FilePath.endsWith(QStringLiteral("/default")));
        // The name is the recording's from its start: its first file is
        // there before any save, so no other recorder takes it meanwhile.
        const QFileInfo reserved(QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
                                     .filePath(QStringLiteral("default_11.csv")));
        QVERIFY(reserved.isFile());
        QCOMPARE(reserved.size(), 0);
        dialogs->AnswerButton(0);
        program->frame->SubWindow(1)->close();
        LightProgram::FlushDeletes();
        QVERIFY(QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)).exists(QStringLiteral("default_11.csv")));
        cleanup();
        init();
        tavo::UnitSimulatorThread& sim2 = startSim(true, unit);
        w = connectTo(sim2, true);
        QTRY_VERIFY_WITH_TIMEOUT(w->Recording, kBound);
        QVERIFY(w->FilePath.endsWith(QStringLiteral("/default2")));
    }

    // A recording under the default name that never saved (the disk is
    // full) leaves no empty file of that name behind.
    void defaultNameGivenBackWhenNothingWasSaved()
    {
        tavo::testing_disk::FullDisk disk;
        QTemporaryDir home;
        QVERIFY(QFile::link(disk.Path(), home.filePath(QStringLiteral("Documents"))));
        const QByteArray homeBefore = qgetenv("HOME");
        qputenv("HOME", home.path().toLocal8Bit());
        const auto restoreHome = qScopeGuard([homeBefore] { qputenv("HOME", homeBefore); });
        tavo::UnitSimulatorThread& sim = startSim(true);
        TmdiSubWindow* w = connectTo(sim, true);  // the save dialog cancelled
        QTRY_VERIFY_WITH_TIMEOUT(w->Recording, kBound);
        QCOMPARE(w->FilePath, QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
                                  .filePath(QStringLiteral("default")));
        QCOMPARE(disk.Files(), QStringList{QStringLiteral("default_11.csv")});

        disk.Fill();
        dialogs->AnswerButton(0);
        program->frame->SubWindow(1)->close();
        LightProgram::FlushDeletes();
        QVERIFY(!program->frame->ChannelWindow(1));
        QVERIFY2(messages().join(u'\n').contains(disk.Reason()), qPrintable(messages().join(u'\n')));
        QCOMPARE(disk.Files(), QStringList());
    }

    // The start asks before a recording is written over any file of an
    // earlier one under the same name in this window: its first part, a
    // later part, the name as the saves write it (".csv" typed twice
    // included). No shows the dialog again and leaves the earlier files
    // as they were; Yes keeps the name, and the question, the title and
    // the saves use the same one.
    void existingRecordingIsAskedAbout_data()
    {
        QTest::addColumn<QStringList>("earlier");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<int>("answer");  // -1: not asked; 0 Yes, 1 No
        QTest::addColumn<QString>("written");
        QTest::newRow("first part") << QStringList{"kept_11.csv"} << "kept.csv" << 1 << "kept-new_11.csv";
        QTest::newRow("later part") << QStringList{"later_12.csv"} << "later" << 1 << "later-new_11.csv";
        QTest::newRow("tenth part") << QStringList{"tenth_110.csv"} << "tenth" << 1 << "tenth-new_11.csv";
        QTest::newRow("typed as x.csv.csv") << QStringList{"twice_11.csv.csv"} << "twice.csv.csv" << 1
                                            << "twice-new_11.csv";
        QTest::newRow("typed as x.csv.csv, Yes") << QStringList{"yes_12.csv.csv"} << "yes.csv.csv" << 0
                                                 << "yes_11.csv.csv";
        QTest::newRow("other window and other names")
            << QStringList{"apart_21.csv", "apart_10.csv", "apart_1.csv", "apart_11.csv.csv", "apart2_11.csv"}
            << "apart" << -1 << "apart_11.csv";
        QTest::newRow("nothing there") << QStringList{} << "fresh" << -1 << "fresh_11.csv";
    }

    void existingRecordingIsAskedAbout()
    {
        QFETCH(QStringList, earlier);
        QFETCH(QString, chosen);
        QFETCH(int, answer);
        QFETCH(QString, written);
        const QByteArray earlierBytes = "$;earlier recording\r\n";
        for (const QString& name : earlier) {
            QFile f(recordingPath(name));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(earlierBytes);
        }
        tavo::UnitSimulatorThread& sim = startSim(true);
        dialogs->AnswerFile(recordingPath(chosen));
        if (answer >= 0)
            dialogs->AnswerButton(answer);
        if (answer == 1)
            dialogs->AnswerFile(recordingPath(QFileInfo(chosen).baseName() + QStringLiteral("-new")));
        TmdiSubWindow* w = connectTo(sim, true);
        QTRY_VERIFY_WITH_TIMEOUT(w->Recording, kBound);
        QStringList asked;
        for (const auto& a : dialogs->asked)
            asked << a.kind + u':' + (a.kind == u"save" ? QString() : a.text);
        QStringList expected{QStringLiteral("save:")};
        if (answer >= 0)
            expected << QStringLiteral("message:The file already exists. Do you want to overwrite it?");
        if (answer == 1)
            expected << QStringLiteral("save:");
        QCOMPARE(asked, expected);
        QCOMPARE(w->RecordingFileName, recordingPath(written));
        QCOMPARE(w->graDataGraph->TitleLines().value(1), QStringLiteral("Current file name: ") + written);
        QVERIFY(lines(w->memInfo).contains(recordingPath(written)));
        // A name with nothing there is taken at the start: its first file
        // is there before any save.
        if (answer != 0) {
            const QFileInfo taken(recordingPath(written));
            QVERIFY2(taken.isFile() && taken.size() == 0, qPrintable(taken.filePath()));
        }

        QTRY_VERIFY_WITH_TIMEOUT(w->graDataGraph->Series(0)->Count() > 1, kBound);
        dialogs->AnswerButton(0);
        program->frame->SubWindow(1)->close();
        LightProgram::FlushDeletes();
        QVERIFY(!program->frame->ChannelWindow(1));
        tavo::CsvRecordingReader reader(24);
        reader.SetTimeAsNumber(true);
        QCOMPARE(reader.Read(recordingPath(written)).status, tavo::CsvRecording::Status::Read);
        for (const QString& name : earlier)
            if (name != written)
                QVERIFY2(bytesOf(recordingPath(name)) == earlierBytes, qPrintable(name));
    }

    // A typed name is the recording's from its start to its end: another
    // recorder, TavoService or another TavoLight, recording under it in the
    // same window number, before or after its saves, and whether it took a
    // free name or one whose earlier files the user agreed to write over,
    // is never offered for writing over. The start tells that another
    // recording writes the file and shows the dialog again; both recordings
    // are whole at their end, the earlier files as they were.
    void typedNameHeldByAnotherRecorder_data()
    {
        QTest::addColumn<QString>("recorder");
        QTest::addColumn<int>("seriesInFile");
        QTest::addColumn<bool>("timeAsNumber");
        QTest::addColumn<bool>("earlierFiles");  // the other recorder was asked, and said Yes
        QTest::addColumn<bool>("savedFirst");
        const QString service = QStringLiteral(TAVOSERVICE_RECORDER);
        const QString light = QCoreApplication::applicationFilePath();
        QTest::newRow("TavoService records first") << service << 59 << false << false << false;
        QTest::newRow("TavoLight records first") << light << 24 << true << false << false;
        QTest::newRow("TavoService has saved") << service << 59 << false << false << true;
        QTest::newRow("TavoService after Yes over earlier parts") << service << 59 << false << true << true;
        QTest::newRow("TavoLight after Yes over earlier parts") << light << 24 << true << true << false;
        QTest::newRow("TavoLight after Yes, saved") << light << 24 << true << true << true;
    }

    void typedNameHeldByAnotherRecorder()
    {
        QFETCH(QString, recorder);
        QFETCH(int, seriesInFile);
        QFETCH(bool, timeAsNumber);
        QFETCH(bool, earlierFiles);
        QFETCH(bool, savedFirst);
        QTemporaryDir home;
        const QString shared =
            recordingPath(QStringLiteral("shared-%1").arg(QString::fromLatin1(QTest::currentDataTag())).replace(u' ', u'-'));
        std::optional<tavo::testing::EarlierParts> earlier;
        if (earlierFiles)
            earlier.emplace(shared);
        tavo::testing::OtherRecorder first;
        QVERIFY2(first.Start(recorder, shared, home.path()), qPrintable(recorder));
        QCOMPARE(first.Name(), shared);
        const QString firstFile = shared + QStringLiteral("_11.csv");
        QVERIFY(QFileInfo(firstFile).isFile());
        if (savedFirst) {
            QVERIFY(first.Save());
            QVERIFY(QFileInfo(firstFile).size() > 0);
        }

        tavo::UnitSimulatorThread& sim = startSim(true);
        dialogs->AnswerFile(shared);
        dialogs->AnswerFile(shared + QStringLiteral("2"));
        TmdiSubWindow* w = connectTo(sim, true);
        QTRY_VERIFY_WITH_TIMEOUT(w->Recording, kBound);
        QStringList asked;
        for (const auto& a : dialogs->asked)
            asked << a.kind + u':' + (a.kind == u"save" ? QString() : a.caption + u'|' + a.text);
        QCOMPARE(asked, (QStringList{QStringLiteral("save:"),
                                     QStringLiteral("message:")
                                         + tavo::testing::NameRefusedMessage(
                                             firstFile, tavo::testing::kHeldByAnotherRecording),
                                     QStringLiteral("save:")}));
        QCOMPARE(w->RecordingFileName, shared + QStringLiteral("2_11.csv"));
        QTRY_VERIFY_WITH_TIMEOUT(w->graDataGraph->Series(0)->Count() > 1, kBound);
        closeWindow();
        QVERIFY(!program->frame->ChannelWindow(1));

        QVERIFY(first.Finish());
        tavo::CsvRecordingReader others(seriesInFile);
        others.SetTimeAsNumber(timeAsNumber);
        QCOMPARE(others.Read(firstFile).status, tavo::CsvRecording::Status::Read);
        QVERIFY(isRecording(shared + QStringLiteral("2_11.csv")));
        if (earlier)
            QCOMPARE(earlier->Changed(), QString());
    }

    // A name whose first file cannot be made, or that stands taken by
    // something no recording can be written over, is told at the start,
    // with the system's reason, before anything is recorded (a long name
    // by its start and end); the dialog comes again, and the recording
    // takes the name given then.
    void nameThatCannotBeCreated_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("name too long") << QStringLiteral("long");
        QTest::newRow("folder without write permission") << QStringLiteral("locked");
        QTest::newRow("folder at the first file's name") << QStringLiteral("folder");
    }

    void nameThatCannotBeCreated()
    {
        QFETCH(QString, kind);
        const tavo::testing::ReadOnlyFolder locked;
        const QString chosen = kind == u"long"     ? recordingPath(QString(250, u'n'))
                               : kind == u"locked" ? locked.FilePath(QStringLiteral("run"))
                                                   : recordingPath(QStringLiteral("dir"));
        const QString firstFile = chosen + QStringLiteral("_11.csv");
        if (kind == u"folder")
            QVERIFY(QDir().mkpath(firstFile));
        const QString instead = QStringLiteral("instead-") + kind;
        const int error = kind == u"long" ? ENAMETOOLONG : kind == u"locked" ? EACCES : EISDIR;
        // Root may write anywhere: the window's file access is another
        // user's from the answer of the dialog to the message.
        const tavo::testing::NobodyFromAnswerToMessage nobody(*dialogs, kind == u"locked");
        tavo::UnitSimulatorThread& sim = startSim(true);
        dialogs->AnswerFile(chosen);
        dialogs->AnswerFile(recordingPath(instead));
        TmdiSubWindow* w = connectTo(sim, true);
        QTRY_VERIFY_WITH_TIMEOUT(w->Recording, kBound);
        QStringList asked;
        for (const auto& a : dialogs->asked)
            asked << a.kind + u':' + (a.kind == u"save" ? QString() : a.caption + u'|' + a.text);
        QCOMPARE(asked, (QStringList{QStringLiteral("save:"),
                                     QStringLiteral("message:")
                                         + tavo::testing::NameRefusedMessage(
                                             firstFile, QString::fromLocal8Bit(std::strerror(error))),
                                     QStringLiteral("save:")}));
        QCOMPARE(w->RecordingFileName, recordingPath(instead + QStringLiteral("_11.csv")));
        QTRY_VERIFY_WITH_TIMEOUT(w->graDataGraph->Series(0)->Count() > 1, kBound);
        closeWindow();
        QVERIFY(isRecording(recordingPath(instead + QStringLiteral("_11.csv"))));
        QVERIFY(QDir(locked.Path()).isEmpty());
        if (kind == u"folder")
            QVERIFY(QDir(firstFile).isEmpty());
    }

    // A documents folder where no default name can be made (a read-only
    // file system): the cancelled dialog's default name is told at the
    // start with the system's reason and the dialog comes again; a name
    // given then records, a second cancel records nothing and the
    // connection ends as a failed one does, the window ready to connect
    // again.
    void defaultNameWhereNothingCanBeWritten_data()
    {
        QTest::addColumn<bool>("cancelledAgain");
        QTest::newRow("a name given then") << false;
        QTest::newRow("cancelled again") << true;
    }

    void defaultNameWhereNothingCanBeWritten()
    {
        QFETCH(bool, cancelledAgain);
        const tavo::testing::OtherHome home;
        const tavo::testing::ReadOnlyMount documents(home.Documents());
        const tavo::testing::NobodyFromAnswerToMessage nobody(*dialogs, !documents.Mounted());
        tavo::UnitSimulatorThread& sim = startSim(true);
        const QString given = recordingPath(cancelledAgain ? QStringLiteral("connected-again")
                                                           : QStringLiteral("given-after-refused-default"));
        dialogs->AnswerFile(QString());  // cancelled
        if (!cancelledAgain)
            dialogs->AnswerFile(given);
        TmdiSubWindow* w = connectTo(sim, true);
        const auto saveDialogs = [this] {
            return std::count_if(dialogs->asked.begin(), dialogs->asked.end(),
                                 [](const auto& a) { return a.kind == u"save"; });
        };
        if (cancelledAgain) {
            QTRY_VERIFY_WITH_TIMEOUT(w->ChannelStopped, kBound);
            QCOMPARE(saveDialogs(), 2);
            QVERIFY(!w->Recording);
            QVERIFY(w->cmdEstablishConnection->isEnabled());
            QVERIFY(QDir(home.Documents()).isEmpty());
            // The window connects again.
            dialogs->AnswerFile(given);
            w->cmdEstablishConnection->click();
        }
        QTRY_VERIFY_WITH_TIMEOUT(w->Recording, kBound);
        QCOMPARE(dialogs->Messages(true),
                 QStringList{tavo::testing::NameRefusedMessage(
                     QDir(home.Documents()).filePath(QStringLiteral("default_11.csv")), documents.Reason())});
        QCOMPARE(saveDialogs(), cancelledAgain ? 3 : 2);
        QCOMPARE(w->RecordingFileName, given + QStringLiteral("_11.csv"));
        QTRY_VERIFY_WITH_TIMEOUT(w->graDataGraph->Series(0)->Count() > 1, kBound);
        closeWindow();
        QVERIFY(isRecording(given + QStringLiteral("_11.csv")));
        QVERIFY(QDir(home.Documents()).isEmpty());
    }

    // A file system without locks (a network file system without its lock
    // service): the start takes its name by making its first file alone,
    // at once; a cancelled dialog's default name is found at once with one
    // file made, and a typed name with nothing there is not asked about.
    void nameTakenWhereTheFileSystemHasNoLocks_data()
    {
        QTest::addColumn<bool>("typed");
        QTest::newRow("dialog cancelled") << false;
        QTest::newRow("name typed") << true;
    }

    void nameTakenWhereTheFileSystemHasNoLocks()
    {
        QFETCH(bool, typed);
        const tavo::testing::OtherHome home;
        const QDir documents(home.Documents());
        QVERIFY(documents.mkpath(QStringLiteral(".")));
        const tavo::testing::NoLocks noLocks;
        tavo::UnitSimulatorThread& sim = startSim(true);
        if (typed)
            dialogs->AnswerFile(documents.filePath(QStringLiteral("typed")));
        TmdiSubWindow* w = connectTo(sim, true);
        QTRY_VERIFY_WITH_TIMEOUT(w->Recording, kBound);
        QCOMPARE(messages(), QStringList());
        const QString name = (typed ? QStringLiteral("typed") : QStringLiteral("default")) + QStringLiteral("_11.csv");
        QCOMPARE(w->RecordingFileName, documents.filePath(name));
        QCOMPARE(documents.entryList(QDir::Files), QStringList{name});
        QTRY_VERIFY_WITH_TIMEOUT(w->graDataGraph->Series(0)->Count() > 1, kBound);
        closeWindow();
        QVERIFY(isRecording(documents.filePath(name)));
    }

    // A default name's first files left behind by a recorder that is gone:
    // this window's is held as it is and records; another window's is
    // removed only while it is that very file, so a recording moved into
    // its place at that moment stays whole, and the start takes the next
    // name.
    void fileLeftBehindAtTheStart_data() { tavo::testing::LeftBehindAtTheStartRows(); }

    void fileLeftBehindAtTheStart()
    {
        QFETCH(QString, leftBehindName);
        QFETCH(bool, movedOverIt);
        const tavo::testing::OtherHome home;
        const QDir documents(home.Documents());
        const tavo::testing::LeftBehindFile left(home, leftBehindName);
        QVERIFY(left.Made());
        const QByteArray recording = left.Recording();
        if (movedOverIt)
            tavo::testing::ReplaceBeforeRename(left.File(), left.Moved());
        const int before = tavo::testing::ReplacedBeforeRename();
        tavo::UnitSimulatorThread& sim = startSim(true);
        TmdiSubWindow* w = connectTo(sim, true);  // the dialog cancelled
        QTRY_VERIFY_WITH_TIMEOUT(w->Recording, kBound);
        QCOMPARE(tavo::testing::ReplacedBeforeRename(), before + (movedOverIt ? 1 : 0));
        const QString name = movedOverIt ? QStringLiteral("default2") : QStringLiteral("default");
        QCOMPARE(w->FilePath, documents.filePath(name));
        if (movedOverIt)
            QCOMPARE(bytesOf(left.File()), recording);
        else
            QCOMPARE(tavo::testing::InodeOf(left.File()), left.Inode());
        QTRY_VERIFY_WITH_TIMEOUT(w->graDataGraph->Series(0)->Count() > 1, kBound);
        closeWindow();
        const QString recorded = documents.filePath(name + QStringLiteral("_11.csv"));
        QVERIFY(isRecording(recorded));
        if (movedOverIt)
            QCOMPARE(bytesOf(left.File()), recording);
        // Beside the recording's own files, nothing: no file hidden.
        QCOMPARE(tavo::testing::EntriesBesideRecording(documents, name),
                 movedOverIt ? QStringList{leftBehindName} : QStringList());
    }

    // A default name's first file left behind by a recorder of another
    // user (root's) is never taken over: where the user may, it is
    // removed and the name taken anew; where the folder does not let the
    // user (the sticky bit), it stays and the next name is taken. Either
    // way the recording saves whole.
    void fileOfAnotherUserLeftBehindAtTheStart_data() { tavo::testing::AnotherUsersFileLeftBehind::Rows(); }

    void fileOfAnotherUserLeftBehindAtTheStart()
    {
        QFETCH(bool, sticky);
        QFETCH(QString, taken);
        const tavo::testing::OtherHome home;
        const QDir documents(home.Documents());
        const tavo::testing::AnotherUsersFileLeftBehind left(home, sticky);
        if (!left.Made())
            QSKIP(qPrintable(left.WhyNotMade()));
        tavo::UnitSimulatorThread& sim = startSim(true);
        {
            tavo::testing::ProcessAsNobody nobody;
            QVERIFY(nobody.Changed());
            TmdiSubWindow* w = connectTo(sim, true);  // the dialog cancelled
            QTRY_VERIFY_WITH_TIMEOUT(w->Recording, kBound);
            QCOMPARE(w->FilePath, documents.filePath(taken));
            QTRY_VERIFY_WITH_TIMEOUT(w->graDataGraph->Series(0)->Count() > 1, kBound);
            closeWindow();
        }
        // The question to close the window; no save refused.
        QCOMPARE(messages(), QStringList{QStringLiteral("Really close data channel 1?")});
        const QString recorded = documents.filePath(taken + QStringLiteral("_11.csv"));
        QVERIFY(isRecording(recorded));
        QCOMPARE(left.Unexpected(taken), QString());
    }

    // A typed name over an earlier recording is asked about only where the
    // recording's saves could replace its file: where the user may not
    // write into the folder, or the sticky bit keeps another user's file,
    // the start tells the file and the reason at once, no question asked,
    // the earlier file as it was, and the dialog comes again. Elsewhere the
    // user is asked and the recording saved over the earlier one whole.
    void typedNameOverAFileTheSavesCannotReplace_data() { tavo::testing::EarlierRecordingOfAUser::Rows(); }

    void typedNameOverAFileTheSavesCannotReplace()
    {
        QFETCH(bool, folderIsUsers);
        QFETCH(int, folderMode);
        QFETCH(bool, fileIsUsers);
        QFETCH(int, fileMode);
        QFETCH(int, refused);
        const QString first = QStringLiteral("mine_11.csv");
        const tavo::testing::EarlierRecordingOfAUser earlier(folderIsUsers, folderMode, fileIsUsers, fileMode,
                                                             {first});
        if (!earlier.Made())
            QSKIP(qPrintable(earlier.WhyNotMade()));
        tavo::UnitSimulatorThread& sim = startSim(true);
        const QString recorded = refused != 0 ? earlier.Instead() : earlier.Name();
        recordOverEarlier(sim, earlier, refused, false);
        if (QTest::currentTestFailed())
            return;
        const QString told =
            refused != 0 ? tavo::testing::NameRefusedMessage(earlier.File(first),
                                                             QString::fromLocal8Bit(std::strerror(refused)))
                               .section(u'|', 1)
                         : QStringLiteral("The file already exists. Do you want to overwrite it?");
        QCOMPARE(messages(), (QStringList{told, QStringLiteral("Really close data channel 1?")}));
        QVERIFY(isRecording(recorded + QStringLiteral("_11.csv")));
        QCOMPARE(earlier.Changed({first}), refused != 0 ? QString() : first);
        QCOMPARE(earlier.Entries(), QStringList{first});
    }

    // Every part of an earlier recording that a typed name would write
    // over counts, not only its first file: a later part the saves could
    // not replace (another user's under the sticky bit, the user's own in
    // a folder the user may not write into, a symbolic link) is told at
    // the start with the file and the reason, no question asked, and the
    // dialog comes again; nothing of the earlier recording, nor the file a
    // link points to, changes. Parts the saves can replace are asked about
    // and the recording saved over the first one whole.
    void typedNameOverLaterParts_data() { tavo::testing::EarlierPartsOfAUser::Rows(); }

    void typedNameOverLaterParts()
    {
        QFETCH(bool, folderIsUsers);
        QFETCH(int, folderMode);
        QFETCH(QStringList, files);
        QFETCH(bool, asRoot);
        QFETCH(int, refused);
        QFETCH(QString, refusedFile);
        const QString first = QStringLiteral("mine_11.csv");
        const tavo::testing::EarlierPartsOfAUser earlier(folderIsUsers, folderMode, files);
        if (!earlier.Made())
            QSKIP(qPrintable(earlier.WhyNotMade()));
        const QStringList entries = earlier.Entries();
        tavo::UnitSimulatorThread& sim = startSim(true);
        const QString recorded = refused != 0 ? earlier.Instead() : earlier.Name();
        const QString question = QStringLiteral("The file already exists. Do you want to overwrite it?");
        // The refusal as "caption|text"; else the question.
        const QString reason = QString::fromLocal8Bit(std::strerror(refused));
        const QString told =
            refused != 0 ? tavo::testing::NameRefusedMessage(earlier.File(refusedFile), reason) : question;
        // The refusal comes at once, no question before it, and the dialog
        // again; else the question, and nothing more.
        recordOverEarlier(sim, earlier, refused, asRoot, [&] {
            QStringList asked;
            for (const auto& a : dialogs->asked)
                asked << a.kind + u':' + (a.kind == u"save" ? QString() : a.text);
            QStringList expected{QStringLiteral("save:"), QStringLiteral("message:") + told.section(u'|', -1)};
            if (refused != 0)
                expected << QStringLiteral("save:");
            QCOMPARE(asked, expected);
            if (refused != 0)
                QCOMPARE(dialogs->Messages(true).value(0), told);
        });
        if (QTest::currentTestFailed())
            return;
        QVERIFY(!program->frame->ChannelWindow(1));
        QCOMPARE(messages(), (QStringList{told.section(u'|', -1), QStringLiteral("Really close data channel 1?")}));
        QVERIFY(isRecording(recorded + QStringLiteral("_11.csv")));
        if (refused != 0) {
            QCOMPARE(earlier.Changed(), QString());
            QCOMPARE(earlier.Entries(), entries);
        } else {
            QCOMPARE(earlier.Changed({first}), QString());
            QStringList expected = entries;
            if (!expected.contains(first))
                expected << first;
            expected.sort();
            QCOMPARE(earlier.Entries(), expected);
        }
    }

    // A name given back at the end removes only the file it created: when
    // another file took its place meanwhile (nothing was saved, the disk
    // is full), that file stays, at its name, whatever the file system.
    void nameGivenBackKeepsAFileThatTookItsPlace_data() { tavo::testing::FileInPlaceOfAHeldNameRows(); }

    void nameGivenBackKeepsAFileThatTookItsPlace()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, renameFlags);
        std::optional<tavo::testing::NoRenameFlagsNorLinks> plain;
        if (!renameFlags)
            plain.emplace();
        tavo::testing_disk::FullDisk disk;
        tavo::UnitSimulatorThread& sim = startSim(true);
        dialogs->AnswerFile(disk.FilePath(QStringLiteral("run")));
        TmdiSubWindow* w = connectTo(sim, true);
        QTRY_VERIFY_WITH_TIMEOUT(w->Recording, kBound);
        const QString taken = disk.FilePath(QStringLiteral("run_11.csv"));
        QCOMPARE(disk.Files(), QStringList{QStringLiteral("run_11.csv")});
        const ino_t otherInode = tavo::testing::PutFileInPlaceOf(taken, bytes);
        QVERIFY(otherInode != 0);
        disk.Fill();
        dialogs->AnswerButton(0);
        program->frame->SubWindow(1)->close();
        LightProgram::FlushDeletes();
        QVERIFY(!program->frame->ChannelWindow(1));
        QVERIFY2(messages().join(u'\n').contains(disk.Reason()), qPrintable(messages().join(u'\n')));
        disk.Free();
        QCOMPARE(QDir(disk.Path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("run_11.csv")});
        QCOMPARE(tavo::testing::InodeOf(taken), otherInode);
        QCOMPARE(bytesOf(taken), bytes);
    }

    void panelCommandsReachTheUnit()
    {
        tavo::UnitSimulatorThread& sim = startSim(true);
        dialogs->AnswerFile(recordingPath(QStringLiteral("panel")));
        TmdiSubWindow* w = connectTo(sim, true);
        QTRY_VERIFY_WITH_TIMEOUT(w->graDataGraph->Series(0)->Count() > 1, kBound);
        // The edition keeps the device controls off; switched on, they work.
        w->EnableDeviceCommands(true);
        TfrmPanelLight& panel = *program->panel;
        panel.cmbTempMethod->setCurrentIndex(1);
        dialogs->AnswerButton(0);  // yes
        sim.Sim().ClearFrames();
        panel.cmdKryostelStart->click();
        QTRY_COMPARE_WITH_TIMEOUT(sim.Sim().ControlState(1), 'E', kBound);
        QVERIFY(sim.Sim().FrameTexts().contains(QByteArray("[M01G0DE*****DB\r")));
        // While that command waits for its second cycle a second one is not
        // taken, and the user is told.
        dialogs->AnswerButton(0);
        panel.edSetPoint->setText(QStringLiteral("25,5"));
        w->GetChannel(1)->HoldTransceiver(1);
        panel.cmdDataToKryostel->click();
        QCOMPARE(dialogs->asked.back().text, QStringLiteral("Transmission error!"));
    }

    // A setpoint goes out only when the unit's reply reads it back as it
    // was typed; beyond that the user is told the range.
    void setpointsReadBackAsTyped()
    {
        tavo::UnitSimulatorThread& sim = startSim(true);
        dialogs->AnswerFile(recordingPath(QStringLiteral("setpoints")));
        TmdiSubWindow* w = connectTo(sim, true);
        QTRY_VERIFY_WITH_TIMEOUT(w->graDataGraph->Series(2)->Count() > 1, kBound);
        w->EnableDeviceCommands(true);
        TfrmPanelLight& panel = *program->panel;
        for (const char* typed : {"327,67", "-151,11", "25,5"}) {
            dialogs->AnswerButton(0);  // yes
            panel.edSetPoint->setText(QString::fromLatin1(typed));
            const size_t asked = dialogs->asked.size();
            sim.Sim().ClearFrames();
            panel.cmdDataToKryostel->click();
            QCOMPARE(dialogs->asked.size(), asked + 1);  // the question only
            const double value = tavo::ParseFloat(QString::fromLatin1(typed), false).value();
            QTRY_VERIFY_WITH_TIMEOUT(lastY(w, 2) == value, kBound);
            // The command is done once the regular G poll is back.
            QTRY_VERIFY_WITH_TIMEOUT(gPollAfterCommand(sim.Sim().FrameTexts()), kBound);
        }
        for (const char* typed : {"655,00", "327,68", "-151,12", "-200"}) {
            dialogs->asked.clear();
            dialogs->AnswerButton(0);
            panel.edSetPoint->setText(QString::fromLatin1(typed));
            sim.Sim().ClearFrames();
            panel.cmdDataToKryostel->click();
            QCOMPARE(dialogs->asked.size(), size_t(2));
            QCOMPARE(dialogs->asked[1].caption, QStringLiteral("Error"));
            QCOMPARE(dialogs->asked[1].text, QStringLiteral("Illegal range of values!\nAllowed: -151,11 to 327,67 \u00B0C"));
            for (const QByteArray& frame : sim.Sim().FrameTexts())
                QVERIFY2(!frame.contains("G0D**"), frame.constData());
        }
        QCOMPARE(lastY(w, 2), 25.5);
    }

    // A Labels.txt that another program holds (a file server's lease for
    // its client) and does not let go is passed over as a missing one after
    // about a second: the recording starts with the built-in titles and
    // records on, without the gap of the system's 45 s lease-break time.
    void labelsFileAnotherProgramHolds()
    {
        const QString labels = m_files.filePath(QStringLiteral("Labels.txt"));
        QVERIFY(tavo::test::WriteBytes(labels, "[AXES LABELS]\r\n-\r\nMantel\r\nLeistung\r\n-\r\nJacket\r\nPower\r\n"));
        const auto removeLabels = qScopeGuard([&] { QFile::remove(labels); });
        tavo::test::LeaseHolder holder(labels, tavo::test::LeaseHolder::Never);
        QCOMPARE(holder.Next(), 'L');
        tavo::UnitSimulatorThread& sim = startSim(true);
        dialogs->AnswerFile(recordingPath(QStringLiteral("held-labels")));
        TmdiSubWindow* w = connectTo(sim, true);
        QTRY_VERIFY_WITH_TIMEOUT(w->Recording, kBound);
        QCOMPARE(holder.Next(), 'B');
        QCOMPARE(w->graDataGraph->LeftAxis().Title(), QStringLiteral("Temperature in [°C]"));
        QCOMPARE(messages(), QStringList());
        // Recording on, with no hole in its points.
        QTRY_VERIFY_WITH_TIMEOUT(w->graDataGraph->Series(0)->Count() > 4, kBound);
        const double widest = tavo::testing::WidestGapSeconds(*w->graDataGraph->Series(0));
        qInfo("widest gap between polled points: %.2f s", widest);
        QVERIFY2(widest < 20.0, qPrintable(QString::number(widest)));
    }

    void labelsFile()
    {
        QFile labels(m_files.filePath(QStringLiteral("Labels.txt")));
        QVERIFY(labels.open(QIODevice::WriteOnly));
        QByteArray text = "[AXES LABELS]\r\n-\r\nMantel\r\nLeistung\r\n-\r\nJacket\r\nPower\r\n[VALUE SERIES]\r\n-\r\n";
        for (int i = 1; i <= 24; ++i)
            text += "de" + QByteArray::number(i) + "\r\n";
        text += "-\r\n";
        for (int i = 1; i <= 22; ++i)
            text += "en" + QByteArray::number(i) + "\r\n";
        labels.write(text + "-\r\n-\r\n");
        labels.close();
        tavo::UnitSimulatorThread& sim = startSim(true);
        dialogs->AnswerFile(recordingPath(QStringLiteral("labels")));
        TmdiSubWindow* w = connectTo(sim, true, QStringLiteral("de_DE"));
        QTRY_VERIFY_WITH_TIMEOUT(w->Recording, kBound);
        tavo::Chart& chart = *w->graDataGraph;
        QCOMPARE(chart.Series(0)->Title(), QStringLiteral("de1"));
        QCOMPARE(chart.Series(23)->Title(), QStringLiteral("de24"));
        QCOMPARE(chart.Series(24)->Title(), QStringLiteral("Programmgeber"));
        QCOMPARE(chart.LeftAxis().Title(), QStringLiteral("Mantel"));
        // In English the series 1-22 take their rows; A and B keep theirs.
        program->frame->mnuEnglishClick();
        w->ApplyLabels(QStringLiteral("Unit"), 1);
        QCOMPARE(chart.Series(0)->Title(), QStringLiteral("en1"));
        QCOMPARE(chart.Series(21)->Title(), QStringLiteral("en22"));
        QCOMPARE(chart.Series(22)->Title(), QStringLiteral("de23"));
        QCOMPARE(chart.RightAxis().Title(), QStringLiteral("Power"));
        // Without the file the built-in titles return.
        QFile::remove(m_files.filePath(QStringLiteral("Labels.txt")));
        w->ApplyLabels(QStringLiteral("Unit"), 1);
        QCOMPARE(chart.Series(0)->Title(), QStringLiteral("Tjacket [°C]"));
        QCOMPARE(chart.Series(20)->Title(), QStringLiteral("Speed"));
        QCOMPARE(chart.Series(22)->Title(), QStringLiteral("A"));
        QCOMPARE(chart.LeftAxis().Title(), QStringLiteral("Temperature in [°C]"));
        QCOMPARE(w->DeviceText, QStringLiteral("Unit"));
    }

    void graphRules()
    {
        program = std::make_unique<LightProgram>(QStringLiteral("record"), QStringLiteral("de_DE"));
        program->Start();
        TmdiSubWindow* w = program->Window();
        tavo::Chart& chart = *w->graDataGraph;
        // Marks: an error shows on TIntern, not on TU; values never.
        QString text = QStringLiteral("Fehler!");
        chart.Series(0)->Add(45000, 20, text);
        chart.Series(11)->Add(45000, 20, text);
        QCOMPARE(chart.Series(0)->MarkText(0), text);
        QCOMPARE(chart.Series(11)->MarkText(0), QString());
        chart.Series(2)->Add(45000, 20, QStringLiteral("21,5"));
        QCOMPARE(chart.Series(2)->MarkText(0), QString());
        chart.Series(1)->Add(45000, 20);
        QCOMPARE(chart.Series(1)->MarkText(0), QString());
        // The error display switches every mark but the setpoint's.
        w->chkError->setChecked(true);
        w->chkErrorClick();
        QVERIFY(chart.Series(0)->MarksVisible() && chart.Series(11)->MarksVisible());
        w->chkError->setChecked(false);
        w->chkErrorClick();
        QVERIFY(!chart.Series(0)->MarksVisible());

        // Legend: the whole title, the value whole or with two decimals,
        // the values in one column behind the longest title.
        chart.Series(0)->SetTitle(QStringLiteral("A very long title indeed"));
        chart.Series(1)->SetTitle(QStringLiteral("Pressure [mbar]"));
        w->LongestSeriesTitle.clear();  // as new series labels do
        w->LegendWidth = 0;
        chart.Series(0)->Add(45001, 21.004);
        chart.Series(1)->Add(45001, 21.5);
        const QString first = w->LegendText(0, chart.Series(0)->Title());
        const QString second = w->LegendText(1, chart.Series(1)->Title());
        QVERIFY(first.startsWith(QStringLiteral("A very long title indeed ")));
        QVERIFY(first.trimmed().endsWith(QStringLiteral(" 21")));
        QVERIFY(second.startsWith(QStringLiteral("Pressure [mbar] ")));
        QVERIFY(second.trimmed().endsWith(QStringLiteral("21,50")));
        QCOMPARE(first.trimmed().size(), second.trimmed().size());

        // The time window: 10 to 720 minutes.
        const struct { const char* entry; int text; double days; } windows[] = {
            {"9", 321, -1}, {"721", 321, -1}, {"abc", 124, -1}, {"10", 0, 600.0 / 86400}, {"720", 0, 43200.0 / 86400},
            {"60", 0, 3600.0 / 86400},
        };
        for (const auto& c : windows) {
            dialogs->asked.clear();
            const double before = w->TimeWindowSpan;
            w->edTimeWindow->setText(QString::fromLatin1(c.entry));
            QTest::keyClick(w->edTimeWindow, Qt::Key_Return);
            if (c.text) {
                QCOMPARE(dialogs->asked.size(), size_t(1));
                QCOMPARE(dialogs->asked[0].text, CLanguage::GetText(0, c.text));
                QCOMPARE(dialogs->asked[0].caption, QStringLiteral("Warnung"));
                QCOMPARE(w->TimeWindowSpan, before);
            } else {
                QVERIFY(dialogs->asked.empty());
                QCOMPARE(w->TimeWindowSpan, c.days);
            }
        }
    }
};

// Started as another recorder: TavoLight records the unit under name
// (none: the dialog cancelled), and ends its recording as the user does.
int RecordAs(int argc, char** argv)
{
    tavo::SetTimeScale(0.25);
    tavo::ScriptedDialogs dialogs;
    tavo::UnitSimulatorThread sim;
    std::unique_ptr<LightProgram> program;
    std::unique_ptr<UserAtTheWindows> user;
    TmdiSubWindow* w = nullptr;
    QTemporaryDir launcher;
    return tavo::testing::RunAsOtherRecorder(
        argc, argv,
        [&](const QString& name) {
            if (!sim.Start(tavo::UnitSimulatorThread::Transport::Tcp))
                return QString();
            sim.Sim().SetUnit(1, tavo::SimUnit());
            program = std::make_unique<LightProgram>(QStringLiteral("record"), QStringLiteral("en_US"),
                                                     launcher.path() + u'/');
            program->Start();
            user = std::make_unique<UserAtTheWindows>(program->frame.get());
            w = program->Window();
            if (!name.isEmpty())
                dialogs.AnswerFile(name);
            tavo::testing::ChooseTcp(*w, sim.TcpPort());
            w->cmbActual->setCurrentIndex(0);  // 3 s
            w->cmdEstablishConnection->click();
            return QTest::qWaitFor([&] { return w->Recording; }, kBound) ? w->FilePath : QString();
        },
        [&] {
            // The save command.
            program->frame->mnuFileSaveItem->trigger();
            return QFileInfo(w->RecordingFileName).size() > 0;
        },
        [&] {
            if (!QTest::qWaitFor([&] { return w->graDataGraph->Series(0)->Count() > 1; }, kBound))
                return false;
            dialogs.AnswerButton(0);
            const bool closed = program->frame->SubWindow(1)->close();
            LightProgram::FlushDeletes();
            return closed && !program->frame->ChannelWindow(1);
        });
}

int main(int argc, char** argv)
{
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/.config")).toUtf8());
    qputenv("TAVO_TEMP", (home.path() + QStringLiteral("/tmp")).toUtf8());
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc > 1 && qstrcmp(argv[1], tavo::testing::kRecordAs) == 0)
        return RecordAs(argc, argv);
    ChannelWindowTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "ChannelWindowTest.moc"
