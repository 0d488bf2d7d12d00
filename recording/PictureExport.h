#pragma once
// The export of a graph as a picture: the save dialog proposes "Picture"
// with the JPEG entry chosen; the chosen entry, not the name's extension,
// decides the format, and a name typed without an extension gets the
// chosen entry's.

#include "platform/TextSource.h"

#include <QString>

class QWidget;

namespace tavo {

class Chart;

extern const char* const kPictureFilter;  // BMP, JPEG, GIF in the table's form

// The picture dialog (kPictureFilter, filterIndex the entry chosen, 1-based
// in and out): the name written, a name typed without an extension given
// the chosen entry's; empty when cancelled.
QString AskPictureFileName(QWidget* parent, const TextSource& texts, const QString& caption,
                           const QString& proposed, int* filterIndex);

// 1 BMP, 2 JPEG, 3 GIF; any other index writes nothing. Throws ChartError
// when the file cannot be written.
void ExportPicture(Chart& chart, const QString& path, int filterIndex);

// The dialog (title text MenuExportGraph unless a title is given), then the export; a
// failure shows text MsgExportError under caption CaptionWarning.
void ExportPictureCommand(Chart& chart, const TextSource& texts, QWidget* parent = nullptr,
                          const QString& title = QString());

}  // namespace tavo
