// How long TavoService's GUI thread is kept from its event loop: a 10 ms
// timer runs on the GUI thread while the program, as main.cpp builds it,
// goes through the life of a record window against the simulated unit
// (create, connect, identify, poll, silence, reconnect, close) with 59
// signals and a graph holding a full 12-hour window (14,400 points per
// series at 3 s). A gap is the time between two shots of the timer; the
// largest gaps are printed per phase.
//
//   build/tavoservice/bench/bench_gui_gaps [--scale S] [--polls N] [--suite DIR] [--trace [--trace-ms MS]]
//
// --scale shortens the program's own time constants (tick, time-out, reopen
// pause) as the tests do, so the run takes seconds; the work per event is
// the same. Runs on the offscreen platform unless QT_QPA_PLATFORM says
// otherwise. tavoservice/bench/run-gui-gap-bench runs it and says whether
// the goal (no gap above 50 ms) is met.

#include "tavoservice/TavoServiceProgram.h"
#include "tavoservice/TfrmIdentification.h"
#include "tavoservice/TfrmMainWindow.h"
#include "tavoservice/datawindow/CMainWindowLink.h"
#include "tavoservice/datawindow/TmdiSubWindow.h"
#include "tavoservice/recording/MainWindowRecordings.h"

#include "UnitSimulatorThread.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/chart/Chart.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <sys/resource.h>
#include <functional>
#include <vector>

using namespace tavoservice;

namespace {

constexpr int kSignals = 59;
constexpr int kWindowPoints = 14400;  // 12 hours at 3 s
constexpr double kLimitMs = 50.0;

// With --trace: every event the GUI thread took longer than 20 ms (or
// --trace-ms) over, by receiver and event type (nested events are counted
// in their outer event too).
class TracingApplication : public QApplication {
public:
    using QApplication::QApplication;
    bool trace = false;
    double threshold = 20;
    const char* phase = "start";
    QElapsedTimer clock;

    bool notify(QObject* receiver, QEvent* event) override
    {
        if (!trace)
            return QApplication::notify(receiver, event);
        QElapsedTimer t;
        t.start();
        const int type = event->type();
        const QByteArray who = receiver->metaObject()->className() + QByteArray(" ") + receiver->objectName().toLatin1();
        const bool result = QApplication::notify(receiver, event);
        const double ms = t.nsecsElapsed() / 1e6;
        if (ms > threshold)
            std::fprintf(stderr, "  [%s] at %8.1f: %7.1f ms  event %d to %s\n", phase, clock.nsecsElapsed() / 1e6, ms,
                         type, who.constData());
        return result;
    }
};

// The GUI thread's own processor time, in ms.
double ThreadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// The GUI thread's page faults so far: memory touched for the first time
// (on some virtual machines each costs tens of microseconds).
long ThreadFaults()
{
    rusage u{};
    getrusage(RUSAGE_THREAD, &u);
    return u.ru_minflt + u.ru_majflt;
}

// The largest gaps between the shots of a 10 ms timer, per phase. Beside
// each gap's wall time stands the processor time the GUI thread spent in
// it: on a machine busy with other work a gap can be long while the
// thread itself did little; and the pages it touched for the first time.
class GapMeter : public QObject {
public:
    GapMeter()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(10);
        connect(&m_timer, &QTimer::timeout, this, [this] { Shot(); });
        m_clock.start();
        m_last = m_clock.nsecsElapsed();
        m_lastCpu = ThreadCpuMs();
        m_lastFaults = ThreadFaults();
        m_timer.start();
    }

    // counted: a phase of the program; the bench's own preparing is shown
    // but not judged.
    void Phase(const char* name, bool counted = true)
    {
        Shot();  // what ran up to here belongs to the phase before
        m_phases.push_back({name, {}, 0, counted});
        if (auto* app = dynamic_cast<TracingApplication*>(QCoreApplication::instance()))
            app->phase = name;
    }

    void Finish() { Shot(); }

    bool Print() const
    {
        bool met = true;
        std::printf("%-10s %6s  %-60s %s\n", "phase", "shots", "largest gaps: wall/GUI-thread CPU (ms)/pages",
                    "over 50 ms: wall, CPU");
        for (const auto& p : m_phases) {
            std::vector<Gap> gaps = p.gaps;
            std::sort(gaps.begin(), gaps.end(), [](const Gap& a, const Gap& b) { return a.wall > b.wall; });
            QString largest;
            for (size_t i = 0; i < gaps.size() && i < 4; ++i)
                largest += QString::asprintf(" %4.0f/%-3.0f/%-5ld", gaps[i].wall, gaps[i].cpu, gaps[i].faults);
            const long over = std::count_if(gaps.begin(), gaps.end(), [](const Gap& g) { return g.wall > kLimitMs; });
            const long overCpu = std::count_if(gaps.begin(), gaps.end(), [](const Gap& g) { return g.cpu > kLimitMs; });
            met = met && (over == 0 || !p.counted);
            std::printf("%-10s %6d  %-60s %ld, %ld%s\n", p.name, p.shots, qPrintable(largest), over, overCpu,
                        p.counted ? "" : "  (the bench's own work)");
        }
        return met;
    }

private:
    struct Gap {
        double wall, cpu;
        long faults;
    };

