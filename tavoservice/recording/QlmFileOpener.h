#pragma once
// Opening a qlm file into window n (the window number is the slot of the
// service-package unit): a SERVICE_ARCHIVE package is decrypted, inflated
// and unpacked into the slot's extraction folder, a SERVICE_DATA file is
// handed over whole for the browser to plot.

#include <QBuffer>
#include <QByteArray>
#include <QString>
#include <functional>

namespace tavoservice {

struct QlmOpenResult {
    enum class Kind {
        Package,        // unpacked; the tree can be shown
        ServiceData,    // File holds the whole qlm file
        NotServiceFile, // no valid qlm header
        UnknownType,    // Type names neither kind
        Error,          // Error holds the unit's message
    };
    Kind kind = Kind::Error;
    QString Type;
    QByteArray File;
    QString Error;
};

class QlmFileOpener {
public:
    // The message for a file without a valid header, caption "Fehler".
    static const char* const kNotServiceFileText;

    // A package is unpacked as it is read, without holding its archive:
    // packageStream (the main window's PackageStream) is left empty.
    // unpacking is called before the window's earlier package is removed,
    // so that the window lets go of it first.
    static QlmOpenResult OpenQlmFile(const QString& path, int windowNumber, QBuffer& packageStream,
                                     const std::function<void()>& unpacking = {});

    // The package's extraction folder with its subfolder "spr", where the
    // file list, spr.ini and the parts are.
    static QString PackageFolder(int windowNumber);
};

}  // namespace tavoservice
