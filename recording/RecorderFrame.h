#pragma once
// The MDI frame of either recorder: start-up by command word, the menus
// and tool bar, the recording windows by window number, the record and
// view commands, the window arrangement, the connection settings file, the
// language switch and the close query. Each program's main window derives
// from it and configures what differs; where the two programs follow
// different rules, both stand here, chosen by the configuration.

#include "recording/ConnectionSettings.h"
#include "recording/IRecorderHost.h"
#include "recording/MainCommand.h"

#include "platform/MdiCommands.h"

#include <QColor>
#include <QMainWindow>
#include <QPointer>
#include <QStringList>

#include <array>
#include <memory>
#include <vector>

class QAction;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QPrinter;
class QToolBar;

namespace tavo {

class LanguageTable;
class RecorderWindow;
class TfrmLicense;

struct RecorderFrameConfig {
    // Behind the version text in the caption.
    QString captionSuffix;
    QString iconGlyph;
    QColor iconColour;
    GlyphShape glyphShape = GlyphShape::Round;
    QString statusBarName;
    // The program's text table (its language is switched with the frame's)
    // and its texts by language and number.
    LanguageTable* language = nullptr;
    QString (*text)(int language, int key) = nullptr;
    SettingsRules settingsRules = SettingsRules::Service;
    // How many recording windows may be open at a time. TavoService counts
    // the windows whose open flag is set; TavoLight counts every window the
    // area holds, one that closes included, until it is gone.
    int maxWindows = 1;
    bool countsClosingWindows = false;
    // The program's table of windows whose recording or view is active.
    bool* windowActive = nullptr;
    // The program's list of libraries and their licences (a resource).
    QString licenceNotices;

    // Each program's frame, with its text table, texts, table of active
    // windows and notices file.
    using TextFunction = QString (*)(int language, int key);
    static RecorderFrameConfig Service(LanguageTable* language, TextFunction text, bool* windowActive,
                                       const QString& licenceNotices);
    static RecorderFrameConfig Light(LanguageTable* language, TextFunction text, bool* windowActive,
                                     const QString& licenceNotices);
};

class RecorderFrame : public QMainWindow, public virtual IRecorderHost {
    Q_OBJECT
public:
    static constexpr int kMaxWindowNumber = 10;

    ~RecorderFrame() override;

    // After the first showing: "record" opens a recording window, "view"
    // the open command; any other word ends the program at once. Runs once.
    Q_INVOKABLE void FormShow();
    bool Terminated() const { return m_terminated; }

    int Language() const override { return m_language; }
    QString Text(int key) const;
    const QString& LauncherFolder() const { return m_launcherFolder; }
    QMdiArea* MdiArea() const { return m_mdiArea; }
    QWidget* CoverPanel() const { return pnlBigPanel; }

    // ---- recording windows by number (1 to 10) ----
    bool IsWindowOpen(int n) const override;
    void SetWindowOpen(int n, bool value);
    // Windows whose open flag is set (a closed window may still exist
    // until its deletion; it no longer counts).
    int OpenWindowCount() const;
    // The window number of the active window, -1 without one.
    int ActiveChannelNumber() const override;
    RecorderWindow* DataWindow(int n) const override;
    QMdiSubWindow* SubWindow(int n) const;
    // Windows the area holds, closed ones not yet deleted included.
    int DataWindowCount() const;
    // The first free number, the commands that need a window off; -1 with
    // a message when no further window may open.
    int FindFreeChannel();
    // nullptr when the window cannot be built (it has told the user why).
    RecorderWindow* CreateChannelWindow(const QString& caption, int n);
    void DataWindowClosed(int n) override;
    int LastActivated() const override { return m_lastActivated; }
    void SetLastActivated(int n) override { m_lastActivated = n; }
    bool GradientFlag() const override { return m_gradient; }
    void SetGradientFlag(bool on) override { m_gradient = on; }

    // ---- commands ----
    QAction* Command(MainCommand command) const;
    void EnableCommand(MainCommand command, bool enable) override;
    void ShowCommand(MainCommand command, bool show) override;
    // Without an image list of the program's, no pictures.
    void SetCommandImageIndex(MainCommand, int) override {}

