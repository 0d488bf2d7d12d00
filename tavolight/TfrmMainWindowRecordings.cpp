// The frame's commands on recordings and on the active window's graph:
// saving and reading .csv recordings, reading .xlu files, the zoom
// commands, printing and the picture export.

#include "tavolight/TfrmMainWindow.h"

#include "tavolight/CLanguage.h"
#include "tavolight/LabelsFile.h"
#include "tavolight/LightCsvWriter.h"
#include "tavolight/TfrmFileReader.h"
#include "tavolight/TmdiSubWindow.h"

#include "recording/CsvRecordingReader.h"
#include "recording/PictureExport.h"
#include "recording/RecordingFile.h"
#include "recording/RecordingFileName.h"
#include "recording/RecordingPrinter.h"
#include "recording/RecordingTexts.h"
#include "recording/TfrmWait.h"

#include "platform/Clock.h"
#include "platform/DateTime.h"
#include "platform/Dialogs.h"
#include "platform/RegularFile.h"
#include "platform/chart/Chart.h"
#include "platform/chart/ChartError.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QCheckBox>
#include <QTabWidget>
#include <QThread>

namespace tavolight {
namespace {

// Count of points loaded so far, summed over series, from which loading lets pending messages run
// after each series; with 1000 rows the check first passes after the fifth series, since 5 × 1000
// = 5000.
constexpr int kPointsBetweenEvents = 5000;

QStringList linesOf(const QPlainTextEdit* memo)
{
    const QString text = memo->toPlainText();
    // An empty memo gives an empty list instead of the single empty line that split would return.
    return text.isEmpty() ? QStringList() : text.split(u'\n');
}

// The graph's data series as the writer reads them.
std::vector<LightCsvSeries> recordedSeries(const tavo::Chart& chart, int count)
{
    std::vector<LightCsvSeries> series;
    // count caps how many series are taken; a chart with fewer series gives fewer entries.
    for (int i = 0; i < count && i < chart.SeriesCount(); ++i) {
        const tavo::ChartSeries* s = chart.Series(i);
        LightCsvSeries out;
        out.Tag = s->Tag();
        out.Title = s->Title();
        out.Colour = s->Color();
        out.RightAxis = s->GetVerticalAxis() == tavo::ChartSeries::VerticalAxis::Right;
        const int points = s->Count();
        out.X.reserve(size_t(points));
        out.Y.reserve(size_t(points));
        for (int k = 0; k < points; ++k) {
            out.X.push_back(s->XValue(k));
            out.Y.push_back(s->YValue(k));
        }
        // The loop stops at the first label whose point index is not below the point count. Labels
        // grows only up to the highest index stored, so it can be shorter than X, with empty
        // strings at unlabelled points.
        for (const auto& [index, label] : s->Labels()) {
            if (index >= points)
                break;
            if (out.Labels.size() <= size_t(index))
                out.Labels.resize(size_t(index) + 1);
            out.Labels[size_t(index)] = label;
        }
        series.push_back(std::move(out));
    }
    return series;
}

// Only years the date format can show count as date-times.
bool validDateTime(double days)
{
    // A half-open range: midnight on 1 January of year 100 counts as valid, midnight on 1 January
    // of year 10000 does not.
    const double first = tavo::ToDays(QDateTime(QDate(100, 1, 1), QTime(0, 0)));
    const double last = tavo::ToDays(QDateTime(QDate(10000, 1, 1), QTime(0, 0)));
    return days >= first && days < last;
}

}  // namespace

// ---------------------------------------------------------------- saving

bool TfrmMainWindow::FileSave1Execute(TmdiSubWindow& window, int n, QString* failure)
{
    // Every failure takes this one route: into the caller's string if one was given, onto the end
    // list while the program ends, else into a dialog. It always returns false, so each caller can
    // return its result directly.
    auto fail = [this, failure](const QString& text) {
        if (failure)
            *failure = text;
        else if (m_ending)
            m_endFailures << text;
        else
            tavo::Dialogs().Error(this, Text(TextId::CaptionFileError), text);
        return false;
    };
    // With no data window there is nothing to save; this returns false without any message.
    if (DataWindowCount() == 0)
        return false;
    const QString name = tavo::RecordingFileName(window.SaveFileName, QStringLiteral(".csv"), n, window.FilePart);
    // Nothing runs: the file is not touched, so an earlier part stays whole.
    if (!window.Recording)
        return fail(Text(TextId::MsgCannotCreateFile));
    LightCsvSource source;
    source.FilePath = QDir::toNativeSeparators(name);
    source.WrittenAt = tavo::NowDays();
    source.Version = ShortVersion();
    source.DeviceText = window.DeviceText;
    source.OwnerText = OwnerText();
    source.TimeStep = window.TimeStep;
    source.Series = recordedSeries(*window.graDataGraph, TmdiSubWindow::kSeriesCount);
    source.Protocol = linesOf(window.memSerialData);
    source.Memo = linesOf(window.memMemo);
    source.Info = linesOf(window.memInfo);
    // The part's file is the recording's from its first save on, never
    // written through a link nor where the saves could not replace it.
    if (const int held = window.HoldRecordingPart(name))
        return fail(Text(TextId::MsgCannotCreateFile) + u'\n'
                    + tavo::FileAndReason(name, tavo::RecordingNameRefusal(held, Language())));
    QString error;
    bool created = false;
    // created tells whether the file had come into being before the failure; then the message says
    // saving failed, otherwise that the file could not be created.
    if (!tavo::SaveRecordingFile(name, BuildLightCsv(source), &error, &created))
        return fail(Text(created ? TextId::MsgCannotSaveFile : TextId::MsgCannotCreateFile) + u'\n'
                    + tavo::FileAndReason(name, error));
    return true;
}

void TfrmMainWindow::btnFileSaveClick(bool fromUser)
{
    if (DataWindowCount() == 0)
        return;
    const int n = ActiveChannelNumber();
    TmdiSubWindow* window = ChannelWindow(n);
    // Only a recording window whose connection is established, shown by its connect button being
    // disabled, is saved; view windows and unconnected windows return silently.
    if (!window || window->ViewOnly || window->cmdEstablishConnection->isEnabled())
        return;
    // The window's own save, which counts the points it wrote.
    const bool written = window->SaveRecording();
    // A save with fromUser false gets no notice on success.
    if (written && fromUser)
        tavo::Dialogs().Info(this, Text(TextId::CaptionNotice), Text(TextId::MsgDataFileSaved));
}

// ---------------------------------------------------------------- reading

void TfrmMainWindow::OpenRecordedFile(const QString& path, int n)
{
    const QFileInfo info(path);
    // The name as it is: Linux file names differ by case.
    OpenedFileName = info.fileName();
    const QString name = info.fileName();
    // The checks use contains, not the ending: "a.xlu.csv" holds both and is read as CSV, and a
    // name holding neither extension is ignored.
    if (name.contains(QStringLiteral(".xlu"), Qt::CaseInsensitive)
        && !name.contains(QStringLiteral(".csv"), Qt::CaseInsensitive)) {
        ReadXluFile(path, n);
        return;
    }
    if (!name.contains(QStringLiteral(".csv"), Qt::CaseInsensitive))
        return;
    ReadCsvFile(path, n);
    TmdiSubWindow* window = ChannelWindow(n);
    // Labels.txt from the launcher folder replaces both axis titles and their edit fields only
    // when it is complete; it is applied after the read, so it overrides any titles the file set.
    const SeriesLabels labels = ReadLabelsFile(QDir(LauncherFolder()).filePath(QStringLiteral("Labels.txt")));
    if (!window || !labels.Complete)
        return;
    window->graDataGraph->LeftAxis().SetTitle(labels.LeftAxis(Language()));
    window->edTempAxisLabel->setText(labels.LeftAxis(Language()));
    window->graDataGraph->RightAxis().SetTitle(labels.RightAxis(Language()));
    window->edPowerAxisLabel->setText(labels.RightAxis(Language()));
}

void TfrmMainWindow::ReadXluFile(const QString& path, int n)
{
    TmdiSubWindow* window = ChannelWindow(n);
    if (!window)
        return;
    // true makes the time axis numeric in seconds, unlike the date-time axis the CSV path sets.
    window->SetTimeAxisKind(true, Text(TextId::AxisTimeSeconds));
    QFile file;
    if (!tavo::OpenRegularFile(file, path)) {
        tavo::Dialogs().Error(this, Text(TextId::CaptionFileError), Text(TextId::MsgCannotOpenFile));
        return;
    }
    frmFileReader->show();
    frmFileReader->raise();
    // The data are read only when the analysis returns 1; the loaded axes are kept in either case.
    if (frmFileReader->AnalyseXluFile(file, QDir::toNativeSeparators(path), n) == 1) {
        QThread::msleep(50);
        frmFileReader->ReadXluData(file);
    }
    window->KeepLoadedAxes();
}

void TfrmMainWindow::ReadCsvFile(const QString& path, int n)
{
    TmdiSubWindow* window = ChannelWindow(n);
    if (!window)
        return;
    window->SetTimeAxisKind(false, Text(TextId::AxisTime));
    tavo::Chart& chart = *window->graDataGraph;
    chart.BottomAxis().SetDateTime(true);
    chart.BottomAxis().SetDateTimeFormat(QStringLiteral("hh:nn:ss"));
    chart.BottomAxis().SetTitle(Text(TextId::AxisTimeHms));
    // Messages are processed before and after showing the wait window, so the axis change and the
    // wait text are painted before the blocking read begins.
    ProcessPendingMessages();
    frmWait->txtWait->setText(m_texts->GetCurrentText(TextId::WaitLoadingFile));
    frmWait->show();
    ProcessPendingMessages();

    tavo::CsvRecordingReader reader(TmdiSubWindow::kSeriesCount, Language());
    reader.SetTimeAsNumber(true);
    reader.SetInfoNullAsEmpty(true);
    const tavo::CsvRecording file = reader.Read(path);
    frmWait->hide();
    // Not CSV and not a recording end silently, the two errors show a dialog, and only Read goes
    // on.
    switch (file.status) {
    case tavo::CsvRecording::Status::CannotOpen:
        tavo::Dialogs().Error(this, Text(TextId::CaptionFileError), Text(TextId::MsgCannotOpenFile));
        return;
    case tavo::CsvRecording::Status::BadHeader:
        tavo::Dialogs().Error(this, Text(TextId::CaptionFileError), Text(TextId::MsgFaultyFileData));
        return;
    case tavo::CsvRecording::Status::NotCsv:
    case tavo::CsvRecording::Status::NotRecording:
        return;
    case tavo::CsvRecording::Status::Read:
        break;
    }
    OpenedFileDate = file.CsvFileDate;
    // Clamped marks a file with more series columns than the window holds; the notice fills in
    // FileColumns and FileSeriesCount.
    if (file.Clamped)
        tavo::Dialogs().Info(this, Text(TextId::CaptionNotice),
                             tavo::RecordingText(tavo::RecordingTextId::TooManyColumns, Language())
                                 .arg(file.FileColumns)
                                 .arg(file.FileSeriesCount));
    if (!file.ColumnsError.isEmpty())
        tavo::Dialogs().Info(this, Text(TextId::CaptionNotice), file.ColumnsError);

    window->SeriesCount = file.FileSeriesCount;
    window->ApplyFileColumns(file.Titles, file.Colours, file.RightAxis, file.FileSeriesCount);
    window->TimeStep = file.UpdateSeconds;
    // The axis step is one update interval, scaled by kOneSecond into the axis's units.
    chart.BottomAxis().SetIncrement(file.UpdateSeconds * tavo::kOneSecond);
    // The chart stays hidden while every series is filled, so it does not redraw after each
    // series.
    chart.hide();
    std::vector<QString> labels;
    labels.reserve(file.Labels.size());
    for (const QString& label : file.Labels)
        labels.push_back(tavo::TranslateCsvLabel(label, *m_texts));
    std::vector<double> x, y;
    std::vector<QString> marks;
    for (int i = 0; i < file.FileSeriesCount; ++i) {
        file.SeriesPoints(i, labels, x, y, marks);
        chart.Series(i)->SetPoints(x, y, marks);
        if ((i + 1) * file.X.size() >= kPointsBetweenEvents)
            ProcessPendingMessages();
    }

    // The view's ranges: the recording's time, both value axes to the data.
    chart.show();
    tavo::ChartSeries* first = chart.Series(0);
    // With an empty or missing first series the time range is left as it was; otherwise it is set
    // to 0 to 0 first, then to that series' first and last time.
    if (first && !first->IsEmpty()) {
        TmdiSubWindow::SetAxisRange(chart.BottomAxis(), 0, 0);
        TmdiSubWindow::SetAxisRange(chart.BottomAxis(), first->FirstX(), first->LastX());
    }
    window->edTimeMin->setText(tavo::DateTimeToStr(chart.BottomAxis().Minimum()));
    window->edTimeMax->setText(tavo::DateTimeToStr(chart.BottomAxis().Maximum()));
    window->AlignLeftAxis(n);
    window->AlignRightAxis(n);
    window->KeepLoadedAxes();
    // rows is total points divided by series; for example, 3 series with 3000 points give 1000
    // rows, and zero series give 0 instead of dividing by zero.
    const int rows = window->SeriesCount > 0 ? file.PointCount() / window->SeriesCount : 0;
    window->ShowCsvRecording(file, false, *m_texts, rows);
    // The rows before a damaged one are shown; the user learns where the
    // file stopped being readable.
    if (file.DamagedRow > 0)
        tavo::Dialogs().Warning(this, Text(TextId::CaptionWarning),
                                Text(TextId::MsgDataRowUnreadable).arg(file.DamagedRow));
}

// ---------------------------------------------------------------- zoom

void TfrmMainWindow::cmdSaveZoomClick()
{
    // The current axes become the stored zoom of the active window; nothing happens without one.
    if (TmdiSubWindow* window = ChannelWindow(ActiveChannelNumber()))
        window->StoredAxes = window->CurrentAxes();
}

void TfrmMainWindow::cmdSeriesShowLeftClick()
{
    const int n = ActiveChannelNumber();
    if (TmdiSubWindow* window = ChannelWindow(n))
        window->AlignLeftAxis(n);
}

void TfrmMainWindow::cmdSeriesShowRightClick()
{
    const int n = ActiveChannelNumber();
    if (TmdiSubWindow* window = ChannelWindow(n))
        window->AlignRightAxis(n);
}

void TfrmMainWindow::cmdTotalFocusClick()
{
    const int n = ActiveChannelNumber();
    TmdiSubWindow* window = ChannelWindow(n);
    if (!window)
        return;
    // A recording window only fits both value axes to its data.
    if (!window->ViewOnly) {
        window->AlignLeftAxis(n);
        window->AlignRightAxis(n);
        return;
    }
    // Back to the loaded file's time range and the last right alignment;
    // anything the chart refuses ends the command.
    const AxisSet loaded = window->LoadedAxes;
    // Only a date-time axis is checked; a stored time outside the valid years ends the command,
    // while a numeric time axis skips the check.
    if (!window->NumericTimeAxis && (!validDateTime(loaded[0]) || !validDateTime(loaded[1])))
        return;
    tavo::Chart& chart = *window->graDataGraph;
    // The stored values are passed as loaded[1] and loaded[0], and as loaded[5] and loaded[4]; a
    // false return from SetAxisRange stops the command before the left axis is aligned.
    if (!TmdiSubWindow::SetAxisRange(chart.BottomAxis(), loaded[1], loaded[0]))
        return;
    if (!TmdiSubWindow::SetAxisRange(chart.RightAxis(), loaded[5], loaded[4]))
        return;
    window->AlignLeftAxis(n);
}

// ---------------------------------------------------------------- printing and export

void TfrmMainWindow::PrintActiveWindow(
    const std::function<void(tavo::RecordingPrinter&, int, TmdiSubWindow&)>& print)
{
    const int n = ActiveChannelNumber();
    TmdiSubWindow* window = ChannelWindow(n);
    if (!window)
        return;
    // The printer is made on the first print and kept, so a print still running for one window
    // outlives later commands.
    if (!m_recordingPrinter)
        m_recordingPrinter = std::make_unique<tavo::RecordingPrinter>(*m_texts, this);
    // PrintBusy is set before print runs, so the window counts as busy during the call; afterwards
    // it follows whether the printer still works for channel n.
    window->PrintBusy = true;
    print(*m_recordingPrinter, n, *window);
    window->PrintBusy = m_recordingPrinter->Printing(n);
}

void TfrmMainWindow::mnuPrintProtocolClick()
{
    PrintActiveWindow([this](tavo::RecordingPrinter& printer, int n, TmdiSubWindow& window) {
        printer.PrintProtocol(n, *GetPrinter(), linesOf(window.memInfo), linesOf(window.memSerialData));
    });
}

void TfrmMainWindow::mnuPrintMemoClick()
{
    PrintActiveWindow([this](tavo::RecordingPrinter& printer, int n, TmdiSubWindow& window) {
        printer.PrintMemo(n, *GetPrinter(), linesOf(window.memInfo), linesOf(window.memMemo));
    });
}

void TfrmMainWindow::mnuPrintGraphClick()
{
    PrintActiveWindow([this](tavo::RecordingPrinter& printer, int n, TmdiSubWindow& window) {
        printer.PrintGraph(n, *window.graDataGraph,
                           {window.lblXCoord, window.lblY1Coord, window.lblY2Coord, window.txtSeries,
                            window.txtSelection},
                           *GetPrinter());
    });
}

void TfrmMainWindow::mnuExportClick()
{
    // Export needs at least one data window and a window for the active channel.
    if (DataWindowCount() == 0)
        return;
    if (TmdiSubWindow* window = ChannelWindow(ActiveChannelNumber()))
        tavo::ExportPictureCommand(*window->graDataGraph, *m_texts, this, window->PictureDialogTitle);
}

}  // namespace tavolight
