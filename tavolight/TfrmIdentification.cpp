/*
 * Implements the identification window interface on top of IdentificationForm. Begin clears the
 * memo and bar and disables OK, StepProgress advances the bar, and ShowOutcome colours the memo,
 * fills the bar and enables OK.
 */
#include "tavolight/TfrmIdentification.h"

#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>

namespace tavolight {

TfrmIdentification::TfrmIdentification(QWidget* owner)
    : IdentificationForm(owner, QStringLiteral("Geräteerkennung"), kProgressMaximum)
{
    QFont f = font();
    f.setPixelSize(11);
    setFont(f);
}

void TfrmIdentification::Begin(const QString& caption)
{
    setWindowTitle(caption);
    // OK stays disabled until ShowOutcome, so the user can only confirm a finished identification.
    bitOK->setEnabled(false);
    memIdentification->clear();
    proIdentification->setValue(0);
    show();
}

void TfrmIdentification::AddMemoLine(const QString& line) { memIdentification->appendPlainText(line); }

void TfrmIdentification::ClearMemo() { memIdentification->clear(); }

void TfrmIdentification::StepProgress()
{
    // Steps of 5 towards the maximum.
    proIdentification->setValue(qMin(proIdentification->value() + 5, proIdentification->maximum()));
}

void TfrmIdentification::ShowOutcome(bool success)
{
    ColourOutcome(memIdentification, success);
    proIdentification->setValue(proIdentification->maximum());
    bitOK->setEnabled(true);
    show();
    bitOK->setFocus();
}

}  // namespace tavolight
