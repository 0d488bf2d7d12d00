#include "TfrmIdentification.h"

#include "CLanguage.h"

#include <QApplication>
#include <QCloseEvent>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

namespace tavoservice {

TfrmIdentification* frmIdentification = nullptr;

TfrmIdentification::TfrmIdentification(QWidget* owner)
    : QWidget(owner, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("frmIdentification"));
    setWindowTitle(CLanguage::Instance()->GetCurrentText(292));
    setFixedSize(359, 166);

    memIdentification = new QPlainTextEdit(this);
    memIdentification->setObjectName(QStringLiteral("memIdentification"));
    memIdentification->setGeometry(8, 8, 343, 97);
    memIdentification->setReadOnly(true);
    memIdentification->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    proIdentification = new QProgressBar(this);
    proIdentification->setObjectName(QStringLiteral("proIdentification"));
    proIdentification->setGeometry(8, 112, 343, 17);
    proIdentification->setRange(0, kProgressMaximum);
    proIdentification->setValue(0);
    proIdentification->setTextVisible(false);

    bitOK = new QPushButton(QStringLiteral("OK"), this);
    bitOK->setObjectName(QStringLiteral("bitOK"));
    bitOK->setGeometry(277, 136, 75, 25);
    bitOK->setEnabled(false);
    connect(bitOK, &QPushButton::clicked, this, &TfrmIdentification::bitOKClick);

    setTabOrder(proIdentification, bitOK);
    setTabOrder(bitOK, memIdentification);

    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void TfrmIdentification::bitOKClick()
{
    m_confirmed = true;
    emit Confirmed();
}

void TfrmIdentification::FormDeactivate()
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

void TfrmIdentification::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::ActivationChange && !isActiveWindow())
        FormDeactivate();
    QWidget::changeEvent(event);
}

void TfrmIdentification::closeEvent(QCloseEvent* event)
{
    // No close box: the window closes when the identification ends it.
    if (!m_confirmed && event->spontaneous()) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

}  // namespace tavoservice
