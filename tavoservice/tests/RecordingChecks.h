#pragma once
// What TavoService's program tests read of the recordings its windows
// wrote and of the close's question, how they start a window recording and
// close it as the user does, and a hold on the saving thread.

#include "ProgramHarness.h"

#include "tavoservice/CLanguage.h"
#include "tavoservice/TfrmMainWindow.h"
#include "tavoservice/recording/DataWindowRecording.h"
#include "tavoservice/recording/QlmRecordingWriter.h"

#include "TestTools.h"
#include "platform/chart/Chart.h"
#include "platform/chart/ChartError.h"
#include "platform/chart/ChartStream.h"
#include "platform/Dialogs.h"
#include "recording/CsvRecordingReader.h"
#include "recording/RecordingTexts.h"
#include "recording/tests/TestFiles.h"

#include <QAction>
#include <QBuffer>
#include <QMdiSubWindow>
#include <QRegularExpression>
#include <QSemaphore>
#include <QTest>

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

// The points the close-anyway question names; -1 where text is not
// that question. stillWriting: the question while the last save is
// still being written.
inline int PointsLostIn(const QString& text, bool stillWriting = false)
{
    QString question = QRegularExpression::escape(tavo::RecordingText(
        stillWriting ? tavo::RecordingTextId::CloseAnywayWhileWriting : tavo::RecordingTextId::CloseAnyway,
        CLanguage::kEnglish));
    question.replace(QStringLiteral("\\%1"), QStringLiteral("(\\d+)"))
        .replace(QStringLiteral("\\%2"), QStringLiteral(".+"));
    const QRegularExpressionMatch match = QRegularExpression(u'^' + question + u'$').match(text);
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

// The window's close or File > Exit, as the user gives them.
inline void CloseAsTheUser(TfrmMainWindow& main, bool exit)
{
    if (exit)
        main.mnuFileExitItem->trigger();
    else
        main.SubWindow(1)->close();
    ProgramHarness::FlushDeletes();
}

// A data window of h recording the simulated unit into the files of
// name, with a point or two; nullptr where it did not get so far.
inline TmdiSubWindow* RecordingInto(ProgramHarness& h, tavo::UnitSimulatorThread& sim, const QString& name)
{
    TmdiSubWindow* w = h.RecordData();
    if (!w)
        return nullptr;
    h.Connect(w, sim, true, name);
    return h.WaitRecording(w) && QTest::qWaitFor([w] { return ProgramHarness::Points(w) > 1; }, kBound) ? w
                                                                                                      : nullptr;
}

// The message box of the close-anyway question among what was asked.
inline const tavo::ScriptedDialogs::Asked* CloseAnywayAsked(const tavo::ScriptedDialogs& dialogs)
{
    for (const auto& a : dialogs.asked)
        if (a.kind == u"message" && (PointsLostIn(a.text) >= 0 || PointsLostIn(a.text, true) >= 0))
            return &a;
    return nullptr;
}

}  // namespace tavoservice::test
