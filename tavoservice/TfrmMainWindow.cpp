#include "TfrmMainWindow.h"

#include "CLanguage.h"
#include "DialogFolder.h"
#include "platform/FileFilter.h"
#include "TfrmLicense.h"
#include "TfrmTitleLight.h"

#include "spr/Spr.h"

#include "recording/RecorderWindow.h"

#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/Language.h"
#include "platform/TempDir.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrinter>
#include <QScopedValueRollback>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>

namespace tavoservice {

namespace {

constexpr int kMaxDataWindows = 2;
constexpr tavo::SettingsRules kRules = tavo::SettingsRules::Service;
constexpr int kCascadeWidth = 850;
constexpr int kCascadeHeight = 503;
constexpr int kNewWindowWidth = 850;
constexpr int kNewWindowHeight = 505;

// A small glyph for tool buttons that the style has no picture for.
QIcon glyphIcon(const QString& glyph, const QColor& colour)
{
    QPixmap pixmap(24, 24);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(colour.darker(150));
    p.setBrush(colour);
    p.drawRoundedRect(QRectF(1.5, 1.5, 21, 21), 4, 4);
    QFont f = p.font();
    f.setPixelSize(12);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(pixmap.rect(), Qt::AlignCenter, glyph);
    return QIcon(pixmap);
}

QString shortHint(const QString& hint) { return hint.section(u'|', 0, 0); }
QString longHint(const QString& hint) { return hint.contains(u'|') ? hint.section(u'|', 1) : hint; }

}  // namespace

TfrmMainWindow::TfrmMainWindow(const QStringList& arguments, QWidget* parent)
    : QMainWindow(parent), m_arguments(arguments)
{
    setObjectName(QStringLiteral("frmMainWindow"));
    m_launcherFolder = m_arguments.value(2);
    // Number and date formats are fixed by the platform's format helpers,
    // so nothing here depends on the process locale.
    m_languageObject = CLanguage::Instance();
    m_language = tavo::SystemLanguage() == tavo::Language::German ? CLanguage::kGerman : CLanguage::kEnglish;

    m_mdiArea = new QMdiArea(this);
    m_mdiArea->setObjectName(QStringLiteral("mdiArea"));
    setCentralWidget(m_mdiArea);
    pnlBigPanel = new QWidget(m_mdiArea);
    pnlBigPanel->setObjectName(QStringLiteral("pnlBigPanel"));
    pnlBigPanel->setAutoFillBackground(true);
    pnlBigPanel->hide();
    m_mdiArea->installEventFilter(this);
    statusBar()->setObjectName(QStringLiteral("stbMain"));

    BuildMenus();
    BuildToolBar();

    SetLanguageTexts(m_language);
    m_versionBuffer = QString::fromLatin1(kVersion);
    setWindowTitle(m_arguments.value(3) + QStringLiteral(" complex analysis"));
    setWindowIcon(glyphIcon(QStringLiteral("TS"), QColor(0, 90, 160)));
    SetMenuStartState();

    auto* title = new TfrmTitleLight(this);
    title->setWindowFlag(Qt::Window);
    m_title = title;

    QFont f = font();
    f.setPointSize(11);
    setFont(f);
    setMinimumSize(720, 720);

    for (int n = 1; n <= kMaxWindowNumber; ++n) {
        m_windowOpen[n] = false;
        g_FileNameChosen[n] = false;
        g_WindowActive[n] = false;
    }
    mnuFileSaveItem->setEnabled(false);
    btnFileSave->setEnabled(false);
    cmdTotalFocus->setEnabled(false);
    cmdSeriesShowLeft->setEnabled(false);
    cmdSeriesShowRight->setEnabled(false);
    pnlBigPanel->hide();

    // Copies libVeltrano.so beside the running copy; throws Spr::SprError
    // with its reason when the temporary folder cannot be used.
    Spr::initSPRSupport(m_launcherFolder);

    m_installation.Load(m_launcherFolder);
}

TfrmMainWindow::~TfrmMainWindow()
{
    // The sub-windows outlive this object's members while the base class
    // deletes its children; their bookkeeping must not run then.
    for (int n = 1; n <= kMaxWindowNumber; ++n)
        if (m_subWindows[n])
            m_subWindows[n]->disconnect(this);
}

QString TfrmMainWindow::Text(int key) const { return CLanguage::GetText(m_language, key); }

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
    for (QMenu* m : {mnuFile, mnuEdit, mnuWindow, mnuDevice, mnuZoom, mnuLanguage, mnuHelp})
        m->setToolTipsVisible(false);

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

