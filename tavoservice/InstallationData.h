#pragma once
// What the program reads from the launcher's folder at start: the
// series-definition document "series.xml" and the installation number
// (key "installation" of section "General" in "version.ini").

#include <QDomDocument>
#include <QString>

namespace tavoservice {

class InstallationData {
public:
    // Reads both from the folder. A missing or malformed document leaves
    // SeriesLoaded() false and says why in SeriesError().
    void Load(const QString& launcherFolder);

    bool SeriesLoaded() const { return m_seriesLoaded; }
    const QDomDocument& SeriesDocument() const { return m_series; }
    const QString& SeriesPath() const { return m_seriesPath; }
    const QString& SeriesError() const { return m_seriesError; }
    bool SeriesMissing() const { return m_seriesMissing; }

    // 0 when the file or the key is missing or not a number.
    int InstallationNumber() const { return m_installation; }

private:
    QDomDocument m_series;
    QString m_seriesPath;
    QString m_seriesError;
    bool m_seriesLoaded = false;
    bool m_seriesMissing = false;
    int m_installation = 0;
};

}  // namespace tavoservice
