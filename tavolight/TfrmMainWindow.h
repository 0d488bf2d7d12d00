#pragma once
// TavoLight's MDI frame: start-up by command word, the one channel window
// (recording or view), the settings file 001.ini, the control panel and
// device menu entries, the frame's texts by language, the close query.

#include "tavolight/CommunicationSettings.h"
#include "tavolight/ThreadEvent.h"
#include "tavolight/WindowTables.h"

#include <QMainWindow>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <memory>

class QAction;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QPrinter;
class QTimer;
class QToolBar;

namespace tavo {
class RecordingPrinter;
}

namespace tavolight {

class CLanguage;
class CLogoThread;
class TfrmPanelLight;
class TfrmTitleLight;
class TmdiSubWindow;

// Who gave the open command: the "view" word, the open action (Ctrl+O,
// the tool button) or the File menu's view entry.
enum class OpenSender { Frame, Action, MenuItem };

class TfrmMainWindow : public QMainWindow {
    Q_OBJECT
public:
    static constexpr const char* kApplicationTitle = "TavoLight";
    static constexpr const char* kProductText = "TavoLight 1.4";
    static constexpr const char* kShortVersion = "TL1.4.4";
    // Written as the last field of every recording's header line.
    static constexpr const char* kOwnerText = "TavoLight recorder";

    // arguments as the program got them: program, word, launcher folder, version text.
    explicit TfrmMainWindow(const QStringList& arguments, QWidget* parent = nullptr);
    ~TfrmMainWindow() override;

    // After the first showing: "record" opens a recording window, "view"
    // the open command; any other word ends the program. Runs once.
    Q_INVOKABLE void FormShow();
    bool Terminated() const { return m_terminated; }

    QString Text(int key) const;
    CLanguage* Language() const { return m_language; }
    const QString& LaunchFolder() const { return m_launchFolder; }
    QString ShortVersion() const { return QString::fromLatin1(kShortVersion); }
    QString OwnerText() const { return QString::fromLatin1(kOwnerText); }
    QMdiArea* MdiArea() const { return m_mdiArea; }
    QWidget* BigPanel() const { return pnlBigPanel; }

    // ---- channel windows ----
    int FindFreeChannel();
    TmdiSubWindow* CreateChannelWindow(const QString& caption, int n);
    void PrepareChannelWindow(int n);
    // The window of a number (g_SubWindow), nullptr when there is none.
    TmdiSubWindow* ChannelWindow(int n) const;
    QMdiSubWindow* SubWindow(int n) const;
    int ChannelWindowCount() const;
    // The number of the active channel window, -1 without one.
    int ActiveChannelNumber() const;
    bool IsChannelOpen(int n) const;
    void SetChannelOpen(int n, bool value);
    // Called by a channel window that closes for good, after CloseChannel.
    void ChannelWindowClosed(int n);

    // ---- recordings ----
    // Writes window n's recording to its save name with "_", n and the
    // file part inserted before ".csv"; true when written completely. A
    // failure names the file and the reason; it is handed back in failure
    // when one is given, kept for the one message at the program's end
    // while the program ends, else shown.
    bool FileSave1Execute(TmdiSubWindow& window, int n, QString* failure = nullptr);
    // The save command; a success is reported when the user gave it.
    void btnFileSaveClick(bool fromUser = true);

    // ---- zoom, printing and export on the active window ----
    void cmdSaveZoomClick();
    void cmdSeriesShowLeftClick();
    void cmdSeriesShowRightClick();
    void cmdTotalFocusClick();
    void mnuPrintProtocolClick();
    void mnuPrintMemoClick();
    void mnuPrintGraphClick();
    void mnuExportClick();

    // ---- settings file ----
    void ReadSettings();
    void WriteSettings(TmdiSubWindow& window);
    void ApplySettings(TmdiSubWindow& window);
    const CommunicationSettings& StoredSettings() const { return m_settings; }
    static QString SettingsPath();

    // ---- small windows ----
    bool AskYesNo(const QString& question);
    // Closes as File > Exit does, without the question: each channel
    // window's recording is saved on its way out. False if it stayed open.
    bool CloseWithoutAsking();
    void SetPanelWindow(TfrmPanelLight* panel);
    TfrmPanelLight* Panel() const;
    void SetTitleWindow(TfrmTitleLight* title);
    void ShowTitleWindow();
    void HideTitleWindow();
    CLogoThread* LogoThread() const { return m_logoThread.get(); }
    // The frame's resize rule once the logo has fixed its size.
    bool FormCanResize(int newWidth) const;

    // ---- language ----
    void SetLanguageTexts(int language);
    // The image index of a menu entry: 4 the tick, 40 the panel symbol, -1 none.
    static int ImageIndex(const QAction* action);
    static void SetImageIndex(QAction* action, int index);

    // The printer that printing and the printer set-up share.
    QPrinter* GetPrinter();

    // ---- state other windows read and write ----
    int CurrentLanguage = 1;  // 0 German, 1 English
    int LastActivatedChannel = -1;
    int XluColumnCount = 0;
    bool Rs485Started = false;
    bool LogoRunning = false;
    bool SaveToOwnName = false;
    bool ResizeFree = true;
    bool GradientLook = true;
    bool EndOfData = false;
    QString OpenedFileName;
    QString OpenedFileDate;
    int FrameSize[2] = {0, 0};
    ThreadEvent ThreadEventObject;

