#pragma once
// Service packages for the tests, built as a unit builds them: a gzip'd tar
// (made by Python's tarfile, which writes any name, also "../x"), in whole
// cipher blocks, as the body of a qlm file.

#include "TestTools.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <utility>
#include <vector>

namespace tavoservice::test {

inline const QByteArray kKey = QByteArray::fromHex("000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f");
inline const QByteArray kIV = QByteArray::fromHex("f0e1d2c3b4a5968778695a4b3c2d1e0f");

// A unit writes qlm bodies in whole cipher blocks, zero-filled.
inline QByteArray Blocks(QByteArray plain)
{
    plain.append(QByteArray((16 - plain.size() % 16) % 16, '\0'));
    return plain;
}

inline QByteArray ListQlm(const QByteArray& names)
{
    return sprtest::MakeQlm(Blocks(names), kKey, kIV, "FILELIST");
}

// Empty when Python fails.
inline QByteArray GzipTar(const std::vector<std::pair<QString, QByteArray>>& entries)
{
    QJsonObject files;
    for (const auto& [name, bytes] : entries)
        files.insert(name, QString::fromLatin1(bytes.toBase64()));
    const char* script =
        "import sys, json, tarfile, io, base64, gzip\n"
        "files = json.load(sys.stdin)\n"
        "raw = io.BytesIO()\n"
        "with tarfile.open(fileobj=raw, mode='w', format=tarfile.GNU_FORMAT) as t:\n"
        "    for name, data in files.items():\n"
        "        b = base64.b64decode(data)\n"
        "        info = tarfile.TarInfo(name)\n"
        "        info.size = len(b)\n"
        "        t.addfile(info, io.BytesIO(b))\n"
        "sys.stdout.buffer.write(gzip.compress(raw.getvalue()))\n";
    QProcess python;
    python.start("python3", {"-c", script});
    python.write(QJsonDocument(files).toJson());
    python.closeWriteChannel();
    if (!python.waitForFinished(30000) || python.exitCode() != 0)
        return {};
    return python.readAllStandardOutput();
}

inline QByteArray ServicePackage(const std::vector<std::pair<QString, QByteArray>>& entries)
{
    return sprtest::MakeQlm(Blocks(GzipTar(entries)), kKey, kIV, "SERVICE_ARCHIVE");
}

}  // namespace tavoservice::test
