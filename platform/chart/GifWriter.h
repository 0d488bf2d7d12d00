#pragma once
// Writes a picture as a GIF file (giflib); Qt has no GIF writer. The
// picture is reduced to a palette of at most 256 colours.

#include <QImage>
#include <QString>

class QIODevice;

namespace tavo {

class GifWriter {
public:
    // False with a reason when the picture cannot be encoded or written.
    static bool Write(const QImage& image, QIODevice& device, QString* reason = nullptr);
};

}  // namespace tavo
