/*
 * Exercises CSeriesDefinitions on XML documents built in the test. It covers loading and
 * validating, filling the signal-id table, cutting id lists into request chunks, and turning
 * definitions into series to create or restyle. Each document starts with an About child that is
 * not read, followed by one S element per definition. loaded() reports a parse failure as a test
 * failure and still returns the object.
 */
#include "tavoservice/datawindow/SeriesDefinitions.h"
#include "tavoservice/datawindow/SignalDefaults.h"

#include <gtest/gtest.h>

#include <QFile>

using namespace tavoservice;

namespace {

// Builds one S element with colour 255 and Selected True fixed. The name defaults to "s" plus the
// id, and the exponent goes into Nakos.
QString definition(int id, const QString& axis = QStringLiteral("L"), const QString& visible = QStringLiteral("True"),
                   const QString& name = QString(), int exponent = 0)
{
    return QStringLiteral("<S><ID>%1</ID><Name>%2</Name><Axis>%3</Axis><Color>255</Color>"
                          "<Nakos>%4</Nakos><Selected>True</Selected><Visible>%5</Visible></S>")
        .arg(id)
        .arg(name.isEmpty() ? QStringLiteral("s%1").arg(id) : name)
        .arg(axis)
        .arg(exponent)
        .arg(visible);
}

QByteArray document(const QStringList& definitions)
{
    return (QStringLiteral("<Doc><About>not read</About>") + definitions.join(QString()) + QStringLiteral("</Doc>"))
        .toUtf8();
}

QByteArray documentOfIds(const QList<int>& ids)
{
    QStringList defs;
    for (int id : ids)
        defs << definition(id);
    return document(defs);
}

CSeriesDefinitions loaded(const QByteArray& xml)
{
    CSeriesDefinitions defs;
    QString error;
    // EXPECT rather than ASSERT, because gtest's ASSERT macros only work in functions returning
    // void.
    EXPECT_TRUE(defs.LoadXml(xml, &error)) << error.toStdString();
    return defs;
}

}  // namespace

TEST(SeriesDefinitions, OnlyTheFirstChildYieldsNoIds)
{
    const CSeriesDefinitions defs = loaded(document({}));
    CSignalTables tables;
    // Entry 0 is preset so the test shows that loading an empty document resets it to -1.
    tables.SetSignalId(0, 5);
    QString error;
    ASSERT_TRUE(defs.LoadSignalIds(tables, &error));
    for (int i = 0; i < CSignalTables::kEntries; ++i)
        EXPECT_EQ(tables.GetSignalId(i), -1);
    // An empty table yields no chunk of up to 59 ids and leaves SignalList empty.
    EXPECT_FALSE(CSeriesDefinitions::NextSignalListChunk(tables, 59));
    EXPECT_TRUE(tables.SignalList.isEmpty());
    SeriesSetup setup;
    ASSERT_TRUE(defs.SetupSeries(tables, true, setup, &error));
    EXPECT_TRUE(setup.created.empty());
}

TEST(SeriesDefinitions, TwoHundredFiftyDefinitionsFillTwoHundredEntries)
{
    QList<int> ids;
    for (int i = 1; i <= 250; ++i)
        ids << 1000 + i;
    const CSeriesDefinitions defs = loaded(documentOfIds(ids));
    CSignalTables tables;
    QString error;
    ASSERT_TRUE(defs.LoadSignalIds(tables, &error));
    // Only the table's entries are filled: ids 1001 to 1200, with 1201 onward left out. Flags not
    // set read as -1.
    EXPECT_EQ(tables.GetSignalId(0), 1001);
    EXPECT_EQ(tables.GetSignalId(199), 1200);
    EXPECT_FALSE(tables.ContainsSignalId(1201));
    EXPECT_EQ(tables.GetSignalFlag(7), -1);
}

TEST(SeriesDefinitions, ChunksEndAtTheFirstEmptyEntry)
{
    CSignalTables tables;
    tables.SetSignalId(0, 21);
    tables.SetSignalId(1, 23);
    EXPECT_TRUE(CSeriesDefinitions::NextSignalListChunk(tables, 59));
    // Each id becomes four upper-case hex digits: 21 is 0015 and 23 is 0017. SignalListPos moves
    // past the two entries sent.
    EXPECT_EQ(tables.SignalList, QStringLiteral("00150017"));
    EXPECT_EQ(tables.SignalListPos, 2);
    EXPECT_FALSE(CSeriesDefinitions::NextSignalListChunk(tables, 59));
    EXPECT_TRUE(tables.SignalList.isEmpty());

    // An id dropped in the middle ends the chunk there.
    tables.Reset();
    // After Reset, entry 1 is empty, so the chunk holds only 0x1AB as "01AB" and the id in entry 2
    // is not sent.
    tables.SetSignalId(0, 0x1AB);
    tables.SetSignalId(2, 3);
    EXPECT_TRUE(CSeriesDefinitions::NextSignalListChunk(tables, 59));
    EXPECT_EQ(tables.SignalList, QStringLiteral("01AB"));
}