    mnuCut = action(mnuEdit, "mnuCut", QKeySequence(QStringLiteral("Ctrl+X")));
    mnuCopy = action(mnuEdit, "mnuCopy", QKeySequence(QStringLiteral("Ctrl+C")));
    mnuPaste = action(mnuEdit, "mnuPaste", QKeySequence(QStringLiteral("Ctrl+V")));
    // The text fields keep their own clipboard keys.
    for (QAction* a : {mnuCut, mnuCopy, mnuPaste})
        a->setShortcutContext(Qt::WidgetShortcut);

    mnuCascade = action(mnuWindow, "mnuCascade");
    mnuTileHorizontal = action(mnuWindow, "mnuTileHorizontal");
    mnuTileVertical = action(mnuWindow, "mnuTileVertical");
    mnuMinimizeAll = action(mnuWindow, "mnuMinimizeAll");
    mnuArrangeAll = action(mnuWindow, "mnuArrangeAll");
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

    mnuGerman = action(mnuLanguage, "mnuGerman");
    mnuEnglish = action(mnuLanguage, "mnuEnglish");
    mnuGerman->setCheckable(true);
    mnuEnglish->setCheckable(true);

    mnuUsage = action(mnuHelp, "mnuUsage", QKeySequence(QStringLiteral("Ctrl+B")));
    mnuInformation = action(mnuHelp, "mnuInformation", QKeySequence(QStringLiteral("Ctrl+I")));

    connect(mnuDatenaufzeichnung, &QAction::triggered, this, &TfrmMainWindow::mnuDatenaufzeichnungClick);
    connect(mnuVisualisierung, &QAction::triggered, this, &TfrmMainWindow::mnuVisualisierungClick);
    connect(mnuOpenFile, &QAction::triggered, this, &TfrmMainWindow::actFileOpenExecute);
    connect(mnuFileCloseItem, &QAction::triggered, m_mdiArea, &QMdiArea::closeActiveSubWindow);
    connect(mnuDruckereinstellungen, &QAction::triggered, this, &TfrmMainWindow::PrinterSetup);
    connect(mnuFileExitItem, &QAction::triggered, this, &QWidget::close);
    connect(mnuCut, &QAction::triggered, this, [this] { ForwardToFocus("cut"); });
    connect(mnuCopy, &QAction::triggered, this, [this] { ForwardToFocus("copy"); });
    connect(mnuPaste, &QAction::triggered, this, [this] { ForwardToFocus("paste"); });
    connect(mnuCascade, &QAction::triggered, this, &TfrmMainWindow::actWindowCascadeExecute);
    connect(mnuTileHorizontal, &QAction::triggered, this, [this] { TileWindows(Qt::Horizontal); });
    connect(mnuTileVertical, &QAction::triggered, this, [this] { TileWindows(Qt::Vertical); });
    connect(mnuMinimizeAll, &QAction::triggered, this, &TfrmMainWindow::MinimizeAll);
    connect(mnuArrangeAll, &QAction::triggered, this, &TfrmMainWindow::ArrangeIcons);
    connect(mnuGerman, &QAction::triggered, this, &TfrmMainWindow::mnuGermanClick);
    connect(mnuEnglish, &QAction::triggered, this, &TfrmMainWindow::mnuEnglishClick);
    connect(mnuInformation, &QAction::triggered, this, &TfrmMainWindow::mnuInformationClick);
}

