#pragma once
// The save dialog of a file the program writes itself (a picture, a page
// as PDF, a text export, a program file), asking about the name that is
// really written.

#include "platform/TextSource.h"

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

namespace tavo {

// The name a save writes for the name typed in its dialog and the filter
// chosen there (1-based).
using SaveNameRule = std::function<QString(const QString& typed, int filterIndex)>;

// Shows the save dialog (filter in the seam's form, filterIndex 1-based in
// and out) and gives the name written, as written(typed, filter) makes it.
// When a file of that name exists, the user is asked once, about it (text
// AskOverwriteFile and the file's name; the dialog asks nothing of its own
// about the name typed); No shows the dialog again with the name typed.
// Empty when cancelled.
QString AskSaveFileName(QWidget* parent, const TextSource& texts, const QString& caption, const QString& proposed,
                        const QString& filter, const SaveNameRule& written, int* filterIndex);

// The same where a name typed without an extension gets the one of the
// chosen filter (extensions[filterIndex - 1], without the dot).
QString AskSaveFileName(QWidget* parent, const TextSource& texts, const QString& caption, const QString& proposed,
                        const QString& filter, const QStringList& extensions, int* filterIndex);

}  // namespace tavo
