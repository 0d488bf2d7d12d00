// The calendar-start list's filling: one row per channel by the channel
// window's mode, the programmer rows with and without a link, and the
// details of the channel a programmer row selects.

#include "tavolight/program/CalendarStartList.h"

#include "tavolight/CLanguage.h"

#include <QDate>
#include <gtest/gtest.h>

#include "platform/DateTime.h"

using namespace tavolight;

namespace {

// A fixed moment, 06.05.2024 07:08:09, given as days; the list's clock returns it, so start dates
// that the rows show can be compared as text.
double Now()
{
    return tavo::ToDays(QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9)));
}

CalendarStartList MakeList(int language)
{
    // The list is built from a text lookup by number for one language and a clock; in these tests
    // 0 gives the German texts and 1 the English ones.
    return CalendarStartList([language](int n) { return CLanguage::GetText(language, n); }, [] { return Now(); });
}

}  // namespace

TEST(CalendarStartList, RowsByMode)
{
    CalendarStartList list = MakeList(0);
    struct Case {
        int mode;
        const char* caption;
    } cases[] = {
        {CalendarStartList::Recording, "Kanal 1 - Datenaufzeichnung"},
        {CalendarStartList::View, "Kanal 2 - Visualisierung"},
        {CalendarStartList::ProgramTool, "Kanal 3 - TP Ventrix"},
        {CalendarStartList::NoWindow, "Kanal 4 - unbenutzt"},
        {17, "Kanal 5 - unbenutzt"},
    };
    // Channels are numbered from 1, and each case goes to the next channel, so row i shows channel
    // i + 1.
    int channel = 1;
    for (const Case& c : cases)
        list.SetChannel(channel++, true, false, QStringLiteral("P"), 0, c.mode);
    ASSERT_EQ(list.Rows().size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        const CalendarStartList::Row& row = list.Rows()[i];
        EXPECT_EQ(row.Caption, QString::fromUtf8(cases[i].caption));
        EXPECT_FALSE(row.Checked);
        EXPECT_EQ(row.Columns, (QStringList{QStringLiteral("nicht verfügbar"), "---", "---"}));
    }
    // No programmer row was set, so the details stay disabled.
    EXPECT_FALSE(list.DetailsEnabled);
    EXPECT_EQ(list.State(2).Mode, CalendarStartList::View);

    CalendarStartList english = MakeList(1);
    english.SetChannel(10, false, false, QString(), 0, CalendarStartList::NoWindow);
    EXPECT_EQ(english.Rows()[0].Caption, QStringLiteral("Channel 10 - not used"));
    EXPECT_EQ(english.Rows()[0].Columns[0], QStringLiteral("not available"));
}

TEST(CalendarStartList, ProgrammerRows)
{
    CalendarStartList list = MakeList(0);
    // Without link.
    list.SetChannel(1, false, false, QStringLiteral("RAMP"), 0, CalendarStartList::Programmer);
    EXPECT_EQ(list.Rows()[0].Caption, QStringLiteral("Kanal 1 - Programmgeber"));
    EXPECT_EQ(list.Rows()[0].Columns, (QStringList{QStringLiteral("kein Gerät verfügbar"), "---", "---"}));
    EXPECT_TRUE(list.DetailsEnabled);
    EXPECT_EQ(list.SelectedChannel, 1);

    // With link: no program, a program on standby, a running one.
    list.SetChannel(2, true, false, QString(), 0, CalendarStartList::Programmer);
    EXPECT_EQ(list.Rows()[1].Columns, (QStringList{QStringLiteral("kein Startdatum gesetzt"), "---", "---"}));

    // A state's Checked set before SetChannel is kept for a program on standby (fifth argument 0).
    list.State(3).Checked = true;
    list.SetChannel(3, true, false, QStringLiteral("RAMP"), 0, CalendarStartList::Programmer);
    EXPECT_TRUE(list.Rows()[2].Checked);
    EXPECT_EQ(list.Rows()[2].Columns, (QStringList{"06.05.2024 07:08:09", "RAMP", "standby"}));
    EXPECT_EQ(list.SelectedChannel, 3);
    EXPECT_EQ(list.CurrentItem, 2);
    EXPECT_EQ(list.ProgramText, QStringLiteral("RAMP"));
    // With no stored start, the row and the details take the clock's now, split into a date part
    // and a time part that add up to it.
    EXPECT_DOUBLE_EQ(list.StartDate + list.StartTime, Now());
    EXPECT_EQ(list.Option, CalendarStartList::ContinueRecord);

    // A stored start and a running program (its calendar start is cleared).
    CalendarStartList::ChannelState& four = list.State(4);
    four.HasStart = true;
    // 1.5 days after 06.05.2024 07:08:09 is 07.05.2024 19:08:09, the date the row shows.
    four.StartDays = Now() + 1.5;
    four.Checked = true;
    four.Option = CalendarStartList::StopRecord;
    // A fifth argument of 1 marks the program as running: the row shows "läuft", and both the
    // row's Checked and the stored state's Checked are cleared.
    list.SetChannel(4, true, false, QStringLiteral("HOLD"), 1, CalendarStartList::Programmer);
    EXPECT_FALSE(list.Rows()[3].Checked);
    EXPECT_FALSE(list.State(4).Checked);
    EXPECT_EQ(list.Rows()[3].Columns, (QStringList{"07.05.2024 19:08:09", "HOLD", QStringLiteral("läuft")}));
    // The details take the option stored for channel 4, the last one selected.
    EXPECT_EQ(list.Option, CalendarStartList::StopRecord);

    list.Clear();
    EXPECT_TRUE(list.Rows().empty());
    list.EnableDetails(false);
    EXPECT_FALSE(list.DetailsEnabled);
}
