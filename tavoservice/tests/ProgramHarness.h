#pragma once
// TavoService as main.cpp builds it, in a test: a launcher folder with the
// shipped series.xml and libVeltrano.so, the private temporary folder, the
// scripted dialog seam, and helpers that drive record windows against the
// simulated unit the way a user does (menu command, connection page, save
// dialog, OK in the identification window).

#include "tavoservice/TavoServiceProgram.h"
#include "tavoservice/TfrmIdentification.h"
#include "tavoservice/TfrmMainWindow.h"
#include "tavoservice/datawindow/CMainWindowLink.h"
#include "tavoservice/datawindow/TmdiSubWindow.h"
#include "tavoservice/recording/MainWindowRecordings.h"

#include "UnitSimulatorThread.h"
#include "recording/tests/RecorderTesting.h"
#include "platform/Dialogs.h"
#include "platform/chart/Chart.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QEventLoop>
#include <QTimer>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>

namespace tavoservice::test {

constexpr int kBound = 30000;  // a bound on an outcome, never a measured time

using tavo::testing::HookedDialogs;

// What a program test runs in, set before its application is made: a home,
// settings and private temporary folder of its own, English, and a
// recording key.
class ProgramTestEnvironment {
public:
    ProgramTestEnvironment()
    {
        qputenv("HOME", m_home.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", (m_home.path() + QStringLiteral("/.config")).toUtf8());
        qputenv("TAVO_TEMP", (m_home.path() + QStringLiteral("/tmp")).toUtf8());
        qputenv("LC_ALL", "en_US.UTF-8");
        qputenv("TAVO_RECORDING_KEY_PREFIX", "0123456789abcdefghijklmn");
        qputenv("TAVO_RECORDING_KEY_TEXT", "12345");
    }

private:
    QTemporaryDir m_home;
};

// No recording key set while it lives: the .qlm recording cannot be written.
struct NoRecordingKey {
    const QByteArray prefix = qgetenv("TAVO_RECORDING_KEY_PREFIX");
    const QByteArray text = qgetenv("TAVO_RECORDING_KEY_TEXT");
    NoRecordingKey()
    {
        qunsetenv("TAVO_RECORDING_KEY_PREFIX");
        qunsetenv("TAVO_RECORDING_KEY_TEXT");
    }
    ~NoRecordingKey()
    {
        qputenv("TAVO_RECORDING_KEY_PREFIX", prefix);
        qputenv("TAVO_RECORDING_KEY_TEXT", text);
    }
    NoRecordingKey(const NoRecordingKey&) = delete;
    NoRecordingKey& operator=(const NoRecordingKey&) = delete;
};

class ProgramHarness {
public:
    // installation: the value of General/installation in version.ini
    // (nothing written when empty).
    explicit ProgramHarness(const QByteArray& installation = QByteArray())
    {
        const QDir suite(QStringLiteral(SUITE_DIR));
        for (const char* name : {"series.xml", "libVeltrano.so"})
            QFile::copy(suite.filePath(QLatin1String(name)), m_launcher.filePath(QLatin1String(name)));
        QFile version(m_launcher.filePath(QStringLiteral("version.ini")));
        if (version.open(QIODevice::WriteOnly)) {
            version.write("[General]\r\nversion=TavoService V1.0.0.0\r\n");
            if (!installation.isEmpty())
                version.write("installation=" + installation + "\r\n");
        }
    }

    QString LauncherFolder() const { return m_launcher.path() + u'/'; }

    // Builds the program; the data windows load libVeltrano from where the
    // program's start-up copied it (the private temporary folder).
    TavoServiceProgram& Start(const QString& word = QStringLiteral("record"))
    {
        program = std::make_unique<TavoServiceProgram>(
            QStringList{QStringLiteral("source002"), word, LauncherFolder(), QStringLiteral("V1 test")});
        program->Link().LibraryFolder = qEnvironmentVariable("TAVO_TEMP");
        Main().resize(1280, 800);
        Main().show();
        return *program;
    }

