#pragma once
// TavoLight's MDI frame: the recorders' frame with one channel window
// (recording or view), the settings file 001.ini, the control panel and
// device menu entries, the zoom limit, the logo and the end's messages.

#include "tavolight/IChannelWindowHost.h"
#include "tavolight/ThreadEvent.h"
#include "tavolight/WindowTables.h"

#include "recording/RecorderFrame.h"

#include <QPointer>
#include <QStringList>
#include <functional>
#include <memory>

class QAction;
class QLabel;
class QTimer;

namespace tavo {
class RecordingPrinter;
class TfrmTitleLight;
}

namespace tavolight {

class CLanguage;
class CLogoThread;
class TfrmPanelLight;
class TmdiSubWindow;

// Who gave the open command: the "view" word, the open action (Ctrl+O,
// the tool button) or the File menu's view entry.
enum class OpenSender { Frame, Action, MenuItem };

class TfrmMainWindow : public tavo::RecorderFrame, public IChannelWindowHost {
    Q_OBJECT
public:
    static constexpr const char* kApplicationTitle = tavolight::kApplicationTitle;
    static constexpr const char* kProductText = "TavoLight 1.4";
    static constexpr const char* kShortVersion = "TL1.4.4";
    // Written as the last field of every recording's header line.
    static constexpr const char* kOwnerText = "TavoLight recorder";

    // arguments as the program got them: program, word, launcher folder, version text.
    explicit TfrmMainWindow(const QStringList& arguments, QWidget* parent = nullptr);
    ~TfrmMainWindow() override;

    // The text table in the current language.
    CLanguage* Texts() const { return m_texts; }
    QString ShortVersion() const { return QString::fromLatin1(kShortVersion); }
    QString OwnerText() const { return QString::fromLatin1(kOwnerText); }

    // ---- channel windows ----
    // The window of a number (g_SubWindow), nullptr when there is none.
    TmdiSubWindow* ChannelWindow(int n) const override;
    QWidget* DialogOwner() override { return this; }
    void SetSaveToOwnName(bool on) override { SaveToOwnName = on; }
    QString RecordingSaveTitle() const override { return SaveDialogTitle; }
    QString RecordingSaveFilter() const override { return SaveDialogFilter; }
    // The start ranges, the control panel beside the window and its command.
    void PrepareWindow(int n) override;

    // ---- recordings ----
    // Writes window n's recording to its save name with "_", n and the
    // file part inserted before ".csv"; true when written completely. A
    // failure names the file and the reason; it is handed back in failure
    // when one is given, kept for the one message at the program's end
    // while the program ends, else shown.
    bool FileSave1Execute(TmdiSubWindow& window, int n, QString* failure = nullptr) override;
    // The save command; a success is reported when the user gave it.
    void btnFileSaveClick(bool fromUser = true);

    // ---- zoom, printing and export on the active window ----
    void cmdSaveZoomClick() override;
    void cmdSeriesShowLeftClick();
    void cmdSeriesShowRightClick();
    void cmdTotalFocusClick();
    void mnuPrintProtocolClick();
    void mnuPrintMemoClick();
    void mnuPrintGraphClick();
    void mnuExportClick();

    // ---- small windows ----
    void SetPanelWindow(TfrmPanelLight* panel);
    TfrmPanelLight* Panel() const override;
    void SetTitleWindow(tavo::TfrmTitleLight* title);
    void ShowTitleWindow();
    void HideTitleWindow();
    CLogoThread* LogoThread() const { return m_logoThread.get(); }
    // The frame's resize rule once the logo has fixed its size.
    bool FormCanResize(int newWidth) const;

    // ---- language ----
    void SetLanguageTexts(int language) override;
    // The image index of a menu entry: 4 the tick, 40 the panel symbol, -1 none.
    static int ImageIndex(const QAction* action);
    static void SetImageIndex(QAction* action, int index);
    void SetCommandImageIndex(tavo::MainCommand command, int index) override { SetImageIndex(Command(command), index); }

    // ---- state other windows read and write ----
    int XluColumnCount = 0;
    bool Rs485Started = false;
    bool LogoRunning = false;
    bool SaveToOwnName = false;
    bool ResizeFree = true;
    bool EndOfData = false;
    QString OpenedFileName;
    QString OpenedFileDate;
    int FrameSize[2] = {0, 0};
    ThreadEvent ThreadEventObject;

    // ---- the program's own menu entries and tool buttons ----
    QAction* mnuSaveZoom = nullptr;
    QAction* mnuUeber = nullptr;
    QAction* cmdSaveZoom = nullptr;
    QAction* cmdAutomaticStart = nullptr;
    QAction* cmdRamp = nullptr;

    QTimer* tmrPopUp = nullptr;
    QTimer* tmrKillThread = nullptr;

public slots:
    // Programmer mode (off unless its setting is on): the programmer
    // command opens a channel window with temperature programs, and the
    // calendar start fills its list.
    void ApplyProgrammerMode();
    void mnuProgrammgeberClick();
    void mnuTPVentrixClick();
    void cmdAutomaticStartClick();
    // The calendar-start window while it is shown.
    class TfrmDateTimePicker* DatePicker() const { return m_datePicker; }
    void actFileOpenExecute(tavolight::OpenSender sender = tavolight::OpenSender::Action);
    void mnuControlPanelClick();
    void mnuDeviceONClick();
    void mnuDeviceOFFClick();
    void mnuSetSetpointClick();
    void mnuUeberClick();
    void tmrKillThreadTimerTimer();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

    tavo::RecorderWindow* MakeWindow(int n) override;
    void WindowOpened(int n, bool view) override;
    void ViewCommandWord() override { actFileOpenExecute(OpenSender::Frame); }
    void HideSideWindows() override;
    void MenusReset(bool noWindowLeft) override;
    void LanguageSwitched(int language) override;
    void BeforeClosingWindows() override;
    void TellClosingFailures() override;
    void AfterClosingWindows() override;
    void BringUpForClose(QMdiSubWindow* sub) override;

private:
    void BuildOwnCommands();
    // Runs print on the active channel window, whose PrintBusy stays set
    // while the printer still works for it.
    void PrintActiveWindow(const std::function<void(tavo::RecordingPrinter&, int, TmdiSubWindow&)>& print);
    void SubWindowActivated(QMdiSubWindow* sub);
    // Reads a chosen recording into view window n.
    void OpenRecordedFile(const QString& path, int n);
    void ReadCsvFile(const QString& path, int n);
    void ReadXluFile(const QString& path, int n);

    CLanguage* m_texts = nullptr;
    QLabel* pctBigBackGroundPicture = nullptr;
    QPointer<TfrmPanelLight> m_panel;
    class TfrmDateTimePicker* m_datePicker = nullptr;
    QPointer<tavo::TfrmTitleLight> m_title;
    std::unique_ptr<CLogoThread> m_logoThread;
    std::unique_ptr<tavo::RecordingPrinter> m_recordingPrinter;
    // The program ends: the windows' saves gather their failures here.
    bool m_ending = false;
    QStringList m_endFailures;
};

extern TfrmMainWindow* frmMainWindow;
// The title window, registered with the frame.
tavo::TfrmTitleLight* NewTitleWindow(TfrmMainWindow& frame);
extern tavo::TfrmTitleLight* frmTitleLight;

}  // namespace tavolight
