/*
 * Analyses a recorded .xlu file and loads its data rows into the active channel's view window.
 * AnalyseXluFile runs first: it builds the XluReader, fills the report memo and the window's info
 * and memo, and stores the column count on the frame and the series titles in ColumnNames. It then
 * sets LeftAxis through ApplyColumnAxes. While the window is open, the arrow buttons move series
 * between the two axis lists, and each move rewrites LeftAxis and the chart series' axes.
 * ReadXluData then reuses the reader when it is given the same device, streams every row into the
 * chart, and releases the reader.
 */
#include "tavolight/TfrmFileReader.h"

#include "tavolight/CLanguage.h"
#include "tavolight/TfrmMainWindow.h"
#include "tavolight/TmdiSubWindow.h"

#include "platform/Clock.h"
#include "platform/DateTime.h"
#include "platform/chart/Chart.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>

namespace tavolight {

// Set by the main window's constructor; its destructor clears it again when this window's parent
// is that frame.
TfrmFileReader* frmFileReader = nullptr;

namespace {

// Range of the progress bar. StepProgress wraps back to 0 on reaching it, so the bar keeps cycling
// while rows arrive, and ReadXluData fills it at the end.
constexpr int kProgressMaximum = 86400;
// Each data row advances the bar by this many units.
constexpr int kProgressStep = 3;
// After this many added values, pending non-input events are processed so the window keeps
// painting. With 14 series per row, that happens roughly every 357 rows.
constexpr int kValuesBetweenEvents = 5000;

}  // namespace

// A top-level dialog-style window owned by the frame; the frame is kept by reference for the
// column count, the language and the channel windows.
TfrmFileReader::TfrmFileReader(TfrmMainWindow& frame)
    : QWidget(&frame, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                          | Qt::CustomizeWindowHint),
      m_frame(frame)
{
    setObjectName(QStringLiteral("frmFileReader"));
    setWindowTitle(QStringLiteral("Datei importieren"));
    QFont f = font();
    f.setPixelSize(11);
    setFont(f);
    // Every series starts on the left axis until ApplyColumnAxes sets the file's layout.
    LeftAxis.fill(true);

    auto* g = new QGridLayout(this);
    txtAnalysis = new QLabel(QStringLiteral("Analyse"), this);
    memFileInfo = new QPlainTextEdit(this);
    memFileInfo->setObjectName(QStringLiteral("memFileInfo"));
    memFileInfo->setReadOnly(true);
    memFileInfo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memFileInfo->setMinimumSize(420, 160);
    txtProgress = new QLabel(QStringLiteral("Fortschritt"), this);
    proProgress = new QProgressBar(this);
    proProgress->setObjectName(QStringLiteral("proProgress"));
    proProgress->setRange(0, kProgressMaximum);
    proProgress->setTextVisible(false);
    txtLeftAxis = new QLabel(QStringLiteral("Darstellung Temperaturachse"), this);
    lstLeftAxis = new QListWidget(this);
    lstLeftAxis->setObjectName(QStringLiteral("lstLeftAxis"));
    txtRightAxis = new QLabel(QStringLiteral("Darstellung Inkrementachse"), this);
    lstRightAxis = new QListWidget(this);
    lstRightAxis->setObjectName(QStringLiteral("lstRightAxis"));
    cmdRight = new QPushButton(QStringLiteral("--->"), this);
    cmdRight->setObjectName(QStringLiteral("cmdRight"));
    cmdLeft = new QPushButton(QStringLiteral("<---"), this);
    cmdLeft->setObjectName(QStringLiteral("cmdLeft"));
    cmdFileReaderOK = new QPushButton(QStringLiteral("OK"), this);
    cmdFileReaderOK->setObjectName(QStringLiteral("cmdFileReaderOK"));

    g->addWidget(txtAnalysis, 0, 0, 1, 3);
    g->addWidget(memFileInfo, 1, 0, 1, 3);
    g->addWidget(txtProgress, 2, 0, 1, 3);
    g->addWidget(proProgress, 3, 0, 1, 3);
    g->addWidget(txtLeftAxis, 4, 0);
    g->addWidget(txtRightAxis, 4, 2);
    g->addWidget(lstLeftAxis, 5, 0, 3, 1);
    g->addWidget(cmdRight, 5, 1);
    g->addWidget(cmdLeft, 6, 1);
    g->addWidget(lstRightAxis, 5, 2, 3, 1);
    g->addWidget(cmdFileReaderOK, 8, 2, Qt::AlignRight);
    g->setRowStretch(7, 1);
    // layout() is the grid installed above; the fixed size constraint makes the window take the
    // size of its contents.
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    connect(cmdRight, &QPushButton::clicked, this, &TfrmFileReader::cmdRightClick);
    connect(cmdLeft, &QPushButton::clicked, this, &TfrmFileReader::cmdLeftClick);
    connect(cmdFileReaderOK, &QPushButton::clicked, this, &TfrmFileReader::cmdFileReaderOKClick);
}

TfrmFileReader::~TfrmFileReader() = default;

void TfrmFileReader::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Centred again on each show; with no primary screen the window stays where it was.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

int TfrmFileReader::ActiveChannelNumber() const { return m_frame.ActiveChannelNumber(); }

// Null when the active channel has no view window; callers check for it.
TmdiSubWindow* TfrmFileReader::ActiveWindow() const { return m_frame.ChannelWindow(ActiveChannelNumber()); }

void TfrmFileReader::SetLanguageTexts(int language)
{
    auto text = [language](int key) { return CLanguage::GetText(language, key); };
    setWindowTitle(text(TextId::CaptionImportData));
    txtAnalysis->setText(text(TextId::LabelAnalysis));
    txtProgress->setText(text(TextId::LabelProgress));
    txtLeftAxis->setText(text(TextId::LabelTemperatureAxisDisplay));
    txtRightAxis->setText(text(TextId::LabelIncrementAxisDisplay));
}

// When there is no active window, it returns 0 before any analysis, and ReadOk stays true from the
// reset above.
int TfrmFileReader::AnalyseXluFile(QIODevice& file, const QString& name, int)
{
    memFileInfo->clear();
    m_frame.XluColumnCount = 0;
    ReadOk = true;
    lstLeftAxis->clear();
    lstRightAxis->clear();

    TmdiSubWindow* w = ActiveWindow();
    if (!w)
        return 0;
    w->tabDataControl->setCurrentWidget(w->tabDataGraph);
    w->memMemo->clear();
    w->memInfo->clear();
    tavo::Chart& chart = *w->graDataGraph;
    QStringList title{QString()};
    chart.BottomAxis().SetTitle(CLanguage::GetText(m_frame.Language(), TextId::AxisTimeSecondsImport));
    for (int i = 0; i < TmdiSubWindow::kSeriesCount; ++i)
        chart.Series(i)->Clear();

    // Kept with its device so that ReadXluData can continue on the same reader.
    m_reader = std::make_unique<XluReader>(file);
    m_readerFile = &file;
    const XluAnalysis a = m_reader->Analyse(name, *m_frame.Texts());
    for (const QString& line : a.Report)
        memFileInfo->appendPlainText(line);
    for (const QString& line : a.Info)
        w->memInfo->appendPlainText(line);
    for (const QString& line : a.Memo)
        w->memMemo->appendPlainText(line);
    for (const QString& word : a.TestData)
        title[0] = title[0].isEmpty() ? word : title[0] + u' ' + word;
    chart.SetTitleLines(title);
    m_frame.XluColumnCount = a.ColumnCount;
    // Series i takes the title of column name i, both in ColumnNames and on the chart.
    for (int i = 0; i < a.ColumnNames.size(); ++i) {
        ColumnNames[size_t(i)] = a.ColumnNames[i];
        chart.Series(i)->SetTitle(a.ColumnNames[i]);
    }
    ReadOk = a.Ok;
    // Axis lists are only filled for a file that was accepted.
    if (ReadOk)
        ApplyColumnAxes();
    return ReadOk ? 1 : 0;
}

void TfrmFileReader::ApplyColumnAxes()
{
    const std::vector<int> right = XluRightAxisSeries(m_frame.XluColumnCount);
    // Every series not named by XluRightAxisSeries for this column count goes on the left axis.
    for (int i = 0; i < kXluMaxSeries; ++i)
        LeftAxis[size_t(i)] = std::find(right.begin(), right.end(), i) == right.end();
    ShowAxisLists();
}

void TfrmFileReader::ShowAxisLists()
{
    lstLeftAxis->clear();
    lstRightAxis->clear();
    // Lets the cleared lists repaint before they are refilled.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    TmdiSubWindow* w = ActiveWindow();
    // One column is not a series, so 15 columns give 14 series. A count of 0 gives -1, and the
    // loop does not run.
    const int series = std::min(m_frame.XluColumnCount - 1, kXluMaxSeries);
    for (int i = 0; i < series; ++i) {
        const bool left = LeftAxis[size_t(i)];
        (left ? lstLeftAxis : lstRightAxis)->addItem(ColumnNames[size_t(i)]);
        if (w)
            w->graDataGraph->Series(i)->SetVerticalAxis(left ? tavo::ChartSeries::VerticalAxis::Left
                                                             : tavo::ChartSeries::VerticalAxis::Right);
    }
}

void TfrmFileReader::MoveSelected(QListWidget* from, bool toLeft)
{
    const QListWidgetItem* item = from->currentItem();
    if (!item || !item->isSelected())
        return;
    const int series = std::min(m_frame.XluColumnCount - 1, kXluMaxSeries);
    for (int i = 0; i < series; ++i) {
        // Matched by title text, so when titles repeat, the first series with that title moves.
        if (ColumnNames[size_t(i)] == item->text()) {
            LeftAxis[size_t(i)] = toLeft;
            break;
        }
    }
    ShowAxisLists();
}

void TfrmFileReader::cmdRightClick() { MoveSelected(lstLeftAxis, false); }
void TfrmFileReader::cmdLeftClick() { MoveSelected(lstRightAxis, true); }
void TfrmFileReader::cmdFileReaderOKClick() { close(); }

// Resets the chart for numeric seconds on the bottom axis and activates count-1 series. Files with
// 15, 16, 20 or 23 columns get a fixed axis layout here, which replaces the axes chosen in the
// lists for those counts. Every other count keeps the axes set by ShowAxisLists.
void TfrmFileReader::PrepareXluGraph(int window)
{
    TmdiSubWindow* w = m_frame.ChannelWindow(window);
    if (!w)
        return;
    proProgress->setValue(0);
    const double now = tavo::NowDays();
    w->memSerialData->appendPlainText(tavo::DateToStr(now) + u' ' + tavo::TimeToStr(now)
                                      + CLanguage::GetText(m_frame.Language(), TextId::XluReading));
    tavo::Chart& chart = *w->graDataGraph;
    for (int i = 0; i < TmdiSubWindow::kSeriesCount; ++i)
        chart.Series(i)->Clear();
    chart.BottomAxis().SetDateTime(false);
    chart.BottomAxis().SetDateTimeFormat(QStringLiteral("ss"));
    const int count = m_frame.XluColumnCount;
    for (int i = 0; i < std::min(count - 1, kXluMaxSeries); ++i) {
        chart.Series(i)->SetXDateTime(false);
        chart.Series(i)->SetActive(true);
        // Every series of the file can be switched in the legend.
        chart.Series(i)->SetShowInLegend(true);
    }
    chart.show();
    auto axis = [&chart](std::initializer_list<int> series, bool right) {
        for (int i : series)
            chart.Series(i)->SetVerticalAxis(right ? tavo::ChartSeries::VerticalAxis::Right
                                                   : tavo::ChartSeries::VerticalAxis::Left);
    };
    if (count == 15 || count == 16 || count == 20) {
        // Series from count-1 up are switched off. With 16 columns, that is series 15 onwards.
        for (int i = count - 1; i < TmdiSubWindow::kSeriesCount; ++i)
            chart.Series(i)->SetActive(false);
        axis({3, 7, 8, 9, 10}, true);
        axis({13}, false);
        // Series 14 goes on the right axis, except with 20 columns, where it goes on the left.
        axis({14}, count != 20);
        if (count == 20)
            axis({18}, true);
    } else if (count == 23) {
        axis({3, 14, 18}, false);
        axis({7, 8, 9, 10, 13}, true);
    }
}

void TfrmFileReader::StepProgress()
{
    const int next = proProgress->value() + kProgressStep;
    // Wraps instead of clamping: from a value of maximum-3, the next step gives 0.
    proProgress->setValue(next >= kProgressMaximum ? 0 : next);
}

void TfrmFileReader::ReadXluData(QIODevice& file)
{
    const int n = ActiveChannelNumber();
    TmdiSubWindow* w = m_frame.ChannelWindow(n);
    if (!w)
        return;
    // A new reader is made unless this is the same device that was analysed.
    if (!m_reader || m_readerFile != &file) {
        m_reader = std::make_unique<XluReader>(file);
        m_readerFile = &file;
    }
    // PrepareXluGraph runs after ShowAxisLists has set the axes, so its fixed layouts win.
    PrepareXluGraph(n);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    tavo::Chart& chart = *w->graDataGraph;
    // Clamped at 0 so that a count of 0 never passes a negative series count to NextRow.
    const int series = std::clamp(m_frame.XluColumnCount - 1, 0, kXluMaxSeries);
    XluRow row;
    bool first = true;
    double start = 0, last = 0;
    int values = 0;
    while (m_reader->NextRow(series, row)) {
        // The first row's time starts the bottom axis range, and each later row's time moves its
        // end.
        if (first)
            start = row.Time;
        first = false;
        last = row.Time;
        for (size_t i = 0; i < row.Values.size(); ++i) {
            chart.Series(int(i))->Add(row.Time, row.Values[i]);
            if (++values % kValuesBetweenEvents == 0)
                QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        }
        StepProgress();
    }
    tavo::ChartAxis& bottom = chart.BottomAxis();
    // The range is first reset to 0..0 and only widened when at least one row was read.
    TmdiSubWindow::SetAxisRange(bottom, 0, 0);
    if (!first)
        TmdiSubWindow::SetAxisRange(bottom, start, last);
    proProgress->setValue(kProgressMaximum);
    memFileInfo->appendPlainText(CLanguage::GetText(m_frame.Language(), TextId::XluUpdatingGraph));
    m_frame.cmdSeriesShowLeftClick();
    // The options, info and status tabs are made visible once data is loaded.
    for (QWidget* page : {w->tabDataOptions, w->tabDataInfo, w->tabDataStatus})
        w->tabDataControl->setTabVisible(w->tabDataControl->indexOf(page), true);
    // Releasing the reader means any later ReadXluData builds a new one on its device.
    m_reader.reset();
    m_readerFile = nullptr;
}

}  // namespace tavolight
