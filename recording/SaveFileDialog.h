#pragma once
// The save dialog of a file the program writes itself (a picture, a page
// as PDF), asking about the name that is really written.

#include "platform/TextSource.h"

#include <QString>
#include <QStringList>

class QWidget;

namespace tavo {

// Shows the save dialog (filter in the seam's form, filterIndex 1-based in
// and out). A name typed without an extension gets the one of the chosen
// filter (extensions[filterIndex - 1], without the dot). The dialog has
// asked about the name as typed; when the extension makes it another name
// whose file exists, the user is asked (text AskOverwriteFile) before it is overwritten,
// and No shows the dialog again. Empty when cancelled.
QString AskSaveFileName(QWidget* parent, const TextSource& texts, const QString& caption, const QString& proposed,
                        const QString& filter, const QStringList& extensions, int* filterIndex);

}  // namespace tavo
