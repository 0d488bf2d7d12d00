/*
 * Reads the whole file into memory once, as sections of key-value entries in file order, with
 * hashes of case-folded names for lookup; reads answer from memory only. Each write changes memory
 * and, unless deferred, rewrites the whole file from memory through save, so changes made on disk
 * in the meantime are lost unless Reload runs first. The hashes hold positions in the vectors, so
 * any removal must rebuild them.
 */
#include "platform/IniFile.h"

#include "platform/Cp1252.h"
#include "platform/Formats.h"
#include "platform/SaveFile.h"

#include <QFile>

namespace tavo {

IniFile::IniFile(const QString& fileName) : m_fileName(fileName)
{
    Reload();
}

void IniFile::Reload()
{
    m_sections.clear();
    m_sectionIndex.clear();
    QFile file(m_fileName);
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QString text = FromCp1252(file.readAll());
    Section* current = nullptr;
    for (QStringView line : QStringView(text).split(u'\n')) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        const QStringView trimmed = line.trimmed();
        // Comments are not kept, so the next save writes the file without them.
        if (trimmed.isEmpty() || trimmed.startsWith(u';'))
            continue;
        if (trimmed.startsWith(u'[')) {
            const qsizetype close = trimmed.indexOf(u']');
            // The name runs from after '[' to the first ']' or, without one, to the line's end,
            // and is trimmed: '[ Keys ] x' gives 'Keys'.
            const QString name =
                (close < 0 ? trimmed.mid(1) : trimmed.mid(1, close - 1)).trimmed().toString();
            // A repeated header continues the first section of that name, whatever its case.
            current = findSection(name);
            if (!current)
                current = &addSection(name);
            continue;
        }
        if (!current)
            continue;  // a key before any section is not reachable by name
        // The first '=' splits the line, so 'a = b = c' gives key 'a' and value 'b = c'; lines
        // without '=' are dropped.
        const qsizetype eq = line.indexOf(u'=');
        if (eq < 0)
            continue;
        const QString key = line.left(eq).trimmed().toString();
        // The first of duplicate keys wins, as the profile functions read.
        if (!current->find(key))
            current->add(key, line.mid(eq + 1).trimmed().toString());
    }
}

namespace {
// Sections up to this many keys are searched key by key (most sections are
// small); larger ones get a hash of their keys.
constexpr size_t kKeysWithoutIndex = 8;
}  // namespace

const IniFile::Entry* IniFile::Section::find(const QString& key) const
{
    // Up to the threshold keyIndex stays empty and only the case-insensitive scan is used.
    if (entries.size() <= kKeysWithoutIndex) {
        for (const Entry& e : entries)
            if (e.key.compare(key, Qt::CaseInsensitive) == 0)
                return &e;
        return nullptr;
    }
    const auto it = keyIndex.constFind(key.toCaseFolded());
    return it == keyIndex.cend() ? nullptr : &entries[static_cast<size_t>(*it)];
}

IniFile::Entry* IniFile::Section::find(const QString& key)
{
    return const_cast<Entry*>(std::as_const(*this).find(key));
}

void IniFile::Section::add(const QString& key, const QString& value)
{
    // The ninth entry builds the index for all nine at once, since the first eight were never
    // indexed; each later entry adds only itself.
    entries.push_back({key, value});
    if (entries.size() == kKeysWithoutIndex + 1)
        reindex();
    else if (entries.size() > kKeysWithoutIndex)
        keyIndex.insert(key.toCaseFolded(), static_cast<qsizetype>(entries.size() - 1));
}

void IniFile::Section::reindex()
{
    keyIndex.clear();
    if (entries.size() <= kKeysWithoutIndex)
        return;
    // Backwards, so that of keys equal but for case the first one is found.
    for (size_t i = entries.size(); i-- > 0;)
        keyIndex.insert(entries[i].key.toCaseFolded(), static_cast<qsizetype>(i));
}

const IniFile::Section* IniFile::findSection(const QString& name) const
{
    const auto it = m_sectionIndex.constFind(name.toCaseFolded());
    return it == m_sectionIndex.cend() ? nullptr : &m_sections[static_cast<size_t>(*it)];
}

IniFile::Section* IniFile::findSection(const QString& name)
{
    return const_cast<Section*>(std::as_const(*this).findSection(name));
}

IniFile::Section& IniFile::addSection(const QString& name)
{
    // The index stored is the size before push_back, which is the new section's position; the
    // returned reference points into m_sections, so a later addSection may move it.
    m_sectionIndex.insert(name.toCaseFolded(), static_cast<qsizetype>(m_sections.size()));
    m_sections.push_back({name, {}, {}});
    return m_sections.back();
}

void IniFile::reindex()
{
    // Erasing shifts every later section down by one, so all positions are rebuilt: erasing index
    // 1 of three moves the third from 2 to 1.
    m_sectionIndex.clear();
    for (size_t i = 0; i < m_sections.size(); ++i)
        m_sectionIndex.insert(m_sections[i].name.toCaseFolded(), static_cast<qsizetype>(i));
}

QString IniFile::ReadString(const QString& section, const QString& key, const QString& def) const
{
    if (const Section* s = findSection(section))
        if (const Entry* e = s->find(key))
            return e->value;
    return def;
}

int IniFile::ReadInteger(const QString& section, const QString& key, int def) const
{
    // A missing key reads as the empty text and is handed to StrToIntDef together with def.
    return StrToIntDef(ReadString(section, key, QString()), def);
}

bool IniFile::WriteString(const QString& section, const QString& key, const QString& value)
{
    Section* s = findSection(section);
    if (!s)
        s = &addSection(section);
    // An existing key keeps its place and its spelling; only the value changes.
    if (Entry* e = s->find(key))
        e->value = value;
    else
        s->add(key, value);
    // While deferred, true only means memory changed; a failing save shows up at Flush.
    return m_deferred ? true : save();
}

bool IniFile::WriteInteger(const QString& section, const QString& key, int value)
{
    return WriteString(section, key, QString::number(value));
}

QStringList IniFile::ReadSections() const
{
    QStringList names;
    for (const Section& s : m_sections)
        names << s.name;
    return names;
}

QStringList IniFile::ReadSection(const QString& section) const
{
    QStringList keys;
    if (const Section* s = findSection(section))
        for (const Entry& e : s->entries)
            keys << e.key;
    return keys;
}

bool IniFile::EraseSection(const QString& section)
{
    const Section* s = findSection(section);
    if (!s)
        return true;
    m_sections.erase(m_sections.begin() + (s - m_sections.data()));
    reindex();
    return m_deferred ? true : save();
}

bool IniFile::Flush()
{
    return save();
}

bool IniFile::save()
{
    QString text;
    bool first = true;
    // Sections are separated by an empty line and lines end in CRLF: section A with x=1 and an
    // empty section B give '[A]', 'x=1', '', '[B]'.
    for (const Section& s : m_sections) {
        if (!first)
            text += QStringLiteral("\r\n");
        first = false;
        text += u'[' + s.name + QStringLiteral("]\r\n");
        for (const Entry& e : s.entries)
            text += e.key + u'=' + e.value + QStringLiteral("\r\n");
    }
    // On failure SaveWholeFile fills m_lastError, which stays until the next good save.
    if (!SaveWholeFile(m_fileName, ToCp1252(text), &m_lastError))
        return false;
    m_lastError.clear();
    return true;
}

}  // namespace tavo
