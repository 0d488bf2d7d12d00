/*
 * The Light edition's main frame, built on RecorderFrame. It adds its own zoom, calendar-start and
 * ramp commands, and wires the menus to the control panel. It hooks the base frame's window steps
 * (MakeWindow, PrepareWindow, WindowOpened, MenusReset) to attach the panel and update menus. It
 * also keeps the global pointers to its side windows, clearing them in its destructor, and runs
 * the logo thread behind the help command.
 */
#include "tavolight/TfrmMainWindow.h"

#include "tavolight/CLanguage.h"
#include "tavolight/CLogoThread.h"
#include "tavolight/TfrmFileReader.h"
#include "tavolight/TfrmPanelLight.h"
#include "tavolight/TfrmSerialNumber.h"
#include "tavolight/TmdiSubWindow.h"

#include "recording/RecordingFile.h"
#include "recording/RecordingPrinter.h"
#include "recording/TfrmLicense.h"
#include "recording/TfrmTitleLight.h"
#include "recording/TfrmWait.h"

#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/MdiCommands.h"

#include <QAction>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QResizeEvent>
#include <QTimer>

#include <cmath>

// The resources live in a static library; they are registered on first use.
static QString LicenceNotices()
{
    // Registers the resources before the path is handed to the frame configuration.
    Q_INIT_RESOURCE(tavolight);
    return QStringLiteral(":/tavolight/LicenseNotices.txt");
}

