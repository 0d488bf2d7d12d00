#pragma once
// Starts the program that serves a choice: a fresh copy of it in the
// temporary folder, run as a process of its own with its words as an
// argument list (no shell), neither waited for nor watched.

#include "ProgramTable.h"

#include <QString>

namespace toolbox {

class ProgramStart {
public:
    // Copies the row's program from launcherFolder into tempFolder and starts
    // the copy. Nothing is started when the copy fails. False with the
    // reason in *error on failure.
    static bool Start(Choice choice, const QString& launcherFolder, const QString& tempFolder,
                      const QString& versionText, QString* error);
};

}  // namespace toolbox
