#pragma once
// A part of an unpacked service package: which view its folder calls for,
// and reading it (the qlm header with the window number as slot, then the
// body decrypted in memory).
//
// A part is opened only when it is a plain file inside the package's
// extraction folder: a link, a pipe or a path leading out is refused.

#include <QByteArray>
#include <QString>

namespace tavoservice {

enum class PartView { None, Data, Gx, Text, Db };

struct PartFile {
    enum class Status {
        Read,         // Plain holds the decrypted body
        NotAccepted,  // the header was not accepted: Plain is empty
        Failed,       // Error says why (no such file, outside the package, ...)
    };
    Status status = Status::Failed;
    QByteArray Plain;
    QString Error;
};

class PartFiles {
public:
    // The view of a part by the name of its folder, in any letter case:
    // data, gx, devinfo / devlog / devparam, db; anything else none.
    static PartView ViewOf(const QString& parentFolder);

    // Zero bytes are kept only for the parts that hold raw records.
    static bool KeepsZeroBytes(PartView view) { return view == PartView::Gx || view == PartView::Db; }

    // Reads path, which must lie inside root (the extraction folder).
    static PartFile Read(const QString& root, const QString& path, int windowNumber, bool keepZeroBytes);

    // A whole qlm file in memory (a SERVICE_DATA file), the same way.
    static PartFile Decrypt(const QByteArray& qlmFile, int windowNumber, bool keepZeroBytes);
};

}  // namespace tavoservice
