#pragma once
// The SOAP service IWebservices: the five operations the unit calls while
// a job waits for it. An upload stores the service package in the upload
// folder; a download answers with the decrypted create file of the unit's
// serial number; the closing calls end the job.
//
// Each operation runs on the GUI thread with its call's own arguments and
// returns its own result, from which that call's reply is built.

#include "IJobHost.h"

#include <QDateTime>
#include <QSaveFile>
#include <QSet>
#include <QString>
#include <functional>
#include <memory>

namespace nastrel {

class TWebservicesImpl;

// One service package being received: written as its bytes arrive into a
// file that takes its name only when the call is complete and good.
class PackageWriter {
public:
    ~PackageWriter();
    PackageWriter(const PackageWriter&) = delete;
    PackageWriter& operator=(const PackageWriter&) = delete;

    void Write(QByteArrayView bytes);
    const QString& Path() const { return m_path; }
    bool Failed() const { return !m_error.isEmpty(); }

private:
    friend class TWebservicesImpl;
    PackageWriter(TWebservicesImpl& service, const QString& path);
    bool Commit();

    TWebservicesImpl& m_service;
    QString m_path;
    QSaveFile m_file;
    QString m_error;
};

class TWebservicesImpl {
public:
    explicit TWebservicesImpl(IJobHost& host);

    // The clock for the package names; tests replace it.
    void SetClock(std::function<QDateTime()> now) { m_now = std::move(now); }

    QString getHousekeepings();
    qint32 uploadCreateFile(qint32 arg0);
    qint32 uploadModuleCreateFile(qint32 arg0);
    // The package's bytes begin: the file is opened under the call's name.
    std::unique_ptr<PackageWriter> BeginServicePackage(qint32 arg0);
    // The call is complete: stores the package (package null: arg1 was
    // empty or left out, an empty file is stored). 1 stored, 0 failed.
    qint32 uploadServicePackage(qint32 arg0, PackageWriter* package);
    // The decrypted create file; empty when there is none.
    QByteArray downloadAllFromArchivedCreateFile(qint32 arg0);

private:
    friend class PackageWriter;
    QString packagePath(qint32 arg0) const;
    qint32 uploadFailed(const QString& error);
    void endWithError(const QString& line);

    IJobHost& m_host;
    std::function<QDateTime()> m_now;
    QSet<QString> m_writing;  // paths of packages being received
};

}  // namespace nastrel