void TfrmMainWindow::BuildToolBar()
{
    tlbMain = addToolBar(QString());
    tlbMain->setObjectName(QStringLiteral("tlbMain"));
    tlbMain->setMovable(false);
    tlbMain->setIconSize(QSize(24, 24));
    QStyle* s = style();
    auto button = [this](const char* name, const QIcon& icon) {
        auto* a = tlbMain->addAction(icon, QString());
        a->setObjectName(QLatin1String(name));
        return a;
    };
    btnFileOpen = button("btnFileOpen", s->standardIcon(QStyle::SP_DialogOpenButton));
    btnFileSave = button("btnFileSave", s->standardIcon(QStyle::SP_DialogSaveButton));
    tlbMain->addSeparator();
    btnCut = button("btnCut", glyphIcon(QStringLiteral("✂"), QColor(120, 120, 120)));
    btnCopy = button("btnCopy", glyphIcon(QStringLiteral("C"), QColor(120, 120, 120)));
    btnPaste = button("btnPaste", glyphIcon(QStringLiteral("V"), QColor(120, 120, 120)));
    tlbMain->addSeparator();
    btnCascade = button("btnCascade", glyphIcon(QStringLiteral("▚"), QColor(70, 110, 170)));
    btnTileHorizontal = button("btnTileHorizontal", glyphIcon(QStringLiteral("☰"), QColor(70, 110, 170)));
    btnTileVertical = button("btnTileVertical", glyphIcon(QStringLiteral("▥"), QColor(70, 110, 170)));
    tlbMain->addSeparator();
    cmdTotalFocus = button("cmdTotalFocus", glyphIcon(QStringLiteral("⤢"), QColor(40, 140, 80)));
    cmdSeriesShowLeft = button("cmdSeriesShowLeft", glyphIcon(QStringLiteral("L"), QColor(40, 140, 80)));
    cmdSeriesShowRight = button("cmdSeriesShowRight", glyphIcon(QStringLiteral("R"), QColor(40, 140, 80)));

    btnCascade->setEnabled(false);
    btnTileHorizontal->setEnabled(false);
    btnTileVertical->setEnabled(false);

    connect(btnFileOpen, &QAction::triggered, this, &TfrmMainWindow::actFileOpenExecute);
    connect(btnCut, &QAction::triggered, this, [this] { ForwardToFocus("cut"); });
    connect(btnCopy, &QAction::triggered, this, [this] { ForwardToFocus("copy"); });
    connect(btnPaste, &QAction::triggered, this, [this] { ForwardToFocus("paste"); });
    connect(btnCascade, &QAction::triggered, this, &TfrmMainWindow::actWindowCascadeExecute);
    connect(btnTileHorizontal, &QAction::triggered, this, [this] { TileWindows(Qt::Horizontal); });
    connect(btnTileVertical, &QAction::triggered, this, [this] { TileWindows(Qt::Vertical); });
}

void TfrmMainWindow::SetMenuStartState()
{
    mnuDeviceItem->setEnabled(false);
    mnuDeviceItem->setVisible(false);
    mnuDatenaufzeichnung->setEnabled(true);
    mnuDatenaufzeichnung->setVisible(true);
    mnuVisualisierung->setEnabled(true);
    mnuVisualisierung->setVisible(true);
    for (QAction* a : {mnuProgrammgeber, mnuTPVentrix}) {
        a->setEnabled(false);
        a->setVisible(false);
    }
    mnuControlPanel->setVisible(false);
    mnuUsage->setVisible(false);
    // Commands that need a data window wait for one.
    for (QAction* a : {mnuFileCloseItem, mnuPrint, mnuExport, mnuTotalFocus, mnuSeriesShowLeft, mnuSeriesShowRight})
        a->setEnabled(false);
}

void TfrmMainWindow::FormShow()
{
    if (m_formShowDone)
        return;
    m_formShowDone = true;
    const QString word = m_arguments.value(1);
    if (word == QLatin1String("record")) {
        ShowInstallationProblem();
        mnuDatenaufzeichnungClick();
    } else if (word == QLatin1String("view")) {
        ShowInstallationProblem();
        actFileOpenExecute();
    } else {
        Terminate();
    }
}

