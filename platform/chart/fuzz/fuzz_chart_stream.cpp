// libFuzzer harness: a chart stream (the plain text of a .qlm recording),
// read into a chart, which is then laid out and drawn.

#include "platform/chart/Chart.h"
#include "platform/chart/ChartError.h"
#include "platform/chart/ChartStream.h"

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static tavo::Chart* chart = [] {
        auto* c = new tavo::Chart;
        c->resize(320, 200);
        return c;
    }();
    QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    try {
        tavo::ChartStream::Read(*chart, buffer);
    } catch (const tavo::ChartError&) {
        return 0;
    }
    QImage image(320, 200, QImage::Format_ARGB32);
    chart->render(&image);
    return 0;
}
