#pragma once
// What a recording window needs of its frame: the window table, the
// activation bookkeeping, the language, the settings file, the yes/no
// question, the frame's commands and the gradient look all windows share.
// Each program widens it with what only its windows ask for (inheriting it
// virtually, so that a frame that is a host stays one).

#include "recording/MainCommand.h"

#include <QString>

namespace tavo {

class RecorderWindow;

class IRecorderHost {
public:
    virtual ~IRecorderHost() = default;

    // The window number of the active window, -1 without one.
    virtual int ActiveChannelNumber() const = 0;
    // The window of a number (1 to 10), or nullptr.
    virtual RecorderWindow* DataWindow(int windowNumber) const = 0;
    virtual bool IsWindowOpen(int windowNumber) const = 0;
    // A window closes for good: the frame clears its open flag and resets
    // its menus.
    virtual void DataWindowClosed(int windowNumber) = 0;
    // The window that took over the frame's commands last, -1 for none.
    virtual int LastActivated() const = 0;
    virtual void SetLastActivated(int windowNumber) = 0;
    virtual int Language() const = 0;  // 0 German, 1 English
    virtual void WriteSettings(RecorderWindow& window) = 0;
    virtual bool AskYesNo(const QString& question) = 0;
    // A question whose default answer (Return) is No.
    virtual bool AskYesNoDefaultNo(const QString& question) = 0;
    // A window's close begins (its question) and ends (the window gone or
    // kept). While a close saves, tells or asks, the program's own close
    // waits for it, and an end from outside (a signal) makes it give way.
    virtual void CloseBegins() = 0;
    virtual void CloseEnds() = 0;
    // The program is to end from outside: a close under way asks nothing
    // more and keeps its window, which the end then closes, saving it.
    virtual bool EndRequested() const = 0;
    // Whether a close (a window's, the program's own) is under way.
    virtual bool CloseUnderWay() const = 0;
    virtual void EnableCommand(MainCommand command, bool enable) = 0;
    virtual void ShowCommand(MainCommand command, bool show) = 0;
    // The picture of a menu entry from the program's image list.
    virtual void SetCommandImageIndex(MainCommand command, int index) = 0;
    virtual bool GradientFlag() const = 0;
    virtual void SetGradientFlag(bool on) = 0;
};

}  // namespace tavo
