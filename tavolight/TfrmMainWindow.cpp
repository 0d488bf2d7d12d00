#include "tavolight/TfrmMainWindow.h"

#include "tavolight/CLanguage.h"
#include "tavolight/CLogoThread.h"
#include "tavolight/TfrmFileReader.h"
#include "tavolight/TfrmLicense.h"
#include "tavolight/TfrmPanelLight.h"
#include "tavolight/TfrmSerialNumber.h"
#include "tavolight/TfrmTitleLight.h"
#include "tavolight/TfrmWait.h"
#include "tavolight/TmdiSubWindow.h"

#include "recording/RecordingFile.h"
#include "recording/RecordingPrinter.h"

#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/FileFilter.h"
#include "platform/Language.h"
#include "platform/MdiCommands.h"
#include "platform/TempDir.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrinter>
#include <QResizeEvent>
#include <QScopedValueRollback>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>

#include <cmath>

namespace tavolight {

TfrmMainWindow* frmMainWindow = nullptr;
bool g_WindowActive[kMaxChannel + 1] = {};
QString g_LaunchFolder;

namespace {

constexpr int kCascadeWidth = 850;
constexpr int kCascadeHeight = 503;
constexpr int kNewWindowWidth = 850;
constexpr int kNewWindowHeight = 505;
constexpr int kTickImage = 4;
constexpr int kPanelImage = 40;

}  // namespace

TfrmMainWindow::TfrmMainWindow(const QStringList& arguments, QWidget* parent)
    : QMainWindow(parent), m_arguments(arguments)
{
    frmMainWindow = this;
    setObjectName(QStringLiteral("frmMainWindow"));
    m_launchFolder = m_arguments.value(2);
    g_LaunchFolder = m_launchFolder;
    // The number and date formats are those of the platform's format
    // helpers, whatever the process locale says.

    m_mdiArea = new QMdiArea(this);
    m_mdiArea->setObjectName(QStringLiteral("mdiArea"));
    m_mdiArea->setBackground(QColor(0x5A, 0x6E, 0x82));
    setCentralWidget(m_mdiArea);
    pctBigBackGroundPicture = new QLabel(m_mdiArea);
    pctBigBackGroundPicture->setObjectName(QStringLiteral("pctBigBackGroundPicture"));
    pctBigBackGroundPicture->lower();
    pnlBigPanel = new QWidget(m_mdiArea);
    pnlBigPanel->setObjectName(QStringLiteral("pnlBigPanel"));
    pnlBigPanel->setAutoFillBackground(true);
    pnlBigPanel->hide();
    m_mdiArea->installEventFilter(this);
    statusBar()->setObjectName(QStringLiteral("brStatusBar"));
    connect(m_mdiArea, &QMdiArea::subWindowActivated, this, &TfrmMainWindow::SubWindowActivated);

    tmrPopUp = new QTimer(this);
    tmrPopUp->setObjectName(QStringLiteral("tmrPopUp"));
    tmrPopUp->setInterval(100);
    tmrKillThread = new QTimer(this);
    tmrKillThread->setObjectName(QStringLiteral("tmrKillThread"));
    tmrKillThread->setInterval(tavo::ScaledMs(3000));
    connect(tmrKillThread, &QTimer::timeout, this, &TfrmMainWindow::tmrKillThreadTimerTimer);

    BuildMenus();
    BuildToolBar();

    frmWait = new TfrmWait(this);
    frmFileReader = new TfrmFileReader(*this);
    m_language = CLanguage::Instance();
    CurrentLanguage = tavo::SystemLanguage() == tavo::Language::German ? CLanguage::kGerman : CLanguage::kEnglish;
    SetImageIndex(mnuGerman, CurrentLanguage == CLanguage::kGerman ? kTickImage : -1);
    SetImageIndex(mnuEnglish, CurrentLanguage == CLanguage::kEnglish ? kTickImage : -1);
    SetLanguageTexts(CurrentLanguage);

    setWindowTitle(m_arguments.value(3) + QStringLiteral(" simple analysis"));
    setWindowIcon(tavo::GlyphIcon(QStringLiteral("TL"), QColor(0, 120, 90)));
    SetStartState();

    QFont f = font();
    f.setPointSize(11);
    setFont(f);

    for (int n = 1; n <= kMaxChannel; ++n) {
        m_channelOpen[n] = false;
        g_WindowActive[n] = false;
    }
    for (QAction* a : {mnuFileSaveItem, btnFileSave, cmdTotalFocus, cmdSeriesShowLeft, cmdSeriesShowRight, cmdSaveZoom})
        a->setEnabled(false);
    pnlBigPanel->hide();
}

TfrmMainWindow::~TfrmMainWindow()
{
    m_logoThread.reset();
    // The windows made for this frame go with it.
    auto forget = [this](auto*& global) {
        if (global && global->parentWidget() == this)
            global = nullptr;
    };
    forget(frmWait);
    forget(frmFileReader);
    forget(frmLicense);
    forget(frmPanelLight);
    forget(frmTitleLight);
    forget(frmSerialNumber);
    // The sub-windows outlive this object's members while the base class
    // deletes its children; their bookkeeping must not run then.
    for (int n = 1; n <= kMaxChannel; ++n)
        if (m_frames[n])
            m_frames[n]->disconnect(this);
    if (frmMainWindow == this)
        frmMainWindow = nullptr;
}

QString TfrmMainWindow::Text(int key) const { return CLanguage::GetText(CurrentLanguage, key); }

// ---------------------------------------------------------------- form

void TfrmMainWindow::BuildMenus()
{
    auto action = [this](QMenu* menu, const char* name, const QKeySequence& shortcut = {}) {
        auto* a = new QAction(this);
        a->setObjectName(QLatin1String(name));
        if (!shortcut.isEmpty())
            a->setShortcut(shortcut);
        menu->addAction(a);
        return a;
    };
    QMenuBar* bar = menuBar();
    mnuFile = bar->addMenu(QString());
    mnuEdit = bar->addMenu(QString());
    mnuWindow = bar->addMenu(QString());
    mnuDevice = bar->addMenu(QString());
    mnuZoom = bar->addMenu(QString());
    mnuLanguage = bar->addMenu(QString());
    mnuHelp = bar->addMenu(QString());
    mnuFile->setObjectName(QStringLiteral("mnuFile"));
    mnuEdit->setObjectName(QStringLiteral("mnuEdit"));
    mnuWindow->setObjectName(QStringLiteral("mnuWindow"));
    mnuDevice->setObjectName(QStringLiteral("mnuDeviceMenu"));
    mnuZoom->setObjectName(QStringLiteral("mnuZoom"));
    mnuLanguage->setObjectName(QStringLiteral("mnuLanguage"));
    mnuHelp->setObjectName(QStringLiteral("mnuHelp"));

    mnuFileNew = mnuFile->addMenu(QString());
    mnuFileNewItem = mnuFileNew->menuAction();
    mnuFileNewItem->setObjectName(QStringLiteral("mnuFileNewItem"));
    mnuDatenaufzeichnung = action(mnuFileNew, "mnuDatenaufzeichnung", QKeySequence(QStringLiteral("Ctrl+N")));
    mnuVisualisierung = action(mnuFileNew, "mnuVisualisierung", QKeySequence(QStringLiteral("Ctrl+G")));
    mnuProgrammgeber = action(mnuFileNew, "mnuProgrammgeber", QKeySequence(QStringLiteral("Ctrl+P")));
    mnuTPVentrix = action(mnuFileNew, "mnuTPVentrix", QKeySequence(QStringLiteral("Ctrl+E")));
    mnuTPVentrix->setText(QStringLiteral("TP Ventrix"));
    mnuOpenFile = action(mnuFile, "mnuOpenFile", QKeySequence(QStringLiteral("Ctrl+O")));
    mnuFileCloseItem = action(mnuFile, "mnuFileCloseItem", QKeySequence(QStringLiteral("Ctrl+K")));
    mnuFileSaveItem = action(mnuFile, "mnuFileSaveItem", QKeySequence(QStringLiteral("Ctrl+S")));
    mnuFile->addSeparator();
    mnuPrintMenu = mnuFile->addMenu(QString());
    mnuPrint = mnuPrintMenu->menuAction();
    mnuPrint->setObjectName(QStringLiteral("mnuPrint"));
    mnuPrintGraph = action(mnuPrintMenu, "mnuPrintGraph");
    mnuPrintProtocol = action(mnuPrintMenu, "mnuPrintProtocol");
    mnuPrintMemo = action(mnuPrintMenu, "mnuPrintMemo");
    mnuPrintMemo->setText(QStringLiteral("Memo"));
    mnuDruckereinstellungen = action(mnuFile, "mnuDruckereinstellungen");
    mnuExport = action(mnuFile, "mnuExport");
    mnuFile->addSeparator();
    mnuFileExitItem = action(mnuFile, "mnuFileExitItem", QKeySequence(QStringLiteral("Ctrl+Alt+X")));

    mnuCutItem = action(mnuEdit, "mnuCutItem", QKeySequence(QStringLiteral("Ctrl+X")));
    mnuCopyItem = action(mnuEdit, "mnuCopyItem", QKeySequence(QStringLiteral("Ctrl+C")));
    mnuPasteItem = action(mnuEdit, "mnuPasteItem", QKeySequence(QStringLiteral("Ctrl+V")));
    // The text fields keep their own clipboard keys.
    for (QAction* a : {mnuCutItem, mnuCopyItem, mnuPasteItem})
        a->setShortcutContext(Qt::WidgetShortcut);

    mnuWindowCascadeItem = action(mnuWindow, "mnuWindowCascadeItem");
    mnuWindowTileItem = action(mnuWindow, "mnuWindowTileItem");
    mnuWindowTileItem2 = action(mnuWindow, "mnuWindowTileItem2");
    mnuWindowMinimizeItem = action(mnuWindow, "mnuWindowMinimizeItem");
    mnuWindowArrangeItem = action(mnuWindow, "mnuWindowArrangeItem");
    mnuWindow->addSeparator();
    mnuControlPanel = action(mnuWindow, "mnuControlPanel", QKeySequence(Qt::Key_F4));

    mnuDeviceItem = mnuDevice->menuAction();
    mnuDeviceItem->setObjectName(QStringLiteral("mnuDevice"));
    mnuCirculationON = action(mnuDevice, "mnuCirculationON", QKeySequence(Qt::Key_F6));
    mnuDeviceON = action(mnuDevice, "mnuDeviceON", QKeySequence(Qt::Key_F5));
    mnuDeviceOFF = action(mnuDevice, "mnuDeviceOFF", QKeySequence(Qt::Key_F8));
    mnuSetSetpoint = action(mnuDevice, "mnuSetSetpoint", QKeySequence(Qt::Key_F9));

    mnuTotalFocus = action(mnuZoom, "mnuTotalFocus", QKeySequence(QStringLiteral("Ctrl+T")));
    mnuSeriesShowLeft = action(mnuZoom, "mnuSeriesShowLeft", QKeySequence(QStringLiteral("Ctrl+W")));
    mnuSeriesShowRight = action(mnuZoom, "mnuSeriesShowRight", QKeySequence(QStringLiteral("Ctrl+Alt+W")));
    mnuSaveZoom = action(mnuZoom, "mnuSaveZoom", QKeySequence(QStringLiteral("Ctrl+R")));

    mnuGerman = action(mnuLanguage, "mnuGerman");
    mnuEnglish = action(mnuLanguage, "mnuEnglish");

    mnuUsage = action(mnuHelp, "mnuUsage", QKeySequence(QStringLiteral("Ctrl+B")));
    mnuInformation = action(mnuHelp, "mnuInformation", QKeySequence(QStringLiteral("Ctrl+I")));
    mnuUeber = action(mnuHelp, "mnuUeber");
    mnuUeber->setText(QStringLiteral("Über"));

    connect(mnuDatenaufzeichnung, &QAction::triggered, this, &TfrmMainWindow::mnuDatenaufzeichnungClick);
    connect(mnuProgrammgeber, &QAction::triggered, this, &TfrmMainWindow::mnuProgrammgeberClick);
    connect(mnuTPVentrix, &QAction::triggered, this, &TfrmMainWindow::mnuTPVentrixClick);
    connect(mnuVisualisierung, &QAction::triggered, this, [this] { actFileOpenExecute(OpenSender::MenuItem); });
    connect(mnuOpenFile, &QAction::triggered, this, [this] { actFileOpenExecute(OpenSender::Action); });
    connect(mnuFileCloseItem, &QAction::triggered, m_mdiArea, &QMdiArea::closeActiveSubWindow);
    connect(mnuDruckereinstellungen, &QAction::triggered, this, &TfrmMainWindow::PrinterSetup);
    connect(mnuFileExitItem, &QAction::triggered, this, &QWidget::close);
    connect(mnuCutItem, &QAction::triggered, this, [this] { tavo::ForwardToFocus("cut"); });
    connect(mnuCopyItem, &QAction::triggered, this, [this] { tavo::ForwardToFocus("copy"); });
    connect(mnuPasteItem, &QAction::triggered, this, [this] { tavo::ForwardToFocus("paste"); });
    connect(mnuWindowCascadeItem, &QAction::triggered, this, &TfrmMainWindow::actWindowCascadeExecute);
    connect(mnuWindowTileItem, &QAction::triggered, this, [this] { TileWindows(Qt::Horizontal); });
    connect(mnuWindowTileItem2, &QAction::triggered, this, [this] { TileWindows(Qt::Vertical); });
    connect(mnuWindowMinimizeItem, &QAction::triggered, this, &TfrmMainWindow::MinimizeAll);
    connect(mnuWindowArrangeItem, &QAction::triggered, this, &TfrmMainWindow::ArrangeIcons);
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
    connect(mnuGerman, &QAction::triggered, this, &TfrmMainWindow::mnuGermanClick);
    connect(mnuEnglish, &QAction::triggered, this, &TfrmMainWindow::mnuEnglishClick);
    connect(mnuInformation, &QAction::triggered, this, &TfrmMainWindow::mnuInformationClick);
    connect(mnuUeber, &QAction::triggered, this, &TfrmMainWindow::mnuUeberClick);
}

void TfrmMainWindow::BuildToolBar()
{
    brToolBar = addToolBar(QString());
    brToolBar->setObjectName(QStringLiteral("brToolBar"));
    brToolBar->setMovable(false);
    brToolBar->setIconSize(QSize(24, 24));
    QStyle* s = style();
    auto button = [this](const char* name, const QIcon& icon) {
        auto* a = brToolBar->addAction(icon, QString());
        a->setObjectName(QLatin1String(name));
        return a;
    };
    const QColor edit(120, 120, 120), window(70, 110, 170), zoom(40, 140, 80);
    btnFileOpen = button("btnFileOpen", s->standardIcon(QStyle::SP_DialogOpenButton));
    btnFileSave = button("btnFileSave", s->standardIcon(QStyle::SP_DialogSaveButton));
    brToolBar->addSeparator();
    btnCut = button("btnCut", tavo::GlyphIcon(QStringLiteral("✂"), edit));
    btnCopy = button("btnCopy", tavo::GlyphIcon(QStringLiteral("C"), edit));
    btnPaste = button("btnPaste", tavo::GlyphIcon(QStringLiteral("V"), edit));
    brToolBar->addSeparator();
    btnCascade = button("btnCascade", tavo::GlyphIcon(QStringLiteral("▚"), window));
    btnVertical = button("btnVertical", tavo::GlyphIcon(QStringLiteral("☰"), window));
    btnHorizontal = button("btnHorizontal", tavo::GlyphIcon(QStringLiteral("▥"), window));
    brToolBar->addSeparator();
    cmdTotalFocus = button("cmdTotalFocus", tavo::GlyphIcon(QStringLiteral("⤢"), zoom));
    cmdSeriesShowLeft = button("cmdSeriesShowLeft", tavo::GlyphIcon(QStringLiteral("L"), zoom));
    cmdSeriesShowRight = button("cmdSeriesShowRight", tavo::GlyphIcon(QStringLiteral("R"), zoom));
    cmdSaveZoom = button("cmdSaveZoom", tavo::GlyphIcon(QStringLiteral("Z"), zoom));
    cmdAutomaticStart = button("cmdAutomaticStart", tavo::GlyphIcon(QStringLiteral("@"), zoom));
    cmdRamp = button("cmdRamp", tavo::GlyphIcon(QStringLiteral("⟋"), zoom));

    // A button runs its menu entry's command, whether or not the entry is
    // enabled at the time.
    const std::pair<QAction*, QAction*> sameCommand[] = {
        {btnFileOpen, mnuOpenFile}, {btnFileSave, mnuFileSaveItem}, {btnCut, mnuCutItem}, {btnCopy, mnuCopyItem},
        {btnPaste, mnuPasteItem}, {btnCascade, mnuWindowCascadeItem}, {btnVertical, mnuWindowTileItem},
        {btnHorizontal, mnuWindowTileItem2}, {cmdTotalFocus, mnuTotalFocus}, {cmdSeriesShowLeft, mnuSeriesShowLeft},
        {cmdSeriesShowRight, mnuSeriesShowRight}, {cmdSaveZoom, mnuSaveZoom}};
    for (const auto& [button, entry] : sameCommand)
        connect(button, &QAction::triggered, entry, &QAction::triggered);
    connect(cmdAutomaticStart, &QAction::triggered, this, &TfrmMainWindow::cmdAutomaticStartClick);
}

void TfrmMainWindow::SetStartState()
{
    // The device menu and the programmer entries belong to editions that
    // offer them; this one never shows them.
    mnuDeviceItem->setEnabled(false);
    mnuDeviceItem->setVisible(false);
    for (QAction* a : {mnuDatenaufzeichnung, mnuVisualisierung}) {
        a->setEnabled(true);
        a->setVisible(true);
    }
    for (QAction* a : {mnuProgrammgeber, mnuTPVentrix}) {
        a->setEnabled(false);
        a->setVisible(false);
    }
    cmdAutomaticStart->setVisible(false);
    cmdRamp->setVisible(false);
    mnuUsage->setVisible(false);
    mnuUeber->setVisible(false);
    // Commands that need a channel window wait for one.
    for (QAction* a : {mnuFileCloseItem, mnuPrint, mnuExport, mnuTotalFocus, mnuSeriesShowLeft, mnuSeriesShowRight,
                       mnuSaveZoom, mnuControlPanel})
        a->setEnabled(false);
    SetImageIndex(mnuControlPanel, kPanelImage);
    ApplyProgrammerMode();
}

int TfrmMainWindow::ImageIndex(const QAction* action)
{
    const QVariant v = action->property("ImageIndex");
    return v.isValid() ? v.toInt() : -1;
}

void TfrmMainWindow::SetImageIndex(QAction* action, int index)
{
    action->setProperty("ImageIndex", index);
    if (index == kTickImage)
        action->setIcon(tavo::GlyphIcon(QStringLiteral("✓"), QColor(40, 140, 80)));
    else if (index == kPanelImage)
        action->setIcon(tavo::GlyphIcon(QStringLiteral("▣"), QColor(70, 110, 170)));
    else
        action->setIcon(QIcon());
}

// ---------------------------------------------------------------- start-up

void TfrmMainWindow::FormShow()
{
    if (m_formShowDone)
        return;
    m_formShowDone = true;
    const QString word = m_arguments.value(1);
    if (word == QLatin1String("record"))
        mnuDatenaufzeichnungClick();
    else if (word == QLatin1String("view"))
        actFileOpenExecute(OpenSender::Frame);
    else
        Terminate();
}

void TfrmMainWindow::Terminate()
{
    m_terminated = true;
    hide();
    if (m_panel)
        m_panel->hide();
    QCoreApplication::exit(0);
}

void TfrmMainWindow::ProcessPendingMessages()
{
    // Paint and layout only: a click cannot start a second command inside this one.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// ---------------------------------------------------------------- channel windows

bool TfrmMainWindow::IsChannelOpen(int n) const { return n >= 1 && n <= kMaxChannel && m_channelOpen[n]; }

void TfrmMainWindow::SetChannelOpen(int n, bool value)
{
    if (n >= 1 && n <= kMaxChannel)
        m_channelOpen[n] = value;
}

TmdiSubWindow* TfrmMainWindow::ChannelWindow(int n) const
{
    return n >= 1 && n <= kMaxChannel ? m_subWindow[n].data() : nullptr;
}

QMdiSubWindow* TfrmMainWindow::SubWindow(int n) const
{
    return n >= 1 && n <= kMaxChannel ? m_frames[n].data() : nullptr;
}

int TfrmMainWindow::ChannelWindowCount() const
{
    int count = 0;
    for (int n = 1; n <= kMaxChannel; ++n)
        count += m_frames[n] ? 1 : 0;
    return count;
}

int TfrmMainWindow::ActiveChannelNumber() const
{
    const QMdiSubWindow* current = m_mdiArea->currentSubWindow();
    if (!current)
        current = m_mdiArea->activeSubWindow();
    for (int n = 1; n <= kMaxChannel; ++n)
        if (current && m_frames[n] == current)
            return n;
    return -1;
}

int TfrmMainWindow::FindFreeChannel()
{
    if (ChannelWindowCount() >= 1) {
        tavo::Dialogs().Message(this, Text(130), Text(129), tavo::MsgIcon::Warning, {QStringLiteral("OK")});
        return -1;
    }
    int n = kMaxChannel + 1;
    for (int i = 1; i <= kMaxChannel; ++i) {
        if (!m_channelOpen[i]) {
            n = i;
            break;
        }
    }
    for (QAction* a : {mnuFileNewItem, mnuDatenaufzeichnung, mnuVisualisierung, mnuProgrammgeber, mnuTPVentrix,
                       mnuOpenFile, mnuFileSaveItem, mnuPrint, mnuExport, mnuCirculationON, mnuDeviceON,
                       mnuDeviceOFF, mnuSetSetpoint, mnuTotalFocus, mnuSeriesShowLeft, mnuSeriesShowRight,
                       mnuSaveZoom, btnFileOpen, btnFileSave, cmdTotalFocus, cmdSeriesShowLeft, cmdSeriesShowRight,
                       cmdSaveZoom})
        a->setEnabled(false);
    mnuDruckereinstellungen->setEnabled(true);
    ProcessPendingMessages();
    return n;
}

TmdiSubWindow* TfrmMainWindow::CreateChannelWindow(const QString& caption, int n)
{
    if (n < 1 || n > kMaxChannel)
        return nullptr;
    auto* window = new TmdiSubWindow(*this, n);
    window->setWindowTitle(caption);
    QMdiSubWindow* sub = m_mdiArea->addSubWindow(window);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    m_subWindow[n] = window;
    m_frames[n] = sub;
    connect(sub, &QObject::destroyed, this, [this] {
        const bool any = ChannelWindowCount() > 0;
        mnuFileCloseItem->setEnabled(any);
        for (QAction* a : {mnuWindowCascadeItem, mnuWindowTileItem, mnuWindowTileItem2, mnuWindowMinimizeItem,
                           mnuWindowArrangeItem, btnCascade, btnVertical, btnHorizontal})
            a->setEnabled(any);
    });
    if (m_panel)
        window->SetPanel(m_panel);
    if (frmFileReader)
        frmFileReader->SetLanguageTexts(CurrentLanguage);
    window->SeriesCount = 24;
    window->FilePart = 1;
    window->TicksWithoutReply = 0;
    g_WindowActive[n] = true;
    window->SetUpNewWindow(GradientLook);
    window->SetLanguageTexts(CurrentLanguage, n);
    sub->resize(kNewWindowWidth, kNewWindowHeight);
    sub->show();
    mnuFileCloseItem->setEnabled(true);
    for (QAction* a : {mnuWindowCascadeItem, mnuWindowTileItem, mnuWindowTileItem2, mnuWindowMinimizeItem,
                       mnuWindowArrangeItem, btnCascade, btnVertical, btnHorizontal})
        a->setEnabled(true);
    return window;
}

void TfrmMainWindow::PrepareChannelWindow(int n)
{
    if (TmdiSubWindow* window = ChannelWindow(n))
        window->SetStartAxes(tavo::NowDays());
    if (m_panel) {
        if (ChannelWindowCount() == 1) {
            const QRect frame = geometry();
            m_panel->move(frame.left() + frame.width() - m_panel->width() - 25,
                          frame.top() + frame.height() - m_panel->height() - 25);
        }
        m_panel->show();
    }
    mnuControlPanel->setEnabled(true);
    SetImageIndex(mnuControlPanel, -1);
    if (ChannelWindowCount() != 1)
        for (QAction* a : {mnuFileNewItem, mnuDatenaufzeichnung, mnuVisualisierung})
            a->setEnabled(true);
}

void TfrmMainWindow::ShowBigPanel(bool show, bool buttonFace)
{
    if (!show) {
        pnlBigPanel->hide();
        return;
    }
    QPalette p = pnlBigPanel->palette();
    p.setColor(QPalette::Window, buttonFace ? palette().color(QPalette::Button) : QColor(Qt::gray));
    pnlBigPanel->setPalette(p);
    pnlBigPanel->setGeometry(m_mdiArea->rect());
    pnlBigPanel->raise();
    pnlBigPanel->show();
}

bool TfrmMainWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_mdiArea && event->type() == QEvent::Resize) {
        pnlBigPanel->setGeometry(m_mdiArea->rect());
        pctBigBackGroundPicture->setGeometry(m_mdiArea->rect());
    }
    return QMainWindow::eventFilter(watched, event);
}

