/*
 * Writes a data window's .qlm and .csv recordings on a one-thread pool, so jobs run in the order
 * they were handed over. Each result is posted back to the GUI object m_finished for the saver's
 * Finish. A graph is copied into a snapshot taken from m_room, a pool filled ahead of time by
 * ReserveRecording and shared with the saving thread under m_roomLock. A snapshot goes back to
 * that pool when its last job lets go. The copy made for the .qlm file is kept in m_lastCopy so
 * the .csv save right after it can reuse it. The file also reads a .csv recording into a view
 * window and sets up its axes.
 */
#include "tavoservice/recording/DataWindowRecording.h"

#include "platform/Clock.h"
#include "platform/DateTime.h"
#include "platform/Dialogs.h"
#include "platform/chart/Chart.h"
#include "platform/chart/ChartSeriesList.h"
#include "tavoservice/CLanguage.h"
#include "tavoservice/TextId.h"
#include "tavoservice/datawindow/IDataWindowHost.h"
#include "tavoservice/datawindow/TmdiSubWindow.h"
#include "recording/CsvRecordingReader.h"
#include "tavoservice/recording/QlmRecordingWriter.h"
#include "tavoservice/recording/RecordingChart.h"
#include "recording/RecordingTexts.h"

#include <QApplication>
#include <QCoreApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScopedValueRollback>
#include <QTabWidget>

#include <utility>

