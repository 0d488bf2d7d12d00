#pragma once
// Puts a fresh copy of a program into the temporary folder. An earlier
// copy (a regular file) is removed first and the new file is created
// exclusively without following a link, so nothing that lies under the
// copy's name can redirect the write; a link or anything else that is not
// a regular file is left alone and reported.

#include <QString>

namespace toolbox {

class ProgramCopy {
public:
    // The copy's mode: readable, writable and runnable by the user only.
    static constexpr unsigned Mode = 0700;

    // Copies source to target. On failure the reason is in *error, no
    // partial copy is left behind and false is returned.
    static bool Copy(const QString& source, const QString& target, QString* error);
};

}  // namespace toolbox
