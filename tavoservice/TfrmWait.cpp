/*
 * A small window that asks the user to wait while a file loads. Each time it is shown, it reloads
 * its label in the current language and centres itself over its owner.
 */
#include "TfrmWait.h"

#include "CLanguage.h"

#include <QLabel>

namespace tavoservice {

TfrmWait* frmWait = nullptr;

TfrmWait::TfrmWait(QWidget* owner)
    : QWidget(owner, Qt::Dialog), m_language(CLanguage::Instance())
{
    setObjectName(QStringLiteral("frmWait"));
    setWindowTitle(QStringLiteral("Information"));
    setMinimumSize(212, 46);
    resize(212, 46);
    txtWait = new QLabel(QStringLiteral("Datei wird geladen...bitte warten..."), this);
    txtWait->setObjectName(QStringLiteral("txtWait"));
    txtWait->setGeometry(8, 12, 201, 20);
    QFont f = txtWait->font();
    f.setPixelSize(13);
    txtWait->setFont(f);
}

void TfrmWait::showEvent(QShowEvent* event)
{
    // The language in force when the window is shown, not the design text.
    txtWait->setText(m_language->GetCurrentText(TextId::WaitLoadingFile));
    if (QWidget* owner = parentWidget())
        move(owner->geometry().center() - rect().center());
    QWidget::showEvent(event);
}

}  // namespace tavoservice
