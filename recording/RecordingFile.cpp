#include "recording/RecordingFile.h"

#include "platform/SaveFile.h"

#include <QDir>

#include <algorithm>
#include <vector>

namespace tavo {

bool SaveRecordingFile(const QString& fileName, const QByteArray& bytes, QString* error, bool* created)
{
    return SaveWholeFile(fileName, bytes, error, created);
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
