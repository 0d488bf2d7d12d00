#include "recording/RecordingFile.h"

#include <QSaveFile>

namespace tavo {

bool SaveRecordingFile(const QString& fileName, const QByteArray& bytes, QString* error, bool* created)
{
    QSaveFile file(fileName);
    if (created)
        *created = false;
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    if (created)
        *created = true;
    // Without commit() the old file stays as it was.
    if (file.write(bytes) != bytes.size() || !file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

}  // namespace tavo
