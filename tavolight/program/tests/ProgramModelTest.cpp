// The program store: slots, segments and their indexes, default names,
// the saved flag, the profile and the setpoint ramp.

#include "tavolight/program/CProgrammer.h"

#include "platform/Clock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

using namespace tavolight;

namespace {

// Distinct tree-node handles; the store only compares them.
class ProgramStore : public ::testing::Test {
protected:
    // Channel 3 is read back in NewStoreAndNewHead. The handles array supplies up to 1000 distinct
    // addresses to a test, and next is the index of the next free one.
    CProgrammer store{3};
    int handles[1000] = {};
    int next = 0;

    // Each call hands out a new address, so no two nodes compare equal. next is never reset inside
    // a test, so nodes stay unique across FreeAllPrograms calls too.
    TreeNode NewNode() { return &handles[next++]; }

    // A program in the slot with the given segment names.
    TreeNode AddProgram(int slot, const QString& name, const QStringList& segments = {})
    {
        // The program must exist in the slot before AppendSegment can add to it. The segments are
        // then appended in the order given, so segment i of the list is SegmentNode(slot, i).
        const TreeNode node = NewNode();
        store.CreateProgram(slot, node, name);
        for (const QString& s : segments)
            store.AppendSegment(NewNode(), s, slot);
        return node;
    }

    // Reads the segments in list order, so a test sees both their order and their numbering.
    std::vector<int> Indexes(int slot) const
    {
        std::vector<int> indexes;
        for (const CTemperatureProgram* s : store.Segments(slot))
            indexes.push_back(s->Index);
        return indexes;
    }
    QStringList Captions(int slot) const
    {
        QStringList captions;
        for (const CTemperatureProgram* s : store.Segments(slot))
            captions << s->Caption;
        return captions;
    }
    // Uses at, so a segment index past the end throws instead of reading beyond the list.
    TreeNode SegmentNode(int slot, int i) const { return store.Segments(slot).at(static_cast<size_t>(i))->Node; }
};

// Keeps the points in the order Add was called, so a test can check exactly what DrawRamp appended
// and CurrentSetpoint can read them back.
struct FakeSeries : ProgramSeries {
    std::vector<std::pair<double, double>> points;
    int Count() const override { return static_cast<int>(points.size()); }
    double X(int i) const override { return points.at(static_cast<size_t>(i)).first; }
    double Y(int i) const override { return points.at(static_cast<size_t>(i)).second; }
    void Add(double x, double y) override { points.emplace_back(x, y); }
};

}  // namespace

// A fresh program's head points to itself as Head, has no Next and index 0. The head also carries
// the defaults checked here, and creating it marks the slot used but not saved.
TEST_F(ProgramStore, NewStoreAndNewHead)
{
    EXPECT_EQ(store.Channel, 3);
    EXPECT_EQ(store.FirstFreeSlot(), 0);
    EXPECT_EQ(store.UsedSlots(), 0);
    EXPECT_EQ(store.RunningSegmentNode, nullptr);
    EXPECT_EQ(store.RampSteps, 0);

    const TreeNode node = AddProgram(0, QStringLiteral("P"));
    const CTemperatureProgram* head = store.Head(0);
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(head->Head, head);
    EXPECT_EQ(head->Next, nullptr);
    EXPECT_EQ(head->Node, node);
    EXPECT_EQ(head->Index, 0);
    EXPECT_EQ(head->EndTime, 0);
    EXPECT_EQ(head->AnalogOut, 0);
    EXPECT_EQ(head->Poko, 0);
    EXPECT_EQ(head->Function, 0);
    EXPECT_EQ(head->SetpointMode, 1);
    EXPECT_EQ(head->SpStability, 1);
    EXPECT_DOUBLE_EQ(head->EndTemperature, 1.0);
    EXPECT_FALSE(store.SlotFree[0]);
    EXPECT_FALSE(store.Saved[0]);
    EXPECT_EQ(store.FirstFreeSlot(), 1);
}

// FirstFreeSlot walks up from 0. Once all ten slots hold a program it returns -1, and
// NextProgramName gives an empty string.
TEST_F(ProgramStore, TenSlotsThenNone)
{
    for (int slot = 0; slot < 10; ++slot) {
        EXPECT_EQ(store.FirstFreeSlot(), slot);
        AddProgram(store.FirstFreeSlot(), store.NextProgramName());
    }
    EXPECT_EQ(store.FirstFreeSlot(), -1);
    EXPECT_EQ(store.NextProgramName(), QString());
}

