/*
 * Finds or creates the per-user temporary folder. It hands the folder out only after checking the
 * name itself: it must be a real folder, owned by this user, that no group or other user can write
 * to. Every failed check returns an empty string and, when asked, a reason.
 */
#include "platform/TempDir.h"

#include <QDir>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace tavo {
namespace {

QString reasonFor(const QString& path, const char* what)
{
    return QStringLiteral("The temporary folder %1 is not safe to use: %2.").arg(path, QString::fromUtf8(what));
}

}  // namespace

QString PrivateTempDir(QString* error)
{
    QString path;
    // A TAVO_TEMP that is set but empty counts as unset, so the TMPDIR path is used.
    if (const char* override = std::getenv("TAVO_TEMP"); override && *override) {
        path = QDir::cleanPath(QString::fromLocal8Bit(override));
    } else {
        const char* tmp = std::getenv("TMPDIR");
        const QString base = (tmp && *tmp) ? QString::fromLocal8Bit(tmp) : QStringLiteral("/tmp");
        // With TMPDIR unset and uid 1000 this gives /tmp/tavo-1000; cleanPath removes the doubled
        // slash when TMPDIR ends in '/'.
        path = QDir::cleanPath(base + QStringLiteral("/tavo-") + QString::number(getuid()));
    }
    const QByteArray native = QFile::encodeName(path);

    // An existing name is accepted here because the checks below test it. 0700 applies only to a
    // newly made folder, so an existing folder's mode is checked at the end.
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST) {
        if (error)
            *error = QStringLiteral("The temporary folder %1 cannot be created: %2.")
                         .arg(path, QString::fromLocal8Bit(std::strerror(errno)));
        return {};
    }
    struct stat st {};
    // lstat does not follow a link, so a link put in the folder's place is seen and refused.
    if (::lstat(native.constData(), &st) != 0) {
        if (error)
            *error = QStringLiteral("The temporary folder %1 cannot be read: %2.")
                         .arg(path, QString::fromLocal8Bit(std::strerror(errno)));
        return {};
    }
    if (S_ISLNK(st.st_mode)) {
        if (error) *error = reasonFor(path, "it is a symbolic link");
        return {};
    }
    if (!S_ISDIR(st.st_mode)) {
        if (error) *error = reasonFor(path, "it is not a folder");
        return {};
    }
    if (st.st_uid != getuid()) {
        if (error) *error = reasonFor(path, "it belongs to another user");
        return {};
    }
    // Reading by group or others is let through; only their write bits are refused.
    if (st.st_mode & (S_IWGRP | S_IWOTH)) {
        if (error) *error = reasonFor(path, "other users can write to it");
        return {};
    }
    if (error)
        error->clear();
    return path + u'/';
}

}  // namespace tavo
