#pragma once
// The window that shows a device identification's progress and outcome
// and keeps the user's confirmation. The identification fills the memo
// and the progress bar, sets the result and enables OK; the window cannot
// be left until OK was pressed.

#include "platform/IdentificationForm.h"

namespace tavoservice {

class TfrmIdentification : public tavo::IdentificationForm {
    Q_OBJECT
public:
    // The progress bar runs to 65 in steps of 5.
    static constexpr int kProgressMaximum = 65;
    static constexpr int kProgressStep = 5;

    explicit TfrmIdentification(QWidget* owner = nullptr);
};

extern TfrmIdentification* frmIdentification;

}  // namespace tavoservice