// Segments are numbered from 1 in list order, and the head keeps 0. After every insert or delete
// the numbers are rewritten, so they stay 1..n with no gaps. InsertSegment places the new segment
// before the given node.
TEST_F(ProgramStore, SegmentIndexesFollowAppendInsertAndDelete)
{
    AddProgram(0, QStringLiteral("P"), {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    EXPECT_EQ(Indexes(0), (std::vector<int>{1, 2, 3}));

    // Before the second, then before the first (predecessor is the head).
    store.InsertSegment(SegmentNode(0, 1), NewNode(), 0, QStringLiteral("x"));
    EXPECT_EQ(Captions(0), (QStringList{"a", "x", "b", "c"}));
    // Inserting before segment a makes y the first segment. The numbering then runs 1 to 5 over y,
    // a, x, b, c.
    store.InsertSegment(SegmentNode(0, 0), NewNode(), 0, QStringLiteral("y"));
    EXPECT_EQ(Captions(0), (QStringList{"y", "a", "x", "b", "c"}));
    EXPECT_EQ(Indexes(0), (std::vector<int>{1, 2, 3, 4, 5}));

    // Removes x, the third entry, and b and c move up to indexes 3 and 4.
    store.DeleteSegment(SegmentNode(0, 2));
    EXPECT_EQ(Captions(0), (QStringList{"y", "a", "b", "c"}));
    EXPECT_EQ(Indexes(0), (std::vector<int>{1, 2, 3, 4}));
    // Removes c, the last segment, so only the count drops.
    store.DeleteSegment(SegmentNode(0, 3));
    EXPECT_EQ(Indexes(0), (std::vector<int>{1, 2, 3}));

    // Insert before the program node puts the segment first.
    store.InsertSegment(store.ProgramNode(0), NewNode(), 0, QStringLiteral("z"));
    EXPECT_EQ(Captions(0), (QStringList{"z", "y", "a", "b"}));
    EXPECT_EQ(Indexes(0), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(store.Head(0)->SegmentCount(), 4);
    // LastNode follows Next to the final segment, here b.
    EXPECT_EQ(store.Head(0)->LastNode()->Caption, QStringLiteral("b"));

    // A node the store does not know changes nothing.
    int stranger = 0;
    // InsertSegment returns nullptr when the reference node belongs to no program, and
    // DeleteSegment then leaves the list unchanged.
    EXPECT_EQ(store.InsertSegment(&stranger, NewNode(), 0, QStringLiteral("q")), nullptr);
    store.DeleteSegment(&stranger);
    EXPECT_EQ(store.Head(0)->SegmentCount(), 4);
}

TEST_F(ProgramStore, DeletingTheOnlySegmentKeepsTheHead)
{
    AddProgram(0, QStringLiteral("P"), {QStringLiteral("a")});
    store.DeleteSegment(SegmentNode(0, 0));
    ASSERT_NE(store.Head(0), nullptr);
    EXPECT_EQ(store.Head(0)->SegmentCount(), 0);
    // An empty program yields no points, and HasRange false means no axis range was computed. The
    // legend still holds its two leading empty entries, the same pair that precedes the segment
    // entries in ProfileDrawing tests.
    const ProfileDrawing profile = store.Profile(0, false, false);
    EXPECT_TRUE(profile.Points.empty());
    EXPECT_EQ(profile.Legend, (QStringList{QString(), QString()}));
    EXPECT_FALSE(profile.HasRange);
}

// CompactSlots moves every per-slot value down past the freed slot, not just the program. Each
// slot gets different flags and temperatures so every moved value can be traced. For example, slot
// 3's temperature 10.0 * 3 = 30 must show up at slot 2, and slot 2's graph start 102 at slot 1.
TEST_F(ProgramStore, DeletingAProgramMovesTheLaterSlotsDown)
{
    for (int slot = 0; slot < 4; ++slot) {
        AddProgram(slot, QStringLiteral("P%1").arg(slot), {QStringLiteral("s")});
        store.SetProgramProperties(slot, slot == 2, slot == 3, slot == 2, 10.0 * slot, slot == 3);
        store.SetGraphStartTemperature(slot, 100.0 + slot);
    }
    // Only slot 3 is marked saved, so Saved[2] being true proves the flag moved with its program.
    store.SetSaved(3);
    store.FreeProgram(1);
    store.CompactSlots(1);

    EXPECT_EQ(store.UsedSlots(), 3);
    EXPECT_EQ(store.FirstFreeSlot(), 3);
    EXPECT_EQ(store.GetProgramName(0), QStringLiteral("P0"));
    EXPECT_EQ(store.GetProgramName(1), QStringLiteral("P2"));
    EXPECT_EQ(store.GetProgramName(2), QStringLiteral("P3"));
    EXPECT_EQ(store.Head(3), nullptr);
    EXPECT_TRUE(store.Repeat[1]);
    EXPECT_TRUE(store.AIFEnabled[1]);
    EXPECT_TRUE(store.PokoEnabled[2]);
    EXPECT_TRUE(store.EndOfProgram[2]);
    EXPECT_TRUE(store.Saved[2]);
    EXPECT_DOUBLE_EQ(store.StartTemperature[2], 30.0);
    EXPECT_DOUBLE_EQ(store.GraphStartTemperature[1], 102.0);

    // The last program of all ten, and a free slot.
    for (int slot = 3; slot < 10; ++slot)
        AddProgram(slot, QStringLiteral("Q%1").arg(slot));
    // Freeing the last slot leaves nothing to move down. FirstFreeSlot then points at 9 and its
    // head is gone.
    store.FreeProgram(9);
    store.CompactSlots(9);
    EXPECT_EQ(store.FirstFreeSlot(), 9);
    EXPECT_EQ(store.Head(9), nullptr);
    store.FreeProgram(9);  // free already: nothing
    EXPECT_EQ(store.UsedSlots(), 9);

    store.FreeAllPrograms();
    EXPECT_EQ(store.UsedSlots(), 0);
}

// NextProgramName returns "Temperature program n" for the lowest n from 1 whose name is not
// already taken by an exact match. The match is case-sensitive, and neither "01" nor a trailing
// space counts as n = 1. Other names are ignored, so names 1 and 3 give 2.
TEST_F(ProgramStore, DefaultProgramNames)
{
    struct Case {
        QStringList names;
        QString next;
    } cases[] = {
        {{}, "Temperature program 1"},
        {{"Temperature program 1", "Temperature program 3"}, "Temperature program 2"},
        {{"temperature program 1"}, "Temperature program 1"},  // case matters
        {{"Temperature program 01", "Temperature program 1 "}, "Temperature program 1"},
        {{"Temperature program 1", "Temperature program 2", "RAMP"}, "Temperature program 3"},
    };
    for (const Case& c : cases) {
        // Each case starts from an empty store, so its names fill slots 0 upwards.
        store.FreeAllPrograms();
        for (int i = 0; i < c.names.size(); ++i)
            AddProgram(i, c.names[i]);
        EXPECT_EQ(store.NextProgramName(), c.next) << c.names.join(u'|').toStdString();
    }
}

// NextSegmentName returns "New segment (n)" for the lowest unused n, judged only from the slot's
// own segments. Names that do not parse as a number in brackets take nothing. Numbers 0, 600 and
// 601 do not block a lower free number.
TEST_F(ProgramStore, DefaultSegmentNames)
{
    struct Case {
        QStringList names;
        QString next;
    } cases[] = {
        {{}, "New segment (1)"},
        {{"New segment (1)", "New segment (600)", "Heating"}, "New segment (2)"},
        {{"New segment (2)", "New segment (601)", "New segment (0)"}, "New segment (1)"},
        {{"New segment (1", "x (1)", "New segment (abc)"}, "New segment (1)"},
        {{"Pre (1) New segment (2)"}, "New segment (2)"},  // the first "(" counts
    };
    for (const Case& c : cases) {
        store.FreeAllPrograms();
        AddProgram(0, QStringLiteral("P"), c.names);
        EXPECT_EQ(store.NextSegmentName(0), c.next) << c.names.join(u'|').toStdString();
    }

    store.FreeAllPrograms();
    QStringList all;
    for (int n = 1; n <= 600; ++n)
        all << QStringLiteral("New segment (%1)").arg(n);
    AddProgram(0, QStringLiteral("P"), all);
    // With every number from 1 to 600 in use, no name is offered and the result is empty.
    EXPECT_EQ(store.NextSegmentName(0), QString());
    EXPECT_EQ(store.NextSegmentName(5), QStringLiteral("New segment (1)"));  // free slot
}

TEST_F(ProgramStore, EveryChangeClearsTheSavedFlag)
{
    // Switching an output again to what it is changes nothing.
    auto again = [&](void (CProgrammer::*output)(int)) {
        (store.*output)(0);
        store.SetSaved(0);
        (store.*output)(0);
    };
    const struct {
        const char* what;
        std::function<void()> change;
        bool cleared;
    } changes[] = {
        {"program name", [&] { store.SetProgramName(0, QStringLiteral("Q")); }, true},
        {"append", [&] { store.AppendSegment(NewNode(), QStringLiteral("n"), 0); }, true},
        {"insert", [&] { store.InsertSegment(SegmentNode(0, 0), NewNode(), 0, QStringLiteral("n")); }, true},
        {"delete", [&] { store.DeleteSegment(SegmentNode(0, 0)); }, true},
        {"segment name", [&] { store.SetSegmentName(SegmentNode(0, 0), QStringLiteral("n")); }, true},
        {"segment values", [&] { store.SetSegmentValues(SegmentNode(0, 0), 60, 1, 1, 1, 5, 30.0); }, true},
        {"properties", [&] { store.SetProgramProperties(0, true, true, true, 5.0, true); }, true},
        {"analogue output used", [&] { store.EnableAnalogOut(0); }, true},
        {"analogue output not used", [&] { store.DisableAnalogOut(0); }, true},
        {"contact used", [&] { store.EnablePoko(0); }, true},
        {"contact not used", [&] { store.DisablePoko(0); }, true},
        {"analogue output used again", [&] { again(&CProgrammer::EnableAnalogOut); }, false},
        {"analogue output not used again", [&] { again(&CProgrammer::DisableAnalogOut); }, false},
        {"contact used again", [&] { again(&CProgrammer::EnablePoko); }, false},
        {"contact not used again", [&] { again(&CProgrammer::DisablePoko); }, false},
    };
    // Every change starts from the same state: a saved program with segments a and b and both
    // outputs off. The result is then independent of earlier cases.
    for (const auto& [what, change, cleared] : changes) {
        store.FreeAllPrograms();
        AddProgram(0, QStringLiteral("P"), {QStringLiteral("a"), QStringLiteral("b")});
        store.SetProgramProperties(0, false, false, false, 20.0, false);  // the outputs not used
        store.SetSaved(0);
        ASSERT_TRUE(store.Saved[0]);
        change();
        EXPECT_EQ(store.Saved[0], !cleared) << what;
    }
}

TEST_F(ProgramStore, SegmentLookupsAndOutputs)
{
    const TreeNode program = AddProgram(0, QStringLiteral("P"), {QStringLiteral("a"), QStringLiteral("b")});
    AddProgram(1, QStringLiteral("Q"), {QStringLiteral("c")});
    const TreeNode b = SegmentNode(0, 1);
    // The values are distinct enough that each getter below shows which argument it returns.
    // Function is not among the arguments and keeps its default 0.
    store.SetSegmentValues(b, 5400, 1, 0, 1, 250, 37.5);
    EXPECT_EQ(store.FindSegmentCaption(b), QStringLiteral("b"));
    EXPECT_EQ(store.FindSegmentEndTime(b), 5400);
    EXPECT_EQ(store.FindSegmentSpStability(b), 1);
    EXPECT_EQ(store.FindSegmentSetpointMode(b), 0);
    EXPECT_EQ(store.FindSegmentPoko(b), 1);
    EXPECT_EQ(store.FindSegmentAnalogOut(b), 250);
    EXPECT_EQ(store.FindSegmentFunction(b), 0);
    EXPECT_DOUBLE_EQ(store.FindSegmentEndTemperature(b), 37.5);
    // LastEndTemperature reads the end temperature of the slot's last segment, which is b here.
    EXPECT_DOUBLE_EQ(store.LastEndTemperature(0), 37.5);

    // A program node shows no segment.
    EXPECT_EQ(store.FindSegment(program), nullptr);
    EXPECT_EQ(store.FindSegmentCaption(program), QString());
    EXPECT_EQ(store.FindSegmentEndTime(program), 0);
    EXPECT_EQ(store.FindSegmentEndTime(nullptr), 0);

    // ProgramIndexOf maps both a program node and its segment nodes to the slot, and returns -1
    // for nullptr. SegmentCountOf counts the segments of the program that holds the node.
    EXPECT_EQ(store.ProgramIndexOf(program), 0);
    EXPECT_EQ(store.ProgramIndexOf(b), 0);
    EXPECT_EQ(store.ProgramIndexOf(SegmentNode(1, 0)), 1);
    EXPECT_EQ(store.ProgramIndexOf(nullptr), -1);
    EXPECT_EQ(store.SegmentCountOf(b), 2);
    EXPECT_EQ(store.SegmentCountOf(SegmentNode(1, 0)), 1);

    store.EnableAnalogOut(0);
    store.EnablePoko(0);
    EXPECT_TRUE(store.AIFEnabled[0]);
    // Disabling rewrites every segment of that slot only: AnalogOut becomes -1 and Poko becomes 2.
    // The enabled flags follow each switch.
    store.DisableAnalogOut(0);
    store.DisablePoko(0);
    EXPECT_FALSE(store.AIFEnabled[0]);
    EXPECT_FALSE(store.PokoEnabled[0]);
    for (const CTemperatureProgram* s : store.Segments(0)) {
        EXPECT_EQ(s->AnalogOut, -1);
        EXPECT_EQ(s->Poko, 2);
    }
    EXPECT_EQ(store.Segments(1).front()->AnalogOut, 0);  // the other program keeps its values
}

TEST_F(ProgramStore, ProgramFileNames)
{
    // IsNewProgramFile is false when the file's name, taken in upper case without its folder,
    // matches a program name exactly. Slot 1 is spelled Ramp2 so that the case of the match shows.
    AddProgram(0, QStringLiteral("RAMP"));
    AddProgram(1, QStringLiteral("Ramp2"));
    struct Case {
        const char* path;
        bool isNew;
    } cases[] = {
        {"/home/u/progs/ramp.tp", false},
        {"ramp.TP", false},
        {"/x/ramp.xml", true},  // compares RAMPL
        {"/x/ramp2.tp", true},  // RAMP2 differs from Ramp2 in case
        {"/x.y/ramp", false},   // the folder's full stop does not count
        {"/x/other.tp", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(store.IsNewProgramFile(QString::fromUtf8(c.path)), c.isNew) << c.path;
    store.SetProgramName(1, QStringLiteral("RAMPL"));
    // After slot 1 is renamed to RAMPL, the .xml file matches it and is no longer new.
    EXPECT_FALSE(store.IsNewProgramFile(QStringLiteral("/x/ramp.xml")));
}

TEST_F(ProgramStore, ProfilePointsColoursAndRange)
{
    // The profile has one start point at X = 1, with the graph start temperature, then segment i
    // at X = i + 2 with its end temperature. The legend has two empty entries, then "number -
    // caption" for each segment.
    AddProgram(0, QStringLiteral("P"), {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    store.SetGraphStartTemperature(0, 20);
    const double temps[] = {40, -10, 30};
    for (int i = 0; i < 3; ++i)
        store.SetSegmentValues(SegmentNode(0, i), 60, 0, 0, 2, -1, temps[i]);

    using C = ProfileDrawing::Colour;
    auto colours = [](const ProfileDrawing& d) {
        std::vector<C> c;
        for (const auto& p : d.Points)
            c.push_back(p.Shade);
        return c;
    };
    const ProfileDrawing idle = store.Profile(0, false, false);
    ASSERT_EQ(idle.Points.size(), 4u);
    EXPECT_DOUBLE_EQ(idle.Points[0].X, 1);
    EXPECT_DOUBLE_EQ(idle.Points[0].Y, 20);
    EXPECT_DOUBLE_EQ(idle.Points[3].X, 4);
    EXPECT_DOUBLE_EQ(idle.Points[3].Y, 30);
    EXPECT_EQ(colours(idle), (std::vector<C>{C::Blue, C::Blue, C::Blue, C::Blue}));
    EXPECT_EQ(idle.Legend, (QStringList{"", "", "1 - a", "2 - b", "3 - c"}));
    EXPECT_TRUE(idle.HasRange);
    // With end temperatures from -10 to 40, the axis runs from -12 to 42.
    EXPECT_DOUBLE_EQ(idle.AxisMaximum, 42);
    EXPECT_DOUBLE_EQ(idle.AxisMinimum, -12);

    // The running segment is b, drawn at X = 3. With the second flag, the start point, a and b are
    // yellow. With the third flag, points before b are yellow and b is red. With neither flag, all
    // points stay blue even while a segment is running.
    store.RunningSegmentNode = SegmentNode(0, 1);
    EXPECT_EQ(colours(store.Profile(0, true, false)), (std::vector<C>{C::Yellow, C::Yellow, C::Yellow, C::Blue}));
    EXPECT_EQ(colours(store.Profile(0, false, true)), (std::vector<C>{C::Yellow, C::Yellow, C::Red, C::Blue}));
    EXPECT_EQ(colours(store.Profile(0, false, false)), (std::vector<C>{C::Blue, C::Blue, C::Blue, C::Blue}));
}

TEST(ProgramRamp, ValuesNeverPassTheTarget)
{
    CProgrammer store(1);
    store.RampSteps = 4;
    // RampValue(step, target, start) moves linearly from start toward target and stops at target.
    // For 20 to 80 over 4 steps, each step adds 15, giving 35, 50, 65, 80, and step 6 stays at 80.
    // The same holds downwards: 80 to 20 at step 2 gives 50.
    EXPECT_EQ((std::vector<double>{store.RampValue(1, 80, 20), store.RampValue(2, 80, 20), store.RampValue(3, 80, 20),
                                   store.RampValue(4, 80, 20), store.RampValue(6, 80, 20)}),
              (std::vector<double>{35, 50, 65, 80, 80}));
    EXPECT_DOUBLE_EQ(store.RampValue(2, 20, 80), 50);
    EXPECT_DOUBLE_EQ(store.RampValue(9, 20, 80), 20);
    // No steps (a held segment continued): the ramp is at its target, no
    // division by zero.
    store.RampSteps = 0;
    // With RampSteps at 0, the target comes back at once.
    EXPECT_DOUBLE_EQ(store.RampValue(1, 80, 20), 80);
    EXPECT_FALSE(std::isnan(store.RampValue(0, 20, 20)));
}

TEST(ProgramRamp, DrawnBehindTheSeriesOrFromToday)
{
    // The clock is fixed at day 45000.75. An empty series starts at the whole day, 45000.0, and
    // each step lies 60 seconds, that is 60/86400 of a day, after the previous one.
    tavo::SetNowForTests([] { return 45000.75; });
    CProgrammer store(1);
    FakeSeries series;
    // Three steps from 0 to 30 add 10 each, so Y is 10, 20 and 30. RampSteps records the count of
    // 3.
    store.DrawRamp(series, 3, 60, 30, 0);
    EXPECT_EQ(store.RampSteps, 3);
    ASSERT_EQ(series.points.size(), 3u);
    EXPECT_DOUBLE_EQ(series.points[0].first, 45000.0);
    EXPECT_DOUBLE_EQ(series.points[0].second, 10);
    EXPECT_NEAR(series.points[2].first, 45000.0 + 120.0 / 86400, 1e-9);
    EXPECT_DOUBLE_EQ(series.points[2].second, 30);

    // A series that already has points continues 60 seconds after its last one, so the new point
    // is the fourth, at 180 seconds.
    store.DrawRamp(series, 1, 60, 50, 30);
    EXPECT_NEAR(series.points[3].first, 45000.0 + 180.0 / 86400, 1e-9);
    EXPECT_DOUBLE_EQ(series.points[3].second, 50);

    store.DrawRampFrom(series, 0, 60, 50, 30, 1.0);  // no steps: no points
    EXPECT_EQ(series.points.size(), 4u);
    // Resets the clock so later code reads the real time.
    tavo::SetNowForTests(nullptr);

    // The current setpoint: from the series, or the running segment's end.
    int node = 0;
    store.CreateProgram(0, &node, QStringLiteral("P"));
    int segment = 0;
    store.AppendSegment(&segment, QStringLiteral("a"), 0);
    store.SetSegmentValues(&segment, 60, 0, 0, 2, -1, 12.5);
    store.RunningSegmentNode = &segment;
    // With RampFromGraph off, the setpoint is the running segment's end temperature.
    EXPECT_DOUBLE_EQ(store.CurrentSetpoint(series, 1), 12.5);
    store.RampFromGraph = true;
    // With RampFromGraph on, the count goes back from the last series point: 0 gives the fourth
    // point, 50, and 1 gives the third, 30. A count beyond the first point falls back to the
    // segment's 12.5.
    EXPECT_DOUBLE_EQ(store.CurrentSetpoint(series, 0), 50);
    EXPECT_DOUBLE_EQ(store.CurrentSetpoint(series, 1), 30);
    EXPECT_DOUBLE_EQ(store.CurrentSetpoint(series, 10), 12.5);  // past the first point
}