void TfrmMainWindow::mnuDatenaufzeichnungClick()
{
    if (m_opening)
        return;
    const QScopedValueRollback<bool> opening(m_opening, true);
    const int n = FindFreeChannel();
    if (n < 0)
        return;
    ShowBigPanel(true);
    TmdiSubWindow* window = CreateChannelWindow(Text(131) + QString::number(n), n);
    if (!window) {
        ShowBigPanel(false);
        return;
    }
    window->SetUpRecordLayout();
    SetChannelOpen(n, true);
    PrepareChannelWindow(n);
    actWindowCascadeExecute();
    if (m_panel)
        m_panel->SetChannelCaption(n, Text(7), 1);
    window->UpdateChannelFlag(n, true);
    window->FocusConnectButton();
    ReadSettings();
    // Applying the settings must not refresh the port lists.
    const bool notConnected = window->NotConnected;
    window->NotConnected = false;
    ApplySettings(*window);
    window->NotConnected = notConnected;
    ShowBigPanel(false);
}

void TfrmMainWindow::mnuVisualisierungClick()
{
    if (m_opening)
        return;
    const QScopedValueRollback<bool> opening(m_opening, true);
    const int n = FindFreeChannel();
    if (n < 0)
        return;
    ShowBigPanel(true, true);
    actWindowCascadeExecute();
    const QString caption = Text(132) + QString::number(n);
    TmdiSubWindow* window = CreateChannelWindow(caption, n);
    if (!window) {
        ShowBigPanel(false);
        return;
    }
    SetChannelOpen(n, true);
    window->SetUpViewLayout(caption);
    ProcessPendingMessages();
    if (QMdiSubWindow* sub = SubWindow(n))
        sub->showMaximized();
    ShowBigPanel(false);
    PrepareChannelWindow(n);
    window->FinishViewLayout();
    if (m_panel)
        m_panel->SetChannelCaption(n, Text(8), 1);
    window->UpdateChannelFlag(n, true);
}

