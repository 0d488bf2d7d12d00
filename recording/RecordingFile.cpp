#include "recording/RecordingFile.h"

#include "platform/SaveFile.h"
#include "recording/RecordingFileName.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <cerrno>
#include <sys/stat.h>

#include <algorithm>
#include <vector>

namespace tavo {
namespace {

// Whether the file's own name is a symbolic link: a save through it would
// write the file it points to, which is no part of the recording.
bool NameIsALink(const QByteArray& path)
{
    struct stat st {};
    return ::lstat(path.constData(), &st) == 0 && S_ISLNK(st.st_mode);
}

}  // namespace

bool SaveRecordingFile(const QString& fileName, const QByteArray& bytes, QString* error, bool* created)
{
    const QByteArray path = QFile::encodeName(fileName);
    const auto refused = [error, created] {
        if (error)
            *error = qt_error_string(ELOOP);
        if (created)
            *created = false;
        return false;
    };
    if (created)
        *created = false;
    if (NameIsALink(path))
        return refused();
    QSaveFile file(fileName);
    if (!OpenForSave(file, error))
        return false;
    // A link put at the name since it was looked at: the file written is
    // dropped (the save file discards it unless it is committed).
    if (NameIsALink(path))
        return refused();
    if (created)
        *created = true;
    if (!WriteAll(file, bytes, error))
        return false;
    // A recording's first file whose name this program holds: the name
    // stays held by the file that takes its place.
    HeldNameHandOver handOver(fileName, int(file.handle()));
    if (NameIsALink(path))
        return refused();
    if (!CommitSave(file, error))
        return false;
    handOver.Replaced();
    return true;
}

QString ShortenedForMessage(const QString& text)
{
    constexpr qsizetype kEnds = 30;
    if (text.size() <= 2 * kEnds + 1)
        return text;
    return text.left(kEnds) + u'\u2026' + text.right(kEnds);
}

QString FileAndReason(const QString& fileName, const QString& reason)
{
    return QDir::toNativeSeparators(fileName) + QStringLiteral(": ") + reason;
}

QString JoinSaveFailures(const QStringList& messages)
{
    std::vector<std::pair<QString, QStringList>> groups;
    for (const QString& message : messages) {
        const qsizetype end = message.indexOf(u'\n');
        const QString head = message.left(end);
        const QStringList rest = end < 0 ? QStringList() : message.mid(end + 1).split(u'\n');
        auto group = std::find_if(groups.begin(), groups.end(),
                                  [&head](const auto& g) { return g.first == head; });
        if (group == groups.end())
            group = groups.insert(groups.end(), {head, {}});
        for (const QString& line : rest)
            if (!group->second.contains(line))
                group->second << line;
    }
    QStringList blocks;
    for (const auto& [head, lines] : groups)
        blocks << (QStringList{head} + lines).join(u'\n');
    return blocks.join(QStringLiteral("\n\n"));
}

}  // namespace tavo
