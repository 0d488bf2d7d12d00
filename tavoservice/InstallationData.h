#pragma once
// What the program reads from the launcher's folder at start: the
// series-definition document "series.xml". (The installation number of
// version.ini is read by the recordings, ReadInstallationNumber.)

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

private:
    QDomDocument m_series;
    QString m_seriesPath;
    QString m_seriesError;
    bool m_seriesLoaded = false;
    bool m_seriesMissing = false;
};

}  // namespace tavoservice
