#include "ConfirmWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QPalette>
#include <QTimer>

namespace tavo {

void ConfirmWindow::bitOKClick()
{
    m_confirmed = true;
    emit Confirmed();
}

void ConfirmWindow::FormDeactivate()
{
    if (m_confirmed || !isVisible())
        return;
    QApplication::beep();
    // Back to the front once the activation change has settled.
    QTimer::singleShot(0, this, [this] {
        raise();
        activateWindow();
    });
}

void ConfirmWindow::ColourOutcome(QWidget* text, bool success)
{
    // The system's green (0x008000), which white reads well on; Qt's own
    // green is the bright lime that white vanishes in.
    QPalette p = text->palette();
    p.setColor(QPalette::Base, success ? QColor(0x00, 0x80, 0x00) : QColor(Qt::red));
    p.setColor(QPalette::Text, Qt::white);
    text->setPalette(p);
}

void ConfirmWindow::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::ActivationChange && !isActiveWindow())
        FormDeactivate();
    QWidget::changeEvent(event);
}

void ConfirmWindow::closeEvent(QCloseEvent* event)
{
    // No close box: the window closes when its owner ends it.
    if (!m_confirmed && event->spontaneous()) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

}  // namespace tavo