TEST(SeriesDefinitions, MoreThanFiftyNineIdsComeInChunks)
{
    QList<int> ids;
    for (int i = 1; i <= 80; ++i)
        ids << i;
    const CSeriesDefinitions defs = loaded(documentOfIds(ids));
    CSignalTables tables;
    QString error;
    ASSERT_TRUE(defs.LoadSignalIds(tables, &error));
    ASSERT_TRUE(CSeriesDefinitions::NextSignalListChunk(tables, 59));
    // 59 ids at four characters each make 236 characters.
    EXPECT_EQ(tables.SignalList.size(), 59 * 4);
    EXPECT_TRUE(tables.SignalList.startsWith(QStringLiteral("00010002")));
    // The unit accepted 40 of them: the next chunk asks for 19 more.
    ASSERT_TRUE(CSeriesDefinitions::NextSignalListChunk(tables, 19));
    EXPECT_EQ(tables.SignalList, QStringLiteral("003C003D003E003F0040004100420043004400450046004700480049004A004B004C004D004E"));
    EXPECT_EQ(tables.SignalListPos, 78);
}

TEST(SeriesDefinitions, AtMostFiftyNineSeriesInDocumentOrder)
{
    QList<int> ids;
    for (int i = 1; i <= 80; ++i)
        ids << i;
    const CSeriesDefinitions defs = loaded(documentOfIds(ids));
    CSignalTables tables;
    QString error;
    ASSERT_TRUE(defs.LoadSignalIds(tables, &error));
    // With id 1 refused, series are taken in document order from ids 2 to 60, at indices 0 to 58,
    // until the 59 limit.
    tables.SetSignalId(0, -1);  // refused by the unit
    SeriesSetup setup;
    ASSERT_TRUE(defs.SetupSeries(tables, true, setup, &error));
    ASSERT_EQ(setup.created.size(), 59u);
    EXPECT_EQ(setup.created.front().id, 2);
    EXPECT_EQ(setup.created.front().index, 0);
    EXPECT_EQ(setup.created.back().id, 60);
    EXPECT_EQ(setup.created.back().index, 58);
}

TEST(SeriesDefinitions, SpecialIdsDuplicatesAndVisibility)
{
    // The Visible texts "0", "1" and "false" use the accepted truth forms, and id 23 is defined
    // twice.
    const CSeriesDefinitions defs = loaded(document({
        definition(23, QStringLiteral("L"), QStringLiteral("0")),
        definition(23, QStringLiteral("L"), QStringLiteral("1")),
        definition(303, QStringLiteral("R"), QStringLiteral("false")),
        definition(41),
    }));
    CSignalTables tables;
    QString error;
    ASSERT_TRUE(defs.LoadSignalIds(tables, &error));
    tables.SetSignalId(3, -1);  // 41 refused
    SeriesSetup setup;
    ASSERT_TRUE(defs.SetupSeries(tables, true, setup, &error));
    // 23 and 303 are in the setup, while 33 and 43 are not defined, so only the first two are
    // present.
    EXPECT_TRUE(setup.SpecialIdPresent(23));
    EXPECT_FALSE(setup.SpecialIdPresent(33));
    EXPECT_FALSE(setup.SpecialIdPresent(43));
    EXPECT_TRUE(setup.SpecialIdPresent(303));
    // The refused id 41 makes no series, while each definition of 23 makes its own.
    ASSERT_EQ(setup.created.size(), 3u);  // both definitions of 23 become series
    EXPECT_EQ(setup.created[0].id, 23);
    EXPECT_EQ(setup.created[1].id, 23);
    for (const SeriesToCreate& s : setup.created)
        EXPECT_TRUE(s.visible);  // every series is shown
    ASSERT_EQ(setup.seriesVisibility.size(), 3u);
    // The Visible values end up here instead: for 23, the first definition's false wins over the
    // second's true.
    EXPECT_EQ(setup.seriesVisibility[0], std::make_pair(23, false));  // the first definition's
    EXPECT_EQ(setup.seriesVisibility[1], std::make_pair(303, false));
}

