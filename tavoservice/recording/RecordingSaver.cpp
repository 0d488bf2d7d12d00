/*
 * Turns one data window's state into one save of its recording, either a .qlm file built from the
 * chart stream with the configured key or a .csv file, and sends every failure to the right kind
 * of message. Each writer goes through Prepare (ChooseName, the key, a copy of the graph put into
 * a RecordingSaveJob), the static Run (bytes built and file written, giving a RecordingSaveResult)
 * and Finish (messages or success bookkeeping). Failures pass from Fail to Report, which shows an
 * error box, a single notice per window, writer and cause when silent, or gathers them for
 * TellEndFailures while Ending. A closing window's failures are held in m_closeFailures instead,
 * and Succeeded and ForgetReportedFailures clear told causes so they are told again.
 */
#include "tavoservice/recording/RecordingSaver.h"

#include "tavoservice/DialogFolder.h"

#include "platform/DateTime.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/chart/ChartError.h"
#include "tavoservice/TextId.h"
#include "tavoservice/recording/CsvRecordingWriter.h"
#include "tavoservice/recording/QlmRecordingWriter.h"
#include "tavoservice/recording/RecordingChart.h"
#include "recording/RecordingFileName.h"
#include "recording/RecordingTexts.h"

#include <QBuffer>
#include <QScopedValueRollback>
#include <exception>

namespace tavoservice {

QString RecordingSaver::DialogFilter(const QString& pairs)
{
    // "Text (*.a,*.b)|*.a;*.b|..." becomes "Text (*.a *.b);;...": the
    // patterns of each pair replace what its text shows in brackets.
    const QStringList parts = pairs.split(u'|');
    QStringList filters;
    // Pairs are read two at a time and a text without a pattern after it is dropped; e.g. "Data
    // (*.csv)|*.csv;*.txt|All (*.*)|*.*" becomes "Data (*.csv *.txt);;All (*.*)", and an empty
    // string gives an empty filter.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString text = parts[i].trimmed();
        // Only the last " (" is cut, so "A (b) (*.x)" keeps "A (b)" before the new patterns.
        if (text.endsWith(u')') && text.contains(QStringLiteral(" (")))
            text.truncate(text.lastIndexOf(QStringLiteral(" (")));
        // The pattern is copied because replace changes its string in place and parts is const.
        filters << text + QStringLiteral(" (") + QString(parts[i + 1]).replace(u';', u' ') + u')';
    }
    return filters.join(QStringLiteral(";;"));
}

QString RecordingSaver::ChooseName(const RecordingWindowState& window, bool& fileNameChosen)
{
    // The dialog opens only when the window has no chosen name and the save is not silent; once a
    // name is chosen, later non-silent saves reuse m_dialogFileName, which is one member shared by
    // every window.
    if (!fileNameChosen && !SilentSave) {
        const QString start = m_dialogFileName.isEmpty() ? DialogFolder() : m_dialogFileName;
        const QString name = tavo::Dialogs().SaveFileName(m_parent, m_texts.Text(TextId::CaptionSaveDataFile), start,
                                                         DialogFilter(m_texts.Text(TextId::FilterSaveDataFile)));
        // Cancelling leaves fileNameChosen as it was and gives an empty name, on which both
        // Prepare steps give no job.
        if (name.isEmpty())
            return QString();
        RememberDialogFolder(name);
        m_dialogFileName = name;
        fileNameChosen = true;
    }
    return SilentSave ? window.SavePath : m_dialogFileName;
}

