/*
 * Builds the identification dialog: a read-only memo with a permanent scroll bar, a progress bar
 * from 0 to progressMaximum without text, and an OK button that starts disabled and calls
 * bitOKClick when clicked.
 */
#include "IdentificationForm.h"

#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>

namespace tavo {

// With CustomizeWindowHint and only WindowTitleHint, the frame shows a title bar without close or
// other buttons, and the window stays above the others.
IdentificationForm::IdentificationForm(QWidget* owner, const QString& title, int progressMaximum)
    : ConfirmWindow(owner, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("frmIdentification"));
    setWindowTitle(title);
    setFixedSize(359, 166);

    memIdentification = new QPlainTextEdit(this);
    memIdentification->setObjectName(QStringLiteral("memIdentification"));
    memIdentification->setGeometry(8, 8, 343, 97);
    memIdentification->setReadOnly(true);
    memIdentification->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    proIdentification = new QProgressBar(this);
    proIdentification->setObjectName(QStringLiteral("proIdentification"));
    proIdentification->setGeometry(8, 112, 343, 17);
    proIdentification->setRange(0, progressMaximum);
    proIdentification->setValue(0);
    proIdentification->setTextVisible(false);

    bitOK = new QPushButton(QStringLiteral("OK"), this);
    bitOK->setObjectName(QStringLiteral("bitOK"));
    bitOK->setGeometry(277, 136, 75, 25);
    bitOK->setEnabled(false);
    connect(bitOK, &QPushButton::clicked, this, &IdentificationForm::bitOKClick);

    setTabOrder(proIdentification, bitOK);
    setTabOrder(bitOK, memIdentification);

    // Moving by the difference of the centres places the fixed 359 by 166 window in the middle of
    // the primary screen's free area; without a primary screen it stays where it was placed.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

}  // namespace tavo
