// The temporary package tree and the graph archives.

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <archive.h>
#include <archive_entry.h>

#include "SprState.h"
#include "platform/RegularFile.h"
#include "platform/SaveFile.h"

namespace Spr {

namespace {

// The sub-folders that createTempPackage makes below servicepackage, beside certself.
const char* const kPackageFolders[] = {"data", "db", "devinfo", "devlog", "gx", "syslog"};

// tempDir ends with '/', so no separator is added here.
QString PackageRoot()
{
    return detail::TempDir() + QStringLiteral("servicepackage");
}

// Creates one folder level. False when it already existed; a failure for
// any other reason is raised.
bool MakeFolder(const QString& path)
{
    const QFileInfo info(path);
    // A link counts as taken even when it dangles, so mkdir never goes through one; the caller
    // then gets false.
    if (info.exists() || info.isSymLink())
        return false;
    if (!QDir().mkdir(path))
        throw SprError(QStringLiteral("Cannot create the folder %1.").arg(path));
    return true;
}

QString GraphFolder(int n)
{
    return detail::TempDir() + QStringLiteral("graph") + QString::number(n);
}

}  // namespace

// Starts from a removed tree, so nothing left from earlier is reused. Returns false when a level
// exists again after the removal. RemoveTree throws when something stays.
bool createTempPackage()
{
    const QString root = PackageRoot();
    detail::RemoveTree(root);
    if (!MakeFolder(root) || !MakeFolder(root + QStringLiteral("/certself")))
        return false;
    for (const char* name : kPackageFolders)
        if (!MakeFolder(root + u'/' + QString::fromLatin1(name)))
            return false;
    return true;
}

void writeToTempPackage(QIODevice& stream, const QString& folder, const QString& fileName)
{
    // folder is taken relative to TempDir; an absolute folder or one with ".." would lead the
    // write out of it.
    if (!detail::IsContainedRelativePath(folder))
        throw SprError(QStringLiteral("\"%1\" is not a folder inside the temporary folder.").arg(folder));
    if (!detail::IsPlainFileName(fileName))
        throw SprError(QStringLiteral("\"%1\" is not a file name.").arg(fileName));
    // For example, folder "servicepackage/db" and file "a.db" give
    // "<temp>/servicepackage/db/a.db".
    detail::SaveStreamToFile(stream, detail::TempDir() + folder + u'/' + fileName);
}

// Moves the servicepackage tree into the slot's extraction folder under the name "spr". When the
// tree or the folder is missing, or is a link, nothing is moved and it still returns true;
// failures throw, so it never returns false.
bool setupTempPackage(int slot)
{
    const QString root = PackageRoot();
    const QString extract = detail::ExtractDir(slot);
    const QFileInfo rootInfo(root), extractInfo(extract);
    if (!rootInfo.isDir() || rootInfo.isSymLink())
        return true;
    if (!extractInfo.isDir() || extractInfo.isSymLink())
        return true;
    const QString target = extract + QStringLiteral("/spr");
    const QFileInfo targetInfo(target);
    // A file or link in the target's place is removed, and for a link only the link goes.
    if (targetInfo.isSymLink() || targetInfo.isFile()) {
        if (!QFile::remove(target))
            throw SprError(QStringLiteral("Cannot remove %1.").arg(target));
    } else if (targetInfo.isDir()) {
        // Only an empty folder gives way; an unpacked package stays.
        if (!QDir().rmdir(target))
            throw SprError(QStringLiteral("Cannot move the package into %1: the folder is not empty.").arg(target));
    }
    if (!QDir().rename(root, target))
        throw SprError(QStringLiteral("Cannot move %1 to %2.").arg(root, target));
    return true;
}

void createDirectory7Zip(int n)
{
    // MakeFolder's result is ignored: a folder or link that is already there is accepted as it is,
    // and only a failed mkdir throws.
    MakeFolder(GraphFolder(n));
}

QString write7Zip2File(QIODevice& stream, int n)
{
    // For n = 3 this is "<temp>/graph3/graph3.7z".
    const QString path = GraphFolder(n) + QStringLiteral("/graph") + QString::number(n) + QStringLiteral(".7z");
    detail::SaveStreamToFile(stream, path);
    return path;
}

QString decompressFile(const QString& path, int n)
{
    const QFileInfo archiveInfo(path);
    const QString folder = archiveInfo.absolutePath();
    {
        // Every file of the archive lands in the archive's folder without
        // its stored path, replacing a file of the same name.
        // libarchive's own open would wait on a pipe in the archive's place.
        QString openError;
        const int fd = tavo::OpenRegularFileDescriptor(path, &openError);
        // Declared before the archive object is freed, so the descriptor is closed after
        // archive_read_free, at the end of the block.
        const detail::CloseOnExit closeArchive{fd};
        archive* a = archive_read_new();
        archive_read_support_format_7zip(a);
        // An unreadable archive is only logged; the archive is still deleted below, and the result
        // file is still looked for.
        if (fd < 0) {
            qCWarning(lcSpr).noquote() << "The archive" << path << "cannot be read:" << openError;
        } else if (archive_read_open_fd(a, fd, 64 * 1024) == ARCHIVE_OK) {
            archive_entry* entry = nullptr;
            int rc;
            // Entries that give ARCHIVE_WARN are still extracted; any other code ends the loop
            // and, unless it is EOF, is logged below.
            while ((rc = archive_read_next_header(a, &entry)) == ARCHIVE_OK || rc == ARCHIVE_WARN) {
                // Only regular files are written; folders, links and other entry types are
                // skipped.
                if (archive_entry_filetype(entry) != AE_IFREG)
                    continue;
                const char* utf8 = archive_entry_pathname_utf8(entry);
                // The UTF-8 name is preferred; otherwise the raw name is decoded in the local
                // encoding.
                QString name = utf8 ? QString::fromUtf8(utf8) : QFile::decodeName(archive_entry_pathname(entry));
                // Backslashes count as separators too, so "a\b/c.csv" gives "c.csv"; of two
                // entries with the same last part, the later one replaces the earlier.
                name = name.replace(u'\\', u'/').section(u'/', -1);
                // Skips a name that ends in a separator, whose last part is empty, and one whose
                // last part is "." or "..".
                if (!detail::IsPlainFileName(name))
                    continue;
                QSaveFile out(folder + u'/' + name);
                QString reason;
                if (!tavo::OpenForSave(out, &reason)) {
                    qCWarning(lcSpr).noquote() << "Cannot write" << out.fileName() << ':' << reason;
                    continue;
                }
                QByteArray buffer(64 * 1024, Qt::Uninitialized);
                la_ssize_t got;
                bool ok = true;
                while (ok && (got = archive_read_data(a, buffer.data(), buffer.size())) > 0)
                    ok = tavo::WriteAll(out, buffer.constData(), got, &reason);
                if (ok && got < 0)
                    reason = QString::fromUtf8(archive_error_string(a));
                // A failed entry is cancelled, so an earlier file of that name stays untouched,
                // and the loop goes on with the next entry.
                if (!ok || got < 0 || !tavo::CommitSave(out, &reason)) {
                    qCWarning(lcSpr).noquote() << "Cannot extract" << name << "from" << path << ':' << reason;
                    out.cancelWriting();
                }
            }
            if (rc != ARCHIVE_EOF)
                qCWarning(lcSpr).noquote() << "The archive" << path << "cannot be read:" << archive_error_string(a);
        } else {
            qCWarning(lcSpr).noquote() << "The archive" << path << "cannot be read:" << archive_error_string(a);
        }
        archive_read_free(a);
    }
    // The archive is deleted whether the extraction worked or not.
    QFile::remove(path);
    const QString base = folder + u'/' + QString::number(n);
    // Looks for "<n>.csv" first and then "<n>.tee"; the first one found is returned, and an empty
    // string when neither exists.
    for (const QString& ending : {QStringLiteral(".csv"), QStringLiteral(".tee")})
        if (QFileInfo(base + ending).isFile())
            return base + ending;
    return QString();
}

void loadFile(QBuffer& stream, const QString& path)
{
    QFile file;
    QString error;
    if (!tavo::OpenRegularFile(file, path, &error))
        throw SprError(QStringLiteral("Cannot open %1: %2").arg(path, error));
    // The file is read whole into memory.
    const QByteArray data = file.readAll();
    file.close();
    // QBuffer::setData does nothing on an open buffer, so an open one gets its byte array replaced
    // directly.
    if (stream.isOpen())
        stream.buffer() = data;
    else
        stream.setData(data);
    stream.seek(0);
    // The file is deleted only after a successful read; when the open fails, the exception leaves
    // it in place.
    QFile::remove(path);
}

}  // namespace Spr
