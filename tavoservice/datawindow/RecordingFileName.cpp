/*
 * Turns the path chosen for a recording into its save path, its first .qlm name and its bare file
 * name; each helper works only on the text after the last '/'.
 */
#include "tavoservice/datawindow/RecordingFileName.h"

namespace tavoservice {
namespace {

int nameStart(const QString& path)
{
    return static_cast<int>(path.lastIndexOf(u'/')) + 1;
}

QString removeExtension(const QString& path, const QString& extension)
{
    const int start = nameStart(path);
    const qsizetype at = path.mid(start).toLower().indexOf(extension);
    if (at < 0)
        return path;
    QString result = path;
    // Removes the extension and up to six characters after it, 10 in all; remove stops at the
    // string's end. Example: "/d/Run.QLM" gives start 3 and at 3, so the result is "/d/Run".
    result.remove(start + at, 10);
    return result;
}

}  // namespace

QString StripRecordingExtension(const QString& chosenPath)
{
    return removeExtension(removeExtension(chosenPath, QStringLiteral(".qlm")), QStringLiteral(".dat"));
}

QString FirstQlmFileName(const QString& savePath, int windowNumber)
{
    return savePath + u'_' + QString::number(windowNumber) + QStringLiteral("1.qlm");
}

QString FileStemOf(const QString& path)
{
    return path.mid(nameStart(path));
}

}  // namespace tavoservice