    TfrmMainWindow& Main() { return program->Main(); }

    TmdiSubWindow* Window(int n) { return program->Link().SubWindow(n); }
    TmdiSubWindow* Active() { return Window(Main().ActiveChannelNumber()); }

    // Record data from the menu, as a user picks it; the new window or nullptr.
    TmdiSubWindow* RecordData()
    {
        const int before = Main().DataWindowCount();
        Main().mnuDatenaufzeichnung->trigger();
        return Main().DataWindowCount() > before ? Active() : nullptr;
    }

    // The connection page filled for the unit, the save dialog answered with
    // path, then "Start recording".
    void Connect(TmdiSubWindow* w, tavo::UnitSimulatorThread& sim, bool tcp, const QString& path)
    {
        if (tcp) {
            tavo::testing::ChooseTcp(*w, sim.TcpPort());
        } else {
            w->cmbInterface->setCurrentIndex(0);
            w->cmbInterfaceChange();
            const int at = w->cmbPort->findText(sim.PtyPath());
            w->cmbPort->setCurrentIndex(at);
        }
        dialogs.AnswerFile(path);
        w->cmdEstablishConnection->click();
    }

    // Presses OK in every identification window that shows its outcome.
    void ConfirmIdentifications()
    {
        for (TfrmIdentification* ident : Main().findChildren<TfrmIdentification*>())
            if (ident->bitOK->isEnabled() && !ident->IsConfirmed())
                ident->bitOK->click();
    }

    bool WaitRecording(TmdiSubWindow* w)
    {
        return QTest::qWaitFor(
            [&] {
                ConfirmIdentifications();
                return w->RecordingRunning;
            },
            kBound);
    }

    static int Points(TmdiSubWindow* w)
    {
        return w && w->graDataGraph->SeriesCount() > 0 ? w->graDataGraph->Series(0)->Count() : 0;
    }

    // For a person looking at the windows (run under Xvfb with
    // TAVO_SCREENSHOT_DIR set): the picture of a window at this step.
    static void Shot(QWidget* window, const QString& name)
    {
        const QString dir = qEnvironmentVariable("TAVO_SCREENSHOT_DIR");
        if (dir.isEmpty() || !window)
            return;
        QCoreApplication::processEvents();
        window->grab().save(QDir(dir).filePath(name + QStringLiteral(".png")));
    }
    void Shot(const QString& name) { Shot(&Main(), name); }

    // The user's time passes to window w's next timed save: its tick runs
    // by hand (each after a reply, as from a unit that answers) until it
    // hands its files over. False when none came.
    static bool TickToTimedSave(TmdiSubWindow* w)
    {
        for (int tick = 0; tick < 1000; ++tick) {
            w->ReplyReceived();
            w->tmrDataUpdateTimer();
            if (w->Cadence().PointsSinceSave() == 0)
                return true;
        }
        return false;
    }

    // Until the saves handed to the saving thread are written and told.
    void WaitForSaves() { program->Recordings().Recording().WaitForSaves(); }

    // Deletes what closed windows left for later.
    static void FlushDeletes()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }

    // File > Open with path chosen: the messages it gave ("caption|text").
    QStringList OpenFromMenu(const QString& path)
    {
        dialogs.asked.clear();
        dialogs.AnswerFile(path);
        Main().mnuOpenFile->trigger();
        FlushDeletes();
        return dialogs.Messages(true);
    }

    // Messages (not file dialogs) asked so far whose text contains part.
    int Asked(const QString& part, const QString& kind = QStringLiteral("message")) const
    {
        int count = 0;
        for (const auto& a : dialogs.asked)
            count += a.kind == kind && a.text.contains(part) ? 1 : 0;
        return count;
    }

    HookedDialogs dialogs;
    std::unique_ptr<TavoServiceProgram> program;

private:
    QTemporaryDir m_launcher;
};

}  // namespace tavoservice::test
