#include "tavoservice/datawindow/CMainWindowLink.h"

#include "tavoservice/datawindow/CIdentificationWindowLink.h"
#include "tavoservice/datawindow/TmdiSubWindow.h"

#include "tavoservice/TfrmIdentification.h"
#include "tavoservice/TfrmMainWindow.h"

#include "platform/Dialogs.h"

#include <QAction>
#include <QDir>
#include <QMdiArea>
#include <QMdiSubWindow>

namespace tavoservice {

CMainWindowLink::CMainWindowLink(TfrmMainWindow& main) : QObject(&main), m_main(main)
{
    // A window takes over the main window's commands when it becomes the
    // active one.
    connect(m_main.MdiArea(), &QMdiArea::subWindowActivated, this, [this] {
        if (TmdiSubWindow* w = SubWindow(m_main.ActiveChannelNumber()))
            w->FormActivate();
    });
}

CMainWindowLink::~CMainWindowLink() = default;

int CMainWindowLink::ActiveChannelNumber() const { return m_main.ActiveChannelNumber(); }

TmdiSubWindow* CMainWindowLink::SubWindow(int windowNumber) const
{
    return dynamic_cast<TmdiSubWindow*>(m_main.DataWindow(windowNumber));
}

int CMainWindowLink::SubWindowCount() const { return m_main.DataWindowCount(); }
bool CMainWindowLink::IsWindowOpen(int windowNumber) const { return m_main.IsWindowOpen(windowNumber); }

void CMainWindowLink::SetWindowOpen(int windowNumber, bool open)
{
    // Closing goes through the main window, which resets its menus.
    if (open)
        m_main.SetWindowOpen(windowNumber, true);
    else
        m_main.DataWindowClosed(windowNumber);
}

int CMainWindowLink::LastActivated() const { return m_main.LastActivated; }
void CMainWindowLink::SetLastActivated(int windowNumber) { m_main.LastActivated = windowNumber; }
int CMainWindowLink::Language() const { return m_main.Language(); }
void CMainWindowLink::WriteSettings(TmdiSubWindow& window) { m_main.WriteSettings(window); }
bool CMainWindowLink::AskYesNo(const QString& question) { return m_main.AskYesNo(question); }
void CMainWindowLink::SetSilentSave(bool on) { m_main.SilentSave = on; }

QAction* CMainWindowLink::Action(MainCommand command) const
{
    switch (command) {
    case MainCommand::btnFileOpen: return m_main.btnFileOpen;
    case MainCommand::mnuOpenFile: return m_main.mnuOpenFile;
    case MainCommand::btnFileSave: return m_main.btnFileSave;
    case MainCommand::mnuFileSaveItem: return m_main.mnuFileSaveItem;
    case MainCommand::mnuPrint: return m_main.mnuPrint;
    case MainCommand::mnuExport: return m_main.mnuExport;
    case MainCommand::cmdTotalFocus: return m_main.cmdTotalFocus;
    case MainCommand::cmdSeriesShowLeft: return m_main.cmdSeriesShowLeft;
    case MainCommand::cmdSeriesShowRight: return m_main.cmdSeriesShowRight;
    case MainCommand::mnuTotalFocus: return m_main.mnuTotalFocus;
    case MainCommand::mnuSeriesShowLeft: return m_main.mnuSeriesShowLeft;
    case MainCommand::mnuSeriesShowRight: return m_main.mnuSeriesShowRight;
    case MainCommand::mnuCirculationON: return m_main.mnuCirculationON;
    case MainCommand::mnuDeviceON: return m_main.mnuDeviceON;
    case MainCommand::mnuDeviceOFF: return m_main.mnuDeviceOFF;
    case MainCommand::mnuSetSetpoint: return m_main.mnuSetSetpoint;
    case MainCommand::mnuControlPanel: return m_main.mnuControlPanel;
    case MainCommand::mnuFileNewItem: return m_main.mnuFileNewItem;
    case MainCommand::mnuDatenaufzeichnung: return m_main.mnuDatenaufzeichnung;
    case MainCommand::mnuVisualisierung: return m_main.mnuVisualisierung;
    case MainCommand::mnuDruckereinstellungen: return m_main.mnuDruckereinstellungen;
    case MainCommand::mnuFileExitItem: return m_main.mnuFileExitItem;
    case MainCommand::mnuEnglish: return m_main.mnuEnglish;
    case MainCommand::mnuGerman: return m_main.mnuGerman;
    case MainCommand::mnuInformation: return m_main.mnuInformation;
    case MainCommand::mnuProgrammgeber: return m_main.mnuProgrammgeber;
    case MainCommand::mnuTPVentrix: return m_main.mnuTPVentrix;
    case MainCommand::mnuFileCloseItem: return m_main.mnuFileCloseItem;
    }
    return nullptr;
}

void CMainWindowLink::EnableCommand(MainCommand command, bool enable)
{
    if (QAction* a = Action(command))
        a->setEnabled(enable);
}

void CMainWindowLink::ShowCommand(MainCommand command, bool show)
{
    if (QAction* a = Action(command))
        a->setVisible(show);
}

void CMainWindowLink::TotalFocus()
{
    if (m_main.cmdTotalFocus)
        m_main.cmdTotalFocus->trigger();
}

bool CMainWindowLink::GradientFlag() const { return m_main.GradientFlag; }
void CMainWindowLink::SetGradientFlag(bool on) { m_main.GradientFlag = on; }

const CSeriesDefinitions* CMainWindowLink::SeriesDefinitions() const
{
    // Read once, when the first window asks; a document that cannot be
    // read keeps its error for the connection to report.
    if (!m_definitionsRead) {
        m_definitionsRead = true;
        QString error;
        m_definitions.LoadFile(QDir(m_main.LauncherFolder()).filePath(QStringLiteral("series.xml")), &error);
    }
    return &m_definitions;
}

void CMainWindowLink::ReportSeriesError(const QString& error)
{
    tavo::Dialogs().Message(&m_main, m_main.Text(125), error, tavo::MsgIcon::Error, {QStringLiteral("OK")});
}

bool CMainWindowLink::PrepareSeriesGroup(int windowNumber, const QString& serialNumber)
{
    TmdiSubWindow* w = SubWindow(windowNumber);
    return w && w->PrepareSeriesGroup(serialNumber.toInt());
}

void CMainWindowLink::LoadSignalIds(int windowNumber)
{
    TmdiSubWindow* w = SubWindow(windowNumber);
    QString error;
    if (w && !w->LoadSignalIds(&error))
        ReportSeriesError(error);
}

bool CMainWindowLink::NextSignalListChunk(int windowNumber, int count)
{
    TmdiSubWindow* w = SubWindow(windowNumber);
    return w && w->NextSignalListChunk(count);
}

void CMainWindowLink::SetSignalList(int windowNumber, const QByteArray& list)
{
    if (TmdiSubWindow* w = SubWindow(windowNumber))
        w->SetSignalList(QString::fromLatin1(list));
}

void CMainWindowLink::SetupSeries(int windowNumber, bool create)
{
    TmdiSubWindow* w = SubWindow(windowNumber);
    QString error;
    if (w && !w->SetupSeries(create, &error))
        ReportSeriesError(error);
}

tavo::IIdentificationWindow* CMainWindowLink::CreateIdentificationWindow(int windowNumber)
{
    auto* window = new TfrmIdentification(&m_main);
    window->Tag = windowNumber;
    auto link = std::make_unique<CIdentificationWindowLink>(window);
    tavo::IIdentificationWindow* result = link.get();
    m_identWindows[result] = std::move(link);
    return result;
}

void CMainWindowLink::DestroyIdentificationWindow(tavo::IIdentificationWindow* window)
{
    m_identWindows.erase(window);
}

void CMainWindowLink::ShowMessage(const QString& text, const QString& caption)
{
    tavo::Dialogs().Message(&m_main, caption, text, tavo::MsgIcon::Warning, {QStringLiteral("OK")});
}

CMainWindowLink& InstallDataWindows(TfrmMainWindow& main)
{
    auto* link = new CMainWindowLink(main);
    main.SetDataWindowFactory([link](TfrmMainWindow&, int number) -> tavo::RecorderWindow* {
        return new TmdiSubWindow(*link, number, nullptr, link->LibraryFolder);
    });
    return *link;
}

}  // namespace tavoservice
