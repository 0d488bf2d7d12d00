/*
 * Builds and runs the main multi-document window of a recording program, which hands out numbered
 * channel windows for recording or viewing inside an MDI area. Two presets, Service and Light,
 * differ in caption, icon, settings rules, window limit and in whether windows still closing count
 * against that limit. Three per-number arrays track each channel at indices 1 to kMaxWindowNumber:
 * m_windowOpen, m_subWindows and m_dataWindows. A command table maps MainCommand values to actions
 * so callers can enable or show them. Start-up runs through FormShow on the first argument;
 * closing runs through closeEvent, which may ask the user and save every recording, and a further
 * close or end request waits until CloseBegins and CloseEnds show the running close is finished.
 */
#include "recording/RecorderFrame.h"

#include "recording/CoreTextId.h"
#include "recording/RecorderWindow.h"
#include "recording/TfrmLicense.h"

#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/FileFilter.h"
#include "platform/Language.h"
#include "platform/LanguageTable.h"
#include "platform/TempDir.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPageSetupDialog>
#include <QPointer>
#include <QPrinter>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>

#include <algorithm>
#include <utility>
#include <vector>

namespace tavo {
namespace {

// Fixed sub-window sizes: cascaded windows get 850x503 and new windows start at 850x505. The
// cascade also moves each further window by 20 pixels on both axes.
constexpr int kCascadeWidth = 850;
constexpr int kCascadeHeight = 503;
constexpr int kNewWindowWidth = 850;
constexpr int kNewWindowHeight = 505;

// What every program hands its frame: its language table, texts, window
// flag and notices file.
RecorderFrameConfig ProgramConfig(LanguageTable* language, RecorderFrameConfig::TextFunction text, bool* windowActive,
                                  const QString& licenceNotices)
{
    // Fills only the fields both presets share. Every other field keeps the default of a freshly
    // constructed RecorderFrameConfig, so each preset sets the rest itself.
    RecorderFrameConfig c;
    c.language = language;
    c.text = text;
    c.windowActive = windowActive;
    c.licenceNotices = licenceNotices;
    return c;
}

}  // namespace

// Service preset: up to two channel windows, counted by the open flags alone. A window whose close
// is under way has its flag cleared and no longer blocks a new one.
RecorderFrameConfig RecorderFrameConfig::Service(LanguageTable* language, TextFunction text, bool* windowActive,
                                                 const QString& licenceNotices)
{
    RecorderFrameConfig c = ProgramConfig(language, text, windowActive, licenceNotices);
    c.captionSuffix = QStringLiteral(" complex analysis");
    c.iconGlyph = QStringLiteral("TS");
    c.iconColour = QColor(0, 90, 160);
    c.glyphShape = GlyphShape::Square;
    c.statusBarName = QStringLiteral("stbMain");
    c.settingsRules = SettingsRules::Service;
    c.maxWindows = 2;
    c.countsClosingWindows = false;
    return c;
}

// Light preset: a single channel window, counted by live sub-windows. A window that has been
// closed but not yet destroyed still fills the only slot.
RecorderFrameConfig RecorderFrameConfig::Light(LanguageTable* language, TextFunction text, bool* windowActive,
                                               const QString& licenceNotices)
{
    RecorderFrameConfig c = ProgramConfig(language, text, windowActive, licenceNotices);
    c.captionSuffix = QStringLiteral(" simple analysis");
    c.iconGlyph = QStringLiteral("TL");
    c.iconColour = QColor(0, 120, 90);
    c.glyphShape = GlyphShape::Round;
    c.statusBarName = QStringLiteral("brStatusBar");
    c.settingsRules = SettingsRules::Light;
    c.maxWindows = 1;
    c.countsClosingWindows = true;
    return c;
}

// Builds the frame in a fixed order. The MDI area must exist before BuildMenus, which connects the
// close entry to it. The menus must exist before BuildToolBar, which links buttons to menu
// entries, and both before SetStartState. Menu and button texts are not set here; SetLanguageTexts
// sets them.
RecorderFrame::RecorderFrame(const QStringList& arguments, const RecorderFrameConfig& config, QWidget* parent)
    : QMainWindow(parent), m_arguments(arguments), m_config(config)
{
    setObjectName(QStringLiteral("frmMainWindow"));
    // Argument 2 is the launcher folder. value() gives an empty string when fewer arguments were
    // passed, so a short command line leaves it empty instead of failing.
    m_launcherFolder = m_arguments.value(2);
    // Number and date formats are fixed by the platform's format helpers,
    // so nothing here depends on the process locale.
    m_language = SystemLanguage() == Language::German ? LanguageTable::kGerman : LanguageTable::kEnglish;

    m_mdiArea = new QMdiArea(this);
    m_mdiArea->setObjectName(QStringLiteral("mdiArea"));
    setCentralWidget(m_mdiArea);
    // The cover panel is a child of the MDI area and stays hidden until ShowCoverPanel raises it
    // above the sub-windows. The event filter installed below keeps it the size of the area.
    pnlBigPanel = new QWidget(m_mdiArea);
    pnlBigPanel->setObjectName(QStringLiteral("pnlBigPanel"));
    pnlBigPanel->setAutoFillBackground(true);
    pnlBigPanel->hide();
    m_mdiArea->installEventFilter(this);
    // The status bar's object name comes from the preset, so each program keeps its own name for
    // it.
    statusBar()->setObjectName(m_config.statusBarName);

    BuildMenus();
    BuildToolBar();

    // Argument 3 heads the caption and the preset's suffix follows it; with no third argument the
    // caption is the suffix alone.
    setWindowTitle(m_arguments.value(3) + m_config.captionSuffix);
    setWindowIcon(GlyphIcon(m_config.iconGlyph, m_config.iconColour, m_config.glyphShape));
    SetStartState();

    QFont f = font();
    f.setPointSize(11);
    setFont(f);

    // Channel numbers run from 1 to kMaxWindowNumber, so slot 0 of each array is never used. The
    // shared windowActive array, when the preset supplies one, is cleared in step with the frame's
    // own flags.
    for (int n = 1; n <= kMaxWindowNumber; ++n) {
        m_windowOpen[n] = false;
        if (m_config.windowActive)
            m_config.windowActive[n] = false;
    }
    // Saving and zooming need a window, so they start disabled; later FindFreeChannel and
    // ResetMenusWithoutWindows also switch them off.
    for (QAction* a : {mnuFileSaveItem, btnFileSave})
        a->setEnabled(false);
    for (QAction* a : ZoomCommands())
        a->setEnabled(false);
}

RecorderFrame::~RecorderFrame()
{
    // The sub-windows outlive this object's members while the base class
    // deletes its children; their bookkeeping, and what follows the
    // area's activation, must not run then.
    for (int n = 1; n <= kMaxWindowNumber; ++n)
        if (m_subWindows[n])
            m_subWindows[n]->disconnect(this);
    // Drops every connection to the area's activation signal, whoever the receiver is, not only
    // this frame's.
    disconnect(m_mdiArea, &QMdiArea::subWindowActivated, nullptr, nullptr);
}

// Looks the key up through the preset's text function in the frame's current language, m_language.
// Every caption and hint in the frame goes through here.
QString RecorderFrame::Text(int key) const { return m_config.text(m_language, key); }

// ---------------------------------------------------------------- menus and tool bar

QAction* RecorderFrame::AddMenuAction(QMenu* menu, const char* name, const QKeySequence& shortcut)
{
    // Every shortcut given is also collected in m_commandKeys. CreateChannelWindow passes that
    // list to LeaveKeysToFrame for each new sub-window. An empty sequence sets no shortcut and is
    // not collected.
    auto* a = new QAction(this);
    a->setObjectName(QLatin1String(name));
    if (!shortcut.isEmpty()) {
        a->setShortcut(shortcut);
        m_commandKeys << shortcut;
    }
    menu->addAction(a);
    return a;
}

QAction* RecorderFrame::AddToolButton(const char* name, const QString& glyph, const QColor& colour)
{
    // The icon is drawn from the glyph in the preset's shape. The text stays empty until
    // SetLanguageTexts gives the button a short hint.
    QAction* a = tlbMain->addAction(GlyphIcon(glyph, colour, m_config.glyphShape), QString());
    a->setObjectName(QLatin1String(name));
    return a;
}

void RecorderFrame::RegisterCommand(MainCommand command, QAction* action)
{
    // The command indexes m_commands directly, so it must lie below MainCommand::Count; only
    // Command checks that bound, and only when reading.
    m_commands[size_t(command)] = action;
}

QAction* RecorderFrame::Command(MainCommand command) const
{
    // Any value at or past Count yields null, so EnableCommand and ShowCommand silently do nothing
    // for it.
    return command < MainCommand::Count ? m_commands[size_t(command)] : nullptr;
}

void RecorderFrame::EnableCommand(MainCommand command, bool enable)
{
    if (QAction* a = Command(command))
        a->setEnabled(enable);
}

void RecorderFrame::ShowCommand(MainCommand command, bool show)
{
    if (QAction* a = Command(command))
        a->setVisible(show);
}

QList<QAction*> RecorderFrame::ZoomCommands() const
{
    // The six zoom actions built here always take part. The save-zoom menu entry and button join
    // only if some RegisterCommand call has stored them; BuildMenus and BuildToolBar register
    // neither, so otherwise the list has six entries.
    QList<QAction*> zoom{mnuTotalFocus, mnuSeriesShowLeft, mnuSeriesShowRight,
                         cmdTotalFocus, cmdSeriesShowLeft, cmdSeriesShowRight};
    for (MainCommand c : {MainCommand::mnuSaveZoom, MainCommand::cmdSaveZoom})
        if (QAction* a = Command(c))
            zoom << a;
    return zoom;
}

void RecorderFrame::BuildMenus()
{
    QMenuBar* bar = menuBar();
    // Menus are added to the bar in this order, which is their order on screen. Their titles stay
    // empty until SetLanguageTexts fills them.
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
    // The submenu's menuAction stands for the New entry as a whole. Disabling mnuFileNewItem
    // therefore greys every creating entry at once.
    mnuFileNewItem = mnuFileNew->menuAction();
    mnuFileNewItem->setObjectName(QStringLiteral("mnuFileNewItem"));
    mnuDatenaufzeichnung = AddMenuAction(mnuFileNew, "mnuDatenaufzeichnung", QKeySequence(QStringLiteral("Ctrl+N")));
    mnuVisualisierung = AddMenuAction(mnuFileNew, "mnuVisualisierung", QKeySequence(QStringLiteral("Ctrl+G")));
    mnuProgrammgeber = AddMenuAction(mnuFileNew, "mnuProgrammgeber", QKeySequence(QStringLiteral("Ctrl+P")));
    mnuTPVentrix = AddMenuAction(mnuFileNew, "mnuTPVentrix", QKeySequence(QStringLiteral("Ctrl+E")));
    // TP Ventrix and Memo keep fixed captions, because SetLanguageTexts sets no text for these two
    // entries.
    mnuTPVentrix->setText(QStringLiteral("TP Ventrix"));
    mnuOpenFile = AddMenuAction(mnuFile, "mnuOpenFile", QKeySequence(QStringLiteral("Ctrl+O")));
    mnuFileCloseItem = AddMenuAction(mnuFile, "mnuFileCloseItem", QKeySequence(QStringLiteral("Ctrl+K")));
    mnuFileSaveItem = AddMenuAction(mnuFile, "mnuFileSaveItem", QKeySequence(QStringLiteral("Ctrl+S")));
    mnuPrintMenu = mnuFile->addMenu(QString());
    mnuPrint = mnuPrintMenu->menuAction();
    mnuPrint->setObjectName(QStringLiteral("mnuPrint"));
    // The print sub-entries get no shortcut and so add nothing to m_commandKeys.
    mnuPrintGraph = AddMenuAction(mnuPrintMenu, "mnuPrintGraph");
    mnuPrintProtocol = AddMenuAction(mnuPrintMenu, "mnuPrintProtocol");
    mnuPrintMemo = AddMenuAction(mnuPrintMenu, "mnuPrintMemo");
    mnuPrintMemo->setText(QStringLiteral("Memo"));
    mnuDruckereinstellungen = AddMenuAction(mnuFile, "mnuDruckereinstellungen");
    mnuExport = AddMenuAction(mnuFile, "mnuExport");
    mnuFile->addSeparator();
    mnuFileExitItem = AddMenuAction(mnuFile, "mnuFileExitItem", QKeySequence(QStringLiteral("Ctrl+Alt+X")));

    mnuCut = AddMenuAction(mnuEdit, "mnuCut", QKeySequence(QStringLiteral("Ctrl+X")));
    mnuCopy = AddMenuAction(mnuEdit, "mnuCopy", QKeySequence(QStringLiteral("Ctrl+C")));
    mnuPaste = AddMenuAction(mnuEdit, "mnuPaste", QKeySequence(QStringLiteral("Ctrl+V")));
    // The text fields keep their own clipboard keys.
    for (QAction* a : {mnuCut, mnuCopy, mnuPaste})
        a->setShortcutContext(Qt::WidgetShortcut);

    mnuCascade = AddMenuAction(mnuWindow, "mnuCascade");
    mnuTileHorizontal = AddMenuAction(mnuWindow, "mnuTileHorizontal");
    mnuTileVertical = AddMenuAction(mnuWindow, "mnuTileVertical");
    mnuMinimizeAll = AddMenuAction(mnuWindow, "mnuMinimizeAll");
    mnuArrangeAll = AddMenuAction(mnuWindow, "mnuArrangeAll");
    // The control panel and the device entries below use function keys F4 to F9. These keys are
    // collected like the rest, so channel windows leave them to the frame.
    mnuControlPanel = AddMenuAction(mnuWindow, "mnuControlPanel", QKeySequence(Qt::Key_F4));

    mnuDeviceItem = mnuDevice->menuAction();
    mnuDeviceItem->setObjectName(QStringLiteral("mnuDevice"));
    mnuCirculationON = AddMenuAction(mnuDevice, "mnuCirculationON", QKeySequence(Qt::Key_F6));
    mnuDeviceON = AddMenuAction(mnuDevice, "mnuDeviceON", QKeySequence(Qt::Key_F5));
    mnuDeviceOFF = AddMenuAction(mnuDevice, "mnuDeviceOFF", QKeySequence(Qt::Key_F8));
    mnuSetSetpoint = AddMenuAction(mnuDevice, "mnuSetSetpoint", QKeySequence(Qt::Key_F9));

    mnuTotalFocus = AddMenuAction(mnuZoom, "mnuTotalFocus", QKeySequence(QStringLiteral("Ctrl+T")));
    mnuSeriesShowLeft = AddMenuAction(mnuZoom, "mnuSeriesShowLeft", QKeySequence(QStringLiteral("Ctrl+W")));
    mnuSeriesShowRight = AddMenuAction(mnuZoom, "mnuSeriesShowRight", QKeySequence(QStringLiteral("Ctrl+Alt+W")));

    mnuGerman = AddMenuAction(mnuLanguage, "mnuGerman");
    mnuEnglish = AddMenuAction(mnuLanguage, "mnuEnglish");

    mnuUsage = AddMenuAction(mnuHelp, "mnuUsage", QKeySequence(QStringLiteral("Ctrl+B")));
    mnuInformation = AddMenuAction(mnuHelp, "mnuInformation", QKeySequence(QStringLiteral("Ctrl+I")));

    // These pairs let other code reach actions by MainCommand value through Command, EnableCommand
    // and ShowCommand. Cut, copy, paste, the window-arrangement entries, the print sub-entries and
    // the handbook get no command value here.
    const std::pair<MainCommand, QAction*> commands[] = {
        {MainCommand::mnuOpenFile, mnuOpenFile},
        {MainCommand::mnuFileSaveItem, mnuFileSaveItem},
        {MainCommand::mnuPrint, mnuPrint},
        {MainCommand::mnuExport, mnuExport},
        {MainCommand::mnuTotalFocus, mnuTotalFocus},
        {MainCommand::mnuSeriesShowLeft, mnuSeriesShowLeft},
        {MainCommand::mnuSeriesShowRight, mnuSeriesShowRight},
        {MainCommand::mnuCirculationON, mnuCirculationON},
        {MainCommand::mnuDeviceON, mnuDeviceON},
        {MainCommand::mnuDeviceOFF, mnuDeviceOFF},
        {MainCommand::mnuSetSetpoint, mnuSetSetpoint},
        {MainCommand::mnuControlPanel, mnuControlPanel},
        {MainCommand::mnuFileNewItem, mnuFileNewItem},
        {MainCommand::mnuDatenaufzeichnung, mnuDatenaufzeichnung},
        {MainCommand::mnuVisualisierung, mnuVisualisierung},
        {MainCommand::mnuDruckereinstellungen, mnuDruckereinstellungen},
        {MainCommand::mnuFileExitItem, mnuFileExitItem},
        {MainCommand::mnuEnglish, mnuEnglish},
        {MainCommand::mnuGerman, mnuGerman},
        {MainCommand::mnuInformation, mnuInformation},
        {MainCommand::mnuProgrammgeber, mnuProgrammgeber},
        {MainCommand::mnuTPVentrix, mnuTPVentrix},
        {MainCommand::mnuFileCloseItem, mnuFileCloseItem},
    };
    for (const auto& [command, action] : commands)
        RegisterCommand(command, action);

    connect(mnuDatenaufzeichnung, &QAction::triggered, this, &RecorderFrame::mnuDatenaufzeichnungClick);
    // Close goes straight to the MDI area, which closes the active sub-window. Because of
    // WA_DeleteOnClose, that in turn fires the destroyed handler set in CreateChannelWindow.
    connect(mnuFileCloseItem, &QAction::triggered, m_mdiArea, &QMdiArea::closeActiveSubWindow);
    connect(mnuDruckereinstellungen, &QAction::triggered, this, &RecorderFrame::PrinterSetup);
    // Exit goes through close(), so closeEvent's asking and saving apply to it as to any other
    // close.
    connect(mnuFileExitItem, &QAction::triggered, this, &QWidget::close);
    // The clipboard entries pass the named operation on to whatever widget has focus.
    connect(mnuCut, &QAction::triggered, this, [] { ForwardToFocus("cut"); });
    connect(mnuCopy, &QAction::triggered, this, [] { ForwardToFocus("copy"); });
    connect(mnuPaste, &QAction::triggered, this, [] { ForwardToFocus("paste"); });
    connect(mnuCascade, &QAction::triggered, this, &RecorderFrame::actWindowCascadeExecute);
    // Tiling, minimizing and arranging act on the whole MDI area, including sub-windows that have
    // no channel number.
    connect(mnuTileHorizontal, &QAction::triggered, this, [this] { TileSubWindows(*m_mdiArea, Qt::Horizontal); });
    connect(mnuTileVertical, &QAction::triggered, this, [this] { TileSubWindows(*m_mdiArea, Qt::Vertical); });
    connect(mnuMinimizeAll, &QAction::triggered, this, [this] { MinimizeSubWindows(*m_mdiArea); });
    connect(mnuArrangeAll, &QAction::triggered, this, [this] { ArrangeMinimizedSubWindows(*m_mdiArea); });
    connect(mnuGerman, &QAction::triggered, this, &RecorderFrame::mnuGermanClick);
    connect(mnuEnglish, &QAction::triggered, this, &RecorderFrame::mnuEnglishClick);
    connect(mnuInformation, &QAction::triggered, this, &RecorderFrame::mnuInformationClick);
}

void RecorderFrame::BuildToolBar()
{
    tlbMain = addToolBar(QString());
    tlbMain->setObjectName(QStringLiteral("tlbMain"));
    tlbMain->setMovable(false);
    // The standard style icons for open and save are fetched at 24x24 like the glyph buttons. The
    // other buttons draw their icons from glyphs.
    tlbMain->setIconSize(QSize(24, 24));
    QStyle* s = style();
    btnFileOpen = tlbMain->addAction(s->standardIcon(QStyle::SP_DialogOpenButton), QString());
    btnFileOpen->setObjectName(QStringLiteral("btnFileOpen"));
    btnFileSave = tlbMain->addAction(s->standardIcon(QStyle::SP_DialogSaveButton), QString());
    btnFileSave->setObjectName(QStringLiteral("btnFileSave"));
    // One colour per button group: edit, window arrangement and zoom.
    const QColor edit(120, 120, 120), window(70, 110, 170), zoom(40, 140, 80);
    tlbMain->addSeparator();
    btnCut = AddToolButton("btnCut", QStringLiteral("✂"), edit);
    btnCopy = AddToolButton("btnCopy", QStringLiteral("C"), edit);
    btnPaste = AddToolButton("btnPaste", QStringLiteral("V"), edit);
    tlbMain->addSeparator();
    btnCascade = AddToolButton("btnCascade", QStringLiteral("▚"), window);
    btnTileHorizontal = AddToolButton("btnTileHorizontal", QStringLiteral("☰"), window);
    btnTileVertical = AddToolButton("btnTileVertical", QStringLiteral("▥"), window);
    tlbMain->addSeparator();
    cmdTotalFocus = AddToolButton("cmdTotalFocus", QStringLiteral("⤢"), zoom);
    cmdSeriesShowLeft = AddToolButton("cmdSeriesShowLeft", QStringLiteral("L"), zoom);
    cmdSeriesShowRight = AddToolButton("cmdSeriesShowRight", QStringLiteral("R"), zoom);

    // Only the open, save and zoom buttons get command values; the edit and window buttons are
    // reached through their members alone.
    const std::pair<MainCommand, QAction*> commands[] = {
        {MainCommand::btnFileOpen, btnFileOpen},
        {MainCommand::btnFileSave, btnFileSave},
        {MainCommand::cmdTotalFocus, cmdTotalFocus},
        {MainCommand::cmdSeriesShowLeft, cmdSeriesShowLeft},
        {MainCommand::cmdSeriesShowRight, cmdSeriesShowRight},
    };
    for (const auto& [command, action] : commands)
        RegisterCommand(command, action);

    // A button runs its menu entry's command, whether or not the entry is
    // enabled at the time.
    const std::pair<QAction*, QAction*> sameCommand[] = {
        {btnFileOpen, mnuOpenFile},         {btnFileSave, mnuFileSaveItem},
        {btnCut, mnuCut},                   {btnCopy, mnuCopy},
        {btnPaste, mnuPaste},               {btnCascade, mnuCascade},
        {btnTileHorizontal, mnuTileHorizontal}, {btnTileVertical, mnuTileVertical},
        {cmdTotalFocus, mnuTotalFocus},     {cmdSeriesShowLeft, mnuSeriesShowLeft},
        {cmdSeriesShowRight, mnuSeriesShowRight},
    };
    // Connecting the button's triggered signal to the entry's signal runs every slot of the entry
    // directly. So a button must be disabled on its own to stop its command; FindFreeChannel,
    // ResetMenusWithoutWindows, EnableWindowCommands and ZoomCommands do this for the file, window
    // and zoom buttons.
    for (const auto& [button, entry] : sameCommand)
        connect(button, &QAction::triggered, entry, &QAction::triggered);
}

void RecorderFrame::SetStartState()
{
    // The device menu and the programmer entries belong to editions that
    // offer them.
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
    // The handbook entry stays hidden here; nothing in this frame shows it again.
    mnuUsage->setVisible(false);
    // Commands that need a window wait for one.
    for (QAction* a : {mnuFileCloseItem, mnuPrint, mnuExport, mnuTotalFocus, mnuSeriesShowLeft, mnuSeriesShowRight})
        a->setEnabled(false);
}

// The hint text is looked up in the current language and handed to SetActionHint.
void RecorderFrame::SetHint(QAction* action, int hint) { SetActionHint(*action, Text(hint)); }

void RecorderFrame::SetCaptionAndHint(QAction* action, int caption, int hint)
{
    // A negative caption or hint id leaves that part as it is. The tables in SetLanguageTexts use
    // -1 for entries that get no hint.
    if (caption >= 0)
        action->setText(Text(caption));
    if (hint >= 0)
        SetHint(action, hint);
}

void RecorderFrame::SetLanguageTexts(int language)
{
    // The shared language table is switched first, so any text read from it afterwards, by this
    // frame or elsewhere, is already in the new language.
    m_config.language->SetLanguage(language);
    m_language = language;
    // Menus take their hint on their menuAction, the item that stands for the menu in the menu bar
    // and in parent menus.
    const struct { QMenu* menu; int caption; int hint; } menus[] = {
        {mnuFile, CoreTextId::MenuFile, CoreTextId::HintFileMenu},
        {mnuEdit, CoreTextId::MenuEdit, CoreTextId::HintEditMenu},
        {mnuWindow, CoreTextId::MenuWindow, CoreTextId::HintWindowMenu},
        {mnuZoom, CoreTextId::MenuZoom, CoreTextId::HintZoomMenu},
        {mnuLanguage, CoreTextId::MenuLanguage, CoreTextId::HintLanguageMenu},
        {mnuHelp, CoreTextId::MenuHelp, CoreTextId::HintHelpMenu},
        {mnuFileNew, CoreTextId::MenuNew, CoreTextId::HintNew},
        {mnuPrintMenu, CoreTextId::MenuPrint, CoreTextId::HintPrint},
        {mnuDevice, CoreTextId::MenuDevice, CoreTextId::HintDeviceMenu},
    };
    for (const auto& m : menus) {
        m.menu->setTitle(Text(m.caption));
        SetHint(m.menu->menuAction(), m.hint);
    }
    const struct { QAction* action; int caption; int hint; } entries[] = {
        {mnuDatenaufzeichnung, CoreTextId::MenuRecordData, CoreTextId::HintRecordData},
        {mnuVisualisierung, CoreTextId::MenuView, CoreTextId::HintView},
        {mnuProgrammgeber, CoreTextId::MenuProgrammer, CoreTextId::HintProgrammer},
        {mnuOpenFile, CoreTextId::MenuOpen, CoreTextId::HintOpen},
        {mnuFileCloseItem, CoreTextId::MenuClose, CoreTextId::HintClose},
        {mnuFileSaveItem, CoreTextId::MenuSave, CoreTextId::HintSave},
        {mnuPrintGraph, CoreTextId::MenuPrintDiagram, -1},
        {mnuPrintProtocol, CoreTextId::EventReport, -1},
        {mnuDruckereinstellungen, CoreTextId::MenuPrinterSettings, CoreTextId::HintPrinterSettings},
        {mnuFileExitItem, CoreTextId::MenuExit, CoreTextId::HintExit},
        {mnuCut, CoreTextId::MenuCut, CoreTextId::HintCut},
        {mnuCopy, CoreTextId::MenuCopy, CoreTextId::HintCopy},
        {mnuPaste, CoreTextId::MenuPaste, CoreTextId::HintPaste},
        {mnuCascade, CoreTextId::MenuCascade, CoreTextId::HintCascade},
        {mnuTileHorizontal, CoreTextId::MenuArrangeHorizontally, CoreTextId::HintArrangeHorizontally},
        {mnuTileVertical, CoreTextId::MenuArrangeVertically, CoreTextId::HintArrangeVertically},
        {mnuMinimizeAll, CoreTextId::MenuMinimizeAll, CoreTextId::HintMinimizeAll},
        {mnuArrangeAll, CoreTextId::MenuArrangeAll, CoreTextId::HintArrangeAll},
        {mnuTotalFocus, CoreTextId::MenuOverview, CoreTextId::HintOverview},
        {mnuSeriesShowLeft, CoreTextId::MenuArrangeLeftAxis, CoreTextId::HintArrangeLeftAxis},
        {mnuSeriesShowRight, CoreTextId::MenuArrangeRightAxis, CoreTextId::MenuArrangeRightAxis},
        {mnuGerman, CoreTextId::MenuGerman, -1},
        {mnuEnglish, CoreTextId::MenuEnglish, -1},
        {mnuUsage, CoreTextId::MenuHandbook, CoreTextId::HintHandbook},
        {mnuInformation, CoreTextId::MenuInformation, CoreTextId::HintInformation},
        {mnuControlPanel, CoreTextId::MenuControlPanel, CoreTextId::HintControlPanel},
        {mnuCirculationON, CoreTextId::MenuActivateCirculation, CoreTextId::MenuActivateCirculation},
        {mnuDeviceON, CoreTextId::MenuActivateTemperatureControl, CoreTextId::MenuActivateTemperatureControl},
        {mnuDeviceOFF, CoreTextId::MenuDeactivateTemperatureControl, CoreTextId::MenuDeactivateTemperatureControl},
        {mnuSetSetpoint, CoreTextId::MenuSetSetpoint, CoreTextId::MenuSetSetpoint},
        {mnuExport, CoreTextId::MenuExportGraph, -1},
    };
    for (const auto& e : entries)
        SetCaptionAndHint(e.action, e.caption, e.hint);
    // Buttons have no caption of their own. Their text is the shortened form of their hint,
    // ShortHint(Text(hint)), and the full hint is set as well.
    const struct { QAction* button; int hint; } buttons[] = {
        {btnFileOpen, CoreTextId::HintOpen},
        {btnFileSave, CoreTextId::HintSave},
        {btnCut, CoreTextId::MenuCut},
        {btnCopy, CoreTextId::MenuCopy},
        {btnPaste, CoreTextId::MenuPaste},
        {btnCascade, CoreTextId::HintCascade},
        {btnTileHorizontal, CoreTextId::HintArrangeHorizontally},
        {btnTileVertical, CoreTextId::HintArrangeVertically},
        {cmdTotalFocus, CoreTextId::HintOverviewButton},
        {cmdSeriesShowLeft, CoreTextId::HintArrangeLeftAxisButton},
        {cmdSeriesShowRight, CoreTextId::HintArrangeRightAxisButton},
    };
    for (const auto& b : buttons) {
        b.button->setText(ShortHint(Text(b.hint)));
        SetHint(b.button, b.hint);
    }
    // The open and save dialog titles and filters are kept as members. They are rebuilt on each
    // language change so later dialogs appear in the new language.
    OpenDialogTitle = Text(CoreTextId::CaptionOpenDataFile);
    OpenDialogFilter = DialogFilterFromTable(Text(CoreTextId::FilterDataFiles));
    SaveDialogTitle = Text(CoreTextId::CaptionSaveDataFile);
    SaveDialogFilter = DialogFilterFromTable(Text(CoreTextId::FilterSaveDataFile));
}

void RecorderFrame::mnuGermanClick() { SwitchLanguage(LanguageTable::kGerman); }
void RecorderFrame::mnuEnglishClick() { SwitchLanguage(LanguageTable::kEnglish); }

TfrmLicense* RecorderFrame::LicenceWindow()
{
    // The licence window is made once, on first use, as a child of the frame. Later calls return
    // the same window with whatever state it kept.
    if (!frmLicense)
        frmLicense = new TfrmLicense(m_config.licenceNotices, this);
    return frmLicense;
}

void RecorderFrame::mnuInformationClick()
{
    // Shown at its designed size: fitted to its text box, it would shrink
    // to the box's small default.
    LicenceWindow();
    // Centres the window over the frame by matching its own centre to the frame's. Example: frame
    // geometry centred at (500,400) and a 400x300 window, whose rect centre is (199,149), puts the
    // top-left at (301,251).
    frmLicense->move(geometry().center() - frmLicense->rect().center());
    // open() shows the window modal and returns at once, so this slot does not wait for it to
    // close.
    frmLicense->open();
}

void RecorderFrame::SwitchLanguage(int language)
{
    // Each window still open is relabelled in turn. LanguageSwitched runs last, after every window
    // has been handled.
    m_language = language;
    SetLanguageTexts(language);
    for (int n = 1; n <= kMaxWindowNumber; ++n) {
        RecorderWindow* window = IsWindowOpen(n) ? DataWindow(n) : nullptr;
        if (!window)
            continue;
        try {
            window->SetLanguageTexts(language);
        } catch (const std::exception&) {
            // One window's failure leaves the others to be relabelled.
        }
    }
    LanguageSwitched(language);
}

// ---------------------------------------------------------------- start-up and end

void RecorderFrame::FormShow()
{
    // FormShow can be called more than once, but the start word is acted on only the first time.
    if (m_formShowDone)
        return;
    m_formShowDone = true;
    // Argument 1 is the start word: "record" opens a recording window and "view" runs the view
    // start. BeforeCommandWord runs first in both cases.
    const QString word = m_arguments.value(1);
    if (word == QLatin1String("record")) {
        BeforeCommandWord();
        mnuDatenaufzeichnungClick();
    } else if (word == QLatin1String("view")) {
        BeforeCommandWord();
        ViewCommandWord();
    } else {
        // Any other start word, including a missing one, ends the program at once.
        Terminate();
    }
}

void RecorderFrame::Terminate()
{
    // Sets m_terminated, hides the frame and its side windows, then asks the event loop to leave
    // with code 0. That exit takes effect only once control returns to the loop.
    m_terminated = true;
    hide();
    HideSideWindows();
    QCoreApplication::exit(0);
}

void RecorderFrame::ProcessPendingMessages()
{
    // Handles pending repaints and timers but leaves clicks and keys queued, so the user cannot
    // start another command while a window is being built.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// ---------------------------------------------------------------- windows by number

bool RecorderFrame::IsWindowOpen(int n) const { return n >= 1 && n <= kMaxWindowNumber && m_windowOpen[n]; }

// Numbers outside 1 to kMaxWindowNumber are ignored.
void RecorderFrame::SetWindowOpen(int n, bool value)
{
    if (n >= 1 && n <= kMaxWindowNumber)
        m_windowOpen[n] = value;
}

// Counts the open flags. DataWindowClosed clears a window's flag before its sub-window is gone, so
// a closing window is no longer counted here.
int RecorderFrame::OpenWindowCount() const
{
    int count = 0;
    for (int n = 1; n <= kMaxWindowNumber; ++n)
        count += m_windowOpen[n] ? 1 : 0;
    return count;
}

// Returns -1 when the area has no current sub-window, or when the current one holds no channel.
int RecorderFrame::ActiveChannelNumber() const
{
    const QMdiSubWindow* current = m_mdiArea->currentSubWindow();
    for (int n = 1; n <= kMaxWindowNumber; ++n)
        if (current && m_subWindows[n] == current)
            return n;
    return -1;
}

RecorderWindow* RecorderFrame::DataWindow(int n) const
{
    // Yields a data window only while its sub-window is still alive, so a window left behind by a
    // destroyed sub-window is never returned.
    return n >= 1 && n <= kMaxWindowNumber && m_subWindows[n] ? m_dataWindows[n].data() : nullptr;
}

QMdiSubWindow* RecorderFrame::SubWindow(int n) const
{
    return n >= 1 && n <= kMaxWindowNumber ? m_subWindows[n].data() : nullptr;
}

// Counts live sub-windows. This includes windows already closed but not yet destroyed, which
// DataWindowClosed relies on for the Light preset.
int RecorderFrame::DataWindowCount() const
{
    int count = 0;
    for (int n = 1; n <= kMaxWindowNumber; ++n)
        count += m_subWindows[n] ? 1 : 0;
    return count;
}

int RecorderFrame::CountedWindows() const
{
    // Which count limits new windows depends on the preset's countsClosingWindows flag.
    return m_config.countsClosingWindows ? DataWindowCount() : OpenWindowCount();
}

int RecorderFrame::FindFreeChannel()
{
    // Example: in the Light preset, maxWindows is 1. With one live sub-window, CountedWindows is
    // 1, which is not below 1, so the user is warned and -1 comes back.
    if (CountedWindows() >= m_config.maxWindows) {
        Dialogs().Message(this, Text(CoreTextId::CaptionAttention), Text(CoreTextId::MsgOneChannelOnly),
                          MsgIcon::Warning, {QStringLiteral("OK")});
        return -1;
    }
    // The lowest number whose open flag is clear is taken. With window 1 open and 2 free, the
    // result is 2.
    int n = -1;
    for (int i = 1; i <= kMaxWindowNumber; ++i) {
        if (!m_windowOpen[i]) {
            n = i;
            break;
        }
    }
    if (n < 0)
        return -1;
    // Once a number is handed out, the creating, file and device commands go off while the window
    // is built, and the zoom commands with them. Printer setup is the one entry switched on.
    for (QAction* a : {mnuFileNewItem, mnuDatenaufzeichnung, mnuVisualisierung, mnuProgrammgeber, mnuTPVentrix,
                       mnuOpenFile, mnuFileSaveItem, mnuPrint, mnuExport, mnuCirculationON, mnuDeviceON,
                       mnuDeviceOFF, mnuSetSetpoint, btnFileOpen, btnFileSave})
        a->setEnabled(false);
    for (QAction* a : ZoomCommands())
        a->setEnabled(false);
    mnuDruckereinstellungen->setEnabled(true);
    ProcessPendingMessages();
    return n;
}

// Closing and arranging follow whether any channel window exists. Called with true on creation,
// and with the live count whenever a sub-window is destroyed.
void RecorderFrame::EnableWindowCommands(bool any)
{
    mnuFileCloseItem->setEnabled(any);
    for (QAction* a : {mnuCascade, mnuTileHorizontal, mnuTileVertical, mnuMinimizeAll, mnuArrangeAll, btnCascade,
                       btnTileHorizontal, btnTileVertical})
        a->setEnabled(any);
}

RecorderWindow* RecorderFrame::CreateChannelWindow(const QString& caption, int n)
{
    // A number out of range gives no window at all. MakeWindow may also return null, and then the
    // menus are restored.
    RecorderWindow* window = n >= 1 && n <= kMaxWindowNumber ? MakeWindow(n) : nullptr;
    if (!window) {
        // When no window is left, everything goes back to the start state. Otherwise only the New
        // entries that FindFreeChannel disabled are enabled again.
        if (DataWindowCount() == 0)
            ResetMenusWithoutWindows();
        else
            for (QAction* a : {mnuFileNewItem, mnuDatenaufzeichnung, mnuVisualisierung})
                a->setEnabled(true);
        return nullptr;
    }
    window->setWindowTitle(caption);
    QMdiSubWindow* sub = m_mdiArea->addSubWindow(window);
    // With WA_DeleteOnClose, closing a sub-window deletes it together with its data window. Its
    // destroyed signal then clears the number's slots below.
    sub->setAttribute(Qt::WA_DeleteOnClose);
    // The frame's collected shortcuts are left to the frame inside the sub-window, so command keys
    // keep working while a channel window has focus.
    LeaveKeysToFrame(*sub, m_commandKeys);
    m_dataWindows[n] = window;
    m_subWindows[n] = sub;
    connect(sub, &QObject::destroyed, this, [this, n, sub] {
        // A closed window goes later than its close: its number may
        // already belong to a new window.
        if (m_subWindows[n] && m_subWindows[n] != sub)
            return;
        m_dataWindows[n] = nullptr;
        m_subWindows[n] = nullptr;
        // Re-evaluated after the slots are cleared, so DataWindowCount no longer includes the
        // destroyed window.
        EnableWindowCommands(DataWindowCount() > 0);
    });
    if (m_config.windowActive)
        m_config.windowActive[n] = true;
    // The window is set up with the frame's gradient before its texts, and both before it is shown
    // at its starting size.
    window->SetUpNewWindow(m_gradient);
    window->SetLanguageTexts(m_language);
    sub->resize(kNewWindowWidth, kNewWindowHeight);
    sub->show();
    EnableWindowCommands(true);
    return window;
}

void RecorderFrame::PrepareWindow(int n)
{
    if (RecorderWindow* window = DataWindow(n))
        window->SetStartRanges(AxisRanges::Start(NowDays()));
}

void RecorderFrame::ShowCoverPanel(bool show, bool buttonFace)
{
    // While shown, the panel lies over the whole MDI area and hides the sub-windows under it. The
    // buttonFace flag picks the palette's button colour instead of plain gray.
    if (!show) {
        pnlBigPanel->hide();
        return;
    }
    QPalette p = pnlBigPanel->palette();
    p.setColor(QPalette::Window, buttonFace ? palette().color(QPalette::Button) : QColor(Qt::gray));
    pnlBigPanel->setPalette(p);
    // The panel takes the area's rect as it is now; the event filter keeps it matching later.
    pnlBigPanel->setGeometry(m_mdiArea->rect());
    pnlBigPanel->raise();
    pnlBigPanel->show();
}

bool RecorderFrame::eventFilter(QObject* watched, QEvent* event)
{
    // Keeps the cover panel as large as the MDI area whenever the area is resized. Every event
    // still passes on to the base filter.
    if (watched == m_mdiArea && event->type() == QEvent::Resize)
        pnlBigPanel->setGeometry(m_mdiArea->rect());
    return QMainWindow::eventFilter(watched, event);
}

void RecorderFrame::mnuDatenaufzeichnungClick()
{
    // m_opening blocks a second open while this one is running, for instance one reached from an
    // event handled during ProcessPendingMessages. The rollback clears the flag on every return.
    if (m_opening)
        return;
    const QScopedValueRollback<bool> opening(m_opening, true);
    const int n = FindFreeChannel();
    if (n < 0)
        return;
    // The panel covers the area from number lookup until the settings are applied. It is hidden on
    // the failure path too.
    ShowCoverPanel(true);
    RecorderWindow* window = CreateChannelWindow(Text(CoreTextId::CaptionRecordingChannel) + QString::number(n), n);
    if (!window) {
        ShowCoverPanel(false);
        return;
    }
    // The layout is set before the window counts as open and before its ranges and the cascade.
    // WindowOpened is called with false here and with true in the view path.
    window->SetUpRecordLayout();
    SetWindowOpen(n, true);
    PrepareWindow(n);
    actWindowCascadeExecute();
    WindowOpened(n, false);
    window->RefreshActivation(true);
    window->FocusConnectButton();
    // The settings file is read anew for each recording window, and the result is applied to that
    // window alone.
    ReadSettings();
    // Applying the settings must not refresh the port lists.
    const bool portListEnabled = window->PortListEnabled();
    window->SetPortListEnabled(false);
    ApplySettings(*window);
    window->SetPortListEnabled(portListEnabled);
    ShowCoverPanel(false);
}

void RecorderFrame::mnuVisualisierungClick()
{
    // Guarded like the recording path. The order differs: windows are cascaded before the new one
    // exists, the new one is maximized, and the cover is lifted before the ranges and final
    // layout.
    if (m_opening)
        return;
    const QScopedValueRollback<bool> opening(m_opening, true);
    const int n = FindFreeChannel();
    if (n < 0)
        return;
    ShowCoverPanel(true, true);
    actWindowCascadeExecute();
    const QString caption = Text(CoreTextId::CaptionViewChannel) + QString::number(n);
    RecorderWindow* window = CreateChannelWindow(caption, n);
    if (!window) {
        ShowCoverPanel(false);
        return;
    }
    SetWindowOpen(n, true);
    window->SetUpViewLayout(caption);
    // Pending non-input events are handled between setting up the layout and maximizing the
    // window.
    ProcessPendingMessages();
    if (QMdiSubWindow* sub = SubWindow(n))
        sub->showMaximized();
    ShowCoverPanel(false);
    PrepareWindow(n);
    window->FinishViewLayout();
    WindowOpened(n, true);
    window->RefreshActivation(true);
}

void RecorderFrame::DataWindowClosed(int n)
{
    // The flag is cleared first, so OpenWindowCount already leaves this window out.
    SetWindowOpen(n, false);
    // The closing window itself still counts where windows are counted
    // until they are gone.
    const int others = CountedWindows() - (m_config.countsClosingWindows ? 1 : 0);
    if (others <= 0) {
        ResetMenusWithoutWindows();
        return;
    }
    for (QAction* a : {mnuFileNewItem, mnuDatenaufzeichnung, mnuVisualisierung})
        a->setEnabled(true);
    for (QAction* a : {mnuProgrammgeber, mnuTPVentrix}) {
        a->setEnabled(false);
        a->setVisible(false);
    }
    // MenusReset is called with false while channel windows remain, and with true from
    // ResetMenusWithoutWindows.
    MenusReset(false);
}

void RecorderFrame::ResetMenusWithoutWindows()
{
    // The start state without windows: creating, opening, printer setup, exit, language and
    // information are on; the programmer entries are hidden.
    for (QAction* a : {mnuFileNewItem, mnuDatenaufzeichnung, mnuVisualisierung, mnuOpenFile,
                       mnuDruckereinstellungen, mnuFileExitItem, mnuEnglish, mnuGerman, mnuInformation, btnFileOpen})
        a->setEnabled(true);
    for (QAction* a : {mnuProgrammgeber, mnuTPVentrix}) {
        a->setEnabled(false);
        a->setVisible(false);
    }
    // Everything that needs a window is off again, including the control panel.
    for (QAction* a : {mnuFileSaveItem, mnuPrint, mnuExport, mnuCirculationON, mnuDeviceON, mnuDeviceOFF,
                       mnuSetSetpoint, btnFileSave, mnuControlPanel})
        a->setEnabled(false);
    for (QAction* a : ZoomCommands())
        a->setEnabled(false);
    MenusReset(true);
}

// ---------------------------------------------------------------- window arrangement

void RecorderFrame::actWindowCascadeExecute()
{
    // Does nothing without a live sub-window. Otherwise it cascades every open channel window from
    // the top-left corner in 20-pixel steps and places the active one last, on top, at the next
    // offset.
    if (DataWindowCount() == 0)
        return;
    int a = ActiveChannelNumber();
    // With no active channel, window 1 is treated as active. If window 1 does not exist either,
    // active stays null and only the others are placed.
    if (!SubWindow(a))
        a = 1;
    QMdiSubWindow* active = SubWindow(a);
    int offset = 0;
    bool first = true;
    auto place = [&offset](QMdiSubWindow* sub) {
        sub->showNormal();
        sub->setGeometry(offset, offset, kCascadeWidth, kCascadeHeight);
        sub->show();
    };
    // Example: windows 1, 2 and 3 open with 2 active. Window 1 goes to (0,0), window 3 to (20,20),
    // and window 2 to (40,40), where it is made active and raised.
    for (int n = 1; n <= kMaxWindowNumber; ++n) {
        QMdiSubWindow* sub = SubWindow(n);
        if (!sub || !IsWindowOpen(n) || n == a)
            continue;
        // The active window leaves its maximized or minimized state before the first other window
        // is placed.
        if (first && active)
            active->showNormal();
        first = false;
        place(sub);
        offset += 20;
    }
    if (active) {
        place(active);
        m_mdiArea->setActiveSubWindow(active);
        active->raise();
    }
}

// The printer is created on first use and owned by the frame. Later calls return the same object,
// so settings chosen in page setup stay for the next print.
QPrinter* RecorderFrame::GetPrinter()
{
    if (!m_printer)
        m_printer = std::make_unique<QPrinter>();
    return m_printer.get();
}

void RecorderFrame::PrinterSetup()
{
    // The dialog edits the frame's shared printer in place. Its result is not checked.
    QPageSetupDialog dialog(GetPrinter(), this);
    dialog.exec();
}

// ---------------------------------------------------------------- settings file

QString RecorderFrame::SettingsPath() const
{
    QString error;
    // Settings live in the private temporary folder, under a file name chosen by the preset's
    // settings rules. If the folder cannot be had, the path is empty and the error text is
    // dropped.
    const QString folder = PrivateTempDir(&error);
    return folder.isEmpty() ? QString() : QDir(folder).filePath(ConnectionSettings::FileName(m_config.settingsRules));
}

void RecorderFrame::ReadSettings()
{
    QString error;
    // The path may be empty; any failure to read comes back in error.
    const ConnectionSettings read = ConnectionSettings::Read(SettingsPath(), m_config.settingsRules, &error);
    // TavoLight keeps the settings it had when its file cannot be read, so
    // the next window still connects as the last one did.
    if (error.isEmpty() || m_config.settingsRules == SettingsRules::Service)
        m_settings = read;
    // The error box title is always looked up in German, whatever the current language.
    if (!error.isEmpty())
        Dialogs().Message(this, m_config.text(LanguageTable::kGerman, CoreTextId::CaptionError), error, MsgIcon::Error,
                          {QStringLiteral("OK")});
}

void RecorderFrame::WriteSettings(RecorderWindow& window)
{
    const QString path = SettingsPath();
    // Without a settings folder nothing is written and the user is not told.
    if (path.isEmpty())
        return;
    QString error;
    // The window's connection choices are written under the preset's rules; a failure is shown in
    // an error box with a German title.
    if (!window.ConnectionChoices().Write(path, m_config.settingsRules, &error))
        Dialogs().Message(this, m_config.text(LanguageTable::kGerman, CoreTextId::CaptionError), error, MsgIcon::Error,
                          {QStringLiteral("OK")});
}

void RecorderFrame::ApplySettings(RecorderWindow& window)
{
    // The stored settings are applied, then the window's interface change handler runs so the rest
    // of the window follows the interface just set.
    window.ApplyConnectionChoices(m_settings);
    window.cmbInterfaceChange();
}

// ---------------------------------------------------------------- close

bool RecorderFrame::AskYesNo(const QString& question)
{
    // True only when Message returns 0, the index of Yes; any other value counts as No.
    return Dialogs().Message(this, Text(CoreTextId::CaptionConfirm), question, MsgIcon::Warning,
                             {Text(CoreTextId::ButtonYes), Text(CoreTextId::ButtonNo)})
           == 0;
}

bool RecorderFrame::AskYesNoDefaultNo(const QString& question)
{
    // Button index 1, No, is the default, so confirming with Enter declines.
    return Dialogs().MessageDefaulting(this, Text(CoreTextId::CaptionConfirm), question, MsgIcon::Warning,
                                       {Text(CoreTextId::ButtonYes), Text(CoreTextId::ButtonNo)}, 1)
           == 0;
}

void RecorderFrame::CloseBegins()
{
    // Nests: each running close adds one. While the count is above zero, closeEvent and
    // EndWithoutAsking only record their requests.
    ++m_closesUnderWay;
}

void RecorderFrame::CloseEnds()
{
    // Example: two closes under way. The first CloseEnds brings the count to 1 and returns; the
    // second brings it to 0 and acts on what was recorded. The single-shot timers run the request
    // only after the current close has unwound.
    if (--m_closesUnderWay > 0)
        return;
    // What came while the close was under way follows it, from the event
    // loop: the end from outside first.
    if (std::exchange(m_endRequested, false)) {
        m_closeRequested = false;
        QTimer::singleShot(0, this, &RecorderFrame::EndWithoutAsking);
    } else if (std::exchange(m_closeRequested, false)) {
        QTimer::singleShot(0, this, &RecorderFrame::close);
    }
}

void RecorderFrame::EndWithoutAsking()
{
    // During a running close, the end is only recorded and any waiting message boxes are closed.
    // That lets the running close see m_endRequested and give way; CloseEnds then schedules this
    // again.
    if (m_closesUnderWay > 0) {
        m_endRequested = true;
        Dialogs().CloseWaitingBoxes();
        return;
    }
    // The program quits only if the unasked close was accepted.
    if (CloseWithoutAsking())
        QCoreApplication::quit();
}

void RecorderFrame::closeEvent(QCloseEvent* event)
{
    // A window's close is saving, telling or asking (the program reacts
    // while TavoService waits for a save): the program's close follows it.
    if (m_closesUnderWay > 0) {
        m_closeRequested = true;
        event->ignore();
        return;
    }
    // With no channel windows counted, the frame closes at once, after AfterClosingWindows.
    if (CountedWindows() == 0) {
        AfterClosingWindows();
        event->accept();
        return;
    }
    // The unasked path, taken through CloseWithoutAsking: every open window is closed without
    // saving here or asking anything.
    const bool asking = !m_closeWithoutAsking;
    if (!asking) {
        BeforeClosingWindows();
        std::vector<int> closing;
        for (int n = 1; n <= kMaxWindowNumber; ++n)
            if (IsWindowOpen(n))
                closing.push_back(n);
        CloseWindows(closing);
        AfterClosingWindows();
        event->accept();
        return;
    }
    // Asking and saving run nested event loops during which the frame may be deleted. Then the
    // event is left alone, and CloseEnds is skipped as well.
    QPointer<RecorderFrame> self(this);
    CloseBegins();
    const bool closed = CloseAskingTheUser();
    if (!self)
        return;
    if (closed)
        event->accept();
    else
        event->ignore();
    CloseEnds();
}

bool RecorderFrame::CloseAskingTheUser()
{
    // A No, or an end requested while the question was open, refuses the close before any window
    // is touched.
    if (!AskYesNo(Text(CoreTextId::AskCloseAll)) || m_endRequested)
        return false;
    BeforeClosingWindows();
    // The windows the close takes. Closed at the user's word, every
    // recording is saved first, and where saves failed the user decides
    // whether their windows close all the same (the windows go on
    // recording meanwhile); a signal or the session's end asks nothing,
    // each window saving on its way out.
    std::vector<int> closing;
    for (int n = 1; n <= kMaxWindowNumber; ++n)
        if (IsWindowOpen(n))
            closing.push_back(n);
    // Windows are held through guarded pointers because any of them may be destroyed while saving
    // or asking.
    std::vector<QPointer<RecorderWindow>> held;
    for (int n : closing)
        if (RecorderWindow* window = DataWindow(n)) {
            window->SetClosing(true);
            held.emplace_back(window);
        }
    // The windows that stay are closing no more.
    const auto release = qScopeGuard([&held] {
        for (const QPointer<RecorderWindow>& window : held)
            if (window)
                window->SetClosing(false);
    });
    QPointer<RecorderFrame> self(this);
    std::vector<std::pair<int, RecorderWindow::LastSave>> failed;
    // An end from outside meanwhile: the windows saved here go on and are
    // saved again on their way out, asking nothing.
    const auto giveWay = [this, &closing] {
        for (int n : closing)
            if (RecorderWindow* window = IsWindowOpen(n) ? DataWindow(n) : nullptr)
                window->ResumeAfterRefusedClose();
        return false;
    };
    for (int n : closing) {
        QPointer<RecorderWindow> window = DataWindow(n);
        if (!window)
            continue;
        // Saving may run the event loop, so the frame, the end request and the window itself are
        // all checked again afterwards.
        const RecorderWindow::LastSave last = window->SaveBeforeClose();
        if (!self)
            return false;
        if (m_endRequested)
            return giveWay();
        // A failed save is kept only if its window survived. The LastSave stays with it to measure
        // what is still unwritten later.
        if (last.failed && window)
            failed.emplace_back(n, last);
    }
    // All failures are reported at once, after every window has been saved. Telling may also run
    // the event loop, hence the checks that follow.
    TellClosingFailures();
    if (!self)
        return false;
    if (m_endRequested)
        return giveWay();
    std::vector<int> kept;
    if (!failed.empty()) {
        // The points not written when the question is asked: the windows
        // took more while the failures were told.
        RecorderWindow::LastSave unsaved;
        // The LastSave results of all surviving failed windows are summed. If nothing remains
        // unsaved, the question is skipped and the windows close.
        for (const auto& [n, last] : failed)
            if (RecorderWindow* window = IsWindowOpen(n) ? DataWindow(n) : nullptr)
                unsaved.Add(window->StillUnsaved(last));
        const bool anyway =
            !unsaved.failed || AskYesNoDefaultNo(RecorderWindow::CloseAnywayQuestion(unsaved, Language()));
        if (!self)
            return false;
        if (m_endRequested)
            return giveWay();
        if (!anyway) {
            // Those windows stay, recording; the others close.
            for (const auto& [n, last] : failed) {
                if (RecorderWindow* window = IsWindowOpen(n) ? DataWindow(n) : nullptr)
                    window->ResumeAfterRefusedClose();
                kept.push_back(n);
            }
        }
    }
    // Windows the user chose to keep are dropped from the list; all the others are closed.
    closing.erase(std::remove_if(closing.begin(), closing.end(),
                                 [&kept](int n) { return std::find(kept.begin(), kept.end(), n) != kept.end(); }),
                  closing.end());
    CloseWindows(closing);
    // If any window was kept, the frame stays open and the close is refused.
    if (!kept.empty())
        return false;
    AfterClosingWindows();
    return true;
}

void RecorderFrame::CloseWindows(const std::vector<int>& windows)
{
    for (int n : windows) {
        // Numbers that are no longer open are skipped. A flag left set without its sub-window or
        // data window is simply cleared.
        if (!IsWindowOpen(n))
            continue;
        QMdiSubWindow* sub = SubWindow(n);
        RecorderWindow* window = DataWindow(n);
        if (!sub || !window) {
            SetWindowOpen(n, false);
            continue;
        }
        // Each window is brought up and told not to ask again before it is closed. Its
        // WA_DeleteOnClose then removes it from the area.
        BringUpForClose(sub);
        window->SetCloseWithoutQuery(true);
        sub->close();
    }
}

bool RecorderFrame::CloseWithoutAsking()
{
    // The flag holds only while close() runs and is rolled back afterwards; closeEvent reads it to
    // skip asking. The result is whether the frame accepted the close.
    const QScopedValueRollback<bool> unasked(m_closeWithoutAsking, true);
    return close();
}

}  // namespace tavo
