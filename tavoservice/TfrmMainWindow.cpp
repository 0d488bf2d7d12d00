/*
 * Adapts the shared recorder frame to this program. The constructor wires the menu actions, keeps
 * the window-arrangement commands off, marks the current language, makes the title window, clears
 * the file-name table, prepares the support library and loads the installation data. The frame's
 * virtual steps pass on to a window factory, a file opener and three closing hooks, all set from
 * outside; an unset one is skipped. The open command closes the active data window and runs the
 * visualisation command. It asks for a file only when a view window is then in front.
 */
#include "TfrmMainWindow.h"

#include "CLanguage.h"
#include "DialogFolder.h"

#include "spr/Spr.h"

#include "recording/RecorderWindow.h"
#include "recording/TfrmTitleLight.h"
#include "recording/TfrmWait.h"

#include "platform/Dialogs.h"

#include <QAction>
#include <QDir>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScopedValueRollback>

// The resources live in a static library; they are registered on first use.
static QString LicenceNotices()
{
    // Registers the resources on every call, so the returned path resolves whenever the
    // configuration is built.
    Q_INIT_RESOURCE(tavoservice);
    return QStringLiteral(":/tavoservice/LicenseNotices.txt");
}

namespace tavoservice {

tavo::TfrmWait* frmWait = nullptr;
tavo::TfrmTitleLight* frmTitleLight = nullptr;

namespace {

tavo::RecorderFrameConfig frameConfig()
{
    // Evaluated in the member initialiser list, before the base constructor runs, so the resources
    // are registered before the frame is handed the notices path.
    return tavo::RecorderFrameConfig::Service(CLanguage::Instance(), &CLanguage::GetText, g_WindowActive,
                                              LicenceNotices());
}

}  // namespace

TfrmMainWindow::TfrmMainWindow(const QStringList& arguments, QWidget* parent)
    : RecorderFrame(arguments, frameConfig(), parent)
{
    // Made checkable so that SetLanguageTexts, called below, can tick the language in force.
    mnuGerman->setCheckable(true);
    mnuEnglish->setCheckable(true);
    connect(mnuVisualisierung, &QAction::triggered, this, &TfrmMainWindow::mnuVisualisierungClick);
    connect(mnuOpenFile, &QAction::triggered, this, &TfrmMainWindow::actFileOpenExecute);
    // The arrangement commands wait for a window.
    for (QAction* a : {btnCascade, btnTileHorizontal, btnTileVertical})
        a->setEnabled(false);
    mnuControlPanel->setVisible(false);

    SetLanguageTexts(m_language);
    m_versionBuffer = QString::fromLatin1(kVersion);

    m_title = NewTitleWindow(this);
    setMinimumSize(720, 720);

    // Starts at 1 because entry 0 of the table is unused. A window counts as having no chosen file
    // name until its save dialog supplies one.
    for (int n = 1; n <= kMaxWindowNumber; ++n)
        g_FileNameChosen[n] = false;

    // Copies libVeltrano.so beside the running copy; throws Spr::SprError
    // with its reason when the temporary folder cannot be used.
    Spr::initSPRSupport(LauncherFolder());

    // Loaded last. If the support setup above throws, the constructor leaves before the
    // installation data is read.
    m_installation.Load(LauncherFolder());
}

TfrmMainWindow::~TfrmMainWindow() = default;

void TfrmMainWindow::ShowInstallationProblem()
{
    if (m_installation.SeriesLoaded())
        return;
    // A missing series file and a file with faulty data get different messages. The path and the
    // loader's error text follow on their own lines.
    const int key = m_installation.SeriesMissing() ? TextId::MsgCannotOpenFile : TextId::MsgFaultyFileData;
    tavo::Dialogs().Warning(this, Text(TextId::CaptionError),
                            QStringLiteral("%1\n%2\n%3").arg(Text(key), QDir::toNativeSeparators(m_installation.SeriesPath()),
                                                            m_installation.SeriesError()));
}

tavo::RecorderWindow* TfrmMainWindow::MakeWindow(int n)
{
    try {
        // With no factory set, no window is made. Any std::exception from the factory becomes a
        // null window; other exception types still propagate.
        return m_factory ? m_factory(*this, n) : nullptr;
    } catch (const std::exception&) {
        return nullptr;  // the window has said why
    }
}

void TfrmMainWindow::PrepareWindow(int n)
{
    RecorderFrame::PrepareWindow(n);
    for (QAction* a : {mnuFileNewItem, mnuDatenaufzeichnung, mnuVisualisierung})
        a->setEnabled(true);
}

void TfrmMainWindow::MenusReset(bool noWindowLeft)
{
    // Only disables closing when the last window is gone; nothing is re-enabled here.
    if (noWindowLeft)
        mnuFileCloseItem->setEnabled(false);
}

void TfrmMainWindow::actFileOpenExecute()
{
    // Guards against re-entry through the pending messages or the dialog below, and against
    // running while the frame itself is opening a window.
    if (m_fileOpening || m_opening)
        return;
    // Resets the flag on every way out, including the early return when no view window is in
    // front.
    const QScopedValueRollback<bool> opening(m_fileOpening, true);
    ProcessPendingMessages();
    // The active window makes room for the view: it closes without its
    // question (a recording window saves its files as it closes).
    if (DataWindowCount() > 0) {
        const int active = ActiveChannelNumber();
        tavo::RecorderWindow* window = DataWindow(active);
        QMdiSubWindow* sub = SubWindow(active);
        if (window && sub && IsWindowOpen(active)) {
            window->SetCloseWithoutQuery(true);
            sub->close();
        }
    }
    mnuVisualisierungClick();

    // The button states are saved before all four commands are switched off. They come back only
    // after the dialog, from these saved values.
    const bool openEnabled = btnFileOpen->isEnabled();
    const bool saveEnabled = btnFileSave->isEnabled();
    for (QAction* a : {btnFileOpen, btnFileSave, mnuFileSaveItem, mnuOpenFile})
        a->setEnabled(false);
    // Read again after the visualisation command, since the window in front may have changed.
    const int n = ActiveChannelNumber();
    tavo::RecorderWindow* window = DataWindow(n);
    // A recording window in front: no view window could be opened. The
    // commands stay off until a window's activation sets them again.
    if (!window || !window->IsViewWindow())
        return;
    const QString path = tavo::Dialogs().OpenFileName(this, OpenDialogTitle, DialogFolder(), OpenDialogFilter);
    RememberDialogFolder(path);
    // A cancelled dialog gives an empty path, so nothing is opened. The window number n was taken
    // before the dialog, so the file goes to the window that was in front when the dialog opened.
    if (!path.isEmpty() && m_fileOpener)
        m_fileOpener(*this, path, n);
    btnFileOpen->setEnabled(openEnabled);
    btnFileSave->setEnabled(saveEnabled);
    mnuFileSaveItem->setEnabled(saveEnabled);
    mnuOpenFile->setEnabled(openEnabled);
}

void TfrmMainWindow::BeforeClosingWindows()
{
    // Each closing step runs its hook only when one has been set.
    if (m_endingHook)
        m_endingHook();
}

void TfrmMainWindow::TellClosingFailures()
{
    if (m_savesTriedHook)
        m_savesTriedHook();
}

void TfrmMainWindow::AfterClosingWindows()
{
    if (m_closingHook)
        m_closingHook();
}

void TfrmMainWindow::BringUpForClose(QMdiSubWindow* sub) { m_mdiArea->setActiveSubWindow(sub); }

void TfrmMainWindow::SetLanguageTexts(int language)
{
    RecorderFrame::SetLanguageTexts(language);
    // At most one entry is ticked. A language that matches neither constant leaves both unticked.
    mnuGerman->setChecked(language == CLanguage::kGerman);
    mnuEnglish->setChecked(language == CLanguage::kEnglish);
}

tavo::TfrmWait* NewWaitWindow(QWidget* owner)
{
    return new tavo::TfrmWait(tavo::WaitLook::Service, owner,
                              [] { return CLanguage::Instance()->GetCurrentText(TextId::WaitLoadingFile); });
}

tavo::TfrmTitleLight* NewTitleWindow(QWidget* owner)
{
    return new tavo::TfrmTitleLight(tavo::TitleLook::Service, owner,
                                    [] { return CLanguage::Instance()->GetCurrentText(TextId::CaptionWelcome); });
}

}  // namespace tavoservice
