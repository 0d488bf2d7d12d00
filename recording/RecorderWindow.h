#pragma once
// A recording window of either recorder: the MDI child in which one unit is
// connected and recorded (recording window) or a recording is shown (view
// window). The frame drives it through the steps declared here, which each
// program's window fills in; the widgets both windows have, and the steps
// they take alike, are built and taken here. Each program lays out its
// graph and options pages itself.

#include "devlink/ChannelSettings.h"
#include "recording/AxisRanges.h"
#include "recording/ConnectionSettings.h"

#include <QColor>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTimer;
class QVBoxLayout;

namespace tavo {

class Chart;
class ChartSeries;
class ChartSeriesList;
class IRecorderHost;
class TextSource;
class RecordingNameReservation;
struct CsvRecording;

// What differs between the two recorders' connection pages.
struct ConnectionPageStyle {
    QStringList interfaces;
    QStringList updateSeconds;
    int updateSelected = 0;
    QString address;  // the IP address before the stored settings come
    // Digit masks on the address and port fields, which then wait disabled
    // until TCP/IP is chosen.
    bool maskedAddress = false;
    // The connect button over the list of connections, with room for more
    // buttons under the list; otherwise under the communication parameters.
    bool buttonOverConnections = false;

    static ConnectionPageStyle Service();
    static ConnectionPageStyle Light();
};

class RecorderWindow : public QWidget {
    Q_OBJECT
public:
    enum Mode : int { RecordingMode = 0, ViewMode = 1 };

    ~RecorderWindow() override;

    // The window number (1 to 10).
    int Tag() const { return m_tag; }
    // The frame as the window sees it.
    virtual IRecorderHost& Host() const = 0;

    // ---- what the frame drives ----
    // Reset of the per-connection state, connection page shown and the
    // other pages' tabs hidden, slave list disabled, read-out colours and
    // chart gradient by the frame's gradient flag.
    virtual void SetUpNewWindow(bool gradient) = 0;
    // All texts of the window in the language (0 German, 1 English).
    virtual void SetLanguageTexts(int language) = 0;
    // The record command's set-up of the graph and options.
    virtual void SetUpRecordLayout() = 0;
    // The view command's set-up up to its maximising, then the rest after
    // the start ranges.
    virtual void SetUpViewLayout(const QString& caption) = 0;
    virtual void FinishViewLayout() = 0;
    // A view window (it shows a file; a recording window connects to a unit).
    virtual bool IsViewWindow() const = 0;
    // Stores the start ranges in the window and sets its graph's axes.
    virtual void SetStartRanges(const AxisRanges& ranges) = 0;
    // Activates the window when its open flag is set and activate is true,
    // so it applies its state to the frame's commands.
    virtual void RefreshActivation(bool activate) = 0;
    // The next close runs without the window's own question.
    void SetCloseWithoutQuery(bool on) { m_closeWithoutQuery = on; }
    // The port list may be refilled; off while the stored settings are
    // applied and while a connect is under way.
    virtual bool PortListEnabled() const = 0;
    virtual void SetPortListEnabled(bool enabled) = 0;
    // Enables the fields of the chosen interface.
    virtual void cmbInterfaceChange() = 0;
    void FocusConnectButton();
    // This window's entry of the program's table of active windows.
    virtual bool WindowActive() const = 0;
    // The window becomes the active one: it sets the frame's commands to
    // its state, once until another window took them over.
    void FormActivate();
    // The close question unless closing without one; false keeps the window.
    // Where the recording's last save fails, the user is asked whether the
    // window closes all the same (No keeps it recording). The window goes
    // on taking its points from the question to its end.
    bool FormClose();

