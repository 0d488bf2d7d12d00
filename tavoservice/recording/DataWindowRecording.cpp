#include "tavoservice/recording/DataWindowRecording.h"

#include "platform/Clock.h"
#include "platform/DateTime.h"
#include "platform/Dialogs.h"
#include "platform/chart/Chart.h"
#include "platform/chart/ChartSeriesList.h"
#include "tavoservice/datawindow/IDataWindowHost.h"
#include "tavoservice/datawindow/TmdiSubWindow.h"
#include "tavoservice/recording/CsvRecordingReader.h"
#include "tavoservice/recording/RecordingChart.h"
#include "tavoservice/recording/RecordingTexts.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScopedValueRollback>
#include <QTabWidget>

namespace tavoservice {
namespace {

constexpr int kMarksYellow = 0x80FFFF;

QStringList LinesOf(const QPlainTextEdit* memo)
{
    if (!memo || memo->document()->isEmpty())
        return {};
    return memo->toPlainText().split(u'\n');
}

void SetLines(QPlainTextEdit* memo, const QStringList& lines)
{
    if (memo)
        memo->setPlainText(lines.join(u'\n'));
}

}  // namespace

DataWindowRecording::DataWindowRecording(IDataWindowHost& host, const tavo::TextSource& texts, QWidget* dialogParent)
    : m_host(host), m_texts(texts), m_parent(dialogParent), m_saver(texts, dialogParent)
{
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
    return s;
}

void DataWindowRecording::SaveQlmRecording(int n)
{
    if (n < 1 || n > 10)
        return;
    if (const TmdiSubWindow* w = m_host.SubWindow(n)) {
        m_saver.Language = m_host.Language();
        const QScopedValueRollback<bool> silent(m_saver.SilentSave, true);
        m_saver.FileSave1Execute(StateOf(*w), FileNameChosen[n]);
    }
}

void DataWindowRecording::SaveCsvRecording(int n)
{
    if (n < 1 || n > 10)
        return;
    if (const TmdiSubWindow* w = m_host.SubWindow(n)) {
        m_saver.Language = m_host.Language();
        const SeriesSetup& setup = TmdiSubWindow::ProgramSeriesSetup();
        m_saver.SpecialIdPresent = {setup.SpecialIdPresent(23), setup.SpecialIdPresent(33),
                                    setup.SpecialIdPresent(43), setup.SpecialIdPresent(303)};
        const QScopedValueRollback<bool> silent(m_saver.SilentSave, true);
        m_saver.FileSave2Execute(StateOf(*w), FileNameChosen[n]);
    }
}

bool DataWindowRecording::ReadCsvRecording(const QString& path, int n, const std::function<void(bool)>& wait)
{
    TmdiSubWindow* w = n >= 1 && n <= 10 ? m_host.SubWindow(n) : nullptr;
    if (!w)
        return false;
    tavo::Chart& graph = *w->graDataGraph;
    const int language = m_host.Language();
    const CsvRecording file = CsvRecordingReader(graph.SeriesCount(), language).Read(path);
    switch (file.status) {
    case CsvRecording::Status::NotCsv:
        return false;
    case CsvRecording::Status::CannotOpen:
    case CsvRecording::Status::BadHeader:
        w->NumericTimeAxis = false;
        w->edTimeAxisLabel->setText(m_texts.Text(89));
        tavo::Dialogs().Error(m_parent, m_texts.Text(150),
                              m_texts.Text(file.status == CsvRecording::Status::CannotOpen ? 152 : 153));
        return false;
    case CsvRecording::Status::NotRecording:
        w->NumericTimeAxis = false;
        w->edTimeAxisLabel->setText(m_texts.Text(89));
        return false;
    case CsvRecording::Status::Read:
        break;
    }
    w->NumericTimeAxis = false;
    w->edTimeAxisLabel->setText(m_texts.Text(89));

    // The columns.
    const QString notice = QStringLiteral("Hinweis");
    RecordingChart::ApplyColumns(graph, file);
    w->clbDataGraph->Attach(&graph, QStringLiteral("Visible"));
    w->HookSeriesMouseEnter();
    if (!file.ColumnsError.isEmpty())
        tavo::Dialogs().Info(m_parent, notice, file.ColumnsError);
    if (file.Clamped)
        tavo::Dialogs().Info(m_parent, notice,
                             RecordingText(RecordingTextId::TooManyColumns, language)
                                 .arg(file.FileColumns)
                                 .arg(file.FileSeriesCount));

    // The rows.
    tavo::ChartAxis& bottom = graph.BottomAxis();
    bottom.SetDateTime(true);
    bottom.SetDateTimeFormat(QStringLiteral("hh:nn:ss"));
    bottom.SetTitle(m_texts.Text(133));
    if (wait)
        wait(true);
    graph.hide();
    if (!file.X.empty()) {
        w->UpdateSeconds = file.UpdateSeconds;
        bottom.SetIncrement(file.UpdateSeconds * tavo::kOneSecond);
    }
    RecordingChart::AddPoints(graph, file, m_texts, [] { QApplication::processEvents(); });
    if (wait)
        wait(false);
    graph.show();
    if (!file.XError.isEmpty())
        tavo::Dialogs().Error(m_parent, QStringLiteral("Fehler"), file.XError);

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
    w->SavedRanges = {bottom.Maximum(), bottom.Minimum(), left.Maximum(), left.Minimum(), right.Maximum(),
                      right.Minimum()};
    w->WholeViewRanges = {bottom.Minimum(), bottom.Maximum(), left.Minimum(), left.Maximum(), right.Minimum(),
                          right.Maximum()};

    for (QWidget* page : {w->tabDataOptions, w->tabDataInfo, w->tabDataStatus})
        w->tabDataControl->setTabVisible(w->tabDataControl->indexOf(page), true);
    if (tavo::ChartSeries* marks = graph.Series(2)) {
        marks->SetMarksVisible(w->chkLabel->isChecked());
        marks->SetMarksBackColor(kMarksYellow);
    }

    if (file.SectionsRead) {
        SetLines(w->memSerialData, file.Protocol);
        SetLines(w->memMemo, file.Memo);
        SetLines(w->memInfo, file.Info);
        graph.SetTitleLines(file.GraphTitle(m_texts));
    }
    FileNameChosen[n] = false;
    const double now = tavo::NowDays();
    w->memSerialData->appendPlainText(tavo::DateToStr(now) + u' ' + tavo::TimeToStr(now) + u' '
                                      + QString::number(file.RowsRead()) + m_texts.Text(134));
    w->clbDataGraph->Attach(&graph, QStringLiteral("Visible"));
    return true;
}

}  // namespace tavoservice
