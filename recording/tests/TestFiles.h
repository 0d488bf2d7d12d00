#pragma once
// Small helpers of the recording tests: a private folder, files in it, and
// texts by number.

#include "platform/TextSource.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <ostream>

namespace tavo::test {

inline QByteArray ReadBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline bool WriteBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// "T<number>" for every text number.
class NumberTexts : public TextSource {
public:
    QString Text(int number) const override { return QStringLiteral("T%1:").arg(number); }
};

}  // namespace tavo::test

// Readable QStrings in test failures.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}
