#include "tavolight/TfrmIdentification.h"

#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>

namespace tavolight {

TfrmIdentification::TfrmIdentification(QWidget* owner)
    : ConfirmWindow(owner, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("frmIdentification"));
    setWindowTitle(QStringLiteral("Geräteerkennung"));
    setFixedSize(359, 166);
    QFont f = font();
    f.setPixelSize(11);
    setFont(f);

    memIdentification = new QPlainTextEdit(this);
    memIdentification->setObjectName(QStringLiteral("memIdentification"));
    memIdentification->setGeometry(8, 8, 343, 97);
    memIdentification->setReadOnly(true);
    memIdentification->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    proIdentification = new QProgressBar(this);
    proIdentification->setObjectName(QStringLiteral("proIdentification"));
    proIdentification->setGeometry(8, 112, 343, 17);
    proIdentification->setRange(0, kProgressMaximum);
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

void TfrmIdentification::Begin(const QString& caption)
{
    setWindowTitle(caption);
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