namespace tavolight {

TfrmMainWindow* frmMainWindow = nullptr;
tavo::TfrmWait* frmWait = nullptr;
tavo::TfrmTitleLight* frmTitleLight = nullptr;
// Indexed by channel number, so the array has one slot more than kMaxChannel.
bool g_WindowActive[kMaxChannel + 1] = {};
QString g_LaunchFolder;

namespace {

// SetImageIndex gives icons only to these two indices.
constexpr int kTickImage = 4;
constexpr int kPanelImage = 40;

// Built before the base constructor runs, so it may only use CLanguage, not this frame.
tavo::RecorderFrameConfig frameConfig()
{
    return tavo::RecorderFrameConfig::Light(CLanguage::Instance(), &CLanguage::GetText, g_WindowActive,
                                            LicenceNotices());
}

}  // namespace

TfrmMainWindow::TfrmMainWindow(const QStringList& arguments, QWidget* parent)
    : RecorderFrame(arguments, frameConfig(), parent), m_texts(CLanguage::Instance())
{
    frmMainWindow = this;
    g_LaunchFolder = LauncherFolder();

    m_mdiArea->setBackground(QColor(0x5A, 0x6E, 0x82));
    // A child of the MDI area lowered behind the sub windows; eventFilter keeps it the size of the
    // area.
    pctBigBackGroundPicture = new QLabel(m_mdiArea);
    pctBigBackGroundPicture->setObjectName(QStringLiteral("pctBigBackGroundPicture"));
    pctBigBackGroundPicture->lower();
    connect(m_mdiArea, &QMdiArea::subWindowActivated, this, &TfrmMainWindow::SubWindowActivated);

    tmrPopUp = new QTimer(this);
    tmrPopUp->setObjectName(QStringLiteral("tmrPopUp"));
    tmrPopUp->setInterval(100);
    tmrKillThread = new QTimer(this);
    tmrKillThread->setObjectName(QStringLiteral("tmrKillThread"));
    // Limits how long the logo shows after the help command; its timeout clears the logo thread's
    // ShowFlag.
    tmrKillThread->setInterval(tavo::ScaledMs(3000));
    connect(tmrKillThread, &QTimer::timeout, this, &TfrmMainWindow::tmrKillThreadTimerTimer);

    BuildOwnCommands();

    // frmWait must exist before SetLanguageTexts, which sets its text when the pointer is set.
    frmWait = new tavo::TfrmWait(tavo::WaitLook::Light, this);
    frmFileReader = new TfrmFileReader(*this);
    SetLanguageTexts(Language());

    // The programmer's commands belong to editions that offer them.
    cmdAutomaticStart->setVisible(false);
    cmdRamp->setVisible(false);
    mnuUeber->setVisible(false);
    for (QAction* a : {mnuSaveZoom, cmdSaveZoom, mnuControlPanel})
        a->setEnabled(false);
    SetImageIndex(mnuControlPanel, kPanelImage);
    ApplyProgrammerMode();
}

TfrmMainWindow::~TfrmMainWindow()
{
    // The logo thread is released before the globals are cleared.
    m_logoThread.reset();
    // The windows made for this frame go with it.
    auto forget = [this](auto*& global) {
        if (global && global->parentWidget() == this)
            global = nullptr;
    };
    forget(frmWait);
    forget(frmFileReader);
    forget(tavo::frmLicense);
    forget(frmPanelLight);
    forget(frmTitleLight);
    forget(frmSerialNumber);
    if (frmMainWindow == this)
        frmMainWindow = nullptr;
}

void TfrmMainWindow::BuildOwnCommands()
{
    mnuFile->insertSeparator(mnuPrint);
    mnuWindow->insertSeparator(mnuControlPanel);
    mnuSaveZoom = AddMenuAction(mnuZoom, "mnuSaveZoom", QKeySequence(QStringLiteral("Ctrl+R")));
    mnuUeber = AddMenuAction(mnuHelp, "mnuUeber");
    mnuUeber->setText(QStringLiteral("Über"));
    const QColor zoom(40, 140, 80);
    cmdSaveZoom = AddToolButton("cmdSaveZoom", QStringLiteral("Z"), zoom);
    cmdAutomaticStart = AddToolButton("cmdAutomaticStart", QStringLiteral("@"), zoom);
    cmdRamp = AddToolButton("cmdRamp", QStringLiteral("⟋"), zoom);
    RegisterCommand(tavo::MainCommand::mnuSaveZoom, mnuSaveZoom);
    RegisterCommand(tavo::MainCommand::cmdSaveZoom, cmdSaveZoom);
    RegisterCommand(tavo::MainCommand::cmdRamp, cmdRamp);

    connect(mnuProgrammgeber, &QAction::triggered, this, &TfrmMainWindow::mnuProgrammgeberClick);
    connect(mnuTPVentrix, &QAction::triggered, this, &TfrmMainWindow::mnuTPVentrixClick);
    connect(mnuVisualisierung, &QAction::triggered, this, [this] { actFileOpenExecute(OpenSender::MenuItem); });
    connect(mnuOpenFile, &QAction::triggered, this, [this] { actFileOpenExecute(OpenSender::Action); });
    connect(mnuControlPanel, &QAction::triggered, this, &TfrmMainWindow::mnuControlPanelClick);
    connect(mnuDeviceON, &QAction::triggered, this, &TfrmMainWindow::mnuDeviceONClick);
    connect(mnuDeviceOFF, &QAction::triggered, this, &TfrmMainWindow::mnuDeviceOFFClick);
    connect(mnuSetSetpoint, &QAction::triggered, this, &TfrmMainWindow::mnuSetSetpointClick);
    connect(mnuFileSaveItem, &QAction::triggered, this, [this] { btnFileSaveClick(true); });
    connect(mnuPrintGraph, &QAction::triggered, this, &TfrmMainWindow::mnuPrintGraphClick);
    connect(mnuPrintProtocol, &QAction::triggered, this, &TfrmMainWindow::mnuPrintProtocolClick);
    connect(mnuPrintMemo, &QAction::triggered, this, &TfrmMainWindow::mnuPrintMemoClick);
    connect(mnuExport, &QAction::triggered, this, &TfrmMainWindow::mnuExportClick);
    connect(mnuTotalFocus, &QAction::triggered, this, &TfrmMainWindow::cmdTotalFocusClick);
    connect(mnuSeriesShowLeft, &QAction::triggered, this, &TfrmMainWindow::cmdSeriesShowLeftClick);
    connect(mnuSeriesShowRight, &QAction::triggered, this, &TfrmMainWindow::cmdSeriesShowRightClick);
    connect(mnuSaveZoom, &QAction::triggered, this, &TfrmMainWindow::cmdSaveZoomClick);
    connect(mnuUeber, &QAction::triggered, this, &TfrmMainWindow::mnuUeberClick);
    // The tool button forwards its trigger to the menu action, so both run cmdSaveZoomClick.
    connect(cmdSaveZoom, &QAction::triggered, mnuSaveZoom, &QAction::triggered);
    connect(cmdAutomaticStart, &QAction::triggered, this, &TfrmMainWindow::cmdAutomaticStartClick);
}

int TfrmMainWindow::ImageIndex(const QAction* action)
{
    const QVariant v = action->property("ImageIndex");
    // -1 for an action whose index was never set.
    return v.isValid() ? v.toInt() : -1;
}

void TfrmMainWindow::SetImageIndex(QAction* action, int index)
{
    action->setProperty("ImageIndex", index);
    // Any index other than the tick or the panel image clears the icon.
    if (index == kTickImage)
        action->setIcon(tavo::GlyphIcon(QStringLiteral("✓"), QColor(40, 140, 80)));
    else if (index == kPanelImage)
        action->setIcon(tavo::GlyphIcon(QStringLiteral("▣"), QColor(70, 110, 170)));
    else
        action->setIcon(QIcon());
}

// ---------------------------------------------------------------- channel windows

TmdiSubWindow* TfrmMainWindow::ChannelWindow(int n) const { return qobject_cast<TmdiSubWindow*>(DataWindow(n)); }

tavo::RecorderWindow* TfrmMainWindow::MakeWindow(int n)
{
    // Each new channel window gets the control panel, and the file reader's texts are refreshed in
    // the current language.
    auto* window = new TmdiSubWindow(*this, n);
    if (m_panel)
        window->SetPanel(m_panel);
    if (frmFileReader)
        frmFileReader->SetLanguageTexts(Language());
    return window;
}

void TfrmMainWindow::PrepareWindow(int n)
{
    RecorderFrame::PrepareWindow(n);
    if (m_panel) {
        if (DataWindowCount() == 1) {
            const QRect frame = geometry();
            // Only for the first window: the panel is placed 25 px inside the frame's bottom right
            // corner. With a frame at left 0 that is 1000 wide and a panel 300 wide, x is 675.
            m_panel->move(frame.left() + frame.width() - m_panel->width() - 25,
                          frame.top() + frame.height() - m_panel->height() - 25);
        }
        m_panel->show();
    }
    mnuControlPanel->setEnabled(true);
    SetImageIndex(mnuControlPanel, -1);
    // With more than one window, or none, the new, recording and view menus are enabled.
    if (DataWindowCount() != 1)
        for (QAction* a : {mnuFileNewItem, mnuDatenaufzeichnung, mnuVisualisierung})
            a->setEnabled(true);
}

void TfrmMainWindow::WindowOpened(int n, bool view)
{
    if (m_panel)
        m_panel->SetChannelCaption(n, Text(view ? TextId::MenuView : TextId::MenuRecordData), 1);
}

bool TfrmMainWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_mdiArea && event->type() == QEvent::Resize)
        pctBigBackGroundPicture->setGeometry(m_mdiArea->rect());
    return RecorderFrame::eventFilter(watched, event);
}

