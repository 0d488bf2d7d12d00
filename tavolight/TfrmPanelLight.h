#pragma once
// The control panel beside the channel window: one button per channel (the
// program shows only channel 1), the channel's label, and the device
// commands (temperature control on and off, a new setpoint), which this
// edition builds complete but keeps disabled.

#include <QByteArray>
#include <QLabel>
#include <QWidget>

class QComboBox;
class QGroupBox;
class QLineEdit;
class QToolButton;

namespace tavolight {

class TfrmMainWindow;

// Where a panel command came from; each command accepts only some.
enum class PanelSender { SpeedButton, ComboBox, Edit, MenuItem, Other };

// A channel button: a panel that selects its channel when pressed. Tag 0
// default caption, 1 the window's mode, 2 a label of the user's.
class TChannelButton : public QLabel {
    Q_OBJECT
public:
    explicit TChannelButton(const QString& caption, QWidget* parent = nullptr);
    int Tag = 0;
    void SetColour(const QColor& colour);
    QColor Colour() const;

signals:
    void pressed();

protected:
    void mousePressEvent(QMouseEvent* event) override;
};

class TfrmPanelLight : public QWidget {
    Q_OBJECT
public:
    static constexpr int kChannelButtons = 10;

    // Registers itself with the frame.
    explicit TfrmPanelLight(TfrmMainWindow& frame);

    TChannelButton* ChannelButton(int channel) const;
    void SetChannelCaption(int channel, const QString& caption, int tag);
    // A channel whose window closed: "Kanal n" / "Channel n", grey, Tag 0.
    void ResetChannelButton(int channel);

    int ActiveChannelNumber() const;
    void SelectChannel(int channel);
    void SendCommand(const QByteArray& frame1, int length1, int replyLength1, int n, int length2,
                     const QByteArray& frame2);
    void DisableDeviceControls();

    void cmdKryostelStartClick(PanelSender sender);
    void cmdKryostelStopClick(PanelSender sender);
    void cmdDataToKryostelClick(PanelSender sender);
    void cmdChangeChannelLabelClick();

    QGroupBox* grpChannels = nullptr;
    TChannelButton* pnlChannel[kChannelButtons + 1] = {};  // 1..10
    QGroupBox* grpFunctions = nullptr;
    QToolButton* cmdKryostelStart = nullptr;
    QToolButton* cmdKryostelStop = nullptr;
    QToolButton* cmdDataToKryostel = nullptr;
    QToolButton* cmdChangeChannelLabel = nullptr;
    QLabel* txtTempMethod = nullptr;
    QComboBox* cmbTempMethod = nullptr;
    QLabel* txtSetPointEnter = nullptr;
    QLineEdit* edSetPoint = nullptr;
    QLabel* txtChanneltLabel = nullptr;
    QLineEdit* edChannelLabel = nullptr;

    // The panel's size: 177 x 317 as the form gives it, larger where its
    // caption in the title bar or its controls' texts need more. Kept up
    // to date whenever a text changes.
    static constexpr int kFormWidth = 177;
    static constexpr int kFormHeight = 317;
    void FitToTexts();
    // The width the caption needs in a title bar with its icon and buttons.
    int CaptionWidth() const;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;

private:
    // Places the panel, whose frame stood at before and changed its size by
    // growth, within the main window.
    void KeepWithinFrame(const QRect& before, const QSize& growth);
    // The preconditions of a device command: an open channel window that
    // records a unit, and a sender the command accepts.
    bool DeviceCommandAllowed(int n, bool senderAccepted) const;
    // Texts chosen by the frame's language; nothing for another language.
    void ShowLiteral(const char* german, const char* english) const;
    QString Text(int key) const;

    TfrmMainWindow& m_frame;
};

extern TfrmPanelLight* frmPanelLight;

}  // namespace tavolight
