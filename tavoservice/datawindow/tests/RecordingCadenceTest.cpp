/*
 * Drives CRecordingCadence with synthetic clock times and checks when it reports a time-out, an
 * autosave and a twelve-hour file split. Each tick calls CheckTimeout and then FinishTick, each
 * point calls CountPoint, and Saved follows a reported save. Times come from at() in day units, so
 * elapsed seconds are exact for the cadence's own arithmetic.
 */
#include "tavoservice/datawindow/RecordingCadence.h"

#include "platform/DateTime.h"

#include <gtest/gtest.h>

using namespace tavoservice;

namespace {
constexpr double kStart = 46000.25;  // any date-time
// Converts seconds after kStart into day units: at(43200) is half a day later.
double at(double seconds) { return kStart + seconds * tavo::kOneSecond; }
}  // namespace

TEST(RecordingCadence, TimeOutAfterSixtySecondsOfTicks)
{
    struct Case {
        int updateSeconds;
        int tickOfTimeout;
    };
    // The time-out comes after about 60 s of ticks: 20 ticks at 3 s, 12 at 5 s, 6 at 10 s. The
    // first check reports FirstTick, and checks 2 to the limit minus 1 report Counting.
    for (const Case c : {Case{3, 20}, Case{5, 12}, Case{10, 6}}) {
        CRecordingCadence cadence;
        cadence.SetUpdateSeconds(c.updateSeconds);
        cadence.StartRecording(kStart);
        EXPECT_EQ(cadence.CheckTimeout(), CRecordingCadence::TimeoutCheck::FirstTick);
        cadence.FinishTick();
        for (int tick = 2; tick < c.tickOfTimeout; ++tick) {
            EXPECT_EQ(cadence.CheckTimeout(), CRecordingCadence::TimeoutCheck::Counting) << tick;
            cadence.FinishTick();
        }
        EXPECT_EQ(cadence.CheckTimeout(), CRecordingCadence::TimeoutCheck::TimedOut) << c.updateSeconds;
        // No second time-out while the message is pending.
        for (int tick = 0; tick < 50; ++tick)
            EXPECT_EQ(cadence.CheckTimeout(), CRecordingCadence::TimeoutCheck::Counting);
        // -1 marks the pending time-out message. After ResetTimeout, the next check counts from 1
        // again.
        EXPECT_EQ(cadence.TimeoutTicks(), -1);
        cadence.ResetTimeout();  // confirmed
        EXPECT_EQ(cadence.CheckTimeout(), CRecordingCadence::TimeoutCheck::Counting);
        EXPECT_EQ(cadence.TimeoutTicks(), 1);
    }
}

TEST(RecordingCadence, RepliesKeepTheLinkAlive)
{
    CRecordingCadence cadence;
    cadence.SetUpdateSeconds(10);
    cadence.StartRecording(kStart);
    for (int tick = 0; tick < 100; ++tick) {
        EXPECT_NE(cadence.CheckTimeout(), CRecordingCadence::TimeoutCheck::TimedOut);
        cadence.FinishTick();
        // Resetting after every tick, as a reply does, keeps the count from ever reaching the
        // limit.
        cadence.ResetTimeout();
    }
}

TEST(RecordingCadence, UnknownUpdateSecondsCountAsThree)
{
    CRecordingCadence cadence;
    cadence.SetUpdateSeconds(0);
    // 0 is replaced by 3 seconds, which gives the same limit of 20 ticks as 3 does.
    EXPECT_EQ(cadence.UpdateSeconds(), 3);
    EXPECT_EQ(cadence.TimeoutLimit(), 20);
}

TEST(RecordingCadence, AutosaveEveryThirtyMinutesOfPoints)
{
    for (const int seconds : {3, 5, 10}) {
        CRecordingCadence cadence;
        cadence.SetUpdateSeconds(seconds);
        cadence.StartRecording(kStart);
        // The autosave interval in points: 600 at 3 s, 360 at 5 s, 180 at 10 s. The clock moves
        // only tick × seconds milliseconds, so the twelve-hour split never fires and saves come
        // from the point count alone.
        const int every = 1800 / seconds;
        int saves = 0;
        for (int tick = 1; tick <= 3 * every; ++tick) {
            const auto actions = cadence.CountPoint(at(tick * seconds * 0.001));  // clock barely moves
            EXPECT_FALSE(actions.newFile);
            if (actions.save) {
                EXPECT_EQ(tick % every, 0) << seconds << " " << tick;
                ++saves;
                cadence.Saved();
            }
        }
        EXPECT_EQ(saves, 3) << seconds;
    }
}

TEST(RecordingCadence, TwelveHourSplit)
{
    struct Case {
        double elapsed;
        bool newFile;
    };
    // 86401 s: after a suspend longer than a day the split still comes.
    for (const Case c : {Case{43199, false}, Case{43199.9994, false}, Case{43200, true}, Case{86400, true}, Case{86401, true}, Case{200000, true}}) {
        CRecordingCadence cadence;
        cadence.SetUpdateSeconds(5);
        cadence.StartRecording(kStart);
        const auto actions = cadence.CountPoint(at(c.elapsed));
        EXPECT_EQ(actions.newFile, c.newFile) << c.elapsed;
        EXPECT_EQ(actions.save, c.newFile) << c.elapsed;
    }
}

TEST(RecordingCadence, NewFileRestartsTheElapsedTime)
{
    CRecordingCadence cadence;
    cadence.SetUpdateSeconds(3);
    cadence.StartRecording(kStart);
    EXPECT_EQ(cadence.FileNumber(), 1);
    ASSERT_TRUE(cadence.CountPoint(at(43200)).newFile);
    // Starting the new file at the split time raises the file number to 2 and restarts elapsed
    // time: 43201 gives 1 s.
    cadence.StartNewFile(at(43200));
    cadence.Saved();
    EXPECT_EQ(cadence.FileNumber(), 2);
    EXPECT_EQ(cadence.ElapsedSeconds(at(43201)), 1);
    // The next split is measured from 43200: none at 86399, due at 86400.
    EXPECT_FALSE(cadence.CountPoint(at(43200 + 43199)).newFile);
    EXPECT_TRUE(cadence.CountPoint(at(86400)).newFile);
}

TEST(RecordingCadence, SplitWaitsForItsSave)
{
    CRecordingCadence cadence;
    cadence.SetUpdateSeconds(3);
    cadence.StartRecording(kStart);
    ASSERT_TRUE(cadence.CountPoint(at(43200)).newFile);
    // Marks the split's save as under way, so points in the meantime report neither a split nor a
    // save.
    cadence.SplitSaving();
    cadence.Saved();
    // While its save is under way the split is not asked again.
    const auto saving = cadence.CountPoint(at(43203));
    EXPECT_FALSE(saving.newFile);
    EXPECT_FALSE(saving.save);
    // Its save failed: the split comes with the next timed save only.
    cadence.SplitFailed();
    // With 3-second updates, the next timed save needs 1800 s of points, which arrives only at
    // 43200 + 1800.
    for (int tick = 2; tick < 600; ++tick)
        ASSERT_FALSE(cadence.CountPoint(at(43200 + 3 * tick)).save) << tick;
    const auto timed = cadence.CountPoint(at(43200 + 1800));
    EXPECT_TRUE(timed.save);
    EXPECT_TRUE(timed.newFile);
    cadence.StartNewFile(at(45000));
    // Starting the new file clears the split state. The failed split never raised the file number,
    // so it is now 2.
    EXPECT_EQ(cadence.SplitState(), CRecordingCadence::Split::None);
    EXPECT_EQ(cadence.FileNumber(), 2);
}
