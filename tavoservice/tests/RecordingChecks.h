#pragma once
// What TavoService's program tests read of the recordings its windows
// wrote, and a hold on its saving thread.

#include "ProgramHarness.h"

#include "tavoservice/recording/DataWindowRecording.h"
#include "tavoservice/recording/QlmRecordingWriter.h"

#include "TestTools.h"
#include "platform/chart/Chart.h"
#include "platform/chart/ChartError.h"
#include "platform/chart/ChartStream.h"
#include "recording/CsvRecordingReader.h"
#include "recording/tests/TestFiles.h"

#include <QBuffer>
#include <QSemaphore>

#include <optional>
#include <utility>

namespace tavoservice::test {

// Holds the saving thread until released (released at the latest when it
// goes, so a failed check never leaves the program waiting on its saves,
// and by itself after a bound no test step comes near, so a close that
// waited on it without end would still come back).
class SavingThreadGate {
public:
    explicit SavingThreadGate(DataWindowRecording& recording) : m_recording(recording) {}
    ~SavingThreadGate() { Release(); }

    // True once the saving thread waits here.
    bool Hold()
    {
        m_recording.OnSavingThread([this] {
            m_held.release();
            m_go.tryAcquire(1, 4 * kBound);
        });
        m_holding = m_held.tryAcquire(1, kBound);
        return m_holding;
    }
    void Release()
    {
        if (std::exchange(m_holding, false))
            m_go.release();
    }

private:
    DataWindowRecording& m_recording;
    QSemaphore m_held, m_go;
    bool m_holding = false;
};

// The rows of a .csv recording; -1 where it is none.
inline int CsvRows(const QString& path)
{
    const tavo::CsvRecording csv = tavo::CsvRecordingReader(59).Read(path);
    return csv.status == tavo::CsvRecording::Status::Read ? int(csv.X.size()) : -1;
}

// The points of the first series of a .qlm recording, decrypted by
// openssl under the configured key; -1 where it cannot be read.
inline int QlmPoints(const QString& path)
{
    const QByteArray file = tavo::test::ReadBytes(path);
    const int trailer = QlmRecordingWriter::kTrailerSize;  // the IV, then the installation number
    if (file.size() <= trailer)
        return -1;
    const std::optional<QByteArray> plain =
        sprtest::OpensslEnc(QStringLiteral("aes-256-cbc"), QlmRecordingWriter::ConfiguredRecordingKey(),
                            file.mid(file.size() - trailer, QlmRecordingWriter::kBlockSize),
                            file.left(file.size() - trailer), true);
    if (!plain || plain->isEmpty())
        return -1;
    QByteArray stream = plain->left(plain->size() - static_cast<unsigned char>(plain->back()));
    QBuffer buffer(&stream);
    if (!buffer.open(QIODevice::ReadOnly))
        return -1;
    tavo::Chart chart;
    try {
        tavo::ChartStream::Read(chart, buffer);
    } catch (const tavo::ChartError&) {
        return -1;
    }
    return chart.SeriesCount() > 0 ? chart.Series(0)->Count() : -1;
}

}  // namespace tavoservice::test
