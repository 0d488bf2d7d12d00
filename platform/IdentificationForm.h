#pragma once
// The identification window of both programs: the identification's steps
// in a memo, a progress bar and OK, in one fixed layout centred on the
// screen. It cannot be left until OK was pressed.

#include "platform/ConfirmWindow.h"

class QPlainTextEdit;
class QProgressBar;
class QPushButton;

namespace tavo {

class IdentificationForm : public ConfirmWindow {
    Q_OBJECT
public:
    // The progress bar runs from 0 to progressMaximum.
    IdentificationForm(QWidget* owner, const QString& title, int progressMaximum);

    void SetResult(bool recognised) { m_result = recognised; }
    bool GetResult() const { return m_result; }

    // The window number of the window being identified.
    int Tag = 0;

    QProgressBar* proIdentification = nullptr;
    QPlainTextEdit* memIdentification = nullptr;
    QPushButton* bitOK = nullptr;

private:
    // Each window keeps its own outcome, so two identifications at once
    // never read each other's.
    bool m_result = false;
};

}  // namespace tavo
