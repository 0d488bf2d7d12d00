// Any bytes as a recorded text file: the header analysis, then every row.

#include "tavolight/XluFile.h"

#include <QBuffer>

#include <algorithm>

#include <cstddef>
#include <cstdint>

namespace {

// Runs each fuzz input through an XluReader over an in-memory buffer: first the header analysis,
// with a language table that answers every text number with its own digits, then every data row.
// It traps when more than 24 series titles come out or when a row holds more values than the
// series count it was asked for.
class Texts : public tavo::TextSource {
public:
    QString Text(int number) const override { return QString::number(number); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QBuffer buffer;
    buffer.setData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    buffer.open(QIODevice::ReadOnly);
    tavolight::XluReader reader(buffer);
    const tavolight::XluAnalysis a = reader.Analyse(QStringLiteral("fuzz.xlu"), Texts());
    if (a.ColumnNames.size() > tavolight::kXluMaxSeries)
        __builtin_trap();
    // ColumnCount includes the time column, so the series count is one less, held to 0..24; a
    // header with no titles gives -1, which becomes 0.
    const int series = std::clamp(a.ColumnCount - 1, 0, tavolight::kXluMaxSeries);
    tavolight::XluRow row;
    while (reader.NextRow(series, row))
        if (row.Values.size() > size_t(series))
            __builtin_trap();
    return 0;
}
