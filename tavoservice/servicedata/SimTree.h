#pragma once
// The machine-data diagram as libVeltrano answers it: "Arbeitsdaten" with
// one captioned text per view, and "Corvane-Menu" with the controller's
// menu nodes (parents before children; a node whose parent is not shown is
// left out) and the parameter entries under their nodes.
//
// The shapes come out in the order they are made, each naming its parent,
// so a view can add them one by one.

#include "veltrano/Veltrano.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace tavoservice {

// The entry points a data window binds; the last four are optional (null
// when the library lacks them).
struct VeltranoFunctions {
    Veltrano_vInit_t vInit = nullptr;
    Veltrano_i32GetNumberOfCaptions_t i32GetNumberOfCaptions = nullptr;
    Veltrano_vGetCaption_t vGetCaption = nullptr;
    Veltrano_vGetValue_t vGetValue = nullptr;
    Veltrano_vGetTree_t vGetTree = nullptr;
    Veltrano_ui16GetNumberOfNodes_t ui16GetNumberOfNodes = nullptr;
    Veltrano_vGetEntry_t vGetEntry = nullptr;
    Veltrano_ui16GetNumberOfEntries_t ui16GetNumberOfEntries = nullptr;
};

struct SimShape {
    enum class Colour { Black, Navy };
    QString Text;     // lines separated by "\n"
    Colour Ink = Colour::Black;
    int Parent = -1;  // index of the parent shape; -1 for a root
};

class SimTreeBuilder {
public:
    static constexpr int kCaptionBuffer = 64;
    static constexpr int kValueBuffer = 6144;
    static constexpr int kEntryBuffer = 256;

    // Asks the library for captions and values (after Veltrano_vInit), menu
    // nodes and entries, in that order; databasePath is passed to the entry
    // reading. A missing required function or a failure ends the building;
    // the shapes made so far stay.
    static std::vector<SimShape> BuildSimTree(const VeltranoFunctions& library, const QString& databasePath);

    // A view text as the lines of its shape: split at each CR LF, the last
    // line counting as well; empty lines stay.
    static QStringList ValueLines(const QString& value);
};

}  // namespace tavoservice
