/*
 * Keeps one loaded library per path. Load returns the instance some owner still holds, or loads a
 * new one and registers it through a weak pointer. The destructor unloads the library once the
 * last shared owner releases it.
 */
#include "tavoservice/datawindow/VeltranoLibrary.h"

#include <map>

namespace tavoservice {
namespace {

// The libraries the windows hold, by path.
std::map<QString, std::weak_ptr<VeltranoLibrary>>& Loaded()
{
    static std::map<QString, std::weak_ptr<VeltranoLibrary>> loaded;
    return loaded;
}

}  // namespace

VeltranoLibrary::VeltranoLibrary(const QString& path) : m_library(path) {}

VeltranoLibrary::~VeltranoLibrary() { m_library.unload(); }

std::shared_ptr<VeltranoLibrary> VeltranoLibrary::Load(const QString& path, QString* error)
{
    // Loaded()[path] inserts an empty entry for a new path, and lock() on an expired entry also
    // gives null, so both cases fall through to a fresh load.
    if (std::shared_ptr<VeltranoLibrary> held = Loaded()[path].lock())
        return held;
    std::shared_ptr<VeltranoLibrary> library(new VeltranoLibrary(path));
    if (!library->m_library.load()) {
        if (error)
            *error = library->m_library.errorString();
        // Drops the empty entry that the lookup above inserted, so a failed load leaves no slot
        // behind.
        Loaded().erase(path);
        return nullptr;
    }
    Loaded()[path] = library;
    return library;
}

QFunctionPointer VeltranoLibrary::Resolve(const char* name) { return m_library.resolve(name); }

}  // namespace tavoservice
