#include "tavoservice/recording/RecordingSaver.h"

#include "tavoservice/DialogFolder.h"

#include "platform/DateTime.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/chart/ChartError.h"
#include "tavoservice/recording/CsvRecordingWriter.h"
#include "tavoservice/recording/QlmRecordingWriter.h"
#include "tavoservice/recording/RecordingChart.h"
#include "tavoservice/recording/RecordingFileName.h"
#include "tavoservice/recording/RecordingTexts.h"

#include <exception>

namespace tavoservice {

QString RecordingSaver::DialogFilter(const QString& pairs)
{
    // "Text (*.a,*.b)|*.a;*.b|..." becomes "Text (*.a *.b);;...": the
    // patterns of each pair replace what its text shows in brackets.
    const QStringList parts = pairs.split(u'|');
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString text = parts[i].trimmed();
        if (text.endsWith(u')') && text.contains(QStringLiteral(" (")))
            text.truncate(text.lastIndexOf(QStringLiteral(" (")));
        filters << text + QStringLiteral(" (") + QString(parts[i + 1]).replace(u';', u' ') + u')';
    }
    return filters.join(QStringLiteral(";;"));
}

QString RecordingSaver::ChooseName(const RecordingWindowState& window, bool& fileNameChosen)
{
    if (!fileNameChosen && !SilentSave) {
        const QString start = m_dialogFileName.isEmpty() ? DialogFolder() : m_dialogFileName;
        const QString name = tavo::Dialogs().SaveFileName(m_parent, m_texts.Text(362), start,
                                                         DialogFilter(m_texts.Text(363)));
        if (name.isEmpty())
            return QString();
        RememberDialogFolder(name);
        m_dialogFileName = name;
        fileNameChosen = true;
    }
    return SilentSave ? window.SavePath : m_dialogFileName;
}

namespace {

constexpr const char* kQlmWriter = "qlm";
constexpr const char* kCsvWriter = "csv";

QString ReportKey(const RecordingWindowState& window, const char* writer)
{
    return QString::number(window.WindowNumber) + u'|' + QLatin1String(writer) + u'|';
}

}  // namespace

void RecordingSaver::Report(const RecordingWindowState& window, const char* writer, const QString& message)
{
    if (!SilentSave) {
        tavo::Dialogs().Error(m_parent, m_texts.Text(150), message);
        return;
    }
    const QString key = ReportKey(window, writer) + message;
    if (m_reported.contains(key))
        return;
    m_reported.insert(key);
    tavo::Dialogs().Notice(m_parent, m_texts.Text(150), message, tavo::MsgIcon::Error);
}

void RecordingSaver::Succeeded(const RecordingWindowState& window, const char* writer)
{
    const QString prefix = ReportKey(window, writer);
    m_reported.removeIf([&prefix](const QString& key) { return key.startsWith(prefix); });
}

void RecordingSaver::ForgetReportedFailures(int windowNumber)
{
    const QString prefix = QString::number(windowNumber) + u'|';
    m_reported.removeIf([&prefix](const QString& key) { return key.startsWith(prefix); });
}

void RecordingSaver::Fail(const RecordingWindowState& window, const char* writer, int text, bool& fileNameChosen,
                          const QString& detail)
{
    fileNameChosen = false;
    QString message = m_texts.Text(text);
    if (!detail.isEmpty())
        message += QStringLiteral("\n") + detail;
    Report(window, writer, message);
}

void RecordingSaver::FileSave1Execute(const RecordingWindowState& window, bool& fileNameChosen)
{
    // Without an identified device there is nothing to record; the .csv
    // writer that follows reports it.
    if (!window.RecordingRunning || !window.Graph)
        return;
    const QString name = ChooseName(window, fileNameChosen);
    if (name.isEmpty())
        return;
    const QString fileName = RecordingFileName(name, QStringLiteral(".qlm"), window.WindowNumber, window.FileNumber);

    QString error;
    const QByteArray key = QlmRecordingWriter::ConfiguredRecordingKey(&error);
    if (key.isEmpty()) {
        fileNameChosen = false;
        Report(window, kQlmWriter, RecordingText(RecordingTextId::NoRecordingKey, Language).arg(error));
        return;
    }
    try {
        const QByteArray file = QlmRecordingWriter::Build(ChartStreamOf(*window.Graph), key,
                                                          QlmRecordingWriter::NewIV(), InstallationNumber);
        if (!SaveRecordingFile(fileName, file, &error))
            return Fail(window, kQlmWriter, 151, fileNameChosen, error);
    } catch (const std::exception& e) {
        return Fail(window, kQlmWriter, 151, fileNameChosen, QString::fromLocal8Bit(e.what()));
    }
    Succeeded(window, kQlmWriter);
    m_lastQlm = fileName;
}

void RecordingSaver::FileSave2Execute(const RecordingWindowState& window, bool& fileNameChosen)
{
    const QString name = ChooseName(window, fileNameChosen);
    if (name.isEmpty()) {
        // A silent save without a path has nowhere to go.
        if (SilentSave)
            Fail(window, kCsvWriter, 149, fileNameChosen);
        return;
    }
    const QString fileName = RecordingFileName(name, QStringLiteral(".csv"), window.WindowNumber, window.FileNumber);
    if (!window.RecordingRunning || !window.Graph)
        return Fail(window, kCsvWriter, 149, fileNameChosen);

    CsvRecordingSource source;
    source.FilePath = fileName;
    source.WrittenAt = tavo::NowDays();
    source.Version = Version;
    source.DeviceName = window.DeviceName;
    source.UpdateSeconds = window.UpdateSeconds;
    source.SpecialIdPresent = SpecialIdPresent;
    source.Protocol = window.Protocol;
    source.Memo = window.Memo;
    source.Info = window.Info;
    QString error;
    bool created = false;
    try {
        source.Series = RecordingSeriesOf(*window.Graph);
        CsvRecordingWriter writer;
        if (!SaveRecordingFile(fileName, writer.Build(source), &error, &created))
            return Fail(window, kCsvWriter, created ? 151 : 149, fileNameChosen, error);
    } catch (const std::exception& e) {
        return Fail(window, kCsvWriter, 151, fileNameChosen, QString::fromLocal8Bit(e.what()));
    }
    Succeeded(window, kCsvWriter);
    m_lastCsv = fileName;
}

}  // namespace tavoservice