    // ---- menus and tool bar ----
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
    QAction* mnuCutItem = nullptr;
    QAction* mnuCopyItem = nullptr;
    QAction* mnuPasteItem = nullptr;
    QAction* mnuWindowCascadeItem = nullptr;
    QAction* mnuWindowTileItem = nullptr;
    QAction* mnuWindowTileItem2 = nullptr;
    QAction* mnuWindowMinimizeItem = nullptr;
    QAction* mnuWindowArrangeItem = nullptr;
    QAction* mnuControlPanel = nullptr;
    QAction* mnuDeviceItem = nullptr;
    QAction* mnuCirculationON = nullptr;
    QAction* mnuDeviceON = nullptr;
    QAction* mnuDeviceOFF = nullptr;
    QAction* mnuSetSetpoint = nullptr;
    QAction* mnuTotalFocus = nullptr;
    QAction* mnuSeriesShowLeft = nullptr;
    QAction* mnuSeriesShowRight = nullptr;
    QAction* mnuSaveZoom = nullptr;
    QAction* mnuGerman = nullptr;
    QAction* mnuEnglish = nullptr;
    QAction* mnuUsage = nullptr;
    QAction* mnuInformation = nullptr;
    QAction* mnuUeber = nullptr;

    QToolBar* brToolBar = nullptr;
    QAction* btnFileOpen = nullptr;
    QAction* btnFileSave = nullptr;
    QAction* btnCut = nullptr;
    QAction* btnCopy = nullptr;
    QAction* btnPaste = nullptr;
    QAction* btnCascade = nullptr;
    QAction* btnVertical = nullptr;
    QAction* btnHorizontal = nullptr;
    QAction* cmdTotalFocus = nullptr;
    QAction* cmdSeriesShowLeft = nullptr;
    QAction* cmdSeriesShowRight = nullptr;
    QAction* cmdSaveZoom = nullptr;
    QAction* cmdAutomaticStart = nullptr;
    QAction* cmdRamp = nullptr;

    QTimer* tmrPopUp = nullptr;
    QTimer* tmrKillThread = nullptr;

    // Titles and filters of the open and save dialogs (seam format).
    QString OpenDialogTitle;
    QString OpenDialogFilter;
    QString SaveDialogTitle;
    QString SaveDialogFilter;

public slots:
    void mnuDatenaufzeichnungClick();
    // Programmer mode (off unless its setting is on): the programmer
    // command opens a channel window with temperature programs, and the
    // calendar start fills its list.
    void ApplyProgrammerMode();
    void mnuProgrammgeberClick();
    void mnuTPVentrixClick();
    void cmdAutomaticStartClick();
    // The calendar-start window while it is shown.
    class TfrmDateTimePicker* DatePicker() const { return m_datePicker; }
    void mnuVisualisierungClick();
    void actFileOpenExecute(tavolight::OpenSender sender = tavolight::OpenSender::Action);
    void actWindowCascadeExecute();
    void mnuControlPanelClick();
    void mnuDeviceONClick();
    void mnuDeviceOFFClick();
    void mnuSetSetpointClick();
    void mnuGermanClick();
    void mnuEnglishClick();
    void mnuInformationClick();
    void mnuUeberClick();
    void tmrKillThreadTimerTimer();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void BuildMenus();
    void BuildToolBar();
    void SetStartState();
    void ResetMenusWithoutWindows();
    void SwitchLanguage(int language);
    void SetCaptionAndHint(QAction* action, int caption, int hint);
    void SetHint(QAction* action, int hint);
    void ShowBigPanel(bool show, bool buttonFace = false);
    void Terminate();
    void TileWindows(Qt::Orientation orientation);
    void MinimizeAll();
    void ArrangeIcons();
    void PrinterSetup();
    // Runs print on the active channel window, whose PrintBusy stays set
    // while the printer still works for it.
    void PrintActiveWindow(const std::function<void(tavo::RecordingPrinter&, int, TmdiSubWindow&)>& print);
    void ProcessPendingMessages();
    void SubWindowActivated(QMdiSubWindow* sub);
    // Reads a chosen recording into view window n.
    void OpenRecordedFile(const QString& path, int n);
    void ReadCsvFile(const QString& path, int n);
    void ReadXluFile(const QString& path, int n);

    QStringList m_arguments;
    QString m_launchFolder;
    CLanguage* m_language = nullptr;
    CommunicationSettings m_settings;
    bool m_channelOpen[kMaxChannel + 1] = {};
    QPointer<TmdiSubWindow> m_subWindow[kMaxChannel + 1];
    QPointer<QMdiSubWindow> m_frames[kMaxChannel + 1];
    QMdiArea* m_mdiArea = nullptr;
    QWidget* pnlBigPanel = nullptr;
    QLabel* pctBigBackGroundPicture = nullptr;
    QPointer<TfrmPanelLight> m_panel;
    class TfrmDateTimePicker* m_datePicker = nullptr;
    QPointer<TfrmTitleLight> m_title;
    std::unique_ptr<CLogoThread> m_logoThread;
    std::unique_ptr<QPrinter> m_printer;
    std::unique_ptr<tavo::RecordingPrinter> m_recordingPrinter;
    bool m_formShowDone = false;
    bool m_opening = false;  // a channel window is being built
    bool m_terminated = false;
    bool m_closeWithoutAsking = false;
    // The program ends: the windows' saves gather their failures here.
    bool m_ending = false;
    QStringList m_endFailures;
};

extern TfrmMainWindow* frmMainWindow;

}  // namespace tavolight
