#pragma once
// The channel window in the real frame with its real channel against the
// simulated unit, over loopback TCP and a pseudo-terminal, offscreen: what
// the channel window's test programs share. The time constants run
// shortened by the clock's scale, no shorter than a busy machine keeps (a
// quarter: the unit's 1000 ms reply time stays 250 ms); every wait is a
// bound on an outcome, never a measured time.

#include "tavolight/TfrmIdentification.h"
#include "tavolight/TfrmSerialNumber.h"
#include "tavolight/WindowTables.h"
#include "tavolight/tests/LightProgram.h"

#include "UnitSimulatorThread.h"
#include "recording/CsvRecordingReader.h"
#include "recording/tests/RecorderTesting.h"
#include "recording/tests/RecordingNameTesting.h"

#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/chart/Chart.h"
#include "platform/tests/DialogDriver.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>
#include <vector>

namespace tavolight::test {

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

inline QStringList lines(const QPlainTextEdit* memo) { return memo->toPlainText().split(u'\n'); }

// A recording window of the record command against simulated units, each
// test with its dialogs scripted, its monotonic clock held, and everything
// closed after it.
class ChannelWindowFixture : public QObject {
    Q_OBJECT

protected:
    QTemporaryDir m_files;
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

    QString recordingPath(const QString& name) const { return m_files.filePath(name); }

    // The last value of a series; far below any where it has none.
    static double lastY(const TmdiSubWindow* w, int series)
    {
        const tavo::ChartSeries* s = w->graDataGraph->Series(series);
        return s->IsEmpty() ? -1e9 : s->YValue(s->Count() - 1);
    }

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

    // A whole TavoLight recording is at path.
    static bool isRecording(const QString& path)
    {
        tavo::CsvRecordingReader reader(24);
        reader.SetTimeAsNumber(true);
        return reader.Read(path).status == tavo::CsvRecording::Status::Read;
    }

protected slots:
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
};

// The main of a channel window test program: a home, settings and private
// temporary folder of its own; started with the other-recorder argument,
// recordAs runs instead of the tests.
template <typename Test>
int RunChannelWindowTest(int argc, char** argv, int (*recordAs)(int, char**) = nullptr)
{
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/.config")).toUtf8());
    qputenv("TAVO_TEMP", (home.path() + QStringLiteral("/tmp")).toUtf8());
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (recordAs && argc > 1 && qstrcmp(argv[1], tavo::testing::kRecordAs) == 0)
        return recordAs(argc, argv);
    Test test;
    return QTest::qExec(&test, argc, argv);
}

}  // namespace tavolight::test