void TfrmMainWindow::actFileOpenExecute(OpenSender sender)
{
    ProcessPendingMessages();
    EndOfData = false;
    if (ChannelWindowCount() == 0 || sender == OpenSender::MenuItem)
        mnuVisualisierungClick();
    const bool openEnabled = btnFileOpen->isEnabled();
    const bool saveEnabled = btnFileSave->isEnabled();
    const bool saveItemEnabled = mnuFileSaveItem->isEnabled();
    const bool openItemEnabled = mnuOpenFile->isEnabled();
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
    if (window && window->ViewOnly) {
        const QString path = tavo::Dialogs().OpenFileName(this, OpenDialogTitle, QString(), OpenDialogFilter);
        if (path.isEmpty()) {
            restore();
            return;
        }
        OpenRecordedFile(path, n);
    }
    restore();
    ShowBigPanel(false);
}

void TfrmMainWindow::ChannelWindowClosed(int n)
{
    SetChannelOpen(n, false);
    if (ChannelWindowCount() <= 1) {
        ResetMenusWithoutWindows();
        return;
    }
    for (QAction* a : {mnuFileNewItem, mnuDatenaufzeichnung, mnuVisualisierung})
        a->setEnabled(true);
    for (QAction* a : {mnuProgrammgeber, mnuTPVentrix}) {
        a->setEnabled(false);
        a->setVisible(false);
    }
    ApplyProgrammerMode();
}

