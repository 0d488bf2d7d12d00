#pragma once
// The window that shows a unit's identification: its steps in the memo,
// the progress, the outcome in green or red, and the user's OK, without
// which the window cannot be left. The identification drives it through
// the device link's interface.

#include "devlink/IIdentificationWindow.h"
#include "platform/IdentificationForm.h"

namespace tavolight {

class TfrmIdentification : public tavo::IdentificationForm, public tavo::IIdentificationWindow {
    Q_OBJECT
public:
    static constexpr int kProgressMaximum = 135;

    explicit TfrmIdentification(QWidget* owner = nullptr);

    void Begin(const QString& caption) override;
    void AddMemoLine(const QString& line) override;
    void ClearMemo() override;
    void StepProgress() override;
    void ShowOutcome(bool success) override;
    void SetResult(bool recognised) override { IdentificationForm::SetResult(recognised); }
    bool GetResult() const override { return IdentificationForm::GetResult(); }
    bool IsConfirmed() const override { return ConfirmWindow::IsConfirmed(); }
    void Close() override { hide(); }
};

}  // namespace tavolight
