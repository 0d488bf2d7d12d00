#pragma once
// The window that shows a device identification's progress and outcome
// and keeps the user's confirmation. The identification fills the memo
// and the progress bar, sets the result and enables OK; the window cannot
// be left until OK was pressed.

#include "platform/ConfirmWindow.h"

class QPlainTextEdit;
class QProgressBar;
class QPushButton;

namespace tavoservice {

class TfrmIdentification : public tavo::ConfirmWindow {
    Q_OBJECT
public:
    // The progress bar runs to 65 in steps of 5.
    static constexpr int kProgressMaximum = 65;
    static constexpr int kProgressStep = 5;

    explicit TfrmIdentification(QWidget* owner = nullptr);

    void SetResult(bool recognised) { m_result = recognised; }
    bool GetResult() const { return m_result; }

    // The window number of the data window being identified.
    int Tag = 0;

    QProgressBar* proIdentification = nullptr;
    QPlainTextEdit* memIdentification = nullptr;
    QPushButton* bitOK = nullptr;

private:
    // Each window has its own pair, so two identifications at once never
    // read each other's outcome.
    bool m_result = false;
};

extern TfrmIdentification* frmIdentification;

}  // namespace tavoservice