void TfrmMainWindow::ResetMenusWithoutWindows()
{
    for (QAction* a : {mnuFileNewItem, mnuDatenaufzeichnung, mnuVisualisierung, mnuOpenFile,
                       mnuDruckereinstellungen, mnuFileExitItem, mnuEnglish, mnuGerman, mnuInformation, btnFileOpen})
        a->setEnabled(true);
    for (QAction* a : {mnuProgrammgeber, mnuTPVentrix}) {
        a->setEnabled(false);
        a->setVisible(false);
    }
    ApplyProgrammerMode();
    for (QAction* a : {mnuFileSaveItem, mnuPrint, mnuExport, mnuCirculationON, mnuDeviceON, mnuDeviceOFF,
                       mnuSetSetpoint, mnuTotalFocus, mnuSeriesShowLeft, mnuSeriesShowRight, mnuSaveZoom,
                       btnFileSave, cmdTotalFocus, cmdSeriesShowLeft, cmdSeriesShowRight, cmdSaveZoom})
        a->setEnabled(false);
    if (m_panel)
        m_panel->hide();
    mnuControlPanel->setEnabled(false);
    SetImageIndex(mnuControlPanel, kPanelImage);
}

void TfrmMainWindow::SubWindowActivated(QMdiSubWindow* sub)
{
    for (int n = 1; n <= kMaxChannel; ++n)
        if (sub && m_frames[n] == sub && m_subWindow[n])
            m_subWindow[n]->FormActivate();
}

