/*
 * A small information window whose label text is either fixed or refreshed on each show. It is
 * laid out per look and centred on its owner every time it appears.
 */
#include "recording/TfrmWait.h"

#include <QLabel>
#include <QVBoxLayout>

namespace tavo {

TfrmWait::TfrmWait(WaitLook look, QWidget* owner, std::function<QString()> textOnShow)
    : QWidget(owner, Qt::Dialog), m_textOnShow(std::move(textOnShow))
{
    setObjectName(QStringLiteral("frmWait"));
    setWindowTitle(QStringLiteral("Information"));
    txtWait = new QLabel(QStringLiteral("Datei wird geladen...bitte warten..."), this);
    txtWait->setObjectName(QStringLiteral("txtWait"));
    if (look == WaitLook::Service) {
        setMinimumSize(212, 46);
        resize(212, 46);
        txtWait->setGeometry(8, 12, 201, 20);
        QFont f = txtWait->font();
        f.setPixelSize(13);
        // Only the label's font is set here; the Light branch sets the window's font instead,
        // which the label inherits.
        txtWait->setFont(f);
    } else {
        QFont f = font();
        f.setPixelSize(11);
        setFont(f);
        txtWait->setAlignment(Qt::AlignCenter);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(8, 12, 8, 12);
        layout->addWidget(txtWait);
        setFixedSize(220, 80);
    }
}

void TfrmWait::showEvent(QShowEvent* event)
{
    // Without the callback, the label keeps its German default or whatever text the caller last
    // set.
    if (m_textOnShow)
        txtWait->setText(m_textOnShow());
    if (QWidget* owner = parentWidget())
        move(owner->geometry().center() - rect().center());
    QWidget::showEvent(event);
}

}  // namespace tavo