    void Shot()
    {
        const qint64 now = m_clock.nsecsElapsed();
        const double cpu = ThreadCpuMs();
        const long faults = ThreadFaults();
        const Gap gap{(now - m_last) / 1e6, cpu - m_lastCpu, faults - m_lastFaults};
        if (auto* app = dynamic_cast<TracingApplication*>(QCoreApplication::instance());
            app && app->trace && gap.wall > kLimitMs)
            std::fprintf(stderr, "  gap of %.1f ms (%.1f ms CPU, %ld pages) ending at %.1f\n", gap.wall, gap.cpu,
                         gap.faults, app->clock.nsecsElapsed() / 1e6);
        if (!m_phases.empty()) {
            m_phases.back().gaps.push_back(gap);
            ++m_phases.back().shots;
        }
        m_last = now;
        m_lastCpu = cpu;
        m_lastFaults = faults;
    }

    struct PhaseGaps {
        const char* name;
        std::vector<Gap> gaps;
        int shots;
        bool counted;
    };
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    double m_lastCpu = 0;
    long m_lastFaults = 0;
    std::vector<PhaseGaps> m_phases;
};

// Lets the event loop run until the condition holds (checked every 5 ms)
// or the bound has passed.
bool RunUntil(const std::function<bool()>& done, int boundMs)
{
    QElapsedTimer t;
    t.start();
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done() || t.elapsed() > boundMs)
            loop.quit();
    });
    poll.start(5);
    loop.exec();
    return done();
}

void RunFor(int ms)
{
    RunUntil([] { return false; }, ms);
}

QByteArray SeriesDocument()
{
    QByteArray xml = "<Series><About/>";
    for (int id = 1; id <= kSignals; ++id)
        xml += QStringLiteral("<S><ID>%1</ID><Name>Signal %1</Name><Axis>%2</Axis><Color>%3</Color><Nakos>-2</Nakos>"
                              "<Selected>True</Selected><Visible>True</Visible></S>")
                   .arg(id)
                   .arg(id % 2 ? QStringLiteral("L") : QStringLiteral("R"))
                   .arg((id * 0x3F1F7) & 0xFFFFFF)
                   .toUtf8();
    return xml + "</Series>";
}