// ---------------------------------------------------------------- window arrangement

void TfrmMainWindow::actWindowCascadeExecute()
{
    if (ChannelWindowCount() == 0)
        return;
    int a = ActiveChannelNumber();
    if (!SubWindow(a))
        a = 1;
    int offset = 0;
    auto place = [&offset](QMdiSubWindow* sub) {
        sub->showNormal();
        sub->setGeometry(offset, offset, kCascadeWidth, kCascadeHeight);
        sub->show();
        offset += 20;
    };
    for (int n = 1; n <= kMaxChannel; ++n)
        if (n != a && SubWindow(n))
            place(SubWindow(n));
    if (QMdiSubWindow* active = SubWindow(a)) {
        place(active);
        m_mdiArea->setActiveSubWindow(active);
    }
}

void TfrmMainWindow::TileWindows(Qt::Orientation orientation)
{
    tavo::TileSubWindows(*m_mdiArea, orientation);
}

void TfrmMainWindow::MinimizeAll()
{
    tavo::MinimizeSubWindows(*m_mdiArea);
}

void TfrmMainWindow::ArrangeIcons()
{
    tavo::ArrangeMinimizedSubWindows(*m_mdiArea);
}


QPrinter* TfrmMainWindow::GetPrinter()
{
    if (!m_printer)
        m_printer = std::make_unique<QPrinter>();
    return m_printer.get();
}