    // What a recording's last save before its close left unsaved.
    struct LastSave {
        bool failed = false;
        // The save was still being written when the wait for it ended: its
        // points are lost only where it fails.
        bool stillWriting = false;
        int points = 0;    // the points not written
        double since = 0;  // since when (the last save that wrote them)
        // Gathers another window's: the points added, the earliest time.
        void Add(const LastSave& other);
    };
    // The recording's last save as the window closes: the recording is
    // written, and goes on taking its points; its failure is told as each
    // program tells a failed save, and it is not written again as the
    // window goes. Nothing where no recording runs.
    virtual LastSave SaveBeforeClose() { return {}; }
    // last with the points not written now (the window took more since).
    virtual LastSave StillUnsaved(LastSave last) const { return last; }
    // The user keeps the window after its last save failed: the recording
    // goes on as before the close (its saves, a communication failure's
    // message held meanwhile), and the next close saves again.
    virtual void ResumeAfterRefusedClose() {}
    // The question whether to close all the same, naming what is then lost.
    static QString CloseAnywayQuestion(const LastSave& unsaved, int language);
    // Whether this window's close (its own, or the program's) asks, saves
    // or tells: its messages wait for the close to end; from the close's
    // Yes on (SavingToClose), the close's own save stands for its timed
    // saves too. The program's close sets both for its windows.
    bool Closing() const { return m_closing; }
    bool SavingToClose() const { return m_savingToClose; }
    void SetClosing(bool on) { m_closing = m_savingToClose = on; }

    // The recording's name as its saves hold it, from its start on.
    const std::shared_ptr<RecordingNameReservation>& RecordingName() const { return m_reservation; }
    // The part file a save of the recording writes: held for it from its
    // first save on, as the first file is from the start (the part held
    // before stays as its saves left it). 0 when held; else the reason (a
    // system error or kNameHeldByRecording), and the save must not write.
    int HoldRecordingPart(const QString& file);

    // ---- the frame's commands ----
    // The open and save commands, each on its tool button and menu entry.
    void EnableOpenCommand(bool enable);
    void EnableSaveCommand(bool enable);
    // Printing, export and zoom.
    void EnableGraphCommands(bool enable);
    virtual void EnableDeviceCommands(bool enable);

    // ---- the connection page ----
    // The positions chosen in the lists, as the settings file keeps them.
    ConnectionSettings ConnectionChoices() const;
    // Stored positions into the lists: a position past the end of its list
    // leaves the list as it is, a negative one clears the selection.
    void ApplyConnectionChoices(const ConnectionSettings& stored);
    // What the channel is opened with.
    ChannelSettings ChosenChannel() const;
    void LockConnectionSettings();
    // The windows with a running recording, each by its graph's first
    // title line (a view window by its name).
    void tabDataConnectionShow();

    // ---- graph and options ----
    void graDataGraphZoom();
    void graDataGraphMouseUp(Qt::MouseButton button);
    void chkAutomaticScaleClick();
    // The set-point series' marks (its event and segment labels) follow chkLabel.
    void chkLabelClick();
    // The gradient look of every open window follows the box.
    void chkGradientMouseDown();
    // The time window's entry in minutes; a refused entry is said why.
    void ApplyTimeWindow();
    // The title of the series under the mouse goes to txtSelection.
    void HookSeriesMouseEnter();

    // ---- a recording shown in a view window ----
    // The time axis counts seconds (numeric) or clock times; label: the
    // axis label's text for it.
    void SetTimeAxisKind(bool numeric, const QString& label);
    // A .csv recording, once its points are in the graph and its axes set:
    // the further pages' tabs, the set-point series' marks, the recording's
    // memos and graph title, and the line that counts the rows read. TavoService
    // keeps its memos and title unless the file had its sections
    // (sectionsOnlyWhenRead); TavoLight always takes the file's.
    void ShowCsvRecording(const CsvRecording& file, bool sectionsOnlyWhenRead, const TextSource& texts, int rows);

    // The colour of the read-out labels and series texts.
    QColor ReadOutColour() const;
    void SetReadOutColour(const QColor& colour);

    // ---- state the frame, the recordings and the tests read ----
    int WindowMode = RecordingMode;
    bool NumericTimeAxis = false;
    bool AutoScaleBeforeZoom = true;
    bool Zoomed = false;
    bool MouseReleased = false;
    double TimeWindowSpan = 0;  // days

