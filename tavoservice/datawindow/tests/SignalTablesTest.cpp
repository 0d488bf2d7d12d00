/*
 * Exercises the signal tables and the signal defaults from outside, through their public getters
 * and setters only. The tables hold signal ids, flags and series exponents by index. Reset clears
 * ids and flags but leaves the exponents, and indexes outside the table are ignored on write and
 * read back as empty. The defaults give a colour and a value axis for an id string, read the way a
 * signal file's ids are read. An unknown or unreadable id gets black on axis 2.
 */
#include "tavoservice/datawindow/SignalDefaults.h"
#include "tavoservice/datawindow/SignalTables.h"

#include <gtest/gtest.h>

using namespace tavoservice;

TEST(SignalTables, StartEmptyAndKeepWhatIsWritten)
{
    CSignalTables t;
    EXPECT_EQ(t.GetSignalId(0), -1);
    // 199 is the last index that takes a value: 200 is refused in the next test.
    EXPECT_EQ(t.GetSignalId(199), -1);
    EXPECT_EQ(t.GetSeriesExponent(5), 0);
    t.SetSignalId(199, 445);
    t.SetSeriesExponent(58, -2);
    t.SetSignalFlag(3, 1);
    EXPECT_EQ(t.GetSignalId(199), 445);
    EXPECT_EQ(t.GetSeriesExponent(58), -2);
    EXPECT_EQ(t.GetSignalFlag(3), 1);
    EXPECT_TRUE(t.ContainsSignalId(445));
    t.Reset();
    EXPECT_EQ(t.GetSignalId(199), -1);
    // After Reset a flag reads -1, like an unset id.
    EXPECT_EQ(t.GetSignalFlag(3), -1);
    EXPECT_EQ(t.GetSeriesExponent(58), -2);  // exponents belong to the series
}

TEST(SignalTables, IndexesOutsideTheTableChangeNothing)
{
    CSignalTables t;
    // These cover a negative index, the first index past the end and one far beyond it.
    for (int index : {-1, 200, 100000}) {
        t.SetSignalId(index, 7);
        t.SetSeriesExponent(index, 3);
        EXPECT_EQ(t.GetSignalId(index), -1);
        EXPECT_EQ(t.GetSeriesExponent(index), 0);
    }
    EXPECT_FALSE(t.ContainsSignalId(7));
}

TEST(SignalDefaults, ColoursAndAxesById)
{
    CSignalDefaults d;
    d.InitSignalDefaults();
    struct Case {
        const char* id;
        SignalColour colour;
        int axis;
    };
    // Ids 1 to 100 fall on axis 1 and ids from 201 on axis 2, and "abc" and the empty string fall
    // through to the unknown case.
    const Case cases[] = {
        {"1", {0, 128, 0}, 1},   {"23", {255, 0, 255}, 1},  {"41", {0, 0, 160}, 1},
        {"100", {0, 0, 255}, 1}, {"201", {128, 128, 128}, 2}, {"445", {255, 0, 128}, 2},
        {"999", {0, 0, 0}, 2},   {"abc", {0, 0, 0}, 2},      {"", {0, 0, 0}, 2},
        // Read as a signal file's ids are read: "$17" and "0x29" are 23 and 41.
        {"$17", {255, 0, 255}, 1}, {"0x29", {0, 0, 160}, 1}, {" 23 ", {255, 0, 255}, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(d.SeriesColourOf(QString::fromLatin1(c.id)), c.colour) << c.id;
        EXPECT_EQ(d.SeriesAxisOf(QString::fromLatin1(c.id)), c.axis) << c.id;
    }
    // The table of defaults holds 24 signals.
    EXPECT_EQ(d.DefaultSignals().size(), 24);
}
