#pragma once
// For tests that, run by root, become the user "nobody" to meet the
// permissions and owners a user meets: whether that user can reach the
// folders the test makes for it in the temporary folder. Where the
// temporary folder is private (a per-user TMPDIR of mode 0700), it cannot,
// and such a test skips with the reason instead of failing for it.

#include <QDir>
#include <QFile>
#include <QString>

#include <cerrno>
#include <cstring>
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tavo::testing {

// The user "nobody" (and its group).
constexpr uid_t kNobodyId = 65534;

// Why the user "nobody" cannot enter folder (every folder on the way to it
// searched); empty where it can, or where the test does not run as root
// (it then meets permissions as itself).
inline QString WhyNobodyCannotEnter(const QString& folder)
{
    if (::geteuid() != 0)
        return QString();
    const QByteArray path = QFile::encodeName(folder);
    const pid_t child = ::fork();
    if (child == 0) {
        if (::setgroups(0, nullptr) != 0 || ::setresgid(kNobodyId, kNobodyId, kNobodyId) != 0
            || ::setresuid(kNobodyId, kNobodyId, kNobodyId) != 0)
            ::_exit(255);
        ::_exit(::access(path.constData(), X_OK) == 0 ? 0 : errno & 0xff);
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return QStringLiteral("the check as nobody did not run");
    const int error = WEXITSTATUS(status);
    if (error == 0)
        return QString();
    if (error == 255)
        return QStringLiteral("the test could not become nobody");
    return QStringLiteral("the user nobody cannot enter %1 (%2); run the tests with a TMPDIR other users may enter")
        .arg(folder, QString::fromLocal8Bit(std::strerror(error)));
}

// The same for the temporary folder, where the tests make what nobody uses.
inline QString WhyNobodyCannotEnterTheTemporaryFolder()
{
    return WhyNobodyCannotEnter(QDir::tempPath());
}

// Why a test that makes files of another user (root's and nobody's) for
// nobody to meet cannot run here; empty where it can.
inline QString WhyNoFilesOfAnotherUser()
{
    if (::geteuid() != 0)
        return QStringLiteral("making another user's files needs root");
    return WhyNobodyCannotEnterTheTemporaryFolder();
}

}  // namespace tavo::testing