void TfrmMainWindow::Terminate()
{
    m_terminated = true;
    hide();
    QCoreApplication::exit(0);
}

void TfrmMainWindow::ShowInstallationProblem()
{
    if (m_installation.SeriesLoaded())
        return;
    const int key = m_installation.SeriesMissing() ? 152 : 153;
    tavo::Dialogs().Warning(this, Text(125),
                            QStringLiteral("%1\n%2\n%3").arg(Text(key), QDir::toNativeSeparators(m_installation.SeriesPath()),
                                                            m_installation.SeriesError()));
}

bool TfrmMainWindow::IsWindowOpen(int n) const
{
    return n >= 1 && n <= kMaxWindowNumber && m_windowOpen[n];
}

void TfrmMainWindow::SetWindowOpen(int n, bool value)
{
    if (n >= 1 && n <= kMaxWindowNumber)
        m_windowOpen[n] = value;
}

int TfrmMainWindow::OpenWindowCount() const
{
    int count = 0;
    for (int n = 1; n <= kMaxWindowNumber; ++n)
        count += m_windowOpen[n] ? 1 : 0;
    return count;
}

int TfrmMainWindow::ActiveChannelNumber() const
{
    const QMdiSubWindow* current = m_mdiArea->currentSubWindow();
    for (int n = 1; n <= kMaxWindowNumber; ++n)
        if (current && m_subWindows[n] == current)
            return n;
    return -1;
}

tavo::RecorderWindow* TfrmMainWindow::DataWindow(int n) const
{
    return (n >= 1 && n <= kMaxWindowNumber && m_subWindows[n]) ? m_dataWindows[n] : nullptr;
}

QMdiSubWindow* TfrmMainWindow::SubWindow(int n) const
{
    return (n >= 1 && n <= kMaxWindowNumber) ? m_subWindows[n].data() : nullptr;
}

int TfrmMainWindow::DataWindowCount() const
{
    int count = 0;
    for (int n = 1; n <= kMaxWindowNumber; ++n)
        count += m_subWindows[n] ? 1 : 0;
    return count;
}

