#pragma once
// The series-definition document: which channels a data window asks the unit
// for and how each accepted channel becomes a graph series (title, axis,
// colour, decimal exponent, drawn from the start, legend entry).
//
// The document element's first child element describes the file and is
// never read; every following child element is one definition whose values
// are the texts of its elements "ID", "Name", "Axis", "Color", "Nakos",
// "Selected" and "Visible".
//
// A document that cannot be read gives an error text; the caller refuses
// the connection with it, the program keeps running.

#include "tavoservice/datawindow/SignalTables.h"

#include <QByteArray>
#include <QDomDocument>
#include <QString>

#include <array>
#include <utility>
#include <vector>

namespace tavoservice {

struct SeriesDefinition {
    int id = 0;
    QString name;
    QString axis;
    int colour = 0;  // bits 0-7 red, 8-15 green, 16-23 blue
    int exponent = 0;
    bool selected = false;
    bool visible = false;
};

// A series to be created for a newly identified window.
struct SeriesToCreate {
    int id = 0;
    int index = 0;  // position in the chart, also the exponent table's index
    QString name;
    bool rightAxis = false;
    int colour = 0;
    int exponent = 0;
    bool active = false;
    bool visible = false;
};

// New looks for the existing series whose tag is id.
struct SeriesRestyle {
    int id = 0;
    int colour = 0;
    bool leftAxis = false;
    // The alternative-id channels keep their active state and legend entry.
    bool keepState = false;
    bool visible = false;
};

struct SeriesSetup {
    // Whether channel 23, 33, 43 or 303 is in the window's id table; the
    // csv recording chooses its columns by them.
    static constexpr std::array<int, 4> kSpecialIds{23, 33, 43, 303};
    std::array<bool, 4> specialIdPresent{};
    // Channel id to the "Visible" of its first definition, in document order.
    std::vector<std::pair<int, bool>> seriesVisibility;
    std::vector<SeriesToCreate> created;
    std::vector<SeriesRestyle> restyles;

    bool SpecialIdPresent(int id) const;
};

class CSeriesDefinitions {
public:
    static constexpr int kMaxSeries = 59;

    bool LoadFile(const QString& path, QString* error);
    bool LoadXml(const QByteArray& xml, QString* error, const QString& source = QString());
    bool IsLoaded() const { return m_loaded; }
    QString Source() const { return m_source; }

    // Number of definitions (child elements after the first).
    int DefinitionCount() const;
    bool ReadDefinition(int index, SeriesDefinition& out, QString* error) const;
    // Reads every definition, so a broken document is found before a unit
    // is asked for anything.
    bool Validate(QString* error) const;

    // Resets the tables and fills the id table from the first 200 definitions.
    bool LoadSignalIds(CSignalTables& tables, QString* error) const;
    // Takes up to count ids from the current position into the signal list,
    // as four upper-case hex digits each; stops at the first empty entry.
    static bool NextSignalListChunk(CSignalTables& tables, int count);
    static void SetSignalList(CSignalTables& tables, const QString& text);

    // create: the series of a newly identified window (at most 59, in
    // document order, only for ids in the id table). Otherwise the restyling
    // of existing series by id.
    bool SetupSeries(const CSignalTables& tables, bool create, SeriesSetup& out,
                     QString* error) const;

    // Text-to-truth as the settings files write it: a number (0 false) or
    // True / False in any letter case.
    static bool ReadTruth(const QString& text, bool& value);

private:
    bool readId(int index, int& id, QString* error) const;
    QDomElement definitionElement(int index) const;
    QString where(int index) const;

    QDomDocument m_document;
    std::vector<QDomElement> m_definitions;
    QString m_source;
    bool m_loaded = false;
};

}  // namespace tavoservice