void TfrmMainWindow::actFileOpenExecute(OpenSender sender)
{
    ProcessPendingMessages();
    EndOfData = false;
    // With no window open, or when called from the menu item, mnuVisualisierungClick is called
    // first.
    if (DataWindowCount() == 0 || sender == OpenSender::MenuItem)
        mnuVisualisierungClick();
    const bool openEnabled = btnFileOpen->isEnabled();
    const bool saveEnabled = btnFileSave->isEnabled();
    const bool saveItemEnabled = mnuFileSaveItem->isEnabled();
    const bool openItemEnabled = mnuOpenFile->isEnabled();
    // The four file commands are disabled while opening; restore puts back each one's earlier
    // state on both exit paths.
    auto restore = [&] {
        btnFileOpen->setEnabled(openEnabled);
        btnFileSave->setEnabled(saveEnabled);
        mnuFileSaveItem->setEnabled(saveItemEnabled);
        mnuOpenFile->setEnabled(openItemEnabled);
    };
    for (QAction* a : {btnFileOpen, btnFileSave, mnuFileSaveItem, mnuOpenFile})
        a->setEnabled(false);
    const int n = ActiveChannelNumber();
    TmdiSubWindow* window = ChannelWindow(n);
    // Only a view-only window asks for a file. A cancelled dialog returns without hiding the cover
    // panel.
    if (window && window->ViewOnly) {
        const QString path = tavo::Dialogs().OpenFileName(this, OpenDialogTitle, QString(), OpenDialogFilter);
        if (path.isEmpty()) {
            restore();
            return;
        }
        OpenRecordedFile(path, n);
    }
    restore();
    ShowCoverPanel(false);
}