void TfrmMainWindow::ProcessPendingMessages()
{
    // Paint and layout only: a click cannot start a second command inside this one.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

int TfrmMainWindow::FindFreeChannel()
{
    if (OpenWindowCount() >= kMaxDataWindows) {
        tavo::Dialogs().Message(this, Text(130), Text(129), tavo::MsgIcon::Warning, {QStringLiteral("OK")});
        return -1;
    }
    int n = -1;
    for (int i = 1; i <= kMaxWindowNumber; ++i) {
        if (!m_windowOpen[i]) {
            n = i;
            break;
        }
    }
    if (n < 0)
        return -1;
    for (QAction* a : {mnuFileNewItem, mnuDatenaufzeichnung, mnuVisualisierung, mnuProgrammgeber, mnuTPVentrix,
                       mnuOpenFile, mnuFileSaveItem, mnuPrint, mnuExport, mnuCirculationON, mnuDeviceON,
                       mnuDeviceOFF, mnuSetSetpoint, mnuTotalFocus, mnuSeriesShowLeft, mnuSeriesShowRight})
        a->setEnabled(false);
    mnuDruckereinstellungen->setEnabled(true);
    for (QAction* a : {btnFileOpen, btnFileSave, cmdTotalFocus, cmdSeriesShowLeft, cmdSeriesShowRight})
        a->setEnabled(false);
    ProcessPendingMessages();
    return n;
}

tavo::RecorderWindow* TfrmMainWindow::CreateChannelWindow(const QString& caption, int n)
{
    tavo::RecorderWindow* window = nullptr;
    try {
        window = m_factory ? m_factory(*this, n) : nullptr;
    } catch (const std::exception&) {
        window = nullptr;  // the window has said why
    }
    if (!window) {
        if (DataWindowCount() == 0)
            ResetMenusWithoutWindows();
        else
            for (QAction* a : {mnuFileNewItem, mnuDatenaufzeichnung, mnuVisualisierung})
                a->setEnabled(true);
        return nullptr;
    }
    window->setWindowTitle(caption);
    QMdiSubWindow* sub = m_mdiArea->addSubWindow(window);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    m_dataWindows[n] = window;
    m_subWindows[n] = sub;
    connect(sub, &QObject::destroyed, this, [this, n, sub] {
        // A closed window goes later than its close: its number may
        // already belong to a new window.
        if (m_subWindows[n] && m_subWindows[n] != sub)
            return;
        m_dataWindows[n] = nullptr;
        m_subWindows[n] = nullptr;
        const bool any = DataWindowCount() > 0;
        mnuFileCloseItem->setEnabled(any);
        for (QAction* a : {mnuCascade, mnuTileHorizontal, mnuTileVertical, mnuMinimizeAll, mnuArrangeAll,
                           btnCascade, btnTileHorizontal, btnTileVertical})
            a->setEnabled(any);
    });
    g_WindowActive[n] = true;
    window->SetUpNewWindow(GradientFlag);
    window->SetLanguageTexts(m_language);
    sub->resize(kNewWindowWidth, kNewWindowHeight);
    sub->show();
    mnuFileCloseItem->setEnabled(true);
    for (QAction* a : {mnuCascade, mnuTileHorizontal, mnuTileVertical, mnuMinimizeAll, mnuArrangeAll, btnCascade,
                       btnTileHorizontal, btnTileVertical})
        a->setEnabled(true);
    return window;
}

void TfrmMainWindow::InitAxisRanges(int n)
{
    if (tavo::RecorderWindow* window = DataWindow(n))
        window->SetStartRanges(tavo::AxisRanges::Start(tavo::NowDays()));
    // A second window must stay reachable, and with two open the command
    // must be there to say that no third one is.
    for (QAction* a : {mnuFileNewItem, mnuDatenaufzeichnung, mnuVisualisierung})
        a->setEnabled(true);
}

void TfrmMainWindow::ShowCoverPanel(bool show, bool buttonFace)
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
    if (watched == m_mdiArea && event->type() == QEvent::Resize)
        pnlBigPanel->setGeometry(m_mdiArea->rect());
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
    ShowCoverPanel(true);
    tavo::RecorderWindow* window = CreateChannelWindow(Text(131) + QString::number(n), n);
    if (!window) {
        ShowCoverPanel(false);
        return;
    }
    window->SetUpRecordLayout();
    SetWindowOpen(n, true);
    InitAxisRanges(n);
    actWindowCascadeExecute();
    window->RefreshActivation(true);
    window->FocusConnectButton();
    ReadSettings();
    const bool portListEnabled = window->PortListEnabled();
    window->SetPortListEnabled(false);
    ApplySettings(*window);
    window->SetPortListEnabled(portListEnabled);
    ShowCoverPanel(false);
}

void TfrmMainWindow::mnuVisualisierungClick()
{
    if (m_opening)
        return;
    const QScopedValueRollback<bool> opening(m_opening, true);
    const int n = FindFreeChannel();
    if (n < 0)
        return;
    ShowCoverPanel(true, true);
    actWindowCascadeExecute();
    const QString caption = Text(132) + QString::number(n);
    tavo::RecorderWindow* window = CreateChannelWindow(caption, n);
    if (!window) {
        ShowCoverPanel(false);
        return;
    }
    SetWindowOpen(n, true);
    window->SetUpViewLayout(caption);
    ProcessPendingMessages();
    if (QMdiSubWindow* sub = SubWindow(n))
        sub->showMaximized();
    ShowCoverPanel(false);
    InitAxisRanges(n);
    window->FinishViewLayout();
    window->RefreshActivation(true);
}

