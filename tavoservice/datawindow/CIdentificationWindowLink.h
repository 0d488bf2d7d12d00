#pragma once
// The identification window as the device link drives it, on one
// TfrmIdentification per identification: progress, memo, the outcome in
// green or red and the user's OK.

#include "devlink/IIdentificationWindow.h"

#include <QPointer>

namespace tavoservice {

class TfrmIdentification;

class CIdentificationWindowLink : public tavo::IIdentificationWindow {
public:
    explicit CIdentificationWindowLink(TfrmIdentification* window);
    ~CIdentificationWindowLink() override;

    void Begin(const QString& caption) override;
    void AddMemoLine(const QString& line) override;
    void ClearMemo() override;
    void StepProgress() override;
    void ShowOutcome(bool success) override;
    void SetResult(bool recognised) override;
    bool GetResult() const override;
    bool IsConfirmed() const override;
    void Close() override;

    TfrmIdentification* Window() const { return m_window; }

private:
    QPointer<TfrmIdentification> m_window;
};

}  // namespace tavoservice