void TfrmMainWindow::MenusReset(bool noWindowLeft)
{
    ApplyProgrammerMode();
    if (!noWindowLeft)
        return;
    if (m_panel)
        m_panel->hide();
    SetImageIndex(mnuControlPanel, kPanelImage);
}

void TfrmMainWindow::SubWindowActivated(QMdiSubWindow* sub)
{
    // A null sub window activates nothing; otherwise the matching channel's window runs
    // FormActivate.
    for (int n = 1; n <= kMaxChannel; ++n)
        if (sub && SubWindow(n) == sub)
            if (TmdiSubWindow* window = ChannelWindow(n))
                window->FormActivate();
}

// ---------------------------------------------------------------- control panel and device menu

void TfrmMainWindow::mnuControlPanelClick()
{
    if (!m_panel)
        return;
    // Toggles the panel; the menu shows the panel glyph while the panel is hidden and no icon
    // while it is shown.
    m_panel->setVisible(!m_panel->isVisible());
    if (!m_panel->isVisible()) {
        SetImageIndex(mnuControlPanel, kPanelImage);
        return;
    }
    SetImageIndex(mnuControlPanel, -1);
    m_panel->raise();
}

void TfrmMainWindow::mnuDeviceONClick()
{
    if (m_panel)
        m_panel->cmdKryostelStartClick(PanelSender::MenuItem);
}

void TfrmMainWindow::mnuDeviceOFFClick()
{
    if (m_panel)
        m_panel->cmdKryostelStopClick(PanelSender::MenuItem);
}

void TfrmMainWindow::mnuSetSetpointClick()
{
    if (m_panel)
        m_panel->cmdDataToKryostelClick(PanelSender::MenuItem);
}

// ---------------------------------------------------------------- close

void TfrmMainWindow::HideSideWindows()
{
    if (m_panel)
        m_panel->hide();
}

void TfrmMainWindow::BeforeClosingWindows()
{
    // Every recording is written first; what failed is told in one
    // message afterwards, not in one per window.
    m_ending = true;
}

void TfrmMainWindow::TellClosingFailures()
{
    m_ending = false;
    if (m_endFailures.isEmpty())
        return;
    // All collected failures go into one error message, and the list is emptied.
    const QString failures = tavo::JoinSaveFailures(m_endFailures);
    m_endFailures.clear();
    tavo::Dialogs().Error(this, Text(TextId::CaptionFileError), failures);
}

void TfrmMainWindow::AfterClosingWindows()
{
    m_ending = false;
    HideSideWindows();
    TellClosingFailures();
}

void TfrmMainWindow::BringUpForClose(QMdiSubWindow* sub) { sub->show(); }

