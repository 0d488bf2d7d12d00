#pragma once
// A recording window of either recorder: the MDI child in which one unit is
// connected and recorded (recording window) or a recording is shown (view
// window). The frame drives it through the steps declared here, which each
// program's window fills in; the widgets both windows have, and the steps
// they take alike, are built and taken here.

#include "devlink/ChannelSettings.h"
#include "recording/AxisRanges.h"
#include "recording/ConnectionSettings.h"

#include <QStringList>
#include <QWidget>

#include <functional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QVBoxLayout;

namespace tavo {

class IRecorderHost;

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
    virtual void SetCloseWithoutQuery(bool on) = 0;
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

    // ---- controls ----
    QTabWidget* tabDataControl = nullptr;
    QWidget* tabDataConnection = nullptr;
    QGroupBox* grpCommParameters = nullptr;
    QGroupBox* grpConnections = nullptr;
    QLabel *txtInterface = nullptr, *txtComPort = nullptr, *txtBaudrate = nullptr, *txtDatabits = nullptr,
           *txtStopbits = nullptr, *txtParity = nullptr, *txtActual = nullptr, *txtTimeAxisStyle = nullptr,
           *txtSlave = nullptr, *txtIPAddress = nullptr, *txtPort = nullptr;
    QComboBox *cmbInterface = nullptr, *cmbPort = nullptr, *cmbBaudrate = nullptr, *cmbDataBits = nullptr,
              *cmbStopBits = nullptr, *cmbParity = nullptr, *cmbActual = nullptr, *cmbTimeAxisStyle = nullptr,
              *cmbSlave = nullptr;
    QLineEdit *edIPAddress = nullptr, *edPort = nullptr;
    QCheckBox* chkLogFile = nullptr;
    QPushButton* cmdEstablishConnection = nullptr;
    QPlainTextEdit* memConnections = nullptr;

protected:
    RecorderWindow(int windowNumber, QWidget* parent);

    // The tabs fill the window.
    void BuildTabs();
    // The connection page, first tab of the window.
    void BuildConnectionPage(const ConnectionPageStyle& style);
    // Under the list of connections (a style with the button over it).
    void AddUnderConnections(QWidget* widget);
    // The serial port's fields, the slave list and the TCP/IP fields.
    void SetInterfaceFields(bool portFields, bool slaveField, bool addressFields);
    // The window took over the frame's commands (a view window, or a
    // recording window whose connection stands).
    virtual void Activated(bool /*view*/, bool /*connected*/) {}
    // The connection page's captions by text number, and its time-axis
    // list, which goes back to "absolute" with them.
    void SetConnectionCaptions(const std::function<QString(int)>& text);
    void SetTimeAxisTexts(const std::function<QString(int)>& text);

    const int m_tag;

private:
    QVBoxLayout* m_connectionsColumn = nullptr;
};

}  // namespace tavo
