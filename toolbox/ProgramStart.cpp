/*
 * Joins the table row's file names to the launcher and temporary folders, copies the program and,
 * only when the copy succeeds, starts the copy detached with the row's arguments.
 */
#include "ProgramStart.h"

#include "ProgramCopy.h"

#include <QDir>
#include <QProcess>

namespace toolbox {

bool ProgramStart::Start(Choice choice, const QString& launcherFolder, const QString& tempFolder,
                         const QString& versionText, QString* error)
{
    const ProgramRow& row = ProgramTable::Row(choice);
    const QString source = QDir(launcherFolder).filePath(row.source);
    const QString copy = QDir(tempFolder).filePath(row.copy);
    if (!ProgramCopy::Copy(source, copy, error))
        return false;

    // The QProcess object only holds the settings; startDetached runs the copy outside it, so the
    // local object can end with this function.
    QProcess process;
    process.setProgram(copy);
    process.setArguments(ProgramTable::Arguments(row, launcherFolder, versionText));
    if (!process.startDetached()) {
        // errorString gives Qt's reason for the failed start.
        if (error)
            *error = QStringLiteral("cannot start %1: %2").arg(copy, process.errorString());
        return false;
    }
    return true;
}

}  // namespace toolbox
