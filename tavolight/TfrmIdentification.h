#pragma once
// The window that shows a unit's identification: its steps in the memo,
// the progress, the outcome in green or red, and the user's OK, without
// which the window cannot be left. The identification drives it through
// the device link's interface.

#include "devlink/IIdentificationWindow.h"
#include "platform/ConfirmWindow.h"

class QPlainTextEdit;
class QProgressBar;
class QPushButton;

namespace tavolight {

class TfrmIdentification : public tavo::ConfirmWindow, public tavo::IIdentificationWindow {
    Q_OBJECT
public:
    static constexpr int kProgressMaximum = 135;

    explicit TfrmIdentification(QWidget* owner = nullptr);

    void Begin(const QString& caption) override;
    void AddMemoLine(const QString& line) override;
    void ClearMemo() override;
    void StepProgress() override;
    void ShowOutcome(bool success) override;
    void SetResult(bool recognised) override { m_result = recognised; }
    bool GetResult() const override { return m_result; }
    bool IsConfirmed() const override { return ConfirmWindow::IsConfirmed(); }
    void Close() override { hide(); }

    // The window number of the channel window being identified.
    int Tag = 0;

    QProgressBar* proIdentification = nullptr;
    QPlainTextEdit* memIdentification = nullptr;
    QPushButton* bitOK = nullptr;

private:
    // Each window keeps its own outcome.
    bool m_result = false;
};

}  // namespace tavolight