    // ---- controls ----
    QTabWidget* tabDataControl = nullptr;
    QWidget* tabDataConnection = nullptr;
    QWidget* tabDataGraph = nullptr;
    QWidget* tabDataOptions = nullptr;
    QWidget* tabDataInfo = nullptr;
    QWidget* tabDataStatus = nullptr;
    QComboBox *cmbInterface = nullptr, *cmbPort = nullptr, *cmbBaudrate = nullptr, *cmbDataBits = nullptr,
              *cmbStopBits = nullptr, *cmbParity = nullptr, *cmbActual = nullptr, *cmbTimeAxisStyle = nullptr,
              *cmbSlave = nullptr;
    QLineEdit *edIPAddress = nullptr, *edPort = nullptr;
    QPushButton* cmdEstablishConnection = nullptr;
    QPlainTextEdit* memConnections = nullptr;
    Chart* graDataGraph = nullptr;
    ChartSeriesList* clbDataGraph = nullptr;
    QLabel *lblXCoord = nullptr, *lblY1Coord = nullptr, *lblY2Coord = nullptr, *txtSeries = nullptr,
           *txtSelection = nullptr;
    QPushButton* cmdRename = nullptr;
    QLineEdit *edTempMin = nullptr, *edTempMax = nullptr, *edPowerMin = nullptr, *edPowerMax = nullptr,
              *edTimeMin = nullptr, *edTimeMax = nullptr, *edTimeWindow = nullptr, *edTempAxisLabel = nullptr,
              *edPowerAxisLabel = nullptr, *edTimeAxisLabel = nullptr;
    QCheckBox *chkAutomaticScale = nullptr, *chkTimeWindow = nullptr, *chkError = nullptr, *chkLabel = nullptr,
              *chkGradient = nullptr;
    QPlainTextEdit *memMemo = nullptr, *memInfo = nullptr, *memSerialData = nullptr;
    QTimer* tmrDataUpdate = nullptr;
    QTimer* tmrMessage = nullptr;

protected:
    RecorderWindow(int windowNumber, QWidget* parent);

    // The slave numbers an RS485 line offers: 1 to 30.
    static QStringList SlaveNumbers();

    // The tabs fill the window.
    void BuildTabs();
    // The connection page, first tab of the window.
    void BuildConnectionPage(const ConnectionPageStyle& style);
    // Under the list of connections (a style with the button over it).
    void AddUnderConnections(QWidget* widget);
    // The serial port's fields, the slave list and the TCP/IP fields.
    void SetInterfaceFields(bool portFields, bool slaveField, bool addressFields);
    // The handlers of the pages' controls and of the graph that both
    // recorders share, once the program has built its pages.
    void ConnectPages();
    // The connection page's captions by text number, and its time-axis
    // list, which goes back to "absolute" with them.
    void SetConnectionCaptions(const std::function<QString(int)>& text);
    void SetTimeAxisTexts(const std::function<QString(int)>& text);
    // The pages' titles, the graph's and options' captions, the axis titles
    // back at their defaults and the legend's title, by text number.
    void SetGraphTexts(const std::function<QString(int)>& text);
    // The window's caption follows the language by the role it begins with.
    void TranslateCaption(const std::function<QString(int)>& text);
    // The recording's name as the user typed it, at the start: where no
    // file of the recording's parts in windowNumber is there (under the
    // asked extensions), its first file (of the first written extension)
    // is created and held in m_reservation, so that another recorder
    // choosing the name finds it taken. Where files of the name are there,
    // the user is asked whether they are written over (the question of text
    // AskOverwriteFile), and on Yes the first file is held as well. True
    // when the name is the recording's. False when the dialog is to come
    // again: No, or the name cannot be taken, which is told with the file
    // and the reason (the system's, or that another recording writes that
    // file; such a file is never offered for writing over). Before the
    // question, and again after Yes, every file the recording would make or
    // write over under the written extensions is checked (the first files,
    // and each part of an earlier recording there, which follow after 12
    // hours without a question): one the saves could not replace, or a
    // first file that cannot be made, is told at once, without the
    // question. The window may be gone after either.
    bool TakeTypedRecordingName(const QString& name, int windowNumber, const QStringList& asked,
                                const QStringList& written);
    // The name of a recording whose save dialog was cancelled: a default
    // name in folder (made where missing), taken at once. False where
    // nothing can be created there, which is told with the system's reason.
    bool TakeDefaultRecordingName(const QString& folder, int windowNumber, QString* path);
    // Gives the name held for the recording back where no save wrote its
    // file.
    void ReleaseRecordingName();

