#pragma once
// One node of a temperature program: the head (index 0, the program's name)
// or a segment (index 1..n) that ramps to an end temperature within a
// duration and may switch analogue output 1 and the potential-free contact.
// The nodes of a program are linked in program order through Next; every
// node knows its head. The program store (CProgrammer) owns all nodes.

#include <QString>

namespace tavolight {

// The node of the program tree that shows a program or segment. The model
// only compares and hands these back; the editor gives them meaning.
using TreeNode = const void*;

struct CTemperatureProgram {
    CTemperatureProgram* Head = nullptr;
    CTemperatureProgram* Next = nullptr;
    TreeNode Node = nullptr;
    QString Caption;
    double EndTemperature = 1.0;  // degrees Celsius
    int Index = 0;                // 0 head, 1..n segments
    int EndTime = 0;              // seconds
    int AnalogOut = 0;            // per mille, -1 unchanged
    int Poko = 0;                 // 0 off, 1 on, 2 unchanged
    unsigned char Function = 0;      // 0 linear
    unsigned char SetpointMode = 1;  // 0 intern, 1 extern
    unsigned char SpStability = 1;   // 0 time-stable, 1 temperature-stable

    static constexpr int kAnalogUnchanged = -1;
    static constexpr int kPokoUnchanged = 2;

    void SetValues(int endTime, int analogOut, int spStability, int setpointMode, int poko,
                   double endTemperature);
    // The last node of this node's program (the head when it has no segment).
    CTemperatureProgram* LastNode() const;
    // The number of segments of this node's program.
    int SegmentCount() const;
};

}  // namespace tavolight
