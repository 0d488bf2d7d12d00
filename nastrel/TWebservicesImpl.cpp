/*
 * Carries out the SOAP operations of a job by reporting each outcome to the job host: operations
 * stop or restart the host's time-out, end the connection, add progress lines and, on failure,
 * report the job's failure. A service package arrives through a PackageWriter. BeginServicePackage
 * opens it under a fresh path, Write adds its bytes, and uploadServicePackage commits it and
 * reports the stored path. Each writer keeps its path in m_writing for as long as it exists, so
 * packagePath never gives one name to two packages being received. A download reads the unit's
 * create file from the download folder through loadQlmFile.
 */
#include "TWebservicesImpl.h"

#include "CreateFile.h"

#include "platform/SaveFile.h"

#include <QFileInfo>

namespace nastrel {

namespace {

// Two minutes: the time-out restarted once a create file has opened, giving room for the reply.
constexpr int DownloadTimeoutMs = 120000;

QString InFolder(const QString& folder, const QString& name)
{
    // Joins with exactly one slash: "out" and "out/" with "a.qlm" both give "out/a.qlm".
    return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

}  // namespace

// ---- PackageWriter ---------------------------------------------------------

PackageWriter::PackageWriter(TWebservicesImpl& service, const QString& path)
    : m_service(service), m_path(path), m_file(path)
{
    // The path is registered even when it is empty or fails to open; the destructor removes it, so
    // the registration lasts exactly as long as the writer.
    m_service.m_writing.insert(m_path);
    // An error set here turns Write into a no-op and makes Commit return false, so the failure is
    // reported only when the call completes.
    if (m_path.isEmpty())
        m_error = QStringLiteral("no folder is chosen for service packages");
    else if (QString reason; !tavo::OpenForSave(m_file, &reason))
        m_error = QStringLiteral("cannot create file %1: %2").arg(m_path, reason);
}

PackageWriter::~PackageWriter()
{
    // An uncommitted file is discarded. After a successful commit the save file is already closed,
    // so a stored package is kept.
    if (m_file.isOpen())
        m_file.cancelWriting();
    m_service.m_writing.remove(m_path);
}

void PackageWriter::Write(QByteArrayView bytes)
{
    // The first error is kept and later bytes are skipped, so the message names the first failure.
    if (!m_error.isEmpty())
        return;
    if (QString reason; !tavo::WriteAll(m_file, bytes.data(), bytes.size(), &reason))
        m_error = QStringLiteral("cannot write file %1: %2").arg(m_path, reason);
}

bool PackageWriter::Commit()
{
    if (!m_error.isEmpty())
        return false;
    // The file takes its final name only here; on failure m_error carries the reason to
    // uploadServicePackage.
    if (QString reason; !tavo::CommitSave(m_file, &reason)) {
        m_error = QStringLiteral("cannot write file %1: %2").arg(m_path, reason);
        return false;
    }
    return true;
}

// ---- TWebservicesImpl ------------------------------------------------------

TWebservicesImpl::TWebservicesImpl(IJobHost& host)
    : m_host(host), m_now([] { return QDateTime::currentDateTime(); })
{
}

QString TWebservicesImpl::getHousekeepings()
{
    return QString();
}

qint32 TWebservicesImpl::uploadCreateFile(qint32)
{
    // The create-file upload ends the job with a success line and returns 0.
    m_host.StopServiceTimeout();
    m_host.StopConnection();
    m_host.ProgressLine(QStringLiteral("...create file downloaded successfully!"));
    return 0;
}

qint32 TWebservicesImpl::uploadModuleCreateFile(qint32 arg0)
{
    return uploadCreateFile(arg0);
}

// <folder>/<yyyyMMdd_HHmmss>_<arg0>_ServicePackage.qlm; a second package of
// the same unit within the same second gets "_2" (and so on) before ".qlm",
// so neither replaces the other.
QString TWebservicesImpl::packagePath(qint32 arg0) const
{
    const QString stem = m_now().toString(QStringLiteral("yyyyMMdd_HHmmss")) + QLatin1Char('_')
        + QString::number(arg0) + QStringLiteral("_ServicePackage");
    const QString folder = m_host.UploadFolder();
    QString path = InFolder(folder, stem + QStringLiteral(".qlm"));
    // Example: with "…_7_ServicePackage.qlm" taken, the next tries are "…_7_ServicePackage_2.qlm",
    // then "_3.qlm", skipping both files on disk and packages still being received.
    for (int n = 2; m_writing.contains(path) || QFileInfo::exists(path); ++n)
        path = InFolder(folder, stem + QStringLiteral("_%1.qlm").arg(n));
    return path;
}

std::unique_ptr<PackageWriter> TWebservicesImpl::BeginServicePackage(qint32 arg0)
{
    // With no folder chosen, the writer gets an empty path; its constructor records the error, and
    // uploadServicePackage reports it.
    if (m_host.UploadFolder().isEmpty())
        return std::unique_ptr<PackageWriter>(new PackageWriter(*this, QString()));
    return std::unique_ptr<PackageWriter>(new PackageWriter(*this, packagePath(arg0)));
}

qint32 TWebservicesImpl::uploadFailed(const QString& error)
{
    const QString line = QStringLiteral("...") + error;
    // The connection stops before the failure is reported; the same "..." line goes to the job and
    // to the progress log.
    m_host.StopConnection();
    m_host.JobFailed(line);
    m_host.ProgressLine(line);
    return 0;
}

qint32 TWebservicesImpl::uploadServicePackage(qint32 arg0, PackageWriter* package)
{
    m_host.StopServiceTimeout();
    // Holds a writer made here when no body came, so an empty file is stored; it is freed when the
    // call returns.
    std::unique_ptr<PackageWriter> empty;
    if (!package) {
        empty = BeginServicePackage(arg0);
        package = empty.get();
    }
    // A failed commit or an earlier write error ends the job through uploadFailed, which returns
    // 0.
    if (!package->Commit())
        return uploadFailed(package->m_error);
    m_host.ProgressLine(QStringLiteral("...service package ") + package->Path()
                        + QStringLiteral(" saved successfully!"));
    m_host.StopConnection();
    m_host.PackageStored(package->Path());
    return 1;
}

void TWebservicesImpl::endWithError(const QString& line)
{
    m_host.StopConnection();
    m_host.JobFailed(line);
    m_host.ProgressLine(line);
}

QByteArray TWebservicesImpl::downloadAllFromArchivedCreateFile(qint32 arg0)
{
    const QString serial = m_host.SerialNumber();
    // The text of arg0 must equal the serial exactly: 1234 matches "1234" but not "01234".
    if (QString::number(arg0) != serial) {
        endWithError(QStringLiteral("...serial number %1 does not match %2!").arg(arg0).arg(serial));
        return QByteArray();
    }
    const QString path = InFolder(m_host.DownloadFolder(), serial + QStringLiteral("_eeprom_simfile.qlm"));
    if (!QFileInfo::exists(path)) {
        m_host.ProgressLine(QStringLiteral("...create file does not exist!"));
        m_host.StopConnection();
        return QByteArray();
    }
    // Only a file that opened exists for the job: a name that is no regular
    // file is refused, and nothing else is said of it.
    const CreateFileLoad load = loadQlmFile(path);
    // A file that exists but did not open ends the job with the loader's own error text.
    if (!load.opened) {
        endWithError(QStringLiteral("...") + load.error);
        return QByteArray();
    }
    // From here the job has two minutes for the reply instead of the time-out it had.
    m_host.RestartServiceTimeout(DownloadTimeoutMs);
    m_host.ProgressLine(QStringLiteral("...create file exists"));
    switch (load.status) {
    case CreateFileLoad::Status::Loaded:
        return load.bytes;
    case CreateFileLoad::Status::HeaderInvalid:
        m_host.StopConnection();
        m_host.ShowMessage(QStringLiteral("Fehler"), QStringLiteral("File decryption error!"));
        return QByteArray();
    case CreateFileLoad::Status::Failed:
        endWithError(QStringLiteral("...") + load.error);
        return QByteArray();
    }
    // Reached only for a status outside the three cases; the answer is then empty.
    return QByteArray();
}

}  // namespace nastrel
