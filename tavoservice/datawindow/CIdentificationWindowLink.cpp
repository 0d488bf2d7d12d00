/*
 * Wraps an identification window so callers can drive it without checking that it still exists.
 * Every member checks the pointer first; with no window, it does nothing or returns a fixed
 * answer. Begin resets the window and shows it. Memo lines and progress steps are added while the
 * work runs, and ShowOutcome fills the bar and enables OK. The link owns the window, which is
 * deleted only when the link is destroyed.
 */
#include "tavoservice/datawindow/CIdentificationWindowLink.h"

#include "tavoservice/TfrmIdentification.h"

#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTextCursor>

namespace tavoservice {

CIdentificationWindowLink::CIdentificationWindowLink(TfrmIdentification* window) : m_window(window) {}

CIdentificationWindowLink::~CIdentificationWindowLink()
{
    // Deletion waits for the event loop, so the window may be destroyed even while one of its own
    // handlers is running.
    if (m_window)
        m_window->deleteLater();
}

void CIdentificationWindowLink::Begin(const QString& caption)
{
    if (!m_window)
        return;
    m_window->setWindowTitle(caption);
    // OK stays off until ShowOutcome enables it, so the user cannot confirm a half-finished
    // identification.
    m_window->bitOK->setEnabled(false);
    m_window->memIdentification->clear();
    m_window->proIdentification->setValue(0);
    m_window->show();
}

void CIdentificationWindowLink::AddMemoLine(const QString& line)
{
    if (m_window)
        m_window->memIdentification->appendPlainText(line);
}

void CIdentificationWindowLink::ClearMemo()
{
    if (m_window)
        m_window->memIdentification->clear();
}

void CIdentificationWindowLink::StepProgress()
{
    if (!m_window)
        return;
    QProgressBar* bar = m_window->proIdentification;
    // The value is capped at the maximum. Were the step 10, a value of 95 with a maximum of 100
    // would become 100, not 105.
    bar->setValue(qMin(bar->value() + TfrmIdentification::kProgressStep, bar->maximum()));
}

void CIdentificationWindowLink::ShowOutcome(bool success)
{
    if (!m_window)
        return;
    tavo::ConfirmWindow::ColourOutcome(m_window->memIdentification, success);
    m_window->proIdentification->setValue(m_window->proIdentification->maximum());
    // A failure's text begins with what failed and what to check: shown
    // from its first line, not scrolled past it.
    if (!success) {
        // Moves the cursor to the first line and scrolls there, so the start of the failure text
        // is in view.
        m_window->memIdentification->moveCursor(QTextCursor::Start);
        m_window->memIdentification->ensureCursorVisible();
    }
    m_window->bitOK->setEnabled(true);
    m_window->show();
    m_window->bitOK->setFocus();
}

void CIdentificationWindowLink::SetResult(bool recognised)
{
    if (m_window)
        m_window->SetResult(recognised);
}

// With no window, the result counts as not recognised.
bool CIdentificationWindowLink::GetResult() const { return m_window && m_window->GetResult(); }

// A window that is gone counts as confirmed, so the identification never
// waits for it.
bool CIdentificationWindowLink::IsConfirmed() const { return !m_window || m_window->IsConfirmed(); }

void CIdentificationWindowLink::Close()
{
    // Only hides the window; it stays alive until the link is destroyed.
    if (m_window)
        m_window->hide();
}

}  // namespace tavoservice
