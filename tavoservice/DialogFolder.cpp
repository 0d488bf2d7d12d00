/*
 * Keeps the folder of the last file chosen in a dialog in a function-local static. Answers with
 * that folder while it still exists, else the documents folder, else the home folder.
 */
#include "DialogFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace tavoservice {
namespace {

QString& lastFolder()
{
    static QString folder;
    return folder;
}

}  // namespace

QString DialogFolder()
{
    // A remembered folder that has been deleted since is skipped rather than handed to the next
    // dialog.
    if (!lastFolder().isEmpty() && QFileInfo(lastFolder()).isDir())
        return lastFolder();
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

QString InDialogFolder(const QString& fileName) { return QDir(DialogFolder()).filePath(fileName); }

void RememberDialogFolder(const QString& chosenFile)
{
    if (!chosenFile.isEmpty())
        lastFolder() = QFileInfo(chosenFile).absolutePath();
}

void ForgetDialogFolder() { lastFolder().clear(); }

}  // namespace tavoservice