bool TfrmMainWindow::FormCanResize(int newWidth) const
{
    // Unless ResizeFree is set, only a width change of 1 to 19 px is allowed: 1000 to 1015 passes,
    // 1000 to 1000 or 1000 to 1030 does not.
    if (ResizeFree)
        return true;
    const int change = std::abs(newWidth - width());
    return change >= 1 && change <= 19;
}

void TfrmMainWindow::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    // Once the logo has fixed the frame, a large change puts it back.
    if (!ResizeFree && event->oldSize().isValid()) {
        const int change = std::abs(event->size().width() - event->oldSize().width());
        // A change of 0 or of 20 px and more maximises the frame again. It is queued with a zero
        // delay so that it runs after the current resize event.
        if (change == 0 || change >= 20)
            QTimer::singleShot(0, this, [this] { showMaximized(); });
    }
}

// ---------------------------------------------------------------- small windows

void TfrmMainWindow::SetPanelWindow(TfrmPanelLight* panel) { m_panel = panel; }
TfrmPanelLight* TfrmMainWindow::Panel() const { return m_panel; }
void TfrmMainWindow::SetTitleWindow(tavo::TfrmTitleLight* title) { m_title = title; }

// Creates the title window as a child of the frame and registers it as the frame's title window.
tavo::TfrmTitleLight* NewTitleWindow(TfrmMainWindow& frame)
{
    auto* title = new tavo::TfrmTitleLight(tavo::TitleLook::Light, &frame);
    frame.SetTitleWindow(title);
    return title;
}

void TfrmMainWindow::ShowTitleWindow()
{
    if (m_title)
        m_title->ShowTitle();
}

void TfrmMainWindow::HideTitleWindow()
{
    if (m_title)
        m_title->CloseTitle();
}

void TfrmMainWindow::mnuUeberClick()
{
    // The logo thread is created once; later calls reuse it and start it again only when it is not
    // running.
    if (!LogoRunning) {
        LogoRunning = true;
        m_logoThread = std::make_unique<CLogoThread>(*this);
    }
    if (m_title)
        m_title->SetPanelBorder(1);
    m_logoThread->ShowFlag = true;
    if (!m_logoThread->isRunning())
        m_logoThread->start(QThread::LowestPriority);
    // Restarting the timer extends the logo display from this call.
    tmrKillThread->start();
}

void TfrmMainWindow::tmrKillThreadTimerTimer()
{
    tmrKillThread->stop();
    if (m_logoThread)
        m_logoThread->ShowFlag = false;
    // After the logo time, the frame takes the focus back.
    activateWindow();
}

// ---------------------------------------------------------------- language

void TfrmMainWindow::SetLanguageTexts(int language)
{
    // The tick image marks the menu of the current language, and the other language's menu loses
    // it.
    SetImageIndex(mnuGerman, language == CLanguage::kGerman ? kTickImage : -1);
    SetImageIndex(mnuEnglish, language == CLanguage::kEnglish ? kTickImage : -1);
    RecorderFrame::SetLanguageTexts(language);
    SetCaptionAndHint(mnuSaveZoom, 28, 59);
    const struct { QAction* button; int hint; } buttons[] = {
        {cmdSaveZoom, TextId::HintSetZoomLimitButton},
        {cmdAutomaticStart, TextId::HintCalendarStart},
        {cmdRamp, TextId::HintSingleRamp},
    };
    for (const auto& b : buttons) {
        // Each button's text is the short form of its hint text.
        b.button->setText(tavo::ShortHint(Text(b.hint)));
        SetHint(b.button, b.hint);
    }
    if (frmWait)
        frmWait->txtWait->setText(Text(TextId::WaitLoadingFile));
}

void TfrmMainWindow::LanguageSwitched(int language)
{
    // The file reader only changes language through this hook and MakeWindow.
    if (frmFileReader)
        frmFileReader->SetLanguageTexts(language);
}

}  // namespace tavolight
