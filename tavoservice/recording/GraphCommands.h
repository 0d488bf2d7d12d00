#pragma once
// The main window's graph commands on the active data window: picture
// export and the overview (zoom back to the whole recording).

#include "platform/TextSource.h"

#include <QString>
#include <functional>

class QWidget;

namespace tavo {
class Chart;
}

namespace tavoservice {

// The window's saved full ranges, to which the overview returns.
struct SavedAxisRanges {
    double BottomMin = 0, BottomMax = 0;
    double RightMin = -110, RightMax = 1000;
    double LeftMin = -61, LeftMax = 41;
};

class GraphCommands {
public:
    static const char* const kPictureFilter;

    // Writes the graph as a picture by filter index: 1 BMP, 2 JPEG, 3 GIF
    // (the index decides, not the name's extension); any other index
    // writes nothing. Throws tavo::ChartError when the file cannot be written.
    static void ExportPicture(tavo::Chart& chart, const QString& path, int filterIndex);

    // mnuExportClick: the picture dialog ("Picture", JPEG preselected, the
    // chosen type's extension added to a name without one, an existing file
    // of that name replaced only after the question), then the export; an
    // error shows text MsgExportError under caption CaptionWarning.
    static void mnuExportClick(tavo::Chart& chart, const tavo::TextSource& texts, QWidget* parent = nullptr);

    // cmdTotalFocusClick: a view window returns to its saved ranges (a
    // time outside the years 100 to 9999 ends the command), a recording
    // window's right axis to -110 .. 1000; then both value axes are
    // arranged. Every error ends the command silently.
    static void cmdTotalFocusClick(tavo::Chart& chart, bool viewLayout, const SavedAxisRanges& saved,
                                   const std::function<void()>& alignLeftAxis,
                                   const std::function<void()>& alignRightAxis);
};

}  // namespace tavoservice
