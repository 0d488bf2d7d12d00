// libFuzzer harness: a qlm file as TavoService and Nastrel read one: the
// header records, then the body decrypted (both forms), and the input as a
// decrypted file list.

#include "Spr.h"

#include <QBuffer>
#include <QtGlobal>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool keys = [] {
        // The unit's warnings about bad input would only slow the run.
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
        Spr::setKeys({QByteArray(32, '\x11'), QByteArray(32, '\x22'), QByteArray(24, 'k')});
        return true;
    }();
    (void)keys;
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    try {
        QBuffer in;
        in.setData(bytes);
        in.open(QIODevice::ReadOnly);
        if (Spr::readQlmHeader(in, 1)) {
            Spr::getType(1);
            QBuffer plain;
            plain.open(QIODevice::ReadWrite);
            Spr::decryptStream(in, plain, size % 2 == 0);
        }
        in.seek(0);
        QBuffer blob;
        blob.open(QIODevice::ReadWrite);
        Spr::decryptBlob(in, blob, false);
    } catch (const Spr::SprError&) {
    }
    QBuffer list;
    list.setData(bytes);
    list.open(QIODevice::ReadOnly);
    Spr::readFileList(list);
    Spr::getFiles();
    return 0;
}
