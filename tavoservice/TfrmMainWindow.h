#pragma once
// TavoService's MDI main window: menus, tool bar, the data windows by
// window number (at most two at a time), the connection settings file,
// the language switch and the close query.

#include "InstallationData.h"
#include "WindowTables.h"

#include "recording/ConnectionSettings.h"

#include <QByteArray>
#include <QMainWindow>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <memory>

class QAction;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QPrinter;
class QToolBar;

namespace tavo {
class RecorderWindow;
}

namespace tavoservice {

class CLanguage;
class TitleInterface;

class TfrmMainWindow : public QMainWindow {
    Q_OBJECT
public:
    static constexpr const char* kVersion = "V106.12.11.0";

    // Makes the data window with the given number; may throw when the
    // window cannot be built (it has told the user why).
    using DataWindowFactory = std::function<tavo::RecorderWindow*(TfrmMainWindow& main, int number)>;
    // Loads a chosen recording or package into view window n.
    using FileOpener = std::function<void(TfrmMainWindow& main, const QString& path, int n)>;

    // arguments as the program got them: program, word, launcher folder, version text.
    explicit TfrmMainWindow(const QStringList& arguments, QWidget* parent = nullptr);
    ~TfrmMainWindow() override;

    // After the first showing: "record" opens a record window, "view" the
    // open command; any other word ends the program at once. Runs once.
    Q_INVOKABLE void FormShow();
    bool Terminated() const { return m_terminated; }

    int Language() const { return m_language; }
    QString Text(int key) const;
    const QString& LauncherFolder() const { return m_launcherFolder; }
    const QString& VersionBuffer() const { return m_versionBuffer; }
    const InstallationData& Installation() const { return m_installation; }

    bool IsWindowOpen(int n) const;
    void SetWindowOpen(int n, bool value);
    // Windows whose open flag is set (a closed window may still exist
    // until its deletion; it no longer counts).
    int OpenWindowCount() const;
    // The window number of the current data window, -1 without one.
    int ActiveChannelNumber() const;
    tavo::RecorderWindow* DataWindow(int n) const;
    QMdiSubWindow* SubWindow(int n) const;
    int DataWindowCount() const;
    QMdiArea* MdiArea() const { return m_mdiArea; }

    int FindFreeChannel();
    tavo::RecorderWindow* CreateChannelWindow(const QString& caption, int n);
    void InitAxisRanges(int n);
    void ReadSettings();
    void WriteSettings(tavo::RecorderWindow& window);
    void ApplySettings(tavo::RecorderWindow& window);
    const tavo::ConnectionSettings& StoredSettings() const { return m_settings; }
    // Called by a data window that closes for good.
    void DataWindowClosed(int n);

    void SetLanguageTexts(int language);
    bool AskYesNo(const QString& question);

    void SetDataWindowFactory(DataWindowFactory factory) { m_factory = std::move(factory); }
    void SetFileOpener(FileOpener opener) { m_fileOpener = std::move(opener); }
    // Runs when the main window closes for good, after its data windows
    // (the recordings finish their files there).
    void SetClosingHook(std::function<void()> hook) { m_closingHook = std::move(hook); }
    // Runs once the program is sure to end, before its data windows close
    // (what their last saves have to tell can no longer wait beside the work).
    void SetEndingHook(std::function<void()> hook) { m_endingHook = std::move(hook); }
    // Closes as File > Exit does, without the question: each data window's
    // recording is saved on its way out. False if the window stayed open.
    bool CloseWithoutAsking();

    // The printer that printing and the printer set-up share, made on first use.
    QPrinter* GetPrinter();

    TitleInterface* Title() const { return m_title; }
    QWidget* CoverPanel() const { return pnlBigPanel; }

    bool GradientFlag = true;
    bool SilentSave = false;
    int LastActivated = -1;
    QByteArray PackageStream;

    // Menu entries and tool buttons; the data windows enable and disable them.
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
    void actFileOpenExecute();
    void actWindowCascadeExecute();
    void mnuGermanClick();
    void mnuEnglishClick();
    void mnuInformationClick();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildMenus();
    void BuildToolBar();
    void SwitchLanguage(int language);
    void SetCaptionAndHint(QAction* action, int caption, int hint);
    void SetHint(QAction* action, int hint);
    void SetMenuStartState();
    void ResetMenusWithoutWindows();
    void ShowInstallationProblem();
    void ShowCoverPanel(bool show, bool buttonFace = false);
    void Terminate();
    void TileWindows(Qt::Orientation orientation);
    void MinimizeAll();
    void ArrangeIcons();
    void ForwardToFocus(const char* member);
    void PrinterSetup();
    void ProcessPendingMessages();

    QStringList m_arguments;
    QString m_launcherFolder;
    QString m_versionBuffer;
    int m_language = 0;
    CLanguage* m_languageObject = nullptr;
    InstallationData m_installation;
    tavo::ConnectionSettings m_settings;
    bool m_windowOpen[kMaxWindowNumber + 1] = {};
    tavo::RecorderWindow* m_dataWindows[kMaxWindowNumber + 1] = {};
    QPointer<QMdiSubWindow> m_subWindows[kMaxWindowNumber + 1];
    DataWindowFactory m_factory;
    FileOpener m_fileOpener;
    std::function<void()> m_closingHook;
    std::function<void()> m_endingHook;
    bool m_closeWithoutAsking = false;
    QMdiArea* m_mdiArea = nullptr;
    QWidget* pnlBigPanel = nullptr;
    std::unique_ptr<QPrinter> m_printer;
    TitleInterface* m_title = nullptr;
    bool m_formShowDone = false;
    bool m_opening = false;      // a data window is being built
    bool m_fileOpening = false;  // the open command runs
    bool m_terminated = false;
};

}  // namespace tavoservice
