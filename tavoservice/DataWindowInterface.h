#pragma once
// What the main window needs of a data window. The main window creates
// data windows through a factory, registers them by window number (1 to 10)
// and drives them only through this interface.
//
// A data window, when it closes for good, calls
// TfrmMainWindow::DataWindowClosed(number) so the main window clears the
// window's open flag and resets its menus; its close event asks text 122
// unless SetCloseWithoutQuery(true) was called first.

#include "AxisRanges.h"

#include <QString>

class QWidget;

namespace tavoservice {

// The connection lists of a record window, in the order of "002.ini".
enum class ConnectionList { Interface, Port, Baudrate, DataBits, StopBits, Parity, Update, TimeAxis, Slave };

class DataWindowInterface {
public:
    virtual ~DataWindowInterface() = default;

    // The widget that goes into the MDI area (owned by its sub-window).
    virtual QWidget* Widget() = 0;
    // The window number (1 to 10).
    virtual int Tag() const = 0;

    // Reset of the per-connection state, connection page shown and the
    // other pages' tabs hidden, slave list disabled, 850 x 505, read-out
    // colours and chart gradient by the main window's gradient flag.
    virtual void SetUpNewWindow(bool gradient) = 0;
    // All texts of the window in the language (0 German, 1 English).
    virtual void SetLanguageTexts(int language) = 0;

    // Layout of a record window: series removed, record mode, zoom off,
    // the automatic-scale and time-window controls on.
    virtual void SetUpRecordLayout() = 0;
    // Layout of a view window up to its maximising: view mode, graph title,
    // pages of a view.
    virtual void SetUpViewLayout(const QString& caption) = 0;
    // Rest of the view layout after the start ranges: the ranges kept as
    // the full ranges, time-axis labels, series marks, scale controls.
    virtual void FinishViewLayout() = 0;

    // A view window (it shows a file; a record window connects to a unit).
    virtual bool IsViewWindow() const = 0;

    // Stores the start ranges in the window and sets its graph's axes.
    virtual void SetStartRanges(const AxisRanges& ranges) = 0;

    // Activates the window when its open flag is set and activate is true,
    // so it applies its state to the main window's commands.
    virtual void RefreshActivation(bool activate) = 0;
    virtual void FocusConnectButton() = 0;

    // Connection controls, read and set by the settings file.
    virtual int ListCount(ConnectionList list) const = 0;
    virtual int SelectedIndex(ConnectionList list) const = 0;  // -1: nothing selected
    virtual void SelectIndex(ConnectionList list, int index) = 0;  // -1 clears the selection
    virtual QString IPAddress() const = 0;
    virtual void SetIPAddress(const QString& text) = 0;
    virtual QString IPPort() const = 0;
    virtual void SetIPPort(const QString& text) = 0;
    virtual bool PortListEnabled() const = 0;
    virtual void SetPortListEnabled(bool enabled) = 0;
    // Enables the controls of the selected interface.
    virtual void cmbInterfaceChange() = 0;

    // The next close runs without the window's own question.
    virtual void SetCloseWithoutQuery(bool value) = 0;
};

}  // namespace tavoservice
