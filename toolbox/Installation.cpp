#include "Installation.h"

#include "platform/Cp1252.h"
#include "platform/IniFile.h"

#include <QDir>

namespace toolbox {

quint8 Installation::ByteSum(const QByteArray& bytes)
{
    quint8 sum = 0;
    for (char c : bytes)
        sum = static_cast<quint8>(sum + static_cast<quint8>(c));
    return sum;
}

bool Installation::Check(const QString& folder, QString* versionText)
{
    // A missing or unreadable file reads as empty: no key, a bad installation.
    const tavo::IniFile ini(QDir(folder).filePath(FileName));
    const QString text = ini.ReadString(Section, VersionKey, DefaultVersion);
    if (versionText)
        *versionText = text;
    const int key = ini.ReadInteger(Section, KeyKey, -1);
    if (key == -1)
        return false;
    return key == ByteSum(tavo::ToCp1252(text));
}

}  // namespace toolbox