TEST(SeriesDefinitions, AxisTextWhenCreatingAndWhenRestyling)
{
    struct Case {
        const char* axis;
        bool createdRight;
        bool restyledLeft;
    };
    // When creating, only "R" and "Right" put a series on the right axis. When restyling, only the
    // exact "L" counts as left, so lower-case "l" and "Links" are not.
    const Case cases[] = {
        {"L", false, true}, {"R", true, false}, {"Right", true, false},
        {"r", false, false}, {"l", false, false}, {"Links", false, false},
    };
    for (const Case& c : cases) {
        const CSeriesDefinitions defs = loaded(document({definition(7, QString::fromLatin1(c.axis))}));
        CSignalTables tables;
        QString error;
        ASSERT_TRUE(defs.LoadSignalIds(tables, &error));
        SeriesSetup created, restyled;
        ASSERT_TRUE(defs.SetupSeries(tables, true, created, &error));
        ASSERT_TRUE(defs.SetupSeries(tables, false, restyled, &error));
        ASSERT_EQ(created.created.size(), 1u);
        EXPECT_EQ(created.created[0].rightAxis, c.createdRight) << c.axis;
        ASSERT_EQ(restyled.restyles.size(), 1u);
        EXPECT_EQ(restyled.restyles[0].leftAxis, c.restyledLeft) << c.axis;
    }
}

TEST(SeriesDefinitions, RestylingKeepsTheStateOfAlternativeIds)
{
    // Restyling preserves state for ids 33, 303 and 51 and resets it for ids 1 and 2.
    const CSeriesDefinitions defs = loaded(documentOfIds({33, 1, 303, 51, 2}));
    CSignalTables tables;
    SeriesSetup setup;
    QString error;
    ASSERT_TRUE(defs.SetupSeries(tables, false, setup, &error));
    ASSERT_EQ(setup.restyles.size(), 5u);
    EXPECT_TRUE(setup.restyles[0].keepState);
    EXPECT_FALSE(setup.restyles[1].keepState);
    EXPECT_TRUE(setup.restyles[2].keepState);
    EXPECT_TRUE(setup.restyles[3].keepState);
    EXPECT_FALSE(setup.restyles[4].keepState);
}

TEST(SeriesDefinitions, ExponentsAndValuesAreRead)
{
    const CSeriesDefinitions defs = loaded(document({definition(1, QStringLiteral("L"), QStringLiteral("True"),
                                                                QStringLiteral("TIntern [°C]"), -2)}));
    SeriesDefinition d;
    QString error;
    ASSERT_TRUE(defs.ReadDefinition(0, d, &error));
    EXPECT_EQ(d.id, 1);
    EXPECT_EQ(d.name, QStringLiteral("TIntern [°C]"));
    // The exponent is read from the Nakos element.
    EXPECT_EQ(d.exponent, -2);
    EXPECT_EQ(d.colour, 255);
    EXPECT_TRUE(d.selected);
}

TEST(SeriesDefinitions, TruthValues)
{
    struct Case {
        const char* text;
        bool valid;
        bool value;
    };
    // Case does not matter for True and False, 0 is false, any of 1 and -1 is true, and "yes" or
    // empty is rejected.
    const Case cases[] = {{"True", true, true}, {"FALSE", true, false}, {"true", true, true},
                          {"0", true, false},   {"1", true, true},      {"-1", true, true},
                          {"yes", false, false}, {"", false, false}};
    for (const Case& c : cases) {
        // The value is preset to the opposite of the expected one, so a missing write would show.
        bool value = !c.value;
        EXPECT_EQ(CSeriesDefinitions::ReadTruth(QString::fromLatin1(c.text), value), c.valid) << c.text;
        if (c.valid) {
            EXPECT_EQ(value, c.value) << c.text;
        }
    }
}