void TfrmMainWindow::PrinterSetup()
{
    QPageSetupDialog dialog(GetPrinter(), this);
    dialog.exec();
}

// ---------------------------------------------------------------- control panel and device menu

void TfrmMainWindow::mnuControlPanelClick()
{
    if (!m_panel)
        return;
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

// ---------------------------------------------------------------- settings file

QString TfrmMainWindow::SettingsPath()
{
    QString error;
    const QString folder = tavo::PrivateTempDir(&error);
    return folder.isEmpty() ? QString() : QDir(folder).filePath(CommunicationSettings::FileName());
}

void TfrmMainWindow::ReadSettings() { m_settings = CommunicationSettings::Read(SettingsPath()); }

void TfrmMainWindow::WriteSettings(TmdiSubWindow& window)
{
    const QString path = SettingsPath();
    if (path.isEmpty())
        return;
    CommunicationSettings s;
    s.Interface = window.cmbInterface->currentIndex();
    s.Port = window.cmbPort->currentIndex();
    s.Baudrate = window.cmbBaudrate->currentIndex();
    s.Databits = window.cmbDataBits->currentIndex();
    s.Stopbits = window.cmbStopBits->currentIndex();
    s.Parity = window.cmbParity->currentIndex();
    s.Update = window.cmbActual->currentIndex();
    s.TimeAxis = window.cmbTimeAxisStyle->currentIndex();
    s.SlaveNumber = window.cmbSlave->currentIndex();
    s.IPAddress = window.edIPAddress->text();
    s.IPPort = window.edPort->text();
    QString error;
    if (!s.Write(path, &error))
        tavo::Dialogs().Message(this, QStringLiteral("Fehler"), error, tavo::MsgIcon::Error, {QStringLiteral("OK")});
}

void TfrmMainWindow::ApplySettings(TmdiSubWindow& window)
{
    // A stored position past the end of its list leaves the list as it
    // is; -1 clears the selection.
    auto apply = [](QComboBox* list, int index) {
        if (index < list->count())
            list->setCurrentIndex(index < 0 ? -1 : index);
    };
    apply(window.cmbInterface, m_settings.Interface);
    apply(window.cmbBaudrate, m_settings.Baudrate);
    apply(window.cmbDataBits, m_settings.Databits);
    apply(window.cmbStopBits, m_settings.Stopbits);
    apply(window.cmbParity, m_settings.Parity);
    apply(window.cmbActual, m_settings.Update);
    apply(window.cmbTimeAxisStyle, m_settings.TimeAxis);
    window.edIPAddress->setText(m_settings.IPAddress);
    window.edPort->setText(m_settings.IPPort);
    apply(window.cmbPort, m_settings.Port);
    apply(window.cmbSlave, m_settings.SlaveNumber);
    window.cmbInterfaceChange();
}

// ---------------------------------------------------------------- close

void TfrmMainWindow::closeEvent(QCloseEvent* event)
{
    if (ChannelWindowCount() == 0) {
        if (m_panel)
            m_panel->hide();
        event->accept();
        return;
    }
    if (!m_closeWithoutAsking && !AskYesNo(Text(123))) {
        event->ignore();
        return;
    }
    {
        // Every recording is written first; what failed is told in one
        // message afterwards, not in one per window.
        const QScopedValueRollback<bool> ending(m_ending, true);
        for (int n = 1; n <= kMaxChannel; ++n) {
            if (!IsChannelOpen(n))
                continue;
            QMdiSubWindow* sub = SubWindow(n);
            TmdiSubWindow* window = ChannelWindow(n);
            if (!sub || !window) {
                SetChannelOpen(n, false);
                continue;
            }
            sub->show();
            window->SetCloseWithoutQuery(true);
            sub->close();
        }
    }
    if (m_panel)
        m_panel->hide();
    if (!m_endFailures.isEmpty()) {
        const QString failures = tavo::JoinSaveFailures(m_endFailures);
        m_endFailures.clear();
        tavo::Dialogs().Error(this, Text(150), failures);
    }
    event->accept();
}

bool TfrmMainWindow::CloseWithoutAsking()
{
    const QScopedValueRollback<bool> unasked(m_closeWithoutAsking, true);
    return close();
}

bool TfrmMainWindow::FormCanResize(int newWidth) const
{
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
        if (change == 0 || change >= 20)
            QTimer::singleShot(0, this, [this] { showMaximized(); });
    }
}