    // ---- what each program does ----
    // A text of the program's table in the frame's language.
    virtual QString Text(int key) const = 0;
    // The window took over the frame's commands (a view window, or a
    // recording window whose connection stands).
    virtual void Activated(bool /*view*/, bool /*connected*/) {}
    // A recording runs in the window.
    virtual bool RecordingRuns() const = 0;
    // The window closes for good: its recording saved, its channel ended.
    virtual void CloseChannel() = 0;
    // The handlers ConnectPages binds; a window without a page's control
    // leaves its handler empty.
    virtual void cmbPortChange() {}
    virtual void cmbPortDropDown() {}
    virtual void cmdEstablishConnectionClick() {}
    virtual void tabDataOptionsShow() {}
    virtual void tmrDataUpdateTimer() {}
    virtual void tmrMessageTimer() {}
    virtual void chkErrorClick() {}
    virtual void cmdGraphRefreshClick() {}
    virtual void cmdRenameClick() {}
    virtual void graDataGraphUndoZoom() {}
    virtual void graDataGraphMouseDown(Qt::MouseButton) {}
    virtual void graDataGraphMouseMove(QPointF) {}
    virtual void graDataGraphBeforeDrawChart() {}
    // The series under the mouse: its title into txtSelection.
    virtual void SeriesMouseEnter(ChartSeries* series);

    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The window goes: closed for good, its timers stopped (the program's
    // window then ends its channel).
    void StopForGood();

    const int m_tag;
    // Closed for good: nothing of the window runs any more.
    bool m_closed = false;
    bool m_closeWithoutQuery = false;
    bool m_closing = false;
    bool m_savingToClose = false;
    // The recording's name, taken by its first file until a save writes it
    // (a last save may take it over, to give it back once it was tried).
    std::shared_ptr<RecordingNameReservation> m_reservation;

    // Controls only the window itself sets.
    QGroupBox *grpCommParameters = nullptr, *grpConnections = nullptr, *grpVariables = nullptr,
              *grpScale = nullptr, *grpGraph = nullptr;
    QLabel *txtInterface = nullptr, *txtComPort = nullptr, *txtBaudrate = nullptr, *txtDatabits = nullptr,
           *txtStopbits = nullptr, *txtParity = nullptr, *txtActual = nullptr, *txtTimeAxisStyle = nullptr,
           *txtSlave = nullptr, *txtIPAddress = nullptr, *txtPort = nullptr;
    QLabel *txtMin = nullptr, *txtMax = nullptr, *txtTempAxis = nullptr, *txtPowerAxis = nullptr,
           *txtTimeAxis = nullptr, *txtTempAxisLabel = nullptr, *txtPowerAxisLabel = nullptr,
           *txtTimeAxisLabel = nullptr, *txtTimeWindow = nullptr, *txtZoomWarning = nullptr;
    QPushButton *btnBackTempAxis = nullptr, *btnBackPowerAxis = nullptr, *btnBackTimeAxis = nullptr;
    QCheckBox *chkAutomaticScaleY = nullptr, *chkAutomaticScaleY2 = nullptr, *chkLogFile = nullptr;
    QPushButton* cmdGraphRefresh = nullptr;

private:
    // The close's questions and last save (FormClose); false keeps the window.
    bool CloseAskingTheUser(IRecorderHost& host);
    // A name the start cannot take, told with the file and the reason
    // (error: a system error or kNameHeldByRecording).
    void TellRecordingNameRefused(const QString& file, int error);
    // The first of the files a recording under name in windowNumber would
    // make or write over (written: its extensions) that it cannot, in
    // *refused, and why; 0 where there is none. The file m_reservation
    // holds was checked as it was taken.
    int CheckFilesWrittenOver(const QString& name, int windowNumber, const QStringList& written,
                              QString* refused) const;

    QVBoxLayout* m_connectionsColumn = nullptr;
    bool m_mouseEnterHooked = false;
};

}  // namespace tavo
