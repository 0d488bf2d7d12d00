/*
 * Adapts TfrmMainWindow to both interfaces that a data window and the device link call. Most
 * methods pass straight through to the main window. The series set-up calls look up the numbered
 * window as a TmdiSubWindow and show failures in an error dialog. The series definitions load on
 * the first request and stay cached in mutable members. Identification windows live in the link
 * map from their creation until the device link hands them back.
 */
#include "tavoservice/datawindow/CMainWindowLink.h"

#include "tavoservice/TextId.h"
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
        // The active number is asked of the main window rather than taken from the signal's
        // argument; when no TmdiSubWindow answers to it, nothing is activated.
        if (TmdiSubWindow* w = SubWindow(m_main.ActiveChannelNumber()))
            w->FormActivate();
    });
}

CMainWindowLink::~CMainWindowLink() = default;

int CMainWindowLink::ActiveChannelNumber() const { return m_main.ActiveChannelNumber(); }

tavo::RecorderWindow* CMainWindowLink::DataWindow(int windowNumber) const { return m_main.DataWindow(windowNumber); }

TmdiSubWindow* CMainWindowLink::SubWindow(int windowNumber) const
{
    // This is nullptr when the number has no window, or when its window is not a TmdiSubWindow;
    // the series calls below then do nothing.
    return dynamic_cast<TmdiSubWindow*>(m_main.DataWindow(windowNumber));
}

bool CMainWindowLink::IsWindowOpen(int windowNumber) const { return m_main.IsWindowOpen(windowNumber); }
void CMainWindowLink::DataWindowClosed(int windowNumber) { m_main.DataWindowClosed(windowNumber); }
int CMainWindowLink::LastActivated() const { return m_main.LastActivated(); }
void CMainWindowLink::SetLastActivated(int windowNumber) { m_main.SetLastActivated(windowNumber); }
int CMainWindowLink::Language() const { return m_main.Language(); }
void CMainWindowLink::WriteSettings(tavo::RecorderWindow& window) { m_main.WriteSettings(window); }
bool CMainWindowLink::AskYesNo(const QString& question) { return m_main.AskYesNo(question); }
bool CMainWindowLink::AskYesNoDefaultNo(const QString& question) { return m_main.AskYesNoDefaultNo(question); }
void CMainWindowLink::CloseBegins() { m_main.CloseBegins(); }
void CMainWindowLink::CloseEnds() { m_main.CloseEnds(); }
bool CMainWindowLink::EndRequested() const { return m_main.EndRequested(); }
bool CMainWindowLink::CloseUnderWay() const { return m_main.CloseUnderWay(); }
void CMainWindowLink::SetSilentSave(bool on) { m_main.SilentSave = on; }

void CMainWindowLink::EnableCommand(MainCommand command, bool enable) { m_main.EnableCommand(command, enable); }
void CMainWindowLink::ShowCommand(MainCommand command, bool show) { m_main.ShowCommand(command, show); }

void CMainWindowLink::TotalFocus()
{
    // The action may be missing; the command then does nothing.
    if (m_main.cmdTotalFocus)
        m_main.cmdTotalFocus->trigger();
}

bool CMainWindowLink::GradientFlag() const { return m_main.GradientFlag(); }
void CMainWindowLink::SetGradientFlag(bool on) { m_main.SetGradientFlag(on); }

const CSeriesDefinitions* CMainWindowLink::SeriesDefinitions() const
{
    // Read once, when the first window asks; a document that cannot be
    // read keeps its error for the connection to report.
    if (!m_definitionsRead) {
        // This is set before loading, so a failed load is never retried and later calls get the
        // same definitions.
        m_definitionsRead = true;
        QString error;
        m_definitions.LoadFile(QDir(m_main.LauncherFolder()).filePath(QStringLiteral("series.xml")), &error);
    }
    return &m_definitions;
}

void CMainWindowLink::ReportSeriesError(const QString& error)
{
    tavo::Dialogs().Message(&m_main, m_main.Text(TextId::CaptionError), error, tavo::MsgIcon::Error,
                            {QStringLiteral("OK")});
}

bool CMainWindowLink::PrepareSeriesGroup(int windowNumber, const QString& serialNumber)
{
    TmdiSubWindow* w = SubWindow(windowNumber);
    // toInt gives 0 for non-numeric text and 42 for "0042"; a missing window returns false without
    // being asked.
    return w && w->PrepareSeriesGroup(serialNumber.toInt());
}

void CMainWindowLink::LoadSignalIds(int windowNumber)
{
    TmdiSubWindow* w = SubWindow(windowNumber);
    QString error;
    // A missing window stays silent; only a window that fails reports.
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
    // Latin-1 turns each received byte into one character, so no byte is lost to a UTF-8 decode.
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
    // Tag carries the number of the data window that the identification is for.
    window->Tag = windowNumber;
    auto link = std::make_unique<CIdentificationWindowLink>(window);
    tavo::IIdentificationWindow* result = link.get();
    // The map is keyed by the interface pointer the caller gets back, so
    // DestroyIdentificationWindow with that pointer finds and frees the link; an unknown pointer
    // erases nothing.
    m_identWindows[result] = std::move(link);
    return result;
}

void CMainWindowLink::DestroyIdentificationWindow(tavo::IIdentificationWindow* window)
{
    m_identWindows.erase(window);
}

void CMainWindowLink::ShowMessage(const QString& text, const QString& caption)
{
    // Dialogs().Message takes the caption before the text, the reverse of this method's order.
    tavo::Dialogs().Message(&m_main, caption, text, tavo::MsgIcon::Warning, {QStringLiteral("OK")});
}

CMainWindowLink& InstallDataWindows(TfrmMainWindow& main)
{
    // The link is parented to the main window, so Qt deletes it with the main window; the factory
    // lambda holds only the raw pointer.
    auto* link = new CMainWindowLink(main);
    main.SetDataWindowFactory([link](TfrmMainWindow&, int number) -> tavo::RecorderWindow* {
        // LibraryFolder is read each time a window is built, so a later change reaches only
        // windows made afterwards.
        return new TmdiSubWindow(*link, number, nullptr, link->LibraryFolder);
    });
    return *link;
}

}  // namespace tavoservice
