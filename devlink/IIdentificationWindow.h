#pragma once
// The identification window as the identification drives it: progress,
// memo lines, the outcome in green or red, and the user's OK. All calls
// come on the GUI thread.

#include <QString>

namespace tavo {

class IIdentificationWindow {
public:
    virtual ~IIdentificationWindow() = default;

    // Caption, OK disabled, memo emptied, progress 0, window shown.
    virtual void Begin(const QString& caption) = 0;
    virtual void AddMemoLine(const QString& line) = 0;
    virtual void ClearMemo() = 0;
    virtual void StepProgress() = 0;
    // Outcome: memo green (success) or red, white font, progress at its
    // maximum, OK enabled and focused, window shown.
    virtual void ShowOutcome(bool success) = 0;
    virtual void SetResult(bool recognised) = 0;
    virtual bool GetResult() const = 0;
    // The user pressed OK.
    virtual bool IsConfirmed() const = 0;
    virtual void Close() = 0;
};

}  // namespace tavo
