#pragma once
// What a data window needs of the main window beyond what every recording
// window needs: its data windows by type, the silent-save flag, the
// overview command, the series definitions and the main window as the
// device link sees it.

#include "recording/IRecorderHost.h"

namespace tavo {
class IMainWindow;
}

namespace tavoservice {

class CSeriesDefinitions;
class TmdiSubWindow;

using tavo::MainCommand;

class IDataWindowHost : public virtual tavo::IRecorderHost {
public:
    // The data window of a number (1 to 10), or nullptr.
    virtual TmdiSubWindow* SubWindow(int windowNumber) const = 0;
    virtual void SetSilentSave(bool on) = 0;
    virtual void TotalFocus() = 0;  // the overview command
    // The series definitions the program was given; nullptr when none.
    virtual const CSeriesDefinitions* SeriesDefinitions() const = 0;
    // The main window as the device link sees it (series set-up,
    // identification window); the window's channels are made for it.
    virtual tavo::IMainWindow* LinkMainWindow() = 0;
};

}  // namespace tavoservice
