// libFuzzer harness: an INI file from outside (a service package's
// spr.ini), loaded and read back as the programs read it, then changed in
// memory (deferred writes: the file is not saved) and loaded again.

#include "platform/IniFile.h"

#include <QDir>
#include <QFile>
#include <cstddef>
#include <cstdint>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const QString path = QDir::temp().filePath(QStringLiteral("fuzz-ini-%1.ini").arg(::getpid()));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    }
    tavo::IniFile ini(path);
    for (const QString& section : ini.ReadSections()) {
        for (const QString& key : ini.ReadSection(section)) {
            ini.ReadString(section, key, QString());
            ini.ReadInteger(section, key, 0);
        }
    }
    ini.SetDeferred(true);
    ini.WriteString(QStringLiteral("Fuzz"), QStringLiteral("Key"), QStringLiteral("1"));
    if (!ini.ReadSections().isEmpty())
        ini.EraseSection(ini.ReadSections().front());
    ini.Reload();
    return 0;
}
