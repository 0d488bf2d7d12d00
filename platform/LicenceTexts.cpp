/*
 * Appends, for the LGPL-3 and then the GPL-3, a heading line followed by the system copy's text,
 * or by the address to read it where that copy cannot be read.
 */
#include "platform/LicenceTexts.h"

#include <QFile>

namespace tavo {

QString WithFullLicenceTexts(const QString& notice)
{
    const struct { const char* title; const char* path; const char* url; } full[] = {
        {"GNU Lesser General Public License, version 3", "/usr/share/common-licenses/LGPL-3",
         "https://www.gnu.org/licenses/lgpl-3.0.txt"},
        {"GNU General Public License, version 3", "/usr/share/common-licenses/GPL-3",
         "https://www.gnu.org/licenses/gpl-3.0.txt"},
    };
    QString text = notice;
    for (const auto& f : full) {
        text += QStringLiteral("\n== %1 ==\n").arg(QLatin1String(f.title));
        QFile file(QLatin1String(f.path));
        const QString body = file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
        // An empty file counts like a missing one and gives the address line.
        text += body.isEmpty() ? QStringLiteral("%1\n").arg(QLatin1String(f.url)) : body;
    }
    return text;
}

}  // namespace tavo