// ---------------------------------------------------------------- small windows

bool TfrmMainWindow::AskYesNo(const QString& question)
{
    return tavo::Dialogs().Message(this, Text(198), question, tavo::MsgIcon::Warning, {Text(196), Text(197)}) == 0;
}

void TfrmMainWindow::mnuInformationClick()
{
    if (!frmLicense)
        frmLicense = new TfrmLicense(this);
    frmLicense->adjustSize();
    frmLicense->move(geometry().center() - frmLicense->rect().center());
    // Modal, without blocking the caller's event handling.
    frmLicense->open();
}

void TfrmMainWindow::SetPanelWindow(TfrmPanelLight* panel) { m_panel = panel; }
TfrmPanelLight* TfrmMainWindow::Panel() const { return m_panel; }
void TfrmMainWindow::SetTitleWindow(TfrmTitleLight* title) { m_title = title; }

void TfrmMainWindow::ShowTitleWindow()
{
    if (m_title) {
        m_title->move(geometry().center() - m_title->rect().center());
        m_title->show();
    }
}

void TfrmMainWindow::HideTitleWindow()
{
    if (m_title)
        m_title->close();
}

void TfrmMainWindow::mnuUeberClick()
{
    if (!LogoRunning) {
        LogoRunning = true;
        m_logoThread = std::make_unique<CLogoThread>(*this);
    }
    if (m_title)
        m_title->SetPanelBorder(1);
    m_logoThread->ShowFlag = true;
    if (!m_logoThread->isRunning())
        m_logoThread->start(QThread::LowestPriority);
    tmrKillThread->start();
}

