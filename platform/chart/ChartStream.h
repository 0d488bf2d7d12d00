#pragma once
// The binary stream of a whole chart: title, legend, look, the three axes,
// the series groups and every series with its properties, points and mark
// texts. It starts with "TVCH" and a format version; a reader refuses a
// version newer than its own. TavoService encrypts it into its .qlm
// recordings.

#include <QIODevice>

namespace tavo {

class Chart;

class ChartStream {
public:
    static constexpr quint32 kMagic = 0x54564348;  // "TVCH"
    static constexpr quint16 kVersion = 1;

    // Throws ChartError when the device cannot be written.
    static void Write(const Chart& chart, QIODevice& device);
    // Replaces the chart's contents. Throws ChartError on a stream that is
    // not a chart stream, comes from a newer version or is cut or damaged;
    // the chart is then left as it was.
    static void Read(Chart& chart, QIODevice& device);
};

}  // namespace tavo
