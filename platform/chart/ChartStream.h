#pragma once
// The binary stream of a whole chart: title, legend, look, the three axes,
// the series groups and every series with its properties, points and mark
// texts. It starts with "TVCH" and a format version; a reader refuses a
// version newer than its own. TavoService encrypts it into its .qlm
// recordings.

#include <QIODevice>
#include <QString>
#include <QStringList>

#include <map>
#include <vector>

namespace tavo {

class Chart;

class ChartStream {
public:
    static constexpr quint32 kMagic = 0x54564348;  // "TVCH"
    static constexpr quint16 kVersion = 1;

    // What the stream holds of a chart, copied in one pass on the chart's
    // thread; it can be written out on any thread while the chart goes on.
    struct AxisSnapshot {
        QString title, format;
        double minimum = 0, maximum = 0, increment = 0;
        bool automatic = false, automaticMaximum = false, automaticMinimum = false, visible = true;
        bool dateTime = false, exactDateTime = false, multiLine = false, gridVisible = true;
        qint32 minimumOffset = 0, maximumOffset = 0, gridWidth = 1;
        quint32 minorTickColor = 0;
    };
    struct SeriesSnapshot {
        qint32 tag = 0, color = 0, marksBackColor = 0;
        QString title;
        bool rightAxis = false, active = true, showInLegend = true, xDateTime = false;
        bool marksVisible = false, marksClip = true;
        std::vector<quint32> groups;
        std::vector<double> xs, ys;       // in the order the points were taken
        std::map<int, QString> labels;    // by point index
    };
    struct Snapshot {
        qint32 tag = 0, legendStyle = 0;
        QStringList title;
        bool legendVisible = true, gradient = false, gridBand = false;
        QString legendTitle;
        quint32 backWall = 0;
        AxisSnapshot axes[3];  // bottom, left, right
        QStringList groups;
        std::vector<SeriesSnapshot> series;
    };
    static Snapshot Take(const Chart& chart);
    // The same into a snapshot taken before: its point lists keep their
    // room, so memory made ready beforehand is used again.
    static void Take(const Chart& chart, Snapshot& into);

    // Throws ChartError when the device cannot be written.
    static void Write(const Snapshot& snapshot, QIODevice& device);
    static void Write(const Chart& chart, QIODevice& device);
    // Replaces the chart's contents. Throws ChartError on a stream that is
    // not a chart stream, comes from a newer version or is cut or damaged;
    // the chart is then left as it was.
    static void Read(Chart& chart, QIODevice& device);
};

}  // namespace tavo
