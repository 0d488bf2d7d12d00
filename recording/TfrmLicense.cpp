/*
 * Builds a modal, always-on-top window that shows the notices file's text, with the licence texts
 * added, in one read-only, wrapped monospace box.
 */
#include "recording/TfrmLicense.h"

#include "platform/LicenceTexts.h"

#include <QFile>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace tavo {

// Stays null until something creates the window.
TfrmLicense* frmLicense = nullptr;

QString TfrmLicense::NoticeText(const QString& noticesFile)
{
    QFile notice(noticesFile);
    // A file that cannot be opened is not an error; an empty text is passed on instead.
    return WithFullLicenceTexts(notice.open(QIODevice::ReadOnly) ? QString::fromUtf8(notice.readAll()) : QString());
}

TfrmLicense::TfrmLicense(const QString& noticesFile, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                         | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmLicense"));
    setWindowTitle(QStringLiteral("Lizenz"));
    setModal(true);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    // Lines wrap at the box's width, so a horizontal bar is never needed. The vertical bar stays
    // on so the wrap width does not change as the text grows.
    Memo1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QFont mono(QStringLiteral("Monospace"));
    // The TypeWriter hint picks a fixed-pitch font where no family named Monospace exists.
    mono.setStyleHint(QFont::TypeWriter);
    mono.setPointSize(9);
    Memo1->setFont(mono);
    Memo1->setPlainText(NoticeText(noticesFile));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Memo1);
    resize(571, 504);
}

}  // namespace tavo