namespace {

// Writer tags used in the told-failure keys; WriterOf maps a job kind to one of them.
constexpr const char* kQlmWriter = "qlm";
constexpr const char* kCsvWriter = "csv";

// E.g. window 3 and "csv" give "3|csv|"; the bar after the number keeps the prefix "3|" from
// matching window 31's keys.
QString ReportKey(int windowNumber, const char* writer)
{
    return QString::number(windowNumber) + u'|' + QLatin1String(writer) + u'|';
}

const char* WriterOf(const RecordingSaveJob& job)
{
    // Every kind other than Qlm counts as the .csv writer.
    return job.kind == RecordingSaveJob::Kind::Qlm ? kQlmWriter : kCsvWriter;
}

// The writers' series from the copy of the graph.
std::vector<RecordingSeries> SeriesOf(const tavo::ChartStream::Snapshot& graph)
{
    std::vector<RecordingSeries> out;
    out.reserve(graph.series.size());
    // Series keep the graph's order; the .csv writer picks its columns from the tags in that
    // order.
    for (const auto& s : graph.series) {
        RecordingSeries r;
        r.Tag = s.tag;
        r.Title = s.title;
        r.X = s.xs;
        r.Y = s.ys;
        r.Labels = s.labels;
        out.push_back(std::move(r));
    }
    return out;
}

}  // namespace

void RecordingSaver::Report(int windowNumber, const char* writer, const QString& message, const QString& cause,
                            const QString& unsaved)
{
    // While Ending, only the message is gathered; cause and unsaved text are dropped and nothing
    // is shown yet.
    if (Ending) {
        m_endFailures << message;
        return;
    }
    const QString told = unsaved.isEmpty() ? message : message + u'\n' + unsaved;
    if (!SilentSave) {
        tavo::Dialogs().Error(m_parent, m_texts.Text(TextId::CaptionFileError), told);
        return;
    }
    // With two file names but the same cause, the key is the same, so the second notice is
    // skipped.
    const QString key = ReportKey(windowNumber, writer) + (cause.isEmpty() ? message : cause);
    // A repeated key stays silent until Succeeded or ForgetReportedFailures removes it.
    if (m_reported.contains(key))
        return;
    m_reported.insert(key);
    tavo::Dialogs().Notice(m_parent, m_texts.Text(TextId::CaptionFileError), told, tavo::MsgIcon::Error);
}

void RecordingSaver::TellEndFailures()
{
    if (m_endFailures.isEmpty())
        return;
    // The list is cleared before the box, so a second call shows nothing.
    const QString failures = tavo::JoinSaveFailures(m_endFailures);
    m_endFailures.clear();
    tavo::Dialogs().Error(m_parent, m_texts.Text(TextId::CaptionFileError), failures);
}

void RecordingSaver::KeepCloseFailures(int windowNumber)
{
    // operator[] inserts an empty list for the window, which is what Fail looks for; calling it
    // again keeps failures already kept.
    m_closeFailures[windowNumber];
}

QString RecordingSaver::TakeCloseFailures(int windowNumber)
{
    // take removes the entry, so later failures of that window go to Report again.
    return tavo::JoinSaveFailures(m_closeFailures.take(windowNumber));
}

void RecordingSaver::Succeeded(int windowNumber, const char* writer)
{
    const QString prefix = ReportKey(windowNumber, writer);
    // Only this writer's keys go, so a .csv success leaves the .qlm's told causes in place.
    m_reported.removeIf([&prefix](const QString& key) { return key.startsWith(prefix); });
}

void RecordingSaver::ForgetReportedFailures(int windowNumber)
{
    const QString prefix = QString::number(windowNumber) + u'|';
    m_reported.removeIf([&prefix](const QString& key) { return key.startsWith(prefix); });
}

void RecordingSaver::Fail(int windowNumber, const char* writer, int text, bool& fileNameChosen,
                          const QString& detail, const QString& fileName, const QString& unsaved)
{
    // Cleared on every failure, so the next non-silent save asks for a name again.
    fileNameChosen = false;
    QString cause = m_texts.Text(text);
    if (!detail.isEmpty())
        cause += QStringLiteral("\n") + detail;
    // The message names the file; the cause, told once, is the same
    // whichever file part met it.
    const QString message = fileName.isEmpty()
                                ? cause
                                : m_texts.Text(text) + QStringLiteral("\n") + tavo::FileAndReason(fileName, detail);
    // While Ending, a closing window's failures still go to Report and so join m_endFailures; the
    // kept list receives only the message, not the unsaved text.
    if (!Ending) {
        if (const auto closing = m_closeFailures.find(windowNumber); closing != m_closeFailures.end()) {
            *closing << message;
            return;
        }
    }
    Report(windowNumber, writer, message, cause, unsaved);
}

