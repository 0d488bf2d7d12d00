// Opens a .csv recording as a view window does (the reader, the series of a
// view window's graph, the first drawing at 1200 x 700) and renders the
// chart into a PNG file, as `kst2 --png` does. Prints the milliseconds from
// the start of the reading to the saved picture.
//
//   csv_open_bench recording.csv out.png
// run-csv-bench beside this file runs it beside kst2.

#include "platform/TextSource.h"
#include "platform/chart/Chart.h"
#include "recording/CsvRecordingReader.h"
#include "tavoservice/recording/RecordingChart.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <cstdio>

namespace {

class NoTexts : public tavo::TextSource {
public:
    QString Text(int) const override { return QString(); }
};

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: csv_open_bench recording.csv out.png\n");
        return 2;
    }
    tavo::Chart chart;  // a view window's graph: 40 series
    chart.resize(1200, 700);
    for (int i = 0; i < 40; ++i)
        chart.AddSeries();
    chart.LeftAxis().SetAutomatic(true);
    chart.RightAxis().SetAutomatic(true);
    chart.show();
    QApplication::processEvents();

    QElapsedTimer timer;
    timer.start();
    const tavo::CsvRecording file = tavo::CsvRecordingReader(chart.SeriesCount()).Read(QString::fromLocal8Bit(argv[1]));
    const qint64 read = timer.elapsed();
    tavoservice::RecordingChart::ApplyColumns(chart, file);
    tavoservice::RecordingChart::AddPoints(chart, file, NoTexts());
    chart.RepaintNow();
    const qint64 painted = timer.elapsed();
    if (!chart.Picture().save(QString::fromLocal8Bit(argv[2]), "PNG"))
        return 1;
    std::printf("rows %d series %d read %lld ms painted %lld ms saved %lld ms\n", file.RowsRead(),
                file.FileSeriesCount, read, painted, timer.elapsed());
    return file.status == tavo::CsvRecording::Status::Read ? 0 : 1;
}
