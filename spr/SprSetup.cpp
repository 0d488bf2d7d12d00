// Set-up, slots and the temporary folders of the service-package unit.

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>

#include "SprState.h"
#include "platform/Clock.h"
#include "platform/DateTime.h"
#include "platform/TempDir.h"

namespace Spr {

using detail::state;

namespace {

// libVeltrano is loaded by TavoService from its own folder, which is the
// temporary folder; the archivers of old are not needed (libarchive).
const char* const kCopiedFiles[] = {"libVeltrano.so"};

void FindTempDir()
{
    QString reason;
    const QString dir = tavo::PrivateTempDir(&reason);
    if (dir.isEmpty()) {
        qCWarning(lcSpr).noquote() << reason;
        throw SprError(QStringLiteral("Fehler beim Lesen des temporären Verzeichnisses!"));
    }
    state().tempDir = dir;
    if (!QFileInfo(dir).isDir())
        throw SprError(QStringLiteral("Temporäres Verzeichnis existiert nicht!"));
}

// Copies through a fresh file renamed over the target: a program that has
// the old copy loaded keeps it, and a link in the target's place is
// replaced, not followed.
bool CopyReplacing(const QString& source, const QString& target)
{
    const QFileInfo from(source), to(target);
    if (!from.isFile())
        return false;
    if (to.exists() && from.canonicalFilePath() == to.canonicalFilePath())
        return true;  // the launcher's folder is the temporary folder
    const QString fresh = target + QStringLiteral(".copying");
    QFile::remove(fresh);
    if (!QFile::copy(source, fresh))
        return false;
    if (::rename(QFile::encodeName(fresh).constData(), QFile::encodeName(target).constData()) != 0) {
        QFile::remove(fresh);
        return false;
    }
    return true;
}

}  // namespace

void initSPRSupport(const QString& launcherFolder)
{
    FindTempDir();
    const QDir from(launcherFolder);
    try {
        for (const char* name : kCopiedFiles) {
            const QString source = from.filePath(QString::fromLatin1(name));
            // A missing file is not an error here; the program that needs
            // it reports it when it loads it.
            if (QFileInfo::exists(source) && !CopyReplacing(source, state().tempDir + QString::fromLatin1(name)))
                qCWarning(lcSpr).noquote() << "Could not copy" << source << "into the temporary folder.";
        }
    } catch (const std::exception& e) {
        qCWarning(lcSpr).noquote() << "Copying into the temporary folder failed:" << e.what();
        throw SprError(QStringLiteral("Fehler beim Kopieren in das temporäre Verzeichnis!"));
    }
}

void initSPRSupport()
{
    FindTempDir();
}

void setDateTimeTag(int slot)
{
    detail::CheckSlot(slot);
    state().tag[slot] = tavo::FromDays(tavo::NowDays()).toString(QStringLiteral("yyyyMMddHHmmss"));
}

QString getTempDir()
{
    return state().tempDir;
}

QString getExtractDir(int slot)
{
    detail::CheckSlot(slot);
    return state().tag[slot];
}

void createDirectory(int slot)
{
    const QString slotDir = detail::TempDir() + QStringLiteral("spr") + QString::number(slot);
    const QString dir = detail::ExtractDir(slot);
    for (const QString& level : {slotDir, dir}) {
        const QFileInfo info(level);
        if (info.isSymLink())
            throw SprError(QStringLiteral("Cannot create the folder %1: a link stands in its place.").arg(level));
        if (!info.exists() && !QDir().mkdir(level))
            throw SprError(QStringLiteral("Cannot create the folder %1.").arg(level));
        if (!QFileInfo(level).isDir())
            throw SprError(QStringLiteral("Cannot create the folder %1: a file stands in its place.").arg(level));
    }
}

void deleteDirectories(int slot)
{
    detail::CheckSlot(slot);
    // What cannot be removed stays; the next package of the slot goes to a
    // fresh time-stamp folder beside it.
    try {
        detail::RemoveTree(detail::TempDir() + QStringLiteral("spr") + QString::number(slot));
    } catch (const SprError& e) {
        qCWarning(lcSpr).noquote() << e.message();
    }
}

}  // namespace Spr
