#pragma once
// The program store of one channel window: up to ten temperature programs
// in slots 0..9, used without gaps, slot i shown by the i-th top-level node
// of the program tree. Each program is a head node followed by its
// segments (CTemperatureProgram). Every change clears the slot's saved
// flag; only a completed save sets it.

#include "tavolight/program/CTemperatureProgram.h"

#include <QString>
#include <QStringList>

#include <array>
#include <vector>

namespace tavolight {

// The channel graph's program series as the setpoint ramp sees it: x are
// date-times in days.
class ProgramSeries {
public:
    virtual ~ProgramSeries() = default;
    virtual int Count() const = 0;
    virtual double X(int index) const = 0;
    virtual double Y(int index) const = 0;
    virtual void Add(double x, double y) = 0;
};

// The program profile as the profile chart shows it.
struct ProfileDrawing {
    enum Colour { Blue, Yellow, Red };
    struct Point {
        double X;
        double Y;
        ProfileDrawing::Colour Shade;
    };
    std::vector<Point> Points;
    QStringList Legend;  // the legend memo's lines
    bool HasRange = false;
    double AxisMaximum = 0;
    double AxisMinimum = 0;
};

class CProgrammer {
public:
    static constexpr int kSlots = 10;
    static constexpr int kMaxSegments = 200;
    static constexpr int kSegmentNames = 600;

    explicit CProgrammer(int channel);
    ~CProgrammer();
    CProgrammer(const CProgrammer&) = delete;
    CProgrammer& operator=(const CProgrammer&) = delete;

    // Program heads by slot (only the store's own channel is kept).
    std::array<CTemperatureProgram*, kSlots> Programs{};
    TreeNode RunningSegmentNode = nullptr;
    double ResumeValue = 0;
    double ResumeTarget = 0;
    std::array<double, kSlots> GraphStartTemperature{};
    int RampSteps = 0;
    bool RampFromGraph = false;
    std::array<bool, kSlots> SlotFree{};
    int Channel = 0;
    int HeldSteps = 0;
    std::array<bool, kSlots> Repeat{};
    std::array<bool, kSlots> EndOfProgram{};
    std::array<double, kSlots> StartTemperature{};
    std::array<bool, kSlots> AIFEnabled{};
    std::array<bool, kSlots> PokoEnabled{};
    std::array<bool, kSlots> Saved{};

    // ---- programs ----
    CTemperatureProgram* CreateProgram(int slot, TreeNode node, const QString& name);
    void FreeProgram(int slot);
    void CompactSlots(int slot);
    void FreeAllPrograms();
    // First free slot, -1 when all ten are used.
    int FirstFreeSlot() const;
    int UsedSlots() const;
    bool IsSlotFree(int slot) const;
    CTemperatureProgram* Head(int slot) const;
    TreeNode ProgramNode(int slot) const;
    QString GetProgramName(int slot) const;
    void SetProgramName(int slot, const QString& name);
    void SetProgramProperties(int slot, bool repeat, bool pokoUsed, bool analogOutUsed,
                              double startTemperature, bool endOfProgram);
    void SetGraphStartTemperature(int slot, double temperature);
    void SetSaved(int slot);
    void EnableAnalogOut(int slot);
    void DisableAnalogOut(int slot);
    void EnablePoko(int slot);
    void DisablePoko(int slot);
    double LastEndTemperature(int slot) const;

    // ---- segments ----
    CTemperatureProgram* AppendSegment(TreeNode node, const QString& caption, int slot);
    // The new segment goes before the segment shown by before.
    CTemperatureProgram* InsertSegment(TreeNode before, TreeNode node, int slot, const QString& caption);
    void DeleteSegment(TreeNode node);
    void SetSegmentName(TreeNode node, const QString& name);
    void SetSegmentValues(TreeNode node, int endTime, int spStability, int setpointMode, int poko,
                          int analogOut, double endTemperature);
    // The segment shown by node; null when node shows none.
    CTemperatureProgram* FindSegment(TreeNode node) const;
    QString FindSegmentCaption(TreeNode node) const;
    double FindSegmentEndTemperature(TreeNode node) const;
    int FindSegmentEndTime(TreeNode node) const;
    int FindSegmentAnalogOut(TreeNode node) const;
    int FindSegmentPoko(TreeNode node) const;
    int FindSegmentFunction(TreeNode node) const;
    int FindSegmentSetpointMode(TreeNode node) const;
    int FindSegmentSpStability(TreeNode node) const;
    // The slot of the program node is node itself or its segment's
    // program; -1 when node shows nothing of the store.
    int ProgramIndexOf(TreeNode node) const;
    int SegmentCountOf(TreeNode node) const;
    // The segments of a slot in program order.
    std::vector<CTemperatureProgram*> Segments(int slot) const;

    // ---- default names ----
    QString NextProgramName() const;
    QString NextSegmentName(int slot) const;

    // False when a program of the store carries the name the file gives.
    bool IsNewProgramFile(const QString& path) const;

    // ---- drawing ----
    ProfileDrawing Profile(int slot, bool programRunning, bool segmentHeld) const;
    // start + (target - start) * i / RampSteps, never past the target. A
    // ramp of no steps is at its target.
    double RampValue(int step, double target, double start) const;
    // Sets RampSteps and adds the points of steps 1..steps behind the
    // series' last point (today 00:00 when the series is empty).
    void DrawRamp(ProgramSeries& series, int steps, int secondsPerStep, double target, double start);
    void DrawRampFrom(ProgramSeries& series, int steps, int secondsPerStep, double target, double start,
                      double fromDays);
    // With RampFromGraph the series' value k points before its last one,
    // else the running segment's end temperature.
    double CurrentSetpoint(const ProgramSeries& series, int k) const;

private:
    bool ValidSlot(int slot) const { return slot >= 0 && slot < kSlots; }
    void SwitchOutput(int slot, std::array<bool, kSlots>& enabled, bool on, int CTemperatureProgram::*value,
                      int unchanged);
};

}  // namespace tavolight