namespace {

RecordingSaver::GraphCopy CopyOf(const tavo::Chart& graph, const RecordingSaver::TakeGraph& takeGraph)
{
    // A given takeGraph supplies the copy itself; otherwise ChartStream::Take makes one, held as a
    // shared_ptr to const for Run.
    if (takeGraph)
        return takeGraph(graph);
    return std::make_shared<const tavo::ChartStream::Snapshot>(tavo::ChartStream::Take(graph));
}

}  // namespace

std::optional<RecordingSaveJob> RecordingSaver::PrepareQlm(const RecordingWindowState& window, bool& fileNameChosen,
                                                           const TakeGraph& takeGraph, bool* keyMissing)
{
    // Reset first, so a caller never sees a value from an earlier call.
    if (keyMissing)
        *keyMissing = false;
    // Without an identified device there is nothing to record; the .csv
    // writer that follows reports it.
    if (!window.RecordingRunning || !window.Graph)
        return std::nullopt;
    // The device check above comes first, so a window without one opens no dialog.
    const QString name = ChooseName(window, fileNameChosen);
    if (name.isEmpty())
        return std::nullopt;
    QString error;
    // The key is read after the name, so a non-silent save can show the dialog and then fail on
    // the key.
    const QByteArray key = QlmRecordingWriter::ConfiguredRecordingKey(&error);
    // Report is called directly rather than Fail, so a closing window's kept failures never hold a
    // missing key.
    if (key.isEmpty()) {
        fileNameChosen = false;
        if (keyMissing)
            *keyMissing = true;
        // Nothing said of unsaved points: the .csv file takes them.
        Report(window.WindowNumber, kQlmWriter, tavo::RecordingText(tavo::RecordingTextId::NoRecordingKey, Language).arg(error));
        return std::nullopt;
    }
    RecordingSaveJob job;
    job.kind = RecordingSaveJob::Kind::Qlm;
    job.WindowNumber = window.WindowNumber;
    job.Silent = SilentSave;
    job.FileName = tavo::RecordingFileName(name, QStringLiteral(".qlm"), window.WindowNumber, window.FileNumber);
    job.Graph = CopyOf(*window.Graph, takeGraph);
    job.Key = key;
    // Each job gets its own IV.
    job.IV = QlmRecordingWriter::NewIV();
    job.InstallationNumber = InstallationNumber;
    job.Unsaved = window.Unsaved;
    return job;
}

std::optional<RecordingSaveJob> RecordingSaver::PrepareCsv(const RecordingWindowState& window, bool& fileNameChosen,
                                                           const TakeGraph& takeGraph)
{
    // Unlike the .qlm writer, the name comes before the device check, so a non-silent save may
    // show the dialog and then report the failure.
    const QString name = ChooseName(window, fileNameChosen);
    if (name.isEmpty()) {
        // A silent save without a path has nowhere to go.
        if (SilentSave)
            Fail(window.WindowNumber, kCsvWriter, TextId::MsgCannotCreateFile, fileNameChosen, QString(), QString(),
                 window.Unsaved);
        return std::nullopt;
    }
    // A window without a device or graph is reported as a file that could not be created.
    if (!window.RecordingRunning || !window.Graph) {
        Fail(window.WindowNumber, kCsvWriter, TextId::MsgCannotCreateFile, fileNameChosen, QString(), QString(),
             window.Unsaved);
        return std::nullopt;
    }
    RecordingSaveJob job;
    job.kind = RecordingSaveJob::Kind::Csv;
    job.WindowNumber = window.WindowNumber;
    job.Silent = SilentSave;
    job.FileName = tavo::RecordingFileName(name, QStringLiteral(".csv"), window.WindowNumber, window.FileNumber);
    job.Graph = CopyOf(*window.Graph, takeGraph);
    // The source is filled in place in the job; its Series stay empty until Run takes them from
    // the graph copy.
    CsvRecordingSource& source = job.Csv;
    source.FilePath = job.FileName;
    // The time is taken at Prepare, not when Run writes the file.
    source.WrittenAt = tavo::NowDays();
    source.Version = Version;
    source.DeviceName = window.DeviceName;
    source.UpdateSeconds = window.UpdateSeconds;
    source.SpecialIdPresent = SpecialIdPresent;
    source.Protocol = window.Protocol;
    source.Memo = window.Memo;
    source.Info = window.Info;
    job.Unsaved = window.Unsaved;
    // A silent save writes the recording's own part; a save under a name
    // the dialog gave is no part of it.
    if (SilentSave)
        job.Part = window.Name;
    job.Language = Language;
    return job;
}

