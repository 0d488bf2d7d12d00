#pragma once
// A window that cannot be left until its OK was pressed: leaving it beeps
// and brings it back, and its close box does nothing.

#include <QWidget>

namespace tavo {

class ConfirmWindow : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

    bool IsConfirmed() const { return m_confirmed; }

    // OK: the window may be left now.
    void bitOKClick();
    // Leaving the window before OK: a beep, and the window comes back.
    void FormDeactivate();

    // An outcome's text in white on green (success) or on red (failure).
    static void ColourOutcome(QWidget* text, bool success);

signals:
    void Confirmed();

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    bool m_confirmed = false;
};

}  // namespace tavo