void TfrmMainWindow::actFileOpenExecute()
{
    if (m_fileOpening || m_opening)
        return;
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

    const bool openEnabled = btnFileOpen->isEnabled();
    const bool saveEnabled = btnFileSave->isEnabled();
    for (QAction* a : {btnFileOpen, btnFileSave, mnuFileSaveItem, mnuOpenFile})
        a->setEnabled(false);
    const int n = ActiveChannelNumber();
    tavo::RecorderWindow* window = DataWindow(n);
    // A recording window in front: no view window could be opened. The
    // commands stay off until a window's activation sets them again.
    if (!window || !window->IsViewWindow())
        return;
    const QString path = tavo::Dialogs().OpenFileName(this, OpenDialogTitle, DialogFolder(), OpenDialogFilter);
    RememberDialogFolder(path);
    if (!path.isEmpty() && m_fileOpener)
        m_fileOpener(*this, path, n);
    btnFileOpen->setEnabled(openEnabled);
    btnFileSave->setEnabled(saveEnabled);
    mnuFileSaveItem->setEnabled(saveEnabled);
    mnuOpenFile->setEnabled(openEnabled);
}

void TfrmMainWindow::ReadSettings()
{
    QString error;
    const QString folder = tavo::PrivateTempDir(&error);
    if (folder.isEmpty()) {
        m_settings = tavo::ConnectionSettings();
        return;
    }
    QString readError;
    m_settings = tavo::ConnectionSettings::Read(QDir(folder).filePath(tavo::ConnectionSettings::FileName(kRules)),
                                                kRules, &readError);
    if (!readError.isEmpty())
        tavo::Dialogs().Message(this, QStringLiteral("Fehler"), readError, tavo::MsgIcon::Error, {QStringLiteral("OK")});
}

void TfrmMainWindow::WriteSettings(tavo::RecorderWindow& window)
{
    QString error;
    const QString folder = tavo::PrivateTempDir(&error);
    if (folder.isEmpty())
        return;
    const tavo::ConnectionSettings s = window.ConnectionChoices();
    if (!s.Write(QDir(folder).filePath(tavo::ConnectionSettings::FileName(kRules)), kRules, &error))
        tavo::Dialogs().Message(this, QStringLiteral("Fehler"), error, tavo::MsgIcon::Error, {QStringLiteral("OK")});
}

void TfrmMainWindow::ApplySettings(tavo::RecorderWindow& window)
{
    window.ApplyConnectionChoices(m_settings);
    window.cmbInterfaceChange();
}

void TfrmMainWindow::DataWindowClosed(int n)
{
    SetWindowOpen(n, false);
    if (OpenWindowCount() == 0) {
        ResetMenusWithoutWindows();
    } else {
        for (QAction* a : {mnuFileNewItem, mnuDatenaufzeichnung, mnuVisualisierung})
            a->setEnabled(true);
        for (QAction* a : {mnuProgrammgeber, mnuTPVentrix}) {
            a->setEnabled(false);
            a->setVisible(false);
        }
    }
}

void TfrmMainWindow::ResetMenusWithoutWindows()
{
    for (QAction* a : {mnuFileNewItem, mnuDatenaufzeichnung, mnuVisualisierung, mnuOpenFile,
                       mnuDruckereinstellungen, mnuFileExitItem, mnuEnglish, mnuGerman, mnuInformation,
                       btnFileOpen})
        a->setEnabled(true);
    for (QAction* a : {mnuProgrammgeber, mnuTPVentrix}) {
        a->setEnabled(false);
        a->setVisible(false);
    }
    for (QAction* a : {mnuFileSaveItem, mnuFileCloseItem, mnuPrint, mnuExport, mnuCirculationON, mnuDeviceON,
                       mnuDeviceOFF, mnuSetSetpoint, mnuTotalFocus, mnuSeriesShowLeft, mnuSeriesShowRight,
                       btnFileSave, cmdTotalFocus, cmdSeriesShowLeft, cmdSeriesShowRight, mnuControlPanel})
        a->setEnabled(false);
}