    // ---- settings file ----
    void ReadSettings();
    void WriteSettings(RecorderWindow& window) override;
    void ApplySettings(RecorderWindow& window);
    const ConnectionSettings& StoredSettings() const { return m_settings; }
    // The settings file in the private temporary folder; empty without one.
    QString SettingsPath() const;

    // ---- small windows ----
    bool AskYesNo(const QString& question) override;
    bool AskYesNoDefaultNo(const QString& question) override;
    // Closes as File > Exit does, without the question: each window's
    // recording is saved on its way out. False if the frame stayed open.
    bool CloseWithoutAsking();
    // The program's end asked for from outside (a signal): closed without
    // asking, then the program quits. Where a close is saving, telling or
    // asking, its boxes are closed and it gives way first: the end follows
    // once it has, asking nothing.
    void EndWithoutAsking();
    void CloseBegins() override;
    void CloseEnds() override;
    bool EndRequested() const override { return m_endRequested; }
    bool CloseUnderWay() const override { return m_closesUnderWay > 0; }
    // The printer that printing and the printer set-up share, made on first use.
    QPrinter* GetPrinter();
    // The licence window, made on first use.
    TfrmLicense* LicenceWindow();

    // ---- language ----
    virtual void SetLanguageTexts(int language);

    // Menu entries and tool buttons.
    QMenu* mnuFile = nullptr;
    QMenu* mnuEdit = nullptr;
    QMenu* mnuWindow = nullptr;
    QMenu* mnuDevice = nullptr;
    QMenu* mnuZoom = nullptr;
    QMenu* mnuLanguage = nullptr;
    QMenu* mnuHelp = nullptr;
    QMenu* mnuFileNew = nullptr;
    QMenu* mnuPrintMenu = nullptr;
    QAction* mnuFileNewItem = nullptr;
    QAction* mnuDatenaufzeichnung = nullptr;
    QAction* mnuVisualisierung = nullptr;
    QAction* mnuProgrammgeber = nullptr;
    QAction* mnuTPVentrix = nullptr;
    QAction* mnuOpenFile = nullptr;
    QAction* mnuFileCloseItem = nullptr;
    QAction* mnuFileSaveItem = nullptr;
    QAction* mnuPrint = nullptr;
    QAction* mnuPrintGraph = nullptr;
    QAction* mnuPrintProtocol = nullptr;
    QAction* mnuPrintMemo = nullptr;
    QAction* mnuDruckereinstellungen = nullptr;
    QAction* mnuExport = nullptr;
    QAction* mnuFileExitItem = nullptr;
    QAction* mnuCut = nullptr;
    QAction* mnuCopy = nullptr;
    QAction* mnuPaste = nullptr;
    QAction* mnuCascade = nullptr;
    QAction* mnuTileHorizontal = nullptr;
    QAction* mnuTileVertical = nullptr;
    QAction* mnuMinimizeAll = nullptr;
    QAction* mnuArrangeAll = nullptr;
    QAction* mnuControlPanel = nullptr;
    QAction* mnuDeviceItem = nullptr;
    QAction* mnuCirculationON = nullptr;
    QAction* mnuDeviceON = nullptr;
    QAction* mnuDeviceOFF = nullptr;
    QAction* mnuSetSetpoint = nullptr;
    QAction* mnuTotalFocus = nullptr;
    QAction* mnuSeriesShowLeft = nullptr;
    QAction* mnuSeriesShowRight = nullptr;
    QAction* mnuGerman = nullptr;
    QAction* mnuEnglish = nullptr;
    QAction* mnuUsage = nullptr;
    QAction* mnuInformation = nullptr;

    QToolBar* tlbMain = nullptr;
    QAction* btnFileOpen = nullptr;
    QAction* btnFileSave = nullptr;
    QAction* btnCut = nullptr;
    QAction* btnCopy = nullptr;
    QAction* btnPaste = nullptr;
    QAction* btnCascade = nullptr;
    QAction* btnTileHorizontal = nullptr;
    QAction* btnTileVertical = nullptr;
    QAction* cmdTotalFocus = nullptr;
    QAction* cmdSeriesShowLeft = nullptr;
    QAction* cmdSeriesShowRight = nullptr;

