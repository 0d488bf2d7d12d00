#pragma once
// What a channel window needs of TavoLight's frame beyond what every
// recording window needs: its channel windows by type, the control panel,
// the recording's save and its dialog, the zoom limit, and the frame as
// the owner of the window's dialogs.

#include "recording/IRecorderHost.h"

class QWidget;

namespace tavolight {

class TfrmPanelLight;
class TmdiSubWindow;

class IChannelWindowHost : public virtual tavo::IRecorderHost {
public:
    // The channel window of a number (1 to 10), or nullptr.
    virtual TmdiSubWindow* ChannelWindow(int windowNumber) const = 0;
    virtual TfrmPanelLight* Panel() const = 0;
    // The owner of the identification and serial-number windows.
    virtual QWidget* DialogOwner() = 0;
    // Writes the window's recording part; see TfrmMainWindow.
    virtual bool FileSave1Execute(TmdiSubWindow& window, int windowNumber, QString* failure = nullptr) = 0;
    // The recording is saved to the name the user gave.
    virtual void SetSaveToOwnName(bool on) = 0;
    // The save dialog's title and filter (seam format).
    virtual QString RecordingSaveTitle() const = 0;
    virtual QString RecordingSaveFilter() const = 0;
    // Takes the graph's ranges as its zoom limit.
    virtual void cmdSaveZoomClick() = 0;
};

}  // namespace tavolight
