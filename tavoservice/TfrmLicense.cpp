/*
 * Builds the licence notice text and shows it in a modal, read-only dialog that stays on top. The
 * text starts with the bundled notices resource. For each of the two full licence texts it adds a
 * heading and then either the system copy or, when that copy is missing or empty, only its web
 * address. The constructor makes a monospace text view with wrapping that fills the whole dialog,
 * and sets its text once from NoticeText.
 */
#include "TfrmLicense.h"

#include <QFile>
#include <QPlainTextEdit>
#include <QVBoxLayout>

// The resources live in a static library; they are registered on first use.
static void initLicenseResources() { Q_INIT_RESOURCE(tavoservice); }

namespace tavoservice {

TfrmLicense* frmLicense = nullptr;

namespace {

QString readFile(const QString& path)
{
    QFile f(path);
    // A file that cannot be opened gives an empty string, so callers cannot tell a missing file
    // from an empty one.
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

}  // namespace

QString TfrmLicense::NoticeText()
{
    // Registration must come before the read; otherwise the resource path does not resolve and the
    // notices come out empty.
    initLicenseResources();
    QString text = readFile(QStringLiteral(":/tavoservice/LicenseNotices.txt"));
    // The GPL and LGPL texts are long; Debian keeps them for every program.
    const struct { const char* title; const char* path; const char* url; } full[] = {
        {"GNU Lesser General Public License, version 3", "/usr/share/common-licenses/LGPL-3",
         "https://www.gnu.org/licenses/lgpl-3.0.txt"},
        {"GNU General Public License, version 3", "/usr/share/common-licenses/GPL-3",
         "https://www.gnu.org/licenses/gpl-3.0.txt"},
    };
    for (const auto& f : full) {
        text += QStringLiteral("\n== %1 ==\n").arg(QLatin1String(f.title));
        const QString body = readFile(QLatin1String(f.path));
        // An empty body falls back to the address alone. For example, without the system GPL-3
        // file the section is its heading followed by one line holding the address.
        text += body.isEmpty() ? QStringLiteral("%1\n").arg(QLatin1String(f.url)) : body;
    }
    return text;
}

TfrmLicense::TfrmLicense(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                         | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmLicense"));
    setWindowTitle(QStringLiteral("Lizenz"));
    setModal(true);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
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

}  // namespace tavoservice