void TfrmMainWindow::closeEvent(QCloseEvent* event)
{
    if (OpenWindowCount() == 0) {
        if (m_closingHook)
            m_closingHook();
        event->accept();
        return;
    }
    if (!m_closeWithoutAsking && !AskYesNo(Text(123))) {
        event->ignore();
        return;
    }
    if (m_endingHook)
        m_endingHook();
    for (int n = 1; n <= kMaxWindowNumber; ++n) {
        if (!IsWindowOpen(n))
            continue;
        QMdiSubWindow* sub = SubWindow(n);
        tavo::RecorderWindow* window = DataWindow(n);
        if (!sub || !window) {
            SetWindowOpen(n, false);
            continue;
        }
        m_mdiArea->setActiveSubWindow(sub);
        window->SetCloseWithoutQuery(true);
        sub->close();
    }
    if (m_closingHook)
        m_closingHook();
    event->accept();
}

bool TfrmMainWindow::CloseWithoutAsking()
{
    const QScopedValueRollback<bool> unasked(m_closeWithoutAsking, true);
    return close();
}

void TfrmMainWindow::actWindowCascadeExecute()
{
    if (DataWindowCount() == 0)
        return;
    int a = ActiveChannelNumber();
    if (!SubWindow(a))
        a = 1;
    QMdiSubWindow* active = SubWindow(a);
    int v = 0;
    bool first = true;
    auto place = [&v](QMdiSubWindow* sub) {
        sub->showNormal();
        sub->setGeometry(v, v, kCascadeWidth, kCascadeHeight);
        sub->show();
    };
    for (int n = 1; n <= kMaxWindowNumber; ++n) {
        QMdiSubWindow* sub = SubWindow(n);
        if (!sub || !IsWindowOpen(n) || n == a)
            continue;
        if (first && active)
            active->showNormal();
        first = false;
        place(sub);
        v += 20;
    }
    if (active) {
        place(active);
        m_mdiArea->setActiveSubWindow(active);
        active->raise();
    }
}

void TfrmMainWindow::TileWindows(Qt::Orientation orientation)
{
    QList<QMdiSubWindow*> windows;
    for (QMdiSubWindow* sub : m_mdiArea->subWindowList())
        if (!sub->isMinimized())
            windows << sub;
    if (windows.isEmpty())
        return;
    const QRect area = m_mdiArea->viewport()->rect();
    const int count = static_cast<int>(windows.size());
    for (int i = 0; i < count; ++i) {
        windows[i]->showNormal();
        if (orientation == Qt::Horizontal) {
            const int h = area.height() / count;
            windows[i]->setGeometry(0, i * h, area.width(), h);
        } else {
            const int w = area.width() / count;
            windows[i]->setGeometry(i * w, 0, w, area.height());
        }
    }
}

void TfrmMainWindow::MinimizeAll()
{
    for (QMdiSubWindow* sub : m_mdiArea->subWindowList())
        sub->showMinimized();
}

void TfrmMainWindow::ArrangeIcons()
{
    // Minimised windows in one row along the bottom edge.
    int x = 0;
    const int bottom = m_mdiArea->viewport()->height();
    for (QMdiSubWindow* sub : m_mdiArea->subWindowList()) {
        if (!sub->isMinimized())
            continue;
        sub->move(x, bottom - sub->height());
        x += sub->width();
    }
}

