/*
 * Encodes a QImage as a single-frame GIF through giflib, with giflib's output bytes going to a
 * QIODevice through a write callback. Write reduces the picture to 8-bit indexed colour and copies
 * its palette into a 256-entry giflib colour map. It then writes the screen and image descriptors
 * and each row, and closes the file. The error text of the first step that fails is passed back in
 * the optional reason.
 */
#include "GifWriter.h"

#include <QIODevice>
#include <gif_lib.h>
#include <vector>

namespace tavo {

namespace {

int WriteToDevice(GifFileType* gif, const GifByteType* bytes, int length)
{
    // UserData is the device that Write hands to EGifOpen.
    auto* device = static_cast<QIODevice*>(gif->UserData);
    return int(device->write(reinterpret_cast<const char*>(bytes), length));
}

bool Fail(QString* reason, const QString& text)
{
    if (reason)
        *reason = text;
    return false;
}

}  // namespace

bool GifWriter::Write(const QImage& image, QIODevice& device, QString* reason)
{
    if (image.isNull())
        return Fail(reason, QStringLiteral("empty picture"));
    // Going through RGB32 drops any alpha. Avoiding dithering keeps a chart's flat colours as
    // single palette entries rather than mixed pixels.
    const QImage indexed = image.convertToFormat(QImage::Format_RGB32)
                               .convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither | Qt::AvoidDither);
    // giflib wants a palette of a power of two entries.
    std::vector<GifColorType> colours(256, GifColorType{0, 0, 0});
    const QVector<QRgb> table = indexed.colorTable();
    // A palette shorter than 256 leaves the remaining entries black. No pixel index reaches them,
    // since every index points into the image's own table.
    for (int i = 0; i < table.size() && i < 256; ++i)
        colours[size_t(i)] = GifColorType{GifByteType(qRed(table[i])), GifByteType(qGreen(table[i])),
                                          GifByteType(qBlue(table[i]))};

    int error = 0;
    GifFileType* gif = EGifOpen(&device, WriteToDevice, &error);
    if (!gif)
        return Fail(reason, QString::fromUtf8(GifErrorString(error)));
    ColorMapObject* map = GifMakeMapObject(256, colours.data());
    bool ok = map && EGifPutScreenDesc(gif, indexed.width(), indexed.height(), 8, 0, map) == GIF_OK
              && EGifPutImageDesc(gif, 0, 0, indexed.width(), indexed.height(), false, nullptr) == GIF_OK;
    std::vector<GifPixelType> line(size_t(indexed.width()));
    for (int y = 0; ok && y < indexed.height(); ++y) {
        const uchar* row = indexed.constScanLine(y);
        std::copy(row, row + indexed.width(), line.begin());
        ok = EGifPutLine(gif, line.data(), indexed.width()) == GIF_OK;
    }
    // The error text is read before the close, because EGifCloseFile frees the GifFileType.
    QString why = ok ? QString() : QString::fromUtf8(GifErrorString(gif->Error));
    // A failure on close is reported only when nothing failed before it, so the first error wins.
    if (EGifCloseFile(gif, &error) != GIF_OK && ok) {
        ok = false;
        why = QString::fromUtf8(GifErrorString(error));
    }
    GifFreeMapObject(map);
    return ok || Fail(reason, why);
}

}  // namespace tavo