bool WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// The 12 hours before now, as the ticks would have plotted them.
void FillTwelveHours(TmdiSubWindow& w)
{
    tavo::Chart& chart = *w.graDataGraph;
    const double now = tavo::NowDays();
    const double step = 3.0 / 86400.0;
    for (int s = 0; s < chart.SeriesCount(); ++s) {
        std::vector<double> xs(kWindowPoints), ys(kWindowPoints);
        for (int k = 0; k < kWindowPoints; ++k) {
            xs[size_t(k)] = now - (kWindowPoints - k) * step;
            ys[size_t(k)] = 0.01 * (s + 1) + 5.0 * std::sin(k / (150.0 + s));
        }
        chart.Series(s)->SetPoints(xs, ys);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/.config")).toUtf8());
    qputenv("TAVO_TEMP", (home.path() + QStringLiteral("/tmp")).toUtf8());
    qputenv("LC_ALL", "en_US.UTF-8");
    qputenv("TAVO_RECORDING_KEY_PREFIX", "GuiGapBenchKeyPrefix-123");
    qputenv("TAVO_RECORDING_KEY_TEXT", "24680");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TracingApplication app(argc, argv);

    double scale = 0.1;
    int polls = 20;
    QString suite = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../../suite"));
    const QStringList args = QCoreApplication::arguments();
    for (int i = 1; i < args.size(); ++i)
        if (args[i] == QLatin1String("--trace")) {
            app.trace = true;
            app.clock.start();
        }
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == QLatin1String("--scale"))
            scale = args[i + 1].toDouble();
        else if (args[i] == QLatin1String("--polls"))
            polls = args[i + 1].toInt();
        else if (args[i] == QLatin1String("--suite"))
            suite = args[i + 1];
        else if (args[i] == QLatin1String("--trace-ms"))
            app.threshold = args[i + 1].toDouble();
    }
    tavo::SetTimeScale(scale);

    QTemporaryDir launcher, recordings;
    if (!WriteFile(launcher.filePath(QStringLiteral("series.xml")), SeriesDocument())
        || !QFile::copy(QDir(suite).filePath(QStringLiteral("libVeltrano.so")),
                        launcher.filePath(QStringLiteral("libVeltrano.so")))) {
        std::fprintf(stderr, "cannot set up the launcher folder (libVeltrano.so in %s?)\n", qPrintable(suite));
        return 1;
    }
    tavo::UnitSimulatorThread sim;
    if (!sim.Start(tavo::UnitSimulatorThread::Transport::Tcp)) {
        std::fprintf(stderr, "the simulated unit does not start\n");
        return 1;
    }
    sim.Sim().SetUnit(1, tavo::SimUnit());

    tavo::ScriptedDialogs dialogs;  // answers at once: the boxes' own waiting is no stall
    TavoServiceProgram program({QStringLiteral("source002"), QStringLiteral("record"), launcher.path() + u'/',
                                QStringLiteral("V1 bench")});
    program.Link().LibraryFolder = qEnvironmentVariable("TAVO_TEMP");
    TfrmMainWindow& main = program.Main();
    main.resize(1280, 800);
    main.show();
    RunFor(300);

    GapMeter meter;
    meter.Phase("create");
    main.mnuDatenaufzeichnung->trigger();
    auto* w = dynamic_cast<TmdiSubWindow*>(main.DataWindow(main.ActiveChannelNumber()));
    if (!w) {
        std::fprintf(stderr, "no record window\n");
        return 1;
    }
    RunFor(300);

    meter.Phase("connect");
    w->cmbInterface->setCurrentIndex(1);
    w->cmbInterfaceChange();
    w->edIPAddress->setText(QStringLiteral("127.000.000.001"));
    w->edPort->setText(QString::number(sim.TcpPort()));
    dialogs.AnswerFile(recordings.filePath(QStringLiteral("bench")));
    w->cmdEstablishConnection->click();
    RunUntil([&] { return !main.findChildren<TfrmIdentification*>().isEmpty(); }, 30000);

    meter.Phase("identify");
    const bool identified = RunUntil(
        [&] {
            for (TfrmIdentification* ident : main.findChildren<TfrmIdentification*>())
                if (ident->bitOK->isEnabled() && !ident->IsConfirmed())
                    ident->bitOK->click();
            return w->RecordingRunning;
        },
        60000);
    if (!identified || w->graDataGraph->SeriesCount() != kSignals) {
        std::fprintf(stderr, "identification failed (%d series)\n", w->graDataGraph->SeriesCount());
        return 1;
    }
    RunUntil([&] { return w->graDataGraph->Series(0)->Count() > 0; }, 30000);

    // The bench's own filling, drawn once here: the program's window fills
    // a point a tick and never draws 12 hours of new points at once.
    meter.Phase("fill", false);
    FillTwelveHours(*w);
    w->graDataGraph->RepaintNow();
    RunFor(100);

    meter.Phase("poll");
    const int start = w->graDataGraph->Series(0)->Count();
    RunUntil([&] { return w->graDataGraph->Series(0)->Count() >= start + polls; }, 600000);

    meter.Phase("silence");
    sim.Sim().SetSilent(true);
    RunUntil([&] { return w->memSerialData->toPlainText().contains(QStringLiteral("Timeout!")); }, 600000);

    meter.Phase("reconnect");
    tavo::SimUnit changed;
    changed.Values = {{1, 4711}};
    sim.Sim().SetUnit(1, changed);
    sim.Sim().SetSilent(false);
    const tavo::ChartSeries* first = w->graDataGraph->Series(0);
    RunUntil([&] { return first->YValue(first->Count() - 1) == 47.11; }, 600000);
    RunFor(tavo::ScaledMs(3000) * 3);

    meter.Phase("close");
    dialogs.AnswerButton(0);  // "Really close data channel 1?" Yes
    if (QMdiSubWindow* sub = main.SubWindow(1))
        sub->close();
    RunUntil([&] { return main.DataWindowCount() == 0; }, 60000);
    RunFor(300);
    meter.Finish();
    program.Recordings().Recording().WaitForSaves();  // the saving thread's files

    const bool met = meter.Print();
    std::printf("points per series at the close: %d; recordings written: %s\n",
                kWindowPoints + polls,
                QFile::exists(recordings.filePath(QStringLiteral("bench_11.csv"))) ? "yes" : "no");
    return met ? 0 : 2;
}
