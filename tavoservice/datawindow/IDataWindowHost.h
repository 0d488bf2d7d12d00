#pragma once
// What a data window needs of the main window: the process-wide window
// state, the settings file, the yes/no question, the silent-save flag, the
// state of the main window's commands and the overview command.

#include "recording/MainCommand.h"

#include <QString>

namespace tavo {
class IMainWindow;
}

namespace tavoservice {

class CSeriesDefinitions;
class TmdiSubWindow;

using tavo::MainCommand;

class IDataWindowHost {
public:
    virtual ~IDataWindowHost() = default;

    // The window number of the active data window.
    virtual int ActiveChannelNumber() const = 0;
    // The data window of a number (1 to 10), or nullptr.
    virtual TmdiSubWindow* SubWindow(int windowNumber) const = 0;
    virtual int SubWindowCount() const = 0;
    virtual bool IsWindowOpen(int windowNumber) const = 0;
    virtual void SetWindowOpen(int windowNumber, bool open) = 0;
    virtual int LastActivated() const = 0;
    virtual void SetLastActivated(int windowNumber) = 0;
    virtual int Language() const = 0;  // 0 German, 1 English

    virtual void WriteSettings(TmdiSubWindow& window) = 0;
    virtual bool AskYesNo(const QString& question) = 0;
    virtual void SetSilentSave(bool on) = 0;
    virtual void EnableCommand(MainCommand command, bool enable) = 0;
    virtual void ShowCommand(MainCommand command, bool show) = 0;
    virtual void SetCommandImageIndex(MainCommand command, int index) = 0;
    virtual void TotalFocus() = 0;  // the overview command
    virtual bool GradientFlag() const = 0;
    virtual void SetGradientFlag(bool on) = 0;
    // The series definitions the program was given; nullptr when none.
    virtual const CSeriesDefinitions* SeriesDefinitions() const = 0;
    // The main window as the device link sees it (series set-up,
    // identification window); the window's channels are made for it.
    virtual tavo::IMainWindow* LinkMainWindow() = 0;
};

}  // namespace tavoservice