void TfrmMainWindow::tmrKillThreadTimerTimer()
{
    tmrKillThread->stop();
    if (m_logoThread)
        m_logoThread->ShowFlag = false;
    activateWindow();
}

// ---------------------------------------------------------------- language

void TfrmMainWindow::mnuGermanClick() { SwitchLanguage(CLanguage::kGerman); }
void TfrmMainWindow::mnuEnglishClick() { SwitchLanguage(CLanguage::kEnglish); }

void TfrmMainWindow::SwitchLanguage(int language)
{
    CurrentLanguage = language;
    SetImageIndex(mnuGerman, language == CLanguage::kGerman ? kTickImage : -1);
    SetImageIndex(mnuEnglish, language == CLanguage::kEnglish ? kTickImage : -1);
    SetLanguageTexts(language);
    for (int n = 1; n <= kMaxChannel; ++n) {
        TmdiSubWindow* window = IsChannelOpen(n) ? ChannelWindow(n) : nullptr;
        if (!window)
            continue;
        try {
            window->SetLanguageTexts(language, n);
        } catch (const std::exception&) {
            // One window's failure leaves the others to be relabelled.
        }
    }
    if (frmFileReader)
        frmFileReader->SetLanguageTexts(language);
}

void TfrmMainWindow::SetHint(QAction* action, int hint)
{
    tavo::SetActionHint(*action, m_language->GetCurrentText(hint));
}

void TfrmMainWindow::SetCaptionAndHint(QAction* action, int caption, int hint)
{
    if (caption >= 0)
        action->setText(m_language->GetCurrentText(caption));
    if (hint >= 0)
        SetHint(action, hint);
}

void TfrmMainWindow::SetLanguageTexts(int language)
{
    m_language->SetLanguage(language);
    const struct { QMenu* menu; int caption; int hint; } menus[] = {
        {mnuFile, 0, 33},     {mnuEdit, 1, 34},     {mnuWindow, 2, 35},     {mnuZoom, 3, 36},
        {mnuLanguage, 4, 37}, {mnuHelp, 5, 38},     {mnuFileNew, 6, 39},    {mnuPrintMenu, 13, 46},
        {mnuDevice, 190, 195},
    };
    for (const auto& m : menus) {
        m.menu->setTitle(m_language->GetCurrentText(m.caption));
        SetHint(m.menu->menuAction(), m.hint);
    }
    const struct { QAction* action; int caption; int hint; } entries[] = {
        {mnuDatenaufzeichnung, 7, 40},     {mnuVisualisierung, 8, 41},       {mnuProgrammgeber, 9, 42},
        {mnuOpenFile, 10, 43},             {mnuFileCloseItem, 11, 44},       {mnuFileSaveItem, 12, 45},
        {mnuPrintGraph, 14, -1},           {mnuPrintProtocol, 69, -1},       {mnuDruckereinstellungen, 16, 47},
        {mnuFileExitItem, 17, 48},         {mnuCutItem, 18, 49},             {mnuCopyItem, 19, 50},
        {mnuPasteItem, 20, 51},            {mnuWindowCascadeItem, 21, 52},   {mnuWindowTileItem, 22, 53},
        {mnuWindowTileItem2, 23, 54},      {mnuWindowMinimizeItem, 24, 55},  {mnuWindowArrangeItem, 25, 56},
        {mnuTotalFocus, 26, 57},           {mnuSeriesShowLeft, 27, 58},      {mnuSeriesShowRight, 324, 324},
        {mnuSaveZoom, 28, 59},             {mnuGerman, 29, -1},              {mnuEnglish, 30, -1},
        {mnuUsage, 31, 60},                {mnuInformation, 32, 61},         {mnuControlPanel, 186, 191},
        {mnuCirculationON, 351, 351},      {mnuDeviceON, 187, 187},          {mnuDeviceOFF, 188, 188},
        {mnuSetSetpoint, 189, 189},        {mnuExport, 325, -1},
    };
    for (const auto& e : entries)
        SetCaptionAndHint(e.action, e.caption, e.hint);
    const struct { QAction* button; int hint; } buttons[] = {
        {btnFileOpen, 43},       {btnFileSave, 45},        {btnCut, 18},        {btnCopy, 19},
        {btnPaste, 20},          {btnCascade, 52},         {btnVertical, 53},   {btnHorizontal, 54},
        {cmdTotalFocus, 62},     {cmdSeriesShowLeft, 63},  {cmdSeriesShowRight, 323},
        {cmdSaveZoom, 64},       {cmdAutomaticStart, 425}, {cmdRamp, 426},
    };
    for (const auto& b : buttons) {
        b.button->setText(tavo::ShortHint(m_language->GetCurrentText(b.hint)));
        SetHint(b.button, b.hint);
    }
    if (frmWait)
        frmWait->txtWait->setText(m_language->GetCurrentText(138));
    OpenDialogTitle = m_language->GetCurrentText(349);
    OpenDialogFilter = tavo::DialogFilterFromTable(m_language->GetCurrentText(361));
    SaveDialogTitle = m_language->GetCurrentText(362);
    SaveDialogFilter = tavo::DialogFilterFromTable(m_language->GetCurrentText(363));
}

}  // namespace tavolight