namespace tavoservice {
namespace {

// When a fifth snapshot comes back, it is freed instead of kept.
constexpr size_t kKeptCopies = 4;  // copies whose room is kept for the next saves

QStringList LinesOf(const QPlainTextEdit* memo)
{
    if (!memo || memo->document()->isEmpty())
        return {};
    return memo->toPlainText().split(u'\n');
}

}  // namespace

DataWindowRecording::DataWindowRecording(IDataWindowHost& host, const tavo::TextSource& texts, QWidget* dialogParent)
    : m_host(host), m_texts(texts), m_parent(dialogParent), m_saver(texts, dialogParent)
{
    // With a single thread, a save queued later never overtakes an earlier one.
    m_saving.setMaxThreadCount(1);
    // A negative timeout keeps the thread alive between saves instead of letting it expire.
    m_saving.setExpiryTimeout(-1);
}

DataWindowRecording::~DataWindowRecording()
{
    // Nothing handed over is lost: the files are written before the
    // program goes (their messages go with it).
    m_saving.waitForDone();
    // Dropping the last copy can run its deleter, which locks m_roomLock and pushes into m_room.
    // It is done here, in the destructor body, while both members still exist.
    m_lastCopy = {};
}

void DataWindowRecording::Write(std::optional<RecordingSaveJob> job, std::shared_ptr<bool> written)
{
    if (!job) {
        // No job, because the window is missing or the prepare step refused, counts as not
        // written.
        if (written)
            *written = false;
        return;
    }
    m_saving.start([this, job = std::move(*job), written = std::move(written)] {
        const RecordingSaveResult result = RecordingSaver::Run(job);
        QMetaObject::invokeMethod(
            &m_finished,
            [this, job, result, written] {
                // Numbers outside 1 to 10 read slot 0, which keeps the FileNameChosen index inside
                // its 11 slots.
                const int n = job.WindowNumber >= 1 && job.WindowNumber <= 10 ? job.WindowNumber : 0;
                // Several jobs share the flag and it only ever goes from true to false, so a
                // single failure marks the whole save.
                if (written && !result.ok)
                    *written = false;
                m_saver.Finish(job, result, FileNameChosen[size_t(n)]);
            },
            Qt::QueuedConnection);
    });
}

// The window number is not used. For example, 3 series of 1000 points put one snapshot into the
// pool, with 3 series whose xs and ys each have room for 1000.
void DataWindowRecording::ReserveRecording(int, int seriesCount, int pointsPerSeries)
{
    if (seriesCount <= 0 || pointsPerSeries <= 0)
        return;
    m_saving.start([this, seriesCount, pointsPerSeries] {
        auto copy = std::make_unique<tavo::ChartStream::Snapshot>();
        copy->series.resize(size_t(seriesCount));
        for (auto& s : copy->series) {
            // Written once, so its pages are there when the copy is taken.
            s.xs.assign(size_t(pointsPerSeries), 0.0);
            s.ys.assign(size_t(pointsPerSeries), 0.0);
            // clear() leaves a vector's capacity unchanged, so the memory reserved above stays for
            // Take to fill.
            s.xs.clear();
            s.ys.clear();
        }
        // TakeGraph pops from m_room on the GUI thread while this job pushes onto it.
        const std::lock_guard<std::mutex> lock(m_roomLock);
        m_room.push_back(std::move(copy));
    });
}

RecordingSaver::GraphCopy DataWindowRecording::TakeGraph(const tavo::Chart& graph)
{
    long long points = 0;
    for (int i = 0; i < graph.SeriesCount(); ++i)
        points += graph.Series(i)->Count();
    // Reuse needs the same chart, series count and total point count. For example, a .qlm save
    // copies 5 series with 12000 points; the .csv save that follows sees 5 and 12000 and gets that
    // same copy. std::exchange empties the cache, so the copy is handed out only once.
    if (m_lastCopy.copy && m_lastCopy.graph == &graph && m_lastCopy.series == graph.SeriesCount()
        && m_lastCopy.points == points)
        return std::exchange(m_lastCopy, {}).copy;

    std::unique_ptr<tavo::ChartStream::Snapshot> room;
    {
        const std::lock_guard<std::mutex> lock(m_roomLock);
        if (!m_room.empty()) {
            room = std::move(m_room.back());
            m_room.pop_back();
        }
    }
    if (!room)
        room = std::make_unique<tavo::ChartStream::Snapshot>();
    tavo::ChartStream::Take(graph, *room);
    // Back into the room when the last job with it is done (on any thread).
    RecordingSaver::GraphCopy copy(room.release(), [this](const tavo::ChartStream::Snapshot* done) {
        // The deleter receives a const pointer; ownership is taken back so the snapshot is either
        // pooled or freed here.
        std::unique_ptr<tavo::ChartStream::Snapshot> back(const_cast<tavo::ChartStream::Snapshot*>(done));
        const std::lock_guard<std::mutex> lock(m_roomLock);
        if (m_room.size() < kKeptCopies)
            m_room.push_back(std::move(back));
    });
    // Holding the copy here also keeps it alive until a save clears the cache.
    m_lastCopy = {&graph, graph.SeriesCount(), points, copy};
    return copy;
}

void DataWindowRecording::WaitForSaves()
{
    WaitForSaves(-1);
}

bool DataWindowRecording::WaitForSaves(int ms)
{
    const bool done = m_saving.waitForDone(ms);
    // Delivers the finish calls that the saving thread queued on m_finished, so failures are told
    // before this returns rather than on a later pass of the event loop.
    QCoreApplication::sendPostedEvents(&m_finished, QEvent::MetaCall);
    return done;
}

void DataWindowRecording::TellEndFailures()
{
    m_saver.Ending = false;
    m_saver.TellEndFailures();
}

void DataWindowRecording::FinishSaves()
{
    // Set before waiting, so failures met during the wait are kept for the single box.
    m_saver.Ending = true;
    WaitForSaves();
    TellEndFailures();
}

RecordingWindowState DataWindowRecording::StateOf(const TmdiSubWindow& w)
{
    RecordingWindowState s;
    s.WindowNumber = w.Tag();
    s.RecordingRunning = w.RecordingRunning;
    s.SavePath = w.SavePath;
    s.FileNumber = w.RecordingFileNumber();
    s.Graph = w.graDataGraph;
    s.DeviceName = w.DeviceName;
    s.UpdateSeconds = w.UpdateSeconds;
    s.Protocol = LinesOf(w.memSerialData);
    s.Memo = LinesOf(w.memMemo);
    s.Info = LinesOf(w.memInfo);
    s.Name = w.RecordingName();
    return s;
}

void DataWindowRecording::SaveRecording(int n, Save save)
{
    // Starts true; either file's job can clear it.
    auto written = std::make_shared<bool>(true);
    SaveQlm(n, save.unsaved, written);
    SaveCsv(n, save.unsaved, written);
    if (!save.done)
        return;
    // Behind both files on the saving thread, so their outcome is in.
    m_saving.start([this, written, done = std::move(save.done)] {
        QMetaObject::invokeMethod(&m_finished, [written, done] { done(*written); }, Qt::QueuedConnection);
    });
}

bool DataWindowRecording::WritesQlm() const
{
    return !QlmRecordingWriter::ConfiguredRecordingKey().isEmpty();
}

void DataWindowRecording::SaveQlm(int n, const QString& unsaved, const std::shared_ptr<bool>& written)
{
    const TmdiSubWindow* w = n >= 1 && n <= 10 ? m_host.SubWindow(n) : nullptr;
    std::optional<RecordingSaveJob> job;
    bool keyMissing = false;
    if (w) {
        m_saver.Language = m_host.Language();
        // Silent only while the job is prepared; the rollback restores the earlier value when the
        // scope ends.
        const QScopedValueRollback<bool> silent(m_saver.SilentSave, true);
        // Any earlier copy is dropped, so the .qlm file gets a fresh copy of the graph.
        m_lastCopy = {};
        RecordingWindowState state = StateOf(*w);
        state.Unsaved = unsaved;
        job = m_saver.PrepareQlm(
            state, FileNameChosen[n], [this](const tavo::Chart& g) { return TakeGraph(g); }, &keyMissing);
    }
    // A file that no save can write until the user sets its key does not
    // count against the save: otherwise a recording without the key would
    // never leave its first part.
    Write(std::move(job), keyMissing ? nullptr : written);
}

void DataWindowRecording::SaveCsv(int n, const QString& unsaved, const std::shared_ptr<bool>& written)
{
    const TmdiSubWindow* w = n >= 1 && n <= 10 ? m_host.SubWindow(n) : nullptr;
    std::optional<RecordingSaveJob> job;
    if (w) {
        m_saver.Language = m_host.Language();
        const SeriesSetup& setup = TmdiSubWindow::ProgramSeriesSetup();
        // The order 23, 33, 43, 303 matches the slots of SpecialIdPresent.
        m_saver.SpecialIdPresent = {setup.SpecialIdPresent(23), setup.SpecialIdPresent(33),
                                    setup.SpecialIdPresent(43), setup.SpecialIdPresent(303)};
        const QScopedValueRollback<bool> silent(m_saver.SilentSave, true);
        RecordingWindowState state = StateOf(*w);
        state.Unsaved = unsaved;
        job = m_saver.PrepareCsv(state, FileNameChosen[n], [this](const tavo::Chart& g) { return TakeGraph(g); });
        // After the .csv job has taken the copy, the cache is cleared so no later save reuses it.
        m_lastCopy = {};
    }
    Write(std::move(job), written);
}

bool DataWindowRecording::ReadCsvRecording(const QString& path, int n, const std::function<void(bool)>& wait)
{
    TmdiSubWindow* w = n >= 1 && n <= 10 ? m_host.SubWindow(n) : nullptr;
    if (!w)
        return false;
    tavo::Chart& graph = *w->graDataGraph;
    const int language = m_host.Language();
    const tavo::CsvRecording file = tavo::CsvRecordingReader(graph.SeriesCount(), language).Read(path);
    // Every status except NotCsv switches the time axis, including the error statuses that return
    // below.
    if (file.status != tavo::CsvRecording::Status::NotCsv)
        w->SetTimeAxisKind(false, m_texts.Text(TextId::AxisTime));
    switch (file.status) {
    case tavo::CsvRecording::Status::NotCsv:
    case tavo::CsvRecording::Status::NotRecording:
        return false;
    case tavo::CsvRecording::Status::CannotOpen:
    case tavo::CsvRecording::Status::BadHeader:
        tavo::Dialogs().Error(
            m_parent, m_texts.Text(TextId::CaptionFileError),
            m_texts.Text(file.status == tavo::CsvRecording::Status::CannotOpen ? TextId::MsgCannotOpenFile
                                                                               : TextId::MsgFaultyFileData));
        return false;
    case tavo::CsvRecording::Status::Read:
        break;
    }

    // The columns.
    const QString notice = QStringLiteral("Hinweis");
    RecordingChart::ApplyColumns(graph, file);
    w->clbDataGraph->Attach(&graph, QStringLiteral("Visible"));
    w->HookSeriesMouseEnter();
    if (!file.ColumnsError.isEmpty())
        tavo::Dialogs().Info(m_parent, notice, file.ColumnsError);
    if (file.Clamped)
        tavo::Dialogs().Info(m_parent, notice,
                             tavo::RecordingText(tavo::RecordingTextId::TooManyColumns, language)
                                 .arg(file.FileColumns)
                                 .arg(file.FileSeriesCount));

    // The rows.
    tavo::ChartAxis& bottom = graph.BottomAxis();
    bottom.SetDateTime(true);
    bottom.SetDateTimeFormat(QStringLiteral("hh:nn:ss"));
    bottom.SetTitle(m_texts.Text(TextId::AxisTimeHms));
    if (wait)
        wait(true);
    // The chart stays hidden while points are added; the callback processes events between batches
    // so the window keeps responding.
    graph.hide();
    // A file with no rows keeps the window's earlier UpdateSeconds and axis increment. Otherwise
    // an UpdateSeconds of 5 gives an increment of 5 × kOneSecond.
    if (!file.X.empty()) {
        w->UpdateSeconds = file.UpdateSeconds;
        bottom.SetIncrement(file.UpdateSeconds * tavo::kOneSecond);
    }
    RecordingChart::AddPoints(graph, file, m_texts, [] { QApplication::processEvents(); });
    if (wait)
        wait(false);
    graph.show();
    // The rows before a damaged one are shown; the box says where the file
    // stopped being readable (after what was wrong with a time).
    if (file.DamagedRow > 0) {
        const QString damaged = m_texts.Text(TextId::MsgDataRowUnreadable).arg(file.DamagedRow);
        if (!file.XError.isEmpty())
            tavo::Dialogs().Error(m_parent, CLanguage::GetText(CLanguage::kGerman, TextId::CaptionError),
                                  file.XError + u'\n' + damaged);
        else
            tavo::Dialogs().Warning(m_parent, m_texts.Text(TextId::CaptionWarning), damaged);
    }

    w->edTimeMin->setText(tavo::DateTimeToStr(bottom.Minimum()));
    w->edTimeMax->setText(tavo::DateTimeToStr(bottom.Maximum()));
    try {
        w->AlignLeftAxis();
        w->AlignRightAxis();
    } catch (const std::exception&) {
        // A range the chart refuses leaves the axis as it was.
    }
    const tavo::ChartAxis& left = graph.LeftAxis();
    const tavo::ChartAxis& right = graph.RightAxis();
    // SavedRanges stores each axis as maximum then minimum, while WholeViewRanges stores minimum
    // then maximum, the order cmdTotalFocusClick reads.
    w->SavedRanges = {bottom.Maximum(), bottom.Minimum(), left.Maximum(), left.Minimum(), right.Maximum(),
                      right.Minimum()};
    w->WholeViewRanges = {bottom.Minimum(), bottom.Maximum(), left.Minimum(), left.Maximum(), right.Minimum(),
                          right.Maximum()};

    // A recording read from a file has no save name chosen yet.
    FileNameChosen[n] = false;
    w->ShowCsvRecording(file, true, m_texts, file.RowsRead());
    w->clbDataGraph->Attach(&graph, QStringLiteral("Visible"));
    return true;
}

}  // namespace tavoservice
