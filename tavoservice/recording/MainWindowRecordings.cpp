/*
 * Wires the recording machinery into the main window. The constructor builds the recording, the
 * commands and the file opener on the same host, and registers the recording as the recording
 * writer. It then installs the main window's file-open, ending, saves-tried and closing hooks, and
 * connects each present menu action to a command for the active window. The recording is
 * constructed before the commands and the opener, which take it by reference, so the member order
 * in the class must stay. The destructor unregisters the writer only while it is still this
 * object's recording.
 */
#include "tavoservice/recording/MainWindowRecordings.h"

#include "tavoservice/CLanguage.h"
#include "tavoservice/TfrmMainWindow.h"
#include "tavoservice/datawindow/IDataWindowHost.h"
#include "tavoservice/datawindow/IRecordingWriter.h"
#include "tavoservice/datawindow/TmdiSubWindow.h"
#include "tavoservice/recording/QlmRecordingWriter.h"

#include "recording/TfrmWait.h"

#include "platform/chart/Chart.h"

#include <QAction>
#include <QApplication>
#include <QMdiSubWindow>
#include <QPointer>

namespace tavoservice {

MainWindowRecordings::MainWindowRecordings(TfrmMainWindow& main, IDataWindowHost& host, FileOpenCommand::ViewOf views)
    : QObject(&main),
      m_main(main),
      m_host(host),
      m_recording(host, *CLanguage::Instance(), &main),
      m_commands(host, m_recording, *CLanguage::Instance(), &main),
      m_opener(m_recording, *CLanguage::Instance(), std::move(views), &main)
{
    RecordingSaver& saver = m_recording.Saver();
    // An empty version buffer falls back to the built-in version text.
    saver.Version = main.VersionBuffer().isEmpty() ? QString::fromLatin1(TfrmMainWindow::kVersion)
                                                   : main.VersionBuffer();
    // Written as three bytes: a number outside 0 .. 2^24 - 1 counts as none.
    saver.InstallationNumber = ReadInstallationNumber(main.LauncherFolder());
    // Makes this object's recording the one that RecordingWriter() returns; the destructor undoes
    // this.
    SetRecordingWriter(&m_recording);
    m_opener.Wait = [](bool show) {
        if (frmWait)
            frmWait->setVisible(show);
    };
    main.SetFileOpener([this](TfrmMainWindow&, const QString& path, int n) { OpenChosenFile(path, n); });
    // The ending, saves-tried and closing hooks hold a QPointer, so a hook that runs after this
    // object is destroyed does nothing.
    main.SetEndingHook([self = QPointer<MainWindowRecordings>(this)] {
        if (self)
            self->m_recording.BeginEnding();
    });
    main.SetSavesTriedHook([self = QPointer<MainWindowRecordings>(this)] {
        if (self)
            self->m_recording.TellEndFailures();
    });
    main.SetClosingHook([self = QPointer<MainWindowRecordings>(this)] {
        if (self)
            self->m_recording.FinishSaves();
    });

    // Actions the main window does not have (null) are skipped, and no command is connected for
    // them.
    auto on = [this](QAction* action, auto handler) {
        if (action)
            connect(action, &QAction::triggered, this, handler);
    };
    auto save = [this] {
        const int n = Active();
        // The window number is read once and captured, so the grid export gets the same window as
        // the save even if another window becomes active in between.
        m_commands.btnFileSaveClick(n, [this, n] {
            if (m_exportGrid)
                m_exportGrid(n);
        });
    };
    // The tool buttons run their menu entries' commands.
    on(main.mnuFileSaveItem, save);
    on(main.mnuPrintGraph, [this] { m_commands.mnuPrintGraphClick(Active(), *m_main.GetPrinter()); });
    on(main.mnuPrintProtocol, [this] { m_commands.mnuPrintProtocolClick(Active(), *m_main.GetPrinter()); });
    on(main.mnuPrintMemo, [this] { m_commands.mnuPrintMemoClick(Active(), *m_main.GetPrinter()); });
    on(main.mnuExport, [this] { m_commands.mnuExportClick(Active()); });
    on(main.mnuTotalFocus, [this] { m_commands.cmdTotalFocusClick(Active()); });
    on(main.mnuSeriesShowLeft, [this] { m_commands.cmdSeriesShowLeftClick(Active()); });
    on(main.mnuSeriesShowRight, [this] { m_commands.cmdSeriesShowRightClick(Active()); });
}

MainWindowRecordings::~MainWindowRecordings()
{
    if (RecordingWriter() == &m_recording)
        SetRecordingWriter(nullptr);
}

int MainWindowRecordings::Active() const
{
    return m_main.ActiveChannelNumber();
}

void MainWindowRecordings::OpenChosenFile(const QString& path, int n)
{
    m_recording.Saver().Language = m_host.Language();
    // The saver takes the host's language at every open, before the file is read.
    if (m_opener.OpenFile(path, n))
        return;
    // Nothing could be shown: the window keeps its empty graph beside the
    // read-out, not a blank page.
    if (TmdiSubWindow* window = m_host.SubWindow(n))
        window->graDataGraph->show();
}

}  // namespace tavoservice
