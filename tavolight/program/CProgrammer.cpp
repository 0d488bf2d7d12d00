/*
 * Keeps a channel's temperature programs as singly linked lists, one per slot: a head node whose
 * Head points at itself, then segment nodes whose Head points back at it, each carrying a position
 * Index kept in list order. Slots are addressed by number and segments by the TreeNode that shows
 * them; FindSegment and ProgramIndexOf resolve a node by scanning every slot that is not marked
 * free. Freeing a program deletes its nodes but leaves the slot marked used, and CompactSlots then
 * shifts the later slots down. Edits clear the slot's Saved flag, and RunningSegmentNode is
 * forgotten when the node it names is deleted. The drawing part turns a slot's segments into
 * profile points and fills a ProgramSeries with ramp points; RampValue reads the RampSteps that
 * DrawRampFrom leaves behind.
 */
#include "tavolight/program/CProgrammer.h"

#include "platform/Clock.h"
#include "platform/DateTime.h"
#include "platform/Formats.h"

#include <algorithm>
#include <cmath>

namespace tavolight {

namespace {

const QString kProgramNamePrefix = QStringLiteral("Temperature program ");
const QString kSegmentNamePrefix = QStringLiteral("New segment (");

// A null head makes the new node its own head, which marks it as a program head; a segment gets
// the head of the program it belongs to.
CTemperatureProgram* NewNode(CTemperatureProgram* head, TreeNode node, const QString& caption)
{
    auto* record = new CTemperatureProgram;
    record->Head = head ? head : record;
    record->Node = node;
    record->Caption = caption;
    return record;
}

}  // namespace

CProgrammer::CProgrammer(int channel) : Channel(channel)
{
    // Every slot starts free; the other per-slot arrays start zeroed from their member
    // initialisers.
    SlotFree.fill(true);
}

CProgrammer::~CProgrammer()
{
    FreeAllPrograms();
}

// ---- programs ----

CTemperatureProgram* CProgrammer::CreateProgram(int slot, TreeNode node, const QString& name)
{
    if (!ValidSlot(slot))
        return nullptr;
    // The old node list of a reused slot is deleted before the new head replaces it.
    if (Programs[slot])
        FreeProgram(slot);
    CTemperatureProgram* head = NewNode(nullptr, node, name);
    Programs[slot] = head;
    SlotFree[slot] = false;
    Saved[slot] = false;
    return head;
}

void CProgrammer::FreeProgram(int slot)
{
    if (!ValidSlot(slot) || !Programs[slot])
        return;
    CTemperatureProgram* node = Programs[slot];
    while (node) {
        CTemperatureProgram* next = node->Next;
        // The running segment is forgotten once its node goes, so Profile and CurrentSetpoint stop
        // matching it.
        if (node->Node && node->Node == RunningSegmentNode)
            RunningSegmentNode = nullptr;
        delete node;
        node = next;
    }
    // The slot stays counted as used until CompactSlots closes the gap.
    Programs[slot] = nullptr;
    Saved[slot] = false;
}

void CProgrammer::CompactSlots(int slot)
{
    if (!ValidSlot(slot))
        return;
    // last is the highest used slot, found before the shift. Example: with slots 0..3 used and
    // slot 1 freed, last is 3; slots 2 and 3 move to 1 and 2, and slot 3 is marked free.
    int last = -1;
    for (int i = 0; i < kSlots; ++i)
        if (!SlotFree[i])
            last = i;
    // The slot's own program pointer is overwritten without deletion, so FreeProgram(slot) has to
    // run first or its nodes are lost.
    for (int k = slot + 1; k < kSlots; ++k) {
        Programs[k - 1] = Programs[k];
        SlotFree[k - 1] = SlotFree[k];
        Saved[k - 1] = Saved[k];
        Repeat[k - 1] = Repeat[k];
        EndOfProgram[k - 1] = EndOfProgram[k];
        StartTemperature[k - 1] = StartTemperature[k];
        GraphStartTemperature[k - 1] = GraphStartTemperature[k];
        AIFEnabled[k - 1] = AIFEnabled[k];
        PokoEnabled[k - 1] = PokoEnabled[k];
    }
    if (last >= 0) {
        Programs[last] = nullptr;
        SlotFree[last] = true;
        Saved[last] = false;
    }
}

void CProgrammer::FreeAllPrograms()
{
    for (int slot = 0; slot < kSlots; ++slot) {
        FreeProgram(slot);
        // FreeProgram leaves the slot marked used, so the flag is reset here.
        SlotFree[slot] = true;
    }
}

int CProgrammer::FirstFreeSlot() const
{
    for (int slot = 0; slot < kSlots; ++slot)
        if (SlotFree[slot])
            return slot;
    return -1;
}

int CProgrammer::UsedSlots() const
{
    // A slot that was freed but not yet compacted still counts as used.
    return static_cast<int>(std::count(SlotFree.begin(), SlotFree.end(), false));
}

bool CProgrammer::IsSlotFree(int slot) const
{
    // A slot number outside 0..9 counts as free.
    return !ValidSlot(slot) || SlotFree[slot];
}

CTemperatureProgram* CProgrammer::Head(int slot) const
{
    return ValidSlot(slot) ? Programs[slot] : nullptr;
}

TreeNode CProgrammer::ProgramNode(int slot) const
{
    const CTemperatureProgram* head = Head(slot);
    return head ? head->Node : nullptr;
}

QString CProgrammer::GetProgramName(int slot) const
{
    const CTemperatureProgram* head = Head(slot);
    return head ? head->Caption : QString();
}

void CProgrammer::SetProgramName(int slot, const QString& name)
{
    if (CTemperatureProgram* head = Head(slot)) {
        head->Caption = name;
        Saved[slot] = false;
    }
}

void CProgrammer::SetProgramProperties(int slot, bool repeat, bool pokoUsed, bool analogOutUsed,
                                       double startTemperature, bool endOfProgram)
{
    if (!ValidSlot(slot))
        return;
    Repeat[slot] = repeat;
    PokoEnabled[slot] = pokoUsed;
    AIFEnabled[slot] = analogOutUsed;
    StartTemperature[slot] = startTemperature;
    EndOfProgram[slot] = endOfProgram;
    Saved[slot] = false;
}

void CProgrammer::SetGraphStartTemperature(int slot, double temperature)
{
    if (ValidSlot(slot))
        GraphStartTemperature[slot] = temperature;
}

void CProgrammer::SetSaved(int slot)
{
    if (ValidSlot(slot))
        Saved[slot] = true;
}

// An output switched on or off, every segment's value of it set to
// unchanged when it is switched off; the program is no longer the one
// saved when any of that changed it.
void CProgrammer::SwitchOutput(int slot, std::array<bool, kSlots>& enabled, bool on, int CTemperatureProgram::*value,
                               int unchanged)
{
    if (!ValidSlot(slot))
        return;
    // changed starts true when the switch flips; switching off also counts any segment that held a
    // value other than unchanged.
    bool changed = enabled[slot] != on;
    enabled[slot] = on;
    if (!on) {
        for (CTemperatureProgram* segment : Segments(slot)) {
            changed = changed || segment->*value != unchanged;
            segment->*value = unchanged;
        }
    }
    if (changed)
        Saved[slot] = false;
}

void CProgrammer::EnableAnalogOut(int slot)
{
    SwitchOutput(slot, AIFEnabled, true, &CTemperatureProgram::AnalogOut, CTemperatureProgram::kAnalogUnchanged);
}

void CProgrammer::DisableAnalogOut(int slot)
{
    SwitchOutput(slot, AIFEnabled, false, &CTemperatureProgram::AnalogOut, CTemperatureProgram::kAnalogUnchanged);
}

void CProgrammer::EnablePoko(int slot)
{
    SwitchOutput(slot, PokoEnabled, true, &CTemperatureProgram::Poko, CTemperatureProgram::kPokoUnchanged);
}

void CProgrammer::DisablePoko(int slot)
{
    SwitchOutput(slot, PokoEnabled, false, &CTemperatureProgram::Poko, CTemperatureProgram::kPokoUnchanged);
}

double CProgrammer::LastEndTemperature(int slot) const
{
    const CTemperatureProgram* head = Head(slot);
    return head ? head->LastNode()->EndTemperature : 0.0;
}

// ---- segments ----

std::vector<CTemperatureProgram*> CProgrammer::Segments(int slot) const
{
    std::vector<CTemperatureProgram*> segments;
    if (const CTemperatureProgram* head = Head(slot))
        for (CTemperatureProgram* node = head->Next; node; node = node->Next)
            segments.push_back(node);
    return segments;
}

CTemperatureProgram* CProgrammer::AppendSegment(TreeNode node, const QString& caption, int slot)
{
    CTemperatureProgram* head = Head(slot);
    if (!head)
        return nullptr;
    CTemperatureProgram* last = head->LastNode();
    CTemperatureProgram* segment = NewNode(head, node, caption);
    // The new node is not linked yet when SegmentCount runs, so its Index is one past the current
    // count.
    segment->Index = head->SegmentCount() + 1;
    last->Next = segment;
    Saved[slot] = false;
    return segment;
}

CTemperatureProgram* CProgrammer::InsertSegment(TreeNode before, TreeNode node, int slot,
                                                const QString& caption)
{
    CTemperatureProgram* head = Head(slot);
    if (!head)
        return nullptr;
    // Before the program node itself means before its first segment.
    CTemperatureProgram* previous = head;
    if (before != head->Node) {
        // previous stops at the node just ahead of before's segment. Reaching the end means before
        // shows nothing in this slot, and nothing is inserted.
        while (previous->Next && previous->Next->Node != before)
            previous = previous->Next;
        if (!previous->Next)
            return nullptr;
    }
    CTemperatureProgram* segment = NewNode(head, node, caption);
    // The new node takes the Index after previous, and every later node moves up by one.
    segment->Index = previous->Index + 1;
    segment->Next = previous->Next;
    previous->Next = segment;
    for (CTemperatureProgram* later = segment->Next; later; later = later->Next)
        ++later->Index;
    Saved[slot] = false;
    return segment;
}

void CProgrammer::DeleteSegment(TreeNode node)
{
    CTemperatureProgram* segment = FindSegment(node);
    if (!segment)
        return;
    // The slot is looked up before the node is unlinked, because ProgramIndexOf finds it by
    // walking the list.
    const int slot = ProgramIndexOf(node);
    // FindSegment only returns nodes after a head, so this walk from the head always meets the
    // segment.
    CTemperatureProgram* previous = segment->Head;
    while (previous->Next != segment)
        previous = previous->Next;
    previous->Next = segment->Next;
    // Later segments move down by one, so the Index values stay without a gap.
    for (CTemperatureProgram* later = segment->Next; later; later = later->Next)
        --later->Index;
    if (RunningSegmentNode == node)
        RunningSegmentNode = nullptr;
    delete segment;
    Saved[slot] = false;
}

void CProgrammer::SetSegmentName(TreeNode node, const QString& name)
{
    if (CTemperatureProgram* segment = FindSegment(node)) {
        segment->Caption = name;
        Saved[ProgramIndexOf(node)] = false;
    }
}

void CProgrammer::SetSegmentValues(TreeNode node, int endTime, int spStability, int setpointMode,
                                   int poko, int analogOut, double endTemperature)
{
    if (CTemperatureProgram* segment = FindSegment(node)) {
        // SetValues takes analogOut second, which differs from this method's parameter order.
        segment->SetValues(endTime, analogOut, spStability, setpointMode, poko, endTemperature);
        Saved[ProgramIndexOf(node)] = false;
    }
}

CTemperatureProgram* CProgrammer::FindSegment(TreeNode node) const
{
    if (!node)
        return nullptr;
    for (int slot = 0; slot < kSlots; ++slot) {
        // Both slots marked free and slots freed but not yet compacted are skipped.
        if (SlotFree[slot] || !Programs[slot])
            continue;
        for (CTemperatureProgram* segment = Programs[slot]->Next; segment; segment = segment->Next)
            if (segment->Node == node)
                return segment;
    }
    return nullptr;
}

QString CProgrammer::FindSegmentCaption(TreeNode node) const
{
    const CTemperatureProgram* s = FindSegment(node);
    return s ? s->Caption : QString();
}

double CProgrammer::FindSegmentEndTemperature(TreeNode node) const
{
    const CTemperatureProgram* s = FindSegment(node);
    return s ? s->EndTemperature : 0.0;
}

int CProgrammer::FindSegmentEndTime(TreeNode node) const
{
    const CTemperatureProgram* s = FindSegment(node);
    return s ? s->EndTime : 0;
}

int CProgrammer::FindSegmentAnalogOut(TreeNode node) const
{
    const CTemperatureProgram* s = FindSegment(node);
    return s ? s->AnalogOut : 0;
}

int CProgrammer::FindSegmentPoko(TreeNode node) const
{
    const CTemperatureProgram* s = FindSegment(node);
    return s ? s->Poko : 0;
}

int CProgrammer::FindSegmentFunction(TreeNode node) const
{
    const CTemperatureProgram* s = FindSegment(node);
    return s ? s->Function : 0;
}

int CProgrammer::FindSegmentSetpointMode(TreeNode node) const
{
    const CTemperatureProgram* s = FindSegment(node);
    return s ? s->SetpointMode : 0;
}

int CProgrammer::FindSegmentSpStability(TreeNode node) const
{
    const CTemperatureProgram* s = FindSegment(node);
    return s ? s->SpStability : 0;
}

int CProgrammer::ProgramIndexOf(TreeNode node) const
{
    if (!node)
        return -1;
    for (int slot = 0; slot < kSlots; ++slot) {
        if (SlotFree[slot] || !Programs[slot])
            continue;
        // The walk starts at the head, so a program's own node maps to its slot just as its
        // segments do.
        for (const CTemperatureProgram* n = Programs[slot]; n; n = n->Next)
            if (n->Node == node)
                return slot;
    }
    return -1;
}

int CProgrammer::SegmentCountOf(TreeNode node) const
{
    const CTemperatureProgram* head = Head(ProgramIndexOf(node));
    return head ? head->SegmentCount() : 0;
}

// ---- default names ----

QString CProgrammer::NextProgramName() const
{
    // taken[n] marks "Temperature program n" as used, and index 0 stays unused. Example: with
    // names 1 and 3 taken, the result is "Temperature program 2"; the result is empty when 1..10
    // are all taken.
    std::array<bool, kSlots + 1> taken{};
    for (int slot = 0; slot < kSlots; ++slot) {
        if (SlotFree[slot] || !Programs[slot])
            continue;
        for (int n = 1; n <= kSlots; ++n)
            if (Programs[slot]->Caption == kProgramNamePrefix + QString::number(n))
                taken[n] = true;
    }
    for (int n = 1; n <= kSlots; ++n)
        if (!taken[n])
            return kProgramNamePrefix + QString::number(n);
    return {};
}

QString CProgrammer::NextSegmentName(int slot) const
{
    std::vector<bool> taken(kSegmentNames + 1, false);
    for (const CTemperatureProgram* segment : Segments(slot)) {
        const QString& name = segment->Caption;
        // The number is read between the first '(' and the next ')'. Example: "New segment (12)"
        // marks 12, while "Heat (a) New segment (5)" reads "a" and marks nothing.
        if (!name.contains(kSegmentNamePrefix) || !name.contains(u')'))
            continue;
        const qsizetype open = name.indexOf(u'(');
        const qsizetype close = name.indexOf(u')', open + 1);
        if (close < 0)
            continue;
        const std::optional<int> n = tavo::TryStrToInt(name.mid(open + 1, close - open - 1));
        if (n && *n >= 1 && *n <= kSegmentNames)
            taken[static_cast<size_t>(*n)] = true;
    }
    // The result is the lowest number 1..600 that no segment uses, or empty when every one is
    // taken.
    for (int n = 1; n <= kSegmentNames; ++n)
        if (!taken[static_cast<size_t>(n)])
            return kSegmentNamePrefix + QString::number(n) + u')';
    return {};
}

bool CProgrammer::IsNewProgramFile(const QString& path) const
{
    // The name is upper-cased and three characters are removed from its first dot, so "/p/ramp.tp"
    // becomes "RAMP". It is then compared case-sensitively with the program captions.
    QString name = path.mid(path.lastIndexOf(u'/') + 1).toUpper();
    const qsizetype dot = name.indexOf(u'.');
    if (dot >= 0)
        name.remove(dot, 3);
    for (int slot = 0; slot < kSlots; ++slot)
        if (!SlotFree[slot] && Programs[slot] && Programs[slot]->Caption == name)
            return false;
    return true;
}

// ---- drawing ----

ProfileDrawing CProgrammer::Profile(int slot, bool programRunning, bool segmentHeld) const
{
    ProfileDrawing drawing;
    // Two empty lines head the legend, even when the slot has no segments.
    drawing.Legend << QString() << QString();
    const std::vector<CTemperatureProgram*> segments = Segments(slot);
    if (segments.empty())
        return drawing;

    // Yellow up to the running segment (or the one before the held
    // segment), red for the held one, blue after.
    const bool colourRun = programRunning || segmentHeld;
    bool reached = false;
    // colourOf must be called in point order, because reached latches at the running node.
    // Example: with three segments and the second one running, the points are yellow, yellow,
    // yellow and blue; when the second is held, the third point is red. If RunningSegmentNode
    // matches no segment, every point stays yellow.
    auto colourOf = [&](const CTemperatureProgram* segment) {
        if (!colourRun || reached)
            return ProfileDrawing::Blue;
        if (segment && segment->Node == RunningSegmentNode) {
            reached = true;
            return programRunning ? ProfileDrawing::Yellow : ProfileDrawing::Red;
        }
        return ProfileDrawing::Yellow;
    };

    // The start point sits at x 1 with the graph start temperature; segment n sits at x n+1, and
    // its legend line is numbered n.
    drawing.Points.push_back({1.0, GraphStartTemperature[slot], colourOf(nullptr)});
    double x = 2.0;
    for (const CTemperatureProgram* segment : segments) {
        drawing.Points.push_back({x, segment->EndTemperature, colourOf(segment)});
        drawing.Legend << QString::number(x - 1) + QStringLiteral(" - ") + segment->Caption;
        x += 1.0;
    }
    double highest = drawing.Points.front().Y;
    double lowest = highest;
    for (const ProfileDrawing::Point& p : drawing.Points) {
        highest = std::max(highest, p.Y);
        lowest = std::min(lowest, p.Y);
    }
    drawing.HasRange = true;
    // The axis runs 2 beyond the extreme values; for example, points at 20, 80 and 50 give an axis
    // of 18..82.
    drawing.AxisMaximum = highest + 2;
    drawing.AxisMinimum = lowest - 2;
    return drawing;
}

double CProgrammer::RampValue(int step, double target, double start) const
{
    if (RampSteps <= 0)
        return target;
    // Example: with start 20, target 80 and RampSteps 4, step 1 gives 35; step 5 would give 95,
    // which is held at 80. A falling ramp is held the other way, with max.
    const double value = start + (target - start) * step / RampSteps;
    if (target >= start)
        return std::min(value, target);
    return std::max(value, target);
}

void CProgrammer::DrawRamp(ProgramSeries& series, int steps, int secondsPerStep, double target,
                           double start)
{
    const double step = secondsPerStep / tavo::kSecondsPerDay;
    // A series with points continues one step after its last x, so no x repeats.
    const double from = series.Count() > 0 ? series.X(series.Count() - 1) + step
                                           : std::floor(tavo::NowDays());
    DrawRampFrom(series, steps, secondsPerStep, target, start, from);
}

void CProgrammer::DrawRampFrom(ProgramSeries& series, int steps, int secondsPerStep, double target,
                               double start, double fromDays)
{
    // RampSteps is set before the loop because RampValue divides by it.
    RampSteps = steps;
    double x = fromDays;
    for (int i = 1; i <= steps; ++i) {
        series.Add(x, RampValue(i, target, start));
        x += secondsPerStep / tavo::kSecondsPerDay;
    }
}

double CProgrammer::CurrentSetpoint(const ProgramSeries& series, int k) const
{
    if (RampFromGraph) {
        // k 0 is the last point; a k that falls outside the series falls back to the running
        // segment's end temperature, which is 0 when no segment is running.
        const int index = series.Count() - 1 - k;
        if (index >= 0 && index < series.Count())
            return series.Y(index);
    }
    return FindSegmentEndTemperature(RunningSegmentNode);
}

}  // namespace tavolight
