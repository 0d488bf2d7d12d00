// libFuzzer harness: a service package opened as TavoService opens one.
// The input is the package's tar archive (first byte even) or its
// compressed body (first byte odd); with the first byte's second bit set,
// the temporary folder's disk is a small one with a few KiB free, so that
// the refusal for want of room, which reads on to count what the package
// needs, is reached too. The harness compresses the input where needed,
// encrypts it and puts the header records in front, so that every mutation
// reaches the inflating and unpacking, with their checks against archives
// that would leave their folder.

#include "Spr.h"
#include "SprState.h"
#include "TDCP_rijndael.h"

#include <QBuffer>
#include <QtGlobal>
#include <QDir>
#include <cstddef>
#include <cstdint>
#include <unistd.h>
#include <zlib.h>

namespace {

const QByteArray kKey(32, '\x11');
const QByteArray kIv(16, '\x22');

QByteArray Record(const QByteArray& text)
{
    return text.leftJustified(16, '\0', true);
}

QByteArray Deflate(const QByteArray& data)
{
    uLongf size = compressBound(static_cast<uLong>(data.size()));
    QByteArray out(static_cast<qsizetype>(size), '\0');
    compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(data.constData()),
              static_cast<uLong>(data.size()), 1);
    out.truncate(static_cast<qsizetype>(size));
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // The unit's warnings about bad input would only slow the run.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    const QString temp = QDir::temp().filePath(QStringLiteral("fuzz-spr-%1/").arg(::getpid()));
    QDir().mkpath(temp);
    QFile::setPermissions(temp, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("TAVO_TEMP", temp.toLocal8Bit());
    Spr::setKeys({kKey, std::nullopt, std::nullopt});
    Spr::initSPRSupport();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const QByteArray input(reinterpret_cast<const char*>(data) + 1, static_cast<qsizetype>(size - 1));
    if (data[0] & 2) {
        const qint64 free = qint64(data[0] >> 2) * 1024 + 16 * 1024 * 1024;
        Spr::detail::SetDiskRoomProbe([free](const QString&) {
            Spr::detail::DiskRoom room;
            room.bytes = free;
            room.totalBytes = 160 * 1024 * 1024;
            return room;
        });
    } else {
        Spr::detail::SetDiskRoomProbe({});
    }
    QByteArray body = data[0] % 2 == 0 ? Deflate(input) : input;
    body.append((16 - body.size() % 16) % 16, '\0');
    TDCP_rijndael cipher;
    cipher.Init(kKey.constData(), 256, kIv.constData());
    cipher.EncryptCTR(body.constData(), body.data(), static_cast<uint32_t>(body.size()));
    cipher.Burn();
    const QByteArray file = Record("[ENC_VERSION]") + Record("1") + Record("[TYPE]") + Record("SERVICE_ARCHIVE") +
                            Record("[IV]") + kIv + Record("[CT]") + body;
    QBuffer in;
    in.setData(file);
    in.open(QIODevice::ReadOnly);
    try {
        if (Spr::readQlmHeader(in, 1)) {
            Spr::setDateTimeTag(1);
            Spr::unpackPackage(in, 1);
            Spr::decryptFileList(1);
        }
    } catch (const Spr::SprError&) {
    }
    return 0;
}
