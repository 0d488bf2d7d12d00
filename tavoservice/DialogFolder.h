#pragma once
// Where the program's open and save dialogs start: the folder of the file
// the user last chose in one of them during this run, else the user's
// documents folder (the home folder where there is none).

#include <QString>

namespace tavoservice {

QString DialogFolder();
// fileName in the folder where the next dialog starts.
QString InDialogFolder(const QString& fileName);
// A file chosen in a dialog: its folder is where the next one starts.
void RememberDialogFolder(const QString& chosenFile);
// Back to the documents folder.
void ForgetDialogFolder();

}  // namespace tavoservice