TEST(SeriesDefinitions, MalformedDocumentsGiveAnErrorAndNoCrash)
{
    struct Case {
        const char* what;
        QByteArray xml;
        bool loads;
        const char* errorPart;
    };
    const QString good = definition(1);
    // A broken document fails LoadXml, while a broken field loads and then fails Validate. Either
    // way, the message names the file passed to LoadXml.
    const Case cases[] = {
        {"not XML", QByteArray("<Doc><About/><S><ID>1</ID>"), false, "not well-formed"},
        {"empty file", QByteArray(), false, "not well-formed"},
        {"ID not a number", document({QString(good).replace(QStringLiteral("<ID>1</ID>"), QStringLiteral("<ID>x1</ID>"))}), true, "\"ID\" is not a whole number"},
        {"Color missing", document({QString(good).replace(QStringLiteral("<Color>255</Color>"), QString())}), true, "\"Color\" is missing"},
        {"Nakos not a number", document({QString(good).replace(QStringLiteral("<Nakos>0</Nakos>"), QStringLiteral("<Nakos>-2.5</Nakos>"))}), true, "\"Nakos\" is not a whole number"},
        {"Selected not a truth", document({QString(good).replace(QStringLiteral("<Selected>True</Selected>"), QStringLiteral("<Selected>maybe</Selected>"))}), true, "\"Selected\" is not True or False"},
        {"Axis empty", document({QString(good).replace(QStringLiteral("<Axis>L</Axis>"), QStringLiteral("<Axis></Axis>"))}), true, "\"Axis\" is empty"},
    };
    for (const Case& c : cases) {
        CSeriesDefinitions defs;
        QString error;
        const bool loads = defs.LoadXml(c.xml, &error, QStringLiteral("series.xml"));
        EXPECT_EQ(loads, c.loads) << c.what;
        if (loads) {
            EXPECT_FALSE(defs.Validate(&error)) << c.what;
        }
        EXPECT_TRUE(error.contains(QString::fromLatin1(c.errorPart))) << c.what << ": " << error.toStdString();
        EXPECT_TRUE(error.contains(QStringLiteral("series.xml"))) << c.what;
    }
}

TEST(SeriesDefinitions, ABrokenDefinitionFailsTheStepThatReadsIt)
{
    // The id of definition 2 is broken: loading the ids fails; creating the
    // series fails too, even when definition 1 alone was accepted.
    const QByteArray xml = document({definition(1), QStringLiteral("<S><ID>?</ID></S>")});
    const CSeriesDefinitions defs = loaded(xml);
    CSignalTables tables;
    QString error;
    EXPECT_FALSE(defs.LoadSignalIds(tables, &error));
    // The id read before the failure is kept in the table.
    EXPECT_EQ(tables.GetSignalId(0), 1);  // what was read stays
    SeriesSetup setup;
    EXPECT_FALSE(defs.SetupSeries(tables, true, setup, &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(SeriesDefinitions, MissingFileGivesAnError)
{
    CSeriesDefinitions defs;
    QString error;
    EXPECT_FALSE(defs.LoadFile(QStringLiteral("/nonexistent/series.xml"), &error));
    EXPECT_FALSE(defs.IsLoaded());
    EXPECT_TRUE(error.contains(QStringLiteral("/nonexistent/series.xml")));
}

// The document that ships with the suite: the 24 default signals with their
// default colours and axes, each readable.
TEST(SeriesDefinitions, ShippedDocumentHoldsTheDefaultSignals)
{
    const QString path = QStringLiteral(DATAWINDOW_SOURCE_DIR "/series.xml");
    CSeriesDefinitions defs;
    QString error;
    ASSERT_TRUE(defs.LoadFile(path, &error)) << error.toStdString();
    ASSERT_TRUE(defs.Validate(&error)) << error.toStdString();
    ASSERT_EQ(defs.DefinitionCount(), 24);

    CSignalDefaults defaults;
    defaults.InitSignalDefaults();
    QList<int> ids;
    for (int i = 0; i < defs.DefinitionCount(); ++i) {
        SeriesDefinition d;
        ASSERT_TRUE(defs.ReadDefinition(i, d, &error));
        ids << d.id;
        const SignalColour c = defaults.SeriesColourOf(QString::number(d.id));
        // The colour packs as red + 256 × green + 65536 × blue, so pure red is 255.
        EXPECT_EQ(d.colour, c.red + 256 * c.green + 65536 * c.blue) << d.id;
        // Axis "L" must match a default axis of 1.
        EXPECT_EQ(d.axis == QStringLiteral("L"), defaults.SeriesAxisOf(QString::number(d.id)) == 1) << d.id;
        EXPECT_LE(d.name.size(), 14) << d.id;
    }
    // The document need not list the ids in order. Sorted, they must equal DefaultSignals, which
    // therefore returns them in ascending order.
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, defaults.DefaultSignals());

    SeriesDefinition first, third;
    ASSERT_TRUE(defs.ReadDefinition(0, first, &error));
    ASSERT_TRUE(defs.ReadDefinition(2, third, &error));
    EXPECT_EQ(first.name, QStringLiteral("TIntern [°C]"));
    EXPECT_EQ(third.name, QStringLiteral("Sollwert [°C]"));
}
