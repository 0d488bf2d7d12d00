#pragma once
// libVeltrano as the data windows share it: loaded once for its path and
// unloaded only when the last window that holds it goes, so that no window
// calls into a library that another window's closing took away.
//
// Used from the GUI thread only.

#include <QFunctionPointer>
#include <QLibrary>
#include <QString>

#include <memory>

namespace tavoservice {

class VeltranoLibrary {
public:
    // The library at path (absolute), loaded now or shared with the windows
    // that hold it already; nullptr when it cannot be loaded (error says
    // why).
    static std::shared_ptr<VeltranoLibrary> Load(const QString& path, QString* error);
    ~VeltranoLibrary();
    VeltranoLibrary(const VeltranoLibrary&) = delete;
    VeltranoLibrary& operator=(const VeltranoLibrary&) = delete;

    // An entry point by its exported name; nullptr when the library lacks it.
    QFunctionPointer Resolve(const char* name);

private:
    explicit VeltranoLibrary(const QString& path);
    QLibrary m_library;
};

}  // namespace tavoservice