RecordingSaveResult RecordingSaver::Run(const RecordingSaveJob& job)
{
    // Run is static and reads only the job, so it needs nothing of the saver.
    RecordingSaveResult result;
    try {
        QByteArray bytes;
        if (job.kind == RecordingSaveJob::Kind::Qlm) {
            // The chart stream is written into memory first, then wrapped by Build with the key,
            // IV and installation number.
            QBuffer stream;
            stream.open(QIODevice::WriteOnly);
            tavo::ChartStream::Write(*job.Graph, stream);
            bytes = QlmRecordingWriter::Build(stream.data(), job.Key, job.IV, job.InstallationNumber);
        } else {
            // A copy, because the job is const and its source gets the series.
            CsvRecordingSource source = job.Csv;
            source.Series = SeriesOf(*job.Graph);
            bytes = CsvRecordingWriter().Build(source);
        }
        // The part's file is the recording's from its first save on, never
        // written through a link nor where the saves could not replace it.
        if (job.Part) {
            // A non-zero code means the part cannot be held; it becomes the reason text and the
            // file is not written.
            if (const int held = job.Part->HoldPart(job.FileName)) {
                result.text = TextId::MsgCannotCreateFile;
                result.detail = tavo::RecordingNameRefusal(held, job.Language);
                return result;
            }
        }
        bool created = false;
        // created tells whether the file came into being; e.g. a missing folder leaves it false,
        // giving MsgCannotCreateFile for .csv and MsgCannotSaveFile for .qlm.
        if (!SaveRecordingFile(job.FileName, bytes, &result.detail, &created)) {
            // Only the .csv writer tells a file it could not make apart.
            result.text = job.kind == RecordingSaveJob::Kind::Csv && !created ? TextId::MsgCannotCreateFile
                                                                              : TextId::MsgCannotSaveFile;
            return result;
        }
    } catch (const std::exception& e) {
        result.text = TextId::MsgCannotSaveFile;
        result.detail = QString::fromLocal8Bit(e.what());
        return result;
    }
    // Reached only after the file was written.
    result.ok = true;
    return result;
}

void RecordingSaver::Finish(const RecordingSaveJob& job, const RecordingSaveResult& result, bool& fileNameChosen)
{
    // SilentSave is set to its value at Prepare for the messages and restored on return, as Finish
    // can run after it changed.
    const QScopedValueRollback<bool> silent(SilentSave, job.Silent);
    if (!result.ok) {
        Fail(job.WindowNumber, WriterOf(job), result.text, fileNameChosen, result.detail, job.FileName, job.Unsaved);
        return;
    }
    // Success clears this writer's told causes, so its next failure is told again.
    Succeeded(job.WindowNumber, WriterOf(job));
    (job.kind == RecordingSaveJob::Kind::Qlm ? m_lastQlm : m_lastCsv) = job.FileName;
}

void RecordingSaver::FileSave1Execute(const RecordingWindowState& window, bool& fileNameChosen)
{
    // All three steps run on the calling thread with the default graph copy.
    if (const auto job = PrepareQlm(window, fileNameChosen))
        Finish(*job, Run(*job), fileNameChosen);
}

void RecordingSaver::FileSave2Execute(const RecordingWindowState& window, bool& fileNameChosen)
{
    // Same as FileSave1Execute, for the .csv writer.
    if (const auto job = PrepareCsv(window, fileNameChosen))
        Finish(*job, Run(*job), fileNameChosen);
}

}  // namespace tavoservice