void TfrmMainWindow::ForwardToFocus(const char* member)
{
    if (QWidget* focus = QApplication::focusWidget())
        QMetaObject::invokeMethod(focus, member);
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

void TfrmMainWindow::mnuGermanClick() { SwitchLanguage(CLanguage::kGerman); }
void TfrmMainWindow::mnuEnglishClick() { SwitchLanguage(CLanguage::kEnglish); }

void TfrmMainWindow::SwitchLanguage(int language)
{
    m_language = language;
    SetLanguageTexts(language);
    for (int n = 1; n <= kMaxWindowNumber; ++n) {
        tavo::RecorderWindow* window = IsWindowOpen(n) ? DataWindow(n) : nullptr;
        if (!window)
            continue;
        try {
            window->SetLanguageTexts(language);
        } catch (const std::exception&) {
            // One window's failure leaves the others to be relabelled.
        }
    }
}

void TfrmMainWindow::SetHint(QAction* action, int hint)
{
    const QString text = Text(hint);
    action->setToolTip(shortHint(text));
    action->setStatusTip(longHint(text));
}

void TfrmMainWindow::SetCaptionAndHint(QAction* action, int caption, int hint)
{
    if (caption >= 0)
        action->setText(Text(caption));
    if (hint >= 0)
        SetHint(action, hint);
}

void TfrmMainWindow::SetLanguageTexts(int language)
{
    m_languageObject->SetLanguage(language);
    m_language = language;
    mnuGerman->setChecked(language == CLanguage::kGerman);
    mnuEnglish->setChecked(language == CLanguage::kEnglish);

    const struct { QMenu* menu; int caption; int hint; } menus[] = {
        {mnuFile, 0, 33}, {mnuEdit, 1, 34}, {mnuWindow, 2, 35}, {mnuZoom, 3, 36},
        {mnuLanguage, 4, 37}, {mnuHelp, 5, 38}, {mnuFileNew, 6, 39}, {mnuPrintMenu, 13, 46},
        {mnuDevice, 190, 195},
    };
    for (const auto& m : menus) {
        m.menu->setTitle(Text(m.caption));
        SetHint(m.menu->menuAction(), m.hint);
    }
    const struct { QAction* action; int caption; int hint; } entries[] = {
        {mnuDatenaufzeichnung, 7, 40}, {mnuVisualisierung, 8, 41}, {mnuProgrammgeber, 9, 42},
        {mnuOpenFile, 10, 43}, {mnuFileCloseItem, 11, 44}, {mnuFileSaveItem, 12, 45},
        {mnuPrintGraph, 14, -1}, {mnuPrintProtocol, 69, -1},
        {mnuDruckereinstellungen, 16, 47}, {mnuFileExitItem, 17, 48},
        {mnuCut, 18, 49}, {mnuCopy, 19, 50}, {mnuPaste, 20, 51},
        {mnuCascade, 21, 52}, {mnuTileHorizontal, 22, 53}, {mnuTileVertical, 23, 54},
        {mnuMinimizeAll, 24, 55}, {mnuArrangeAll, 25, 56},
        {mnuTotalFocus, 26, 57}, {mnuSeriesShowLeft, 27, 58}, {mnuSeriesShowRight, 324, 324},
        {mnuGerman, 29, -1}, {mnuEnglish, 30, -1},
        {mnuUsage, 31, 60}, {mnuInformation, 32, 61},
        {mnuControlPanel, 186, 191},
        {mnuCirculationON, 351, 351}, {mnuDeviceON, 187, 187}, {mnuDeviceOFF, 188, 188}, {mnuSetSetpoint, 189, 189},
        {mnuExport, 325, -1},
    };
    for (const auto& e : entries)
        SetCaptionAndHint(e.action, e.caption, e.hint);
    const struct { QAction* button; int hint; } buttons[] = {
        {btnFileOpen, 43}, {btnFileSave, 45}, {btnCut, 18}, {btnCopy, 19}, {btnPaste, 20},
        {btnCascade, 52}, {btnTileHorizontal, 53}, {btnTileVertical, 54},
        {cmdTotalFocus, 62}, {cmdSeriesShowLeft, 63}, {cmdSeriesShowRight, 323},
    };
    for (const auto& b : buttons) {
        b.button->setText(shortHint(Text(b.hint)));
        SetHint(b.button, b.hint);
    }
    OpenDialogTitle = Text(349);
    OpenDialogFilter = tavo::DialogFilterFromTable(Text(361));
    SaveDialogTitle = Text(362);
    SaveDialogFilter = tavo::DialogFilterFromTable(Text(363));
}

bool TfrmMainWindow::AskYesNo(const QString& question)
{
    return tavo::Dialogs().Message(this, Text(198), question, tavo::MsgIcon::Warning, {Text(196), Text(197)}) == 0;
}

void TfrmMainWindow::mnuInformationClick()
{
    if (!frmLicense)
        frmLicense = new TfrmLicense(this);
    // Centred on the main window, modal, without blocking the caller.
    frmLicense->adjustSize();
    frmLicense->move(geometry().center() - frmLicense->rect().center());
    frmLicense->open();
}

}  // namespace tavoservice
