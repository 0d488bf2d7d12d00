/*
 * Shows the licence notices in a modal, read-only, monospace text window that fills the dialog.
 */
#include "tavolight/TfrmLicense.h"

#include "platform/LicenceTexts.h"

#include <QFile>
#include <QPlainTextEdit>
#include <QVBoxLayout>

// The resources live in a static library; they are registered on first use.
static void initLicenseResources() { Q_INIT_RESOURCE(tavolight); }

namespace tavolight {

TfrmLicense* frmLicense = nullptr;

QString TfrmLicense::NoticeText()
{
    // The resources are registered before the QFile opens the resource path; without that, the
    // open could fail.
    initLicenseResources();
    QFile notice(QStringLiteral(":/tavolight/LicenseNotices.txt"));
    // When the notice resource cannot be opened, an empty string is passed on to
    // WithFullLicenceTexts.
    return tavo::WithFullLicenceTexts(notice.open(QIODevice::ReadOnly) ? QString::fromUtf8(notice.readAll())
                                                                       : QString());
}

TfrmLicense::TfrmLicense(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmLicense"));
    setWindowTitle(QStringLiteral("Lizenz"));
    setModal(true);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QFont mono(QStringLiteral("Monospace"));
    mono.setStyleHint(QFont::TypeWriter);
    mono.setPointSize(9);
    Memo1->setFont(mono);
    Memo1->setPlainText(NoticeText());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Memo1);
    resize(571, 504);
}

}  // namespace tavolight
