// libFuzzer harness of the .csv recording reader: any bytes as a recording
// file (both flavours, any graph size, read as either program reads it),
// and the quick number reading held against the general one on the same
// field. The file cut short gives nothing the whole file does not give in
// the same place (a value the cut may have shortened is not taken), and
// every mark read is one the writers write again as it was read.

#include "platform/Formats.h"
#include "platform/Cp1252.h"
#include "recording/CsvFieldText.h"
#include "recording/CsvRecordingReader.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace {

QString ScratchFile()
{
    static const QString path = QStringLiteral("/tmp/fuzz_csv_reader_%1.csv").arg(getpid());
    return path;
}

bool WriteScratch(const QByteArray& bytes)
{
    QFile file(ScratchFile());
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// The same bits: a gap (NaN) equals a gap, -0 is not 0.
bool Same(double a, double b)
{
    return std::memcmp(&a, &b, sizeof(double)) == 0;
}

// The general reading of a field, as the reader did it before the quick one.
std::optional<double> General(QByteArray field, bool numeric)
{
    if (numeric && field.size() > 100)
        return std::nullopt;
    field.truncate(100);
    if (numeric) {
        field.replace('.', ',');
        return tavo::ParseFloat(QString::fromLatin1(field), false);
    }
    return tavo::ParseFloat(tavo::FromCp1252(field), false);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));

    // One field: the bytes up to the first separator the scanner stops at.
    qsizetype end = 0;
    while (end < bytes.size() && !std::strchr(";\r\n$", bytes[end]))
        ++end;
    const QByteArray field = bytes.left(end);
    if (!field.isEmpty()) {
        for (bool numeric : {true, false}) {
            const std::optional<double> quick = tavo::CsvRecordingReader::FieldNumber(field, numeric);
            const std::optional<double> general = General(field, numeric);
            if (quick.has_value() != general.has_value()
                || (quick && std::memcmp(&*quick, &*general, sizeof(double)) != 0))
                std::abort();
        }
    }

    // The whole input as a recording file.
    if (!WriteScratch(bytes))
        return 0;
    const int maxSeries = size > 0 ? data[size - 1] % 64 : 40;
    // TavoLight reads the time as a number, TavoService as a text.
    const bool timeAsNumber = size > 1 && (data[size - 2] & 1);
    tavo::CsvRecordingReader reader(maxSeries);
    reader.SetTimeAsNumber(timeAsNumber);
    const tavo::CsvRecording r = reader.Read(ScratchFile());
    // A damaged row is a line of the file, at or after every row read, and
    // a time that is no number always names one.
    if (r.DamagedRow < 0 || r.DamagedRow > bytes.count('\n') + 1
        || (r.DamagedRow > 0 && r.X.size() > size_t(r.DamagedRow)) || (!r.XError.isEmpty() && r.DamagedRow == 0))
        std::abort();
    // What the view window relies on: one label per row, no series longer
    // than the rows, no more series than the graph has.
    if (r.Labels.size() != r.X.size() || r.FileSeriesCount > maxSeries || int(r.Y.size()) != r.FileSeriesCount)
        std::abort();
    for (const auto& ys : r.Y)
        if (ys.size() > r.X.size())
            std::abort();
    // A gap (an empty field) only where the series says it has one, and
    // never a point made of one.
    if (r.HasGaps.size() != r.Y.size())
        std::abort();
    for (size_t i = 0; i < r.Y.size(); ++i) {
        if (!r.HasGaps[i])
            for (double y : r.Y[i])
                if (std::isnan(y))
                    std::abort();
        std::vector<double> xs, ys;
        std::vector<QString> marks;
        r.SeriesPoints(int(i), r.Labels, xs, ys, marks);
        if (xs.size() != ys.size() || (!marks.empty() && marks.size() != ys.size()))
            std::abort();
        for (double y : ys)
            if (std::isnan(y))
                std::abort();
    }
    // A mark read is written again as it was read.
    for (const QString& label : r.Labels)
        if (tavo::CsvFieldText(label, tavo::CsvField::DataRow) != label)
            std::abort();

    // The file cut short, read the same way: its rows, marks and values
    // are the whole file's, in the same places, and no more.
    const qsizetype cut = size > 2 ? qsizetype(size_t(data[size - 3]) * size / 256) : 0;
    if (!WriteScratch(bytes.left(cut)))
        return 0;
    tavo::CsvRecordingReader cutReader(maxSeries);
    cutReader.SetTimeAsNumber(timeAsNumber);
    const tavo::CsvRecording c = cutReader.Read(ScratchFile());
    if (c.status != tavo::CsvRecording::Status::Read || r.status != tavo::CsvRecording::Status::Read)
        return 0;
    if (c.FileColumns != r.FileColumns || c.FileSeriesCount != r.FileSeriesCount) {
        // The cut fell inside the column lines: no rows.
        if (!c.X.empty())
            std::abort();
        return 0;
    }
    if (c.X.size() > r.X.size())
        std::abort();
    for (size_t k = 0; k < c.X.size(); ++k)
        if (!Same(c.X[k], r.X[k]) || c.Labels[k] != r.Labels[k])
            std::abort();
    for (size_t i = 0; i < c.Y.size(); ++i) {
        if (c.Y[i].size() > r.Y[i].size())
            std::abort();
        for (size_t k = 0; k < c.Y[i].size(); ++k)
            if (!Same(c.Y[i][k], r.Y[i][k]))
                std::abort();
    }
    return 0;
}
