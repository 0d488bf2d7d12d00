#pragma once
// INI files with the Windows profile rules: section and key names compared
// without regard to case, sections and keys kept in file order, defaults for
// missing keys and for values that are not numbers. Text is Windows-1252.
// Every Write* saves the file at once (through QSaveFile), as the profile
// functions do; a failed save is reported with the system's reason.

#include <QHash>
#include <QString>
#include <QStringList>
#include <vector>

namespace tavo {

class IniFile {
public:
    explicit IniFile(const QString& fileName);

    const QString& FileName() const { return m_fileName; }

    QString ReadString(const QString& section, const QString& key, const QString& def) const;
    int ReadInteger(const QString& section, const QString& key, int def) const;

    bool WriteString(const QString& section, const QString& key, const QString& value);
    bool WriteInteger(const QString& section, const QString& key, int value);

    QStringList ReadSections() const;
    QStringList ReadSection(const QString& section) const;  // key names in file order
    bool EraseSection(const QString& section);

    // Re-reads the file from disk (a missing or unreadable file reads as empty).
    void Reload();
    // The system's reason for the last failed write, empty after a good one.
    const QString& LastError() const { return m_lastError; }

    // Batch writes: while deferred, Write* only change memory; Flush() saves.
    void SetDeferred(bool deferred) { m_deferred = deferred; }
    bool Flush();

private:
    // Names are found through hashes of their case-folded form, so that
    // loading and looking up take time in proportion to the file's size
    // (a service package's INI file comes from outside).
    struct Entry { QString key; QString value; };
    struct Section {
        QString name;
        std::vector<Entry> entries;
        QHash<QString, qsizetype> keyIndex;  // folded key -> entries index
        const Entry* find(const QString& key) const;
        Entry* find(const QString& key);
        void add(const QString& key, const QString& value);
        void reindex();
    };

    const Section* findSection(const QString& name) const;
    Section* findSection(const QString& name);
    Section& addSection(const QString& name);
    void reindex();
    bool save();

    QString m_fileName;
    std::vector<Section> m_sections;
    QHash<QString, qsizetype> m_sectionIndex;  // folded name -> m_sections index
    QString m_lastError;
    bool m_deferred = false;
};

}  // namespace tavo
