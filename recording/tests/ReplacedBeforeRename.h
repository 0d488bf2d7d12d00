#pragma once
// For a test program in which another program puts a file in a name's
// place at the worst moment: right before that name is renamed away (the
// way a file is taken out of its name before it is removed). The other
// program is played by this program's own rename(), which first renames
// the replacement over the name, then does what was asked. Include it in
// one source file only.

#include <QByteArray>
#include <QFile>
#include <QString>

#include <cstring>
#include <dlfcn.h>
#include <mutex>

namespace tavo::testing {

namespace replaced_before_rename {
inline std::mutex g_mutex;
inline QByteArray g_name, g_replacement;
inline int g_done = 0;

inline int Next(const char* from, const char* to)
{
    using RenameFunction = int (*)(const char*, const char*);
    static const auto next = reinterpret_cast<RenameFunction>(::dlsym(RTLD_NEXT, "rename"));
    return next(from, to);
}
}  // namespace replaced_before_rename

// The next rename of name away is preceded by replacement renamed over
// name, once.
inline void ReplaceBeforeRename(const QString& name, const QString& replacement)
{
    using namespace replaced_before_rename;
    const std::lock_guard<std::mutex> lock(g_mutex);
    g_name = QFile::encodeName(name);
    g_replacement = QFile::encodeName(replacement);
}

// How many times the replacement was put in place.
inline int ReplacedBeforeRename()
{
    using namespace replaced_before_rename;
    const std::lock_guard<std::mutex> lock(g_mutex);
    return g_done;
}

}  // namespace tavo::testing

extern "C" int rename(const char* from, const char* to)
{
    using namespace tavo::testing::replaced_before_rename;
    {
        const std::lock_guard<std::mutex> lock(g_mutex);
        if (!g_name.isEmpty() && std::strcmp(from, g_name.constData()) == 0) {
            if (Next(g_replacement.constData(), g_name.constData()) == 0)
                ++g_done;
            g_name.clear();
        }
    }
    return Next(from, to);
}
