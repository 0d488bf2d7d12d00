/*
 * A small fixed-size information window, 220 by 80, showing one centred line of text in 11-pixel
 * type. ShowCentred puts its centre on its owner's centre, then shows it.
 */
#include "tavolight/TfrmWait.h"

#include <QLabel>
#include <QVBoxLayout>

namespace tavolight {

TfrmWait* frmWait = nullptr;

TfrmWait::TfrmWait(QWidget* owner) : QWidget(owner, Qt::Dialog)
{
    setObjectName(QStringLiteral("frmWait"));
    setWindowTitle(QStringLiteral("Information"));
    QFont f = font();
    f.setPixelSize(11);
    setFont(f);
    txtWait = new QLabel(QStringLiteral("Datei wird geladen...bitte warten..."), this);
    txtWait->setObjectName(QStringLiteral("txtWait"));
    txtWait->setAlignment(Qt::AlignCenter);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 12, 8, 12);
    layout->addWidget(txtWait);
    setFixedSize(220, 80);
}

void TfrmWait::ShowCentred()
{
    // Without an owner, the window is shown wherever it already is.
    if (QWidget* owner = parentWidget())
        move(owner->geometry().center() - rect().center());
    show();
}

}  // namespace tavolight
