/*
 * Loads series.xml from the launcher folder into a DOM document. Records whether the file could
 * not be opened or did not parse, and why.
 */
#include "InstallationData.h"

#include <QDir>
#include <QFile>

namespace tavoservice {

void InstallationData::Load(const QString& launcherFolder)
{
    const QDir folder(launcherFolder);
    // All state is reset first, so a repeated Load never keeps the previous document, flags or
    // error.
    m_series = QDomDocument();
    m_seriesLoaded = false;
    m_seriesMissing = false;
    m_seriesError.clear();
    m_seriesPath = folder.filePath(QStringLiteral("series.xml"));

    QFile file(m_seriesPath);
    if (!file.open(QIODevice::ReadOnly)) {
        m_seriesMissing = true;
        m_seriesError = file.errorString();
    } else {
        QDomDocument doc;
        QString message;
        int line = 0;
        int column = 0;
        if (!doc.setContent(file.readAll(), &message, &line, &column)) {
            // A parse failure reads like "message (12:5)", with the line and column QDomDocument
            // reported.
            m_seriesError = QStringLiteral("%1 (%2:%3)").arg(message).arg(line).arg(column);
        } else if (doc.documentElement().isNull()) {
            m_seriesError = QStringLiteral("no root element");
        } else {
            m_series = doc;
            m_seriesLoaded = true;
        }
    }
}

}  // namespace tavoservice
