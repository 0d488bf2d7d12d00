#pragma once
// Between the data window's graph and the recording formats: the chart
// stream the .qlm recording encrypts, and a read .csv recording put into a
// view window's graph.

#include "platform/TextSource.h"
#include "recording/CsvRecordingReader.h"

#include <QByteArray>
#include <functional>

namespace tavo {
class Chart;
class ChartSeriesGroup;
}

namespace tavoservice {

// The chart stream (data included). Throws tavo::ChartError.
QByteArray ChartStreamOf(const tavo::Chart& chart);

class RecordingChart {
public:
    // The series columns of a read file (ReadCsvColumns on the graph): the
    // first FileSeriesCount series get the file's titles (and for "$" its
    // colours and axes), become active, show in the legend and form the
    // new group "Visible", which is returned; every later series becomes
    // inactive and leaves the legend. All points are removed.
    static tavo::ChartSeriesGroup* ApplyColumns(tavo::Chart& chart, const tavo::CsvRecording& file);

    // The rows of a read file as points, with the marks translated; the
    // bottom axis then runs from the first to the last x of series 0 (kept
    // as it was when the file has no rows). processEvents runs between
    // chunks of 5000 points.
    static void AddPoints(tavo::Chart& chart, const tavo::CsvRecording& file, const tavo::TextSource& texts,
                          const std::function<void()>& processEvents = {});
};

}  // namespace tavoservice
