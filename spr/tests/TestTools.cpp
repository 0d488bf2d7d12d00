#include "TestTools.h"

#include <QProcess>
#include <QStandardPaths>

namespace sprtest {

std::optional<QByteArray> Run(const QString& program, const QStringList& args, const QByteArray& input,
                              const QString& workDir)
{
    QProcess p;
    if (!workDir.isEmpty())
        p.setWorkingDirectory(workDir);
    p.start(program, args);
    if (!p.waitForStarted(30000))
        return std::nullopt;
    p.write(input);
    p.closeWriteChannel();
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return std::nullopt;
    return p.readAllStandardOutput();
}

bool HaveProgram(const QString& program)
{
    return !QStandardPaths::findExecutable(program).isEmpty();
}

std::optional<QByteArray> OpensslEnc(const QString& cipher, const QByteArray& key, const QByteArray& iv,
                                     const QByteArray& data, bool decrypt)
{
    QStringList args{"enc", "-" + cipher, "-K", QString::fromLatin1(key.toHex()), "-nopad"};
    if (!iv.isEmpty())
        args << "-iv" << QString::fromLatin1(iv.toHex());
    if (decrypt)
        args << "-d";
    return Run("openssl", args, data);
}

QByteArray Pattern(int size, int seed)
{
    QByteArray b(size, '\0');
    for (int i = 0; i < size; ++i)
        b[i] = static_cast<char>((i * 7 + seed) % 251);
    return b;
}

QString DataDir()
{
    return QStringLiteral(SPR_TEST_DATA_DIR);
}

}  // namespace sprtest

#include "TDCP_rijndael.h"

namespace sprtest {

QByteArray Record(const QByteArray& text)
{
    QByteArray r = text.left(16);
    r.append(16 - r.size(), '\0');
    return r;
}

QByteArray MakeQlm(const QByteArray& plain, const QByteArray& key, const QByteArray& iv, const QByteArray& type)
{
    QByteArray body = plain;
    TDCP_rijndael c;
    c.Init(key.constData(), 256, iv.constData());
    c.EncryptCTR(body.constData(), body.data(), static_cast<uint32_t>(body.size()));
    return Record("[ID]") + Record("4711") + Record("[ENC_VERSION]") + Record("1.0") + Record("[TYPE]") +
           Record(type) + Record("[IV]") + iv + Record("[CT]") + body;
}

}  // namespace sprtest
