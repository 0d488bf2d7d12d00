// Any bytes as a .csv recording, read as TavoLight reads it (the time as a
// number, "(null)" information lines empty, 24 series) and as TavoService does.

#include "recording/CsvRecordingReader.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QTemporaryDir dir;
    static const QString path = dir.filePath(QStringLiteral("fuzz.csv"));
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        f.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    }
    for (bool light : {true, false}) {
        tavo::CsvRecordingReader reader(24);
        reader.SetTimeAsNumber(light);
        reader.SetInfoNullAsEmpty(light);
        const tavo::CsvRecording r = reader.Read(path);
        if (r.FileSeriesCount > 24 || r.Y.size() != size_t(r.FileSeriesCount))
            __builtin_trap();
        for (const auto& y : r.Y)
            if (y.size() > r.X.size())
                __builtin_trap();
    }
    return 0;
}