    // Titles and filters of the open and save dialogs (seam format).
    QString OpenDialogTitle;
    QString OpenDialogFilter;
    QString SaveDialogTitle;
    QString SaveDialogFilter;

public slots:
    void mnuDatenaufzeichnungClick();
    void mnuVisualisierungClick();
    void actWindowCascadeExecute();
    void mnuGermanClick();
    void mnuEnglishClick();
    // The licence window, centred on the frame, modal without blocking the caller.
    void mnuInformationClick();

protected:
    // arguments as the program got them: program, word, launcher folder, version text.
    RecorderFrame(const QStringList& arguments, const RecorderFrameConfig& config, QWidget* parent);

    // An action of a menu, and a button of the tool bar, both registered
    // under their command when they have one.
    QAction* AddMenuAction(QMenu* menu, const char* name, const QKeySequence& shortcut = {});
    QAction* AddToolButton(const char* name, const QString& glyph, const QColor& colour);
    void RegisterCommand(MainCommand command, QAction* action);
    // The zoom commands, the program's further ones included.
    QList<QAction*> ZoomCommands() const;
    void SetHint(QAction* action, int hint);
    void SetCaptionAndHint(QAction* action, int caption, int hint);
    void ShowCoverPanel(bool show, bool buttonFace = false);
    void Terminate();
    void SwitchLanguage(int language);
    // Paint and layout only: a click cannot start a second command inside this one.
    void ProcessPendingMessages();
    void PrinterSetup();
    void ResetMenusWithoutWindows();

    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    // ---- what each program does ----
    // The window of number n, or nullptr when it cannot be built.
    virtual RecorderWindow* MakeWindow(int n) = 0;
    // A new window gets its start ranges; the program's own commands follow.
    virtual void PrepareWindow(int n);
    // The record or view window n is set up and shown.
    virtual void WindowOpened(int, bool) {}
    // Before the record command of the command word.
    virtual void BeforeCommandWord() {}
    // The open command of the command word "view".
    virtual void ViewCommandWord() = 0;
    // Beside the frame: windows to hide when it ends.
    virtual void HideSideWindows() {}
    // The menus were set for no window left, or for one window fewer.
    virtual void MenusReset(bool /*noWindowLeft*/) {}
    // The language switched: the program's other windows follow.
    virtual void LanguageSwitched(int) {}
    // The close of the frame closes its windows: before and after them
    // (also when none was open), and each window before its close. From
    // BeforeClosingWindows on, failed saves are gathered, to be told in
    // one message: by TellClosingFailures once the user's close has saved
    // every recording (which also ends the gathering: the user may keep
    // the program), else by AfterClosingWindows.
    virtual void BeforeClosingWindows() {}
    virtual void TellClosingFailures() {}
    virtual void AfterClosingWindows() {}
    virtual void BringUpForClose(QMdiSubWindow* sub) = 0;
    // Closes the windows of these numbers that are open, without their own
    // question.
    void CloseWindows(const std::vector<int>& windows);

    const QStringList m_arguments;
    const RecorderFrameConfig m_config;
    int m_language = 0;
    ConnectionSettings m_settings;
    QMdiArea* m_mdiArea = nullptr;
    QWidget* pnlBigPanel = nullptr;
    bool m_opening = false;  // a window is being built

private:
    // File > Exit's close at the user's word: the question, every
    // recording saved, what failed told, and where saves failed the
    // question whether their windows close all the same. True when every
    // window closed.
    bool CloseAskingTheUser();
    void BuildMenus();
    void BuildToolBar();
    void SetStartState();
    // The windows that count against the window limit.
    int CountedWindows() const;
    void EnableWindowCommands(bool any);

    QString m_launcherFolder;
    bool m_windowOpen[kMaxWindowNumber + 1] = {};
    QPointer<RecorderWindow> m_dataWindows[kMaxWindowNumber + 1];
    QPointer<QMdiSubWindow> m_subWindows[kMaxWindowNumber + 1];
    std::array<QAction*, size_t(MainCommand::Count)> m_commands{};
    // The keys of the menus' entries, which the sub-windows leave alone.
    QList<QKeySequence> m_commandKeys;
    std::unique_ptr<QPrinter> m_printer;
    bool m_formShowDone = false;
    bool m_terminated = false;
    bool m_closeWithoutAsking = false;
    // The closes saving, telling or asking (a window's, the frame's own),
    // and what waits for them to end.
    int m_closesUnderWay = 0;
    bool m_endRequested = false;
    bool m_closeRequested = false;
    bool m_gradient = true;
    int m_lastActivated = -1;
};

}  // namespace tavo
