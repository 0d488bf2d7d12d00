/*
 * Reads the series-definition XML into a list of definition elements and derives channel ids and
 * series setups from them. LoadFile or LoadXml resets the object and keeps every child element
 * after the first. ReadDefinition parses one element each time it is called, so Validate,
 * LoadSignalIds and SetupSeries each read the DOM again. LoadSignalIds fills a CSignalTables with
 * ids, and NextSignalListChunk turns them into hex text from SignalListPos on. SetupSeries later
 * checks definitions against the ids the tables hold at that time. Failures return false and, when
 * error is given, a text naming the source, definition number and line.
 */
#include "tavoservice/datawindow/SeriesDefinitions.h"

#include "platform/Formats.h"

#include <QFile>

#include <algorithm>

namespace tavoservice {
namespace {

bool readInteger(const QString& text, int& value)
{
    bool ok = false;
    // Base 10 after trimming, so " 42 " reads 42 and "0x2A" fails.
    value = text.trimmed().toInt(&ok, 10);
    return ok;
}

// Ids whose restyles keep their series' active state and legend entry.
constexpr std::array<int, 12> kKeepStateIds{21, 23, 31, 33, 41, 43, 51, 53, 61, 63, 301, 303};

}  // namespace

// An id that is not one of the four special ids reads false.
bool SeriesSetup::SpecialIdPresent(int id) const
{
    for (size_t i = 0; i < kSpecialIds.size(); ++i)
        if (kSpecialIds[i] == id)
            return specialIdPresent[i];
    return false;
}

bool CSeriesDefinitions::LoadFile(const QString& path, QString* error)
{
    QFile file(path);
    // A file that cannot be opened also clears earlier definitions, so IsLoaded is false and
    // DefinitionCount is 0.
    if (!file.open(QIODevice::ReadOnly)) {
        m_loaded = false;
        m_definitions.clear();
        if (error)
            *error = QStringLiteral("The series definitions \"%1\" cannot be read: %2")
                         .arg(path, file.errorString());
        return false;
    }
    return LoadXml(file.readAll(), error, path);
}

bool CSeriesDefinitions::LoadXml(const QByteArray& xml, QString* error, const QString& source)
{
    // The state is reset before parsing, so a parse failure leaves nothing loaded.
    m_loaded = false;
    m_definitions.clear();
    m_source = source.isEmpty() ? QStringLiteral("series definitions") : source;
    QDomDocument document;
    QString message;
    int line = 0;
    int column = 0;
    if (!document.setContent(xml, &message, &line, &column)) {
        if (error)
            *error = QStringLiteral("The series definitions \"%1\" are not well-formed XML "
                                    "(line %2, column %3: %4).")
                         .arg(m_source)
                         .arg(line)
                         .arg(column)
                         .arg(message);
        return false;
    }
    // The elements in m_definitions are handles into this document.
    m_document = document;
    const QDomElement root = m_document.documentElement();
    bool first = true;
    // Example: a root with children info, a and b gives two definitions, a at index 0 and b at
    // index 1.
    for (QDomElement e = root.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        if (first) {
            first = false;  // describes the file, not a series
            continue;
        }
        m_definitions.push_back(e);
    }
    m_loaded = true;
    return true;
}

int CSeriesDefinitions::DefinitionCount() const { return static_cast<int>(m_definitions.size()); }

QDomElement CSeriesDefinitions::definitionElement(int index) const
{
    // Out of range gives a null element; readId and ReadDefinition then report a missing element
    // or a missing definition.
    if (index < 0 || index >= DefinitionCount())
        return {};
    return m_definitions[static_cast<size_t>(index)];
}

QString CSeriesDefinitions::where(int index) const
{
    return QStringLiteral("%1, series definition %2 (line %3)")
        .arg(m_source)
        .arg(index + 1)
        .arg(definitionElement(index).lineNumber());
}

bool CSeriesDefinitions::readId(int index, int& id, QString* error) const
{
    const QDomElement e = definitionElement(index).firstChildElement(QStringLiteral("ID"));
    if (e.isNull()) {
        if (error)
            *error = QStringLiteral("%1: the element \"ID\" is missing.").arg(where(index));
        return false;
    }
    if (!readInteger(e.text(), id)) {
        if (error)
            *error = QStringLiteral("%1: \"ID\" is not a whole number: \"%2\".")
                         .arg(where(index), e.text());
        return false;
    }
    return true;
}

bool CSeriesDefinitions::ReadTruth(const QString& text, bool& value)
{
    const QString t = text.trimmed();
    // Example: "TRUE" gives true, "0" or "0.0" gives false, "2" gives true, and "yes" fails with
    // value left unchanged.
    if (t.compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0) {
        value = true;
        return true;
    }
    if (t.compare(QStringLiteral("false"), Qt::CaseInsensitive) == 0) {
        value = false;
        return true;
    }
    const std::optional<double> number = tavo::ParseFloat(t);
    if (!number)
        return false;
    value = *number != 0.0;
    return true;
}

bool CSeriesDefinitions::ReadDefinition(int index, SeriesDefinition& out, QString* error) const
{
    const QDomElement def = definitionElement(index);
    if (def.isNull()) {
        if (error)
            *error = QStringLiteral("%1: there is no series definition %2.").arg(m_source).arg(index + 1);
        return false;
    }
    // Each lambda writes the error for the first element that is missing or unreadable.
    auto text = [&](const char* name, QString& value) {
        const QDomElement e = def.firstChildElement(QString::fromLatin1(name));
        if (e.isNull()) {
            if (error)
                *error = QStringLiteral("%1: the element \"%2\" is missing.")
                             .arg(where(index), QString::fromLatin1(name));
            return false;
        }
        value = e.text();
        return true;
    };
    auto integer = [&](const char* name, int& value) {
        QString t;
        if (!text(name, t))
            return false;
        if (!readInteger(t, value)) {
            if (error)
                *error = QStringLiteral("%1: \"%2\" is not a whole number: \"%3\".")
                             .arg(where(index), QString::fromLatin1(name), t);
            return false;
        }
        return true;
    };
    auto truth = [&](const char* name, bool& value) {
        QString t;
        if (!text(name, t))
            return false;
        if (!ReadTruth(t, value)) {
            if (error)
                *error = QStringLiteral("%1: \"%2\" is not True or False: \"%3\".")
                             .arg(where(index), QString::fromLatin1(name), t);
            return false;
        }
        return true;
    };
    SeriesDefinition d;
    // The || chain stops at the first failure, so the error names the first bad element in the
    // order ID, Name, Axis, Color, Nakos, Selected, Visible.
    if (!integer("ID", d.id) || !text("Name", d.name) || !text("Axis", d.axis)
        || !integer("Color", d.colour) || !integer("Nakos", d.exponent)
        || !truth("Selected", d.selected) || !truth("Visible", d.visible))
        return false;
    // out is written only when all seven values have been read.
    out = d;
    return true;
}

bool CSeriesDefinitions::Validate(QString* error) const
{
    if (!m_loaded) {
        if (error)
            *error = QStringLiteral("No series definitions are loaded.");
        return false;
    }
    for (int i = 0; i < DefinitionCount(); ++i) {
        SeriesDefinition d;
        if (!ReadDefinition(i, d, error))
            return false;
        // An empty Axis is refused for every definition here, while SetupSeries refuses it only
        // for series it creates.
        if (d.axis.isEmpty()) {
            if (error)
                *error = QStringLiteral("%1: \"Axis\" is empty.").arg(where(i));
            return false;
        }
    }
    return true;
}

bool CSeriesDefinitions::LoadSignalIds(CSignalTables& tables, QString* error) const
{
    tables.Reset();
    // Definitions beyond 200 get no id. A bad ID stops the load with the entries before it already
    // filled in.
    const int count = std::min(DefinitionCount(), CSignalTables::kEntries);
    for (int j = 0; j < count; ++j) {
        int id = 0;
        if (!readId(j, id, error))
            return false;
        tables.SetSignalId(j, id);
    }
    tables.SignalListPos = 0;
    return true;
}

bool CSeriesDefinitions::NextSignalListChunk(CSignalTables& tables, int count)
{
    // Example: ids 21, 23 and then empty entries, count 5, position 0 gives "00150017", position 2
    // and true. The next call gives an empty list and false.
    int p = tables.SignalListPos;
    tables.SignalList.clear();
    bool taken = false;
    // An empty entry is not passed over: the chunk ends there.
    for (int attempt = 0; attempt < count && p < CSignalTables::kEntries; ++attempt) {
        const int id = tables.GetSignalId(p);
        if (id == -1)
            continue;
        // Only the low 16 bits are written: 303 becomes "012F" and -2 becomes "FFFE".
        tables.SignalList += QStringLiteral("%1").arg(static_cast<uint>(id) & 0xFFFFu, 4, 16, QLatin1Char('0')).toUpper();
        ++p;
        tables.SignalListPos = p;
        taken = true;
    }
    return taken;
}

void CSeriesDefinitions::SetSignalList(CSignalTables& tables, const QString& text)
{
    tables.SignalList = text;
}

bool CSeriesDefinitions::SetupSeries(const CSignalTables& tables, bool create, SeriesSetup& out,
                                     QString* error) const
{
    SeriesSetup setup;
    // Taken from the tables as they stand now, that is, after the unit answered.
    for (size_t k = 0; k < SeriesSetup::kSpecialIds.size(); ++k)
        setup.specialIdPresent[k] = tables.ContainsSignalId(SeriesSetup::kSpecialIds[k]);

    int created = 0;
    // In restyle mode created stays 0, so every definition is read. In create mode the loop stops
    // after kMaxSeries series, and a broken definition before that point fails the whole setup.
    for (int i = 0; i < DefinitionCount() && created < kMaxSeries; ++i) {
        SeriesDefinition d;
        if (!ReadDefinition(i, d, error))
            return false;
        // Only the first definition of an id counts; later duplicates are skipped.
        const bool known = std::any_of(setup.seriesVisibility.begin(), setup.seriesVisibility.end(),
                                       [&](const auto& entry) { return entry.first == d.id; });
        if (!known)
            setup.seriesVisibility.emplace_back(d.id, d.visible);
        // Every series gets its legend entry, whatever the definition says.
        const bool visible = true;
        if (create) {
            if (!tables.ContainsSignalId(d.id))
                continue;  // never requested, or refused by the unit
            if (d.axis.isEmpty()) {
                if (error)
                    *error = QStringLiteral("%1: \"Axis\" is empty.").arg(where(i));
                return false;
            }
            SeriesToCreate s;
            s.id = d.id;
            // The number of series created before this one, so positions 0 to 58 are also indexes
            // into the exponent table.
            s.index = created;
            s.name = d.name;
            // Create puts every axis that does not start with 'R' on the left. The restyle below
            // puts every axis other than exactly "L" on the right.
            s.rightAxis = d.axis.startsWith(u'R');
            s.colour = d.colour;
            s.exponent = d.exponent;
            s.active = d.selected;
            s.visible = visible;
            setup.created.push_back(s);
            ++created;
        } else {
            SeriesRestyle r;
            r.id = d.id;
            r.colour = d.colour;
            r.leftAxis = d.axis == QStringLiteral("L");
            r.keepState = std::find(kKeepStateIds.begin(), kKeepStateIds.end(), d.id) != kKeepStateIds.end();
            r.visible = visible;
            setup.restyles.push_back(r);
        }
    }
    // out is replaced only on success; any error leaves it as it was.
    out = std::move(setup);
    return true;
}

}  // namespace tavoservice
