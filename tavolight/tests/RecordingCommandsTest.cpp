// The frame's commands on recordings, offscreen with the scripted dialog
// seam: opening .csv and .xlu files into a view window, saving a recording
// window, the zoom commands, printing to PDF and the picture export.

#include "tavolight/CLanguage.h"
#include "tavolight/LightCsvWriter.h"
#include "tavolight/TfrmFileReader.h"
#include "tavolight/tests/LightProgram.h"

#include "recording/CsvRecordingReader.h"

#include "platform/DateTime.h"
#include "platform/Dialogs.h"
#include "platform/chart/Chart.h"
#include "platform/tests/FullDisk.h"
#include "platform/tests/LeaseHolder.h"
#include "platform/tests/NoRegularFile.h"
#include "recording/tests/PdfTextLines.h"
#include "recording/tests/ShortcutProbe.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QImage>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace tavolight;
using tavolight::test::LightProgram;

namespace {

// Returns an empty array when the file cannot be opened, so a missing file and an empty one look
// alike here; the before/after comparisons in saveRecording and printingOnAFullDisk treat both the
// same way.
QByteArray readBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// True only if the open succeeds and every byte is written. A short write counts as a failure, so
// QVERIFY around it stops a test whose fixture was only partly written.
bool writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Splits on '\n' only. An empty memo gives one empty string, and a trailing newline gives an empty
// last element; comparisons such as {"note", ""} depend on this.
QStringList lines(const QPlainTextEdit* memo)
{
    return memo->toPlainText().split(u'\n');
}

// A recording of three temperatures and the heater over four rows.
QByteArray sampleRecording()
{
    // Only the header fields set here and the four series below go into BuildLightCsv. Every other
    // field keeps its default.
    LightCsvSource source;
    source.FilePath = QStringLiteral("/data/run_11.csv");
    source.WrittenAt = tavo::ToDays(QDateTime(QDate(2023, 3, 2), QTime(14, 5, 6)));
    source.Version = QStringLiteral("TL1.4.4");
    source.OwnerText = QStringLiteral("o");
    source.TimeStep = 5;
    // The rows' time base, in days. Each row adds 5 s, which is 5/86400 of a day, so the four rows
    // run from 13:00:00 to 13:00:15. csvIntoViewWindow checks those two times in edTimeMin and
    // edTimeMax.
    const double t0 = tavo::ToDays(QDateTime(QDate(2023, 3, 2), QTime(13, 0, 0)));
    // Gives each Y value an X, stepping 5 s from t0, so X and Y always have the same length. Every
    // series gets Tag 1.
    auto series = [t0](const char* title, int colour, bool right, std::vector<double> y) {
        LightCsvSeries s;
        s.Tag = 1;
        s.Title = QString::fromUtf8(title);
        s.Colour = colour;
        s.RightAxis = right;
        for (size_t k = 0; k < y.size(); ++k)
            s.X.push_back(t0 + 5.0 * double(k) / 86400.0);
        s.Y = std::move(y);
        return s;
    };
    source.Series.push_back(series("TIntern [°C]", 0x008000, false, {20, 21, 22, 24}));
    source.Series.push_back(series("TProzess[°C]", 0x0000FF, false, {19, 20, 21, 23}));
    source.Series.push_back(series("Sollwert [°C]", 0xFF0000, false, {25, 25, 25, 25}));
    // The only series on the right axis. csvIntoViewWindow expects it in the legend but not
    // active.
    source.Series.push_back(series("Heizung [%]", 0x8000FF, true, {0, 50, 100, 80}));
    // Three labels for four points, with the middle one empty. The view test reads back labels 0
    // and 2.
    source.Series[2].Labels = {"Neue Datenaufzeichnung!", "", "Timeout!"};
    source.Protocol = {QStringLiteral("recorded")};
    // The empty second memo line has to survive the round trip; the view test expects {"note",
    // ""}.
    source.Memo = {QStringLiteral("note"), QString()};
    // The third info line is empty. The view test expects it to read back as an empty line, and it
    // expects the serial number after "Seriennummer: " to reach the chart title.
    source.Info = {QStringLiteral("Dateiname:"), QStringLiteral("RUN_11.CSV"), QString(), QStringLiteral("Seriennummer: "),
                   QStringLiteral("4711")};
    return BuildLightCsv(source);
}

// Builds the file from a first line (path, date, time and two memo words), then "Zeit" and
// columns-1 tab-separated "Kn unit" names, then the caller's rows unchanged. The time column is
// included in columns, so xluFile(16, ...) names K1 to K15.
QByteArray xluFile(int columns, const QByteArray& rows)
{
    QByteArray f = "C:\\lab\\old.xlu 12.03.2008 14:35 second run\n";
    f += "Zeit";
    for (int i = 1; i < columns; ++i)
        f += "\tK" + QByteArray::number(i) + " unit";
    f += "\n" + rows;
    return f;
}

// Runs pdfinfo and parses its "Pages: n" line. The result is -1 when nothing matches, which
// includes a missing tool or a run cut off after 30 s, so a page-count check then fails instead of
// passing.
int pdfPages(const QString& path)
{
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {path});
    p.waitForFinished(30000);
    const auto m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(QString::fromUtf8(p.readAllStandardOutput()));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// "-" as the output name makes pdftotext write to standard output. If the tool fails the result is
// empty, so every contains() check on it fails.
QString pdfText(const QString& path)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The first page drawn at 30 dpi.
QImage pdfPage(const QString& path)
{
    // The returned QImage is built from page.png before this directory is destroyed at the end of
    // the function. -singlefile writes that name without a page-number suffix, and the image is
    // null if the tool produced nothing.
    QTemporaryDir dir;
    QProcess p;
    p.start(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("30"),
                                         QStringLiteral("-singlefile"), path, dir.filePath(QStringLiteral("page"))});
    p.waitForFinished(30000);
    return QImage(dir.filePath(QStringLiteral("page.png")));
}

}  // namespace

// m_temp is what TAVO_TEMP points to, m_files holds fixtures and written files, and m_launcher is
// the folder each LightProgram is started from, where Labels.txt is looked up.
class RecordingCommandsTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_temp;
    QTemporaryDir m_files;
    QTemporaryDir m_launcher;

    // Adds a trailing '/', the form in which every LightProgram here is given its folder.
    QString launcher() const { return m_launcher.path() + u'/'; }

    // A view window with the file opened through the open command.
    std::unique_ptr<LightProgram> openView(const QString& path, tavo::ScriptedDialogs& dialogs,
                                           const QString& locale = QStringLiteral("en_US"))
    {
        // The answer is queued before the program starts, so it is ready for the open dialog that
        // Start raises.
        dialogs.AnswerFile(path);
        auto program = std::make_unique<LightProgram>(QStringLiteral("view"), locale, launcher());
        program->Start();
        return program;
    }

    // A recording window as the recording start leaves it, saving under
    // the name given.
    static TmdiSubWindow* recordingWindow(LightProgram& program, const QString& path)
    {
        // Setting Recording and disabling the connect button stand in for a started recording
        // without any unit. FilePath is the base name; saving appends the window and part digits,
        // so "Unit 7" becomes "Unit 7_11.csv".
        TmdiSubWindow* w = program.Window();
        w->Recording = true;
        w->cmdEstablishConnection->setEnabled(false);
        w->FilePath = path;
        return w;
    }

    // 100 events and three info lines: a protocol of two pages.
    static void fillProtocol(TmdiSubWindow& w)
    {
        // 100 events plus the 8 head lines are 108 printed lines. The print tests expect 56 of
        // them on the first page (48 events) and the remaining 52 on the second.
        QStringList events;
        for (int i = 0; i < 100; ++i)
            events << QStringLiteral("event %1").arg(i);
        w.memSerialData->setPlainText(events.join(u'\n'));
        w.memInfo->setPlainText(QStringLiteral("a\nb\nc"));
    }

private slots:
    void initTestCase()
    {
        // Set before any program starts, so every program in the suite uses m_temp.
        qputenv("TAVO_TEMP", m_temp.path().toLocal8Bit());
        QVERIFY(m_files.isValid() && m_launcher.isValid());
    }

    // Runs after every test. It removes a labels file, or the pipe made by labelsFileThatIsAPipe,
    // so the next test opens with the usual axis titles.
    void cleanup() { QFile::remove(m_launcher.filePath(QStringLiteral("Labels.txt"))); }

    void csvIntoViewWindow()
    {
        const QString path = m_files.filePath(QStringLiteral("Run_11.csv"));
        // Written as Run_11.csv while the info lines say RUN_11.CSV. The chart title is expected
        // to show the name as opened.
        QVERIFY(writeBytes(path, sampleRecording()));
        tavo::ScriptedDialogs dialogs;
        auto program = openView(path, dialogs);
        TmdiSubWindow* w = program->Window();
        QVERIFY(w && w->ViewOnly);
        // Opening must raise no message box. Only the file dialog may appear in the list.
        for (const auto& a : dialogs.asked)
            QVERIFY2(a.kind != u"message", qPrintable(a.text));
        tavo::Chart& chart = *w->graDataGraph;
        // Four columns in the file give four series. The loop below still runs over all 24 series
        // of the chart.
        QCOMPARE(w->SeriesCount, 4);
        QCOMPARE(w->TimeStep, 5);
        QCOMPARE(chart.Series(3)->Title(), QStringLiteral("Heizung [%]"));
        QCOMPARE(chart.Series(3)->Color(), 0x8000FF);
        QCOMPARE(chart.Series(3)->GetVerticalAxis(), tavo::ChartSeries::VerticalAxis::Right);
        // Temperatures and setpoint at once, the heater in the legend only.
        for (int i = 0; i < 24; ++i) {
            // Only the three temperature and setpoint series are active; the heater is the fourth
            // series in the legend; series 4 to 23 are neither.
            QCOMPARE(chart.Series(i)->Active(), i < 3);
            QCOMPARE(chart.Series(i)->ShowInLegend(), i < 4);
        }
        QCOMPARE(chart.Series(0)->Count(), 4);
        QCOMPARE(chart.Series(2)->Label(0), QStringLiteral("Neue Datenaufzeichnung!"));
        QCOMPARE(chart.Series(2)->Label(2), QStringLiteral("Timeout!"));
        // The marks follow the label checkbox, whatever its starting state.
        QVERIFY(chart.Series(2)->MarksVisible() == w->chkLabel->isChecked());
        // The time of the recording, both value axes to the data.
        QCOMPARE(chart.BottomAxis().Minimum(), chart.Series(0)->FirstX());
        QCOMPARE(chart.BottomAxis().Maximum(), chart.Series(0)->LastX());
        QCOMPARE(w->edTimeMin->text(), QStringLiteral("02.03.2023 13:00:00"));
        QCOMPARE(w->edTimeMax->text(), QStringLiteral("02.03.2023 13:00:15"));
        // The left data span 19 to 25, which is 6 wide; 0.3 more on each side (5% of 6) gives 18.7
        // to 25.3.
        QCOMPARE(chart.LeftAxis().Minimum(), 18.7);
        QCOMPARE(chart.LeftAxis().Maximum(), 25.3);
        // The heater is not active, so the right axis keeps its range.
        QCOMPARE(chart.RightAxis().Minimum(), -110.0);
        // The heater series is not active, so its values 0 to 100 do not set this range.
        QCOMPARE(chart.RightAxis().Maximum(), 1000.0);
        // After opening, the stored and loaded axes both equal the view on screen. The zoom
        // commands return to these.
        QCOMPARE(w->StoredAxes, w->CurrentAxes());
        QCOMPARE(w->LoadedAxes, w->CurrentAxes());
        // Memos, title and the event report.
        QCOMPARE(lines(w->memMemo), (QStringList{"note", ""}));
        // The empty information line was written as "(null)" and reads back empty.
        QCOMPARE(lines(w->memInfo), (QStringList{"Dateiname:", "RUN_11.CSV", "", "Seriennummer: ", "4711"}));
        // The date comes from the file's header and the serial number from the info line that
        // follows "Seriennummer: ".
        QCOMPARE(chart.TitleLines(), (QStringList{"Current file name: Run_11.csv", "Date of storage: 02.03.2023",
                                                  "Serial number: 4711"}));
        QCOMPARE(lines(w->memSerialData).first(), QStringLiteral("recorded"));
        // The report's last line ends with the number of data rows read, here 4.
        QVERIFY(lines(w->memSerialData).last().endsWith(QStringLiteral(" 4 data sets read!")));
        // All four pages of a view window are visible.
        for (QWidget* page : {w->tabDataGraph, w->tabDataOptions, w->tabDataInfo, w->tabDataStatus})
            QVERIFY(w->tabDataControl->isTabVisible(w->tabDataControl->indexOf(page)));
        QCOMPARE(program->frame->OpenedFileName, QStringLiteral("Run_11.csv"));
        QCOMPARE(program->frame->OpenedFileDate, QStringLiteral("02.03.2023"));
        // The graph commands are there for a view.
        QVERIFY(program->frame->mnuPrint->isEnabled());
        QVERIFY(program->frame->btnFileOpen->isEnabled());
        // A view window has no recording to save, so the save button stays disabled.
        QVERIFY(!program->frame->btnFileSave->isEnabled());

        // The open action puts the next file into the same window, without a message.
        const QString second = m_files.filePath(QStringLiteral("second.CSV"));
        QByteArray bytes = sampleRecording();
        // Only the header's write date and time change, so OpenedFileDate shows whether the second
        // file was read.
        bytes.replace("02.03.2023;14:05:06", "03.03.2023;09:00:00");
        QVERIFY(writeBytes(second, bytes));
        dialogs.asked.clear();
        dialogs.AnswerFile(second);
        // The open action reuses the view window. The counts below expect one window, the same
        // pointer and only the file dialog asked.
        program->frame->actFileOpenExecute(OpenSender::Action);
        QCOMPARE(program->frame->DataWindowCount(), 1);
        QCOMPARE(program->Window(), w);
        QCOMPARE(dialogs.asked.size(), size_t(1));
        QCOMPARE(program->frame->OpenedFileDate, QStringLiteral("03.03.2023"));
        QCOMPARE(chart.Series(0)->Count(), 4);
    }

    // An empty field leaves a gap in its series: the other values of the
    // row and the next rows keep their series and times.
    void csvWithEmptyFieldsIntoViewWindow()
    {
        const QString path = m_files.filePath(QStringLiteral("gaps_11.csv"));
        // Row one has Error 1 and an empty second value; row two is full. Every section after the
        // data holds one line. Times use a comma as the decimal sign, so 45000,5 is read as
        // 45000.5.
        QVERIFY(writeBytes(path, "$;01.02.2023;10:00:00;x;TL1.4.4;;;;o;\r\n[DATA];\r\n"
                                 "Date|Time;Error;TimeStep;TIntern;;Sollwert;\r\n008000;0000FF;FF0000;\r\nL;L;L;\r\n"
                                 "45000,5;1;5;20,1;;21,3;\r\n"
                                 "45001;0;5;7;8;9;\r\n"
                                 "[PROTOCOL];\r\n\xA7;\r\n[MEMO];\r\n\xA7;\r\n[INFO];\r\n\xA7;\r\n$;\r\n"));
        tavo::ScriptedDialogs dialogs;
        auto program = openView(path, dialogs);
        TmdiSubWindow* w = program->Window();
        QVERIFY(w && w->ViewOnly);
        tavo::Chart& chart = *w->graDataGraph;
        // The empty column title still counts as a series. Its title stays empty.
        QCOMPARE(w->SeriesCount, 3);
        QCOMPARE(chart.Series(1)->Title(), QString());
        QCOMPARE(chart.Series(2)->Title(), QStringLiteral("Sollwert"));
        // Series 1 has only row two's point at 45001. The other series keep both rows with their
        // own times, so an empty field moves neither the values after it nor the next row.
        const struct { int series; std::vector<double> x, y; } expected[] = {
            {0, {45000.5, 45001}, {20.1, 7}}, {1, {45001}, {8}}, {2, {45000.5, 45001}, {21.3, 9}}};
        for (const auto& e : expected) {
            const tavo::ChartSeries* s = chart.Series(e.series);
            QCOMPARE(s->Count(), int(e.x.size()));
            for (int k = 0; k < s->Count(); ++k) {
                QCOMPARE(s->XValue(k), e.x[size_t(k)]);
                QCOMPARE(s->YValue(k), e.y[size_t(k)]);
            }
        }
        // Error 1 in the first row puts "Error!" on series 0 at point 0.
        QCOMPARE(chart.Series(0)->Label(0), QStringLiteral("Error!"));
        // The time axis spans the first and last row times, 45000.5 to 45001.
        QCOMPARE(chart.BottomAxis().Minimum(), 45000.5);
        QCOMPARE(chart.BottomAxis().Maximum(), 45001.0);
        QVERIFY(lines(w->memSerialData).last().endsWith(QStringLiteral(" 2 data sets read!")));
    }

    // Data that end inside a row: the rows before it are shown, and a box
    // says which row could not be read. Rows as the writer writes them,
    // with negative values and the marks of a recording.
    void damagedCsvNamesTheRow_data()
    {
        // 96 rows at a 3 s step for three series. The rows are written by BuildLightCsv, so the
        // damage below is made on bytes exactly as the writer lays them out.
        LightCsvSource source;
        source.FilePath = QStringLiteral("/data/long_11.csv");
        source.Version = QStringLiteral("TL1.4.4");
        source.TimeStep = 3;
        for (const char* title : {"TIntern", "TProzess", "Sollwert"}) {
            LightCsvSeries s;
            s.Tag = 1;
            s.Title = QLatin1String(title);
            for (int k = 1; k <= 96; ++k) {
                s.X.push_back(45000.5 + k * 3 * tavo::kOneSecond);
                // The offset uses the number of series already added: TIntern gets -k-0.25,
                // TProzess -k-0.5 and Sollwert -k-0.75. Row 4's TIntern is therefore written as
                // -4,25, the value row4 searches for.
                s.Y.push_back(-k - 0.25 * (source.Series.size() + 1));
            }
            source.Series.push_back(s);
        }
        source.Series[2].Labels = {"Neue Datenaufzeichnung!"};
        source.Protocol = {QStringLiteral("recorded")};
        const QByteArray sound = BuildLightCsv(source);
        // Everything before [PROTOCOL] is the data. The "no sections" row cuts the file here.
        const qsizetype sections = sound.indexOf("[PROTOCOL]");
        // Searching back from before the CRLF that ends row 96 finds the CRLF at the end of row
        // 95, and adding 2 skips it. The result is where row 96 starts, which assumes row 96 is
        // followed directly by [PROTOCOL].
        const qsizetype row96 = sound.lastIndexOf("\r\n", sections - 3) + 2;
        // -4,25 appears only as row 4's TIntern value, so its first match lies in row 4.
        const qsizetype row4 = sound.indexOf(";-4,25;");
        QVERIFY(row4 > 0 && row96 > row4);
        QByteArray badValue = sound;
        // Replacing the comma with 'x' keeps the length at 7 and leaves row 4 with a value that is
        // not a number.
        badValue.replace(row4, 7, ";-4x25;");
        // TavoService's flavour: its header, no colour and axis lines.
        QList<QByteArray> serviceLines = badValue.split('\n');
        serviceLines[0] = "\xA7;13.12.2026;14:05:06;/r.csv;V1;;Quelmar;Service;Quelmar Service;\r";
        serviceLines.remove(3, 2);
        const QByteArray service = serviceLines.join('\n');

        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("message");
        // Only TIntern's count is checked. rowsRead is the number the report ends with.
        QTest::addColumn<int>("points");  // of TIntern
        QTest::addColumn<int>("rowsRead");
        const QString english = QStringLiteral("Warning|Data row %1 could not be read completely; the rows after it are not shown.");
        QTest::newRow("sound") << sound << "en_US" << QString() << 96 << 96;
        QTest::newRow("sound, no sections") << sound.left(sections) << "en_US" << QString() << 96 << 96;
        // Row 4 cannot be read, so rows 1 to 3 are shown and the warning names row 4.
        QTest::newRow("value no number in row 4") << badValue << "en_US" << english.arg(4) << 3 << 3;
        QTest::newRow("in German") << badValue << "de_DE"
                                   << QStringLiteral("Warnung|Datenzeile 4 konnte nicht vollständig gelesen werden; "
                                                     "die Zeilen danach werden nicht angezeigt.")
                                   << 3 << 3;
        QTest::newRow("TavoService's flavour") << service << "en_US" << english.arg(4) << 3 << 3;
        // The match is the ';' after TIntern's -96,25, and keeping it ends the file there. TIntern
        // gets its 96th point, but only 95 rows count as read.
        QTest::newRow("cut inside a row") << sound.left(sound.indexOf(";-96,5;", row96) + 1) << "en_US"
                                          << english.arg(96) << 96 << 95;
        // Sollwert's -96,75 cut to -96: the row keeps its other values.
        QTest::newRow("cut inside a number") << sound.left(sound.indexOf(";-96,75;", row96) + 4) << "en_US"
                                             << english.arg(96) << 96 << 95;
        // The file ends right after row 95's CRLF. That is a complete file of 95 rows, so no
        // warning.
        QTest::newRow("cut right after a row") << sound.left(row96) << "en_US" << QString() << 95 << 95;
    }

    void damagedCsvNamesTheRow()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, locale);
        QFETCH(QString, message);
        QFETCH(int, points);
        QFETCH(int, rowsRead);
        const QString path = m_files.filePath(QStringLiteral("long_11.csv"));
        QVERIFY(writeBytes(path, bytes));
        tavo::ScriptedDialogs dialogs;
        auto program = openView(path, dialogs, locale);
        TmdiSubWindow* w = program->Window();
        QVERIFY(w && w->ViewOnly);
        // The warning appears only for damaged data, and at most one box is shown.
        QCOMPARE(dialogs.Messages(true), message.isEmpty() ? QStringList() : QStringList{message});
        const tavo::ChartSeries* first = w->graDataGraph->Series(0);
        QCOMPARE(first->Count(), points);
        // Every point shown holds the value written for its row.
        for (int i = 0; i < 3; ++i) {
            // Point k belongs to row k+1, so the expected value is the same formula used in the
            // data function. A number cut short therefore cannot show up as a point, since it
            // would break this equality.
            const tavo::ChartSeries* s = w->graDataGraph->Series(i);
            for (int k = 0; k < s->Count(); ++k)
                QCOMPARE(s->YValue(k), -k - 1 - 0.25 * (i + 1));
        }
        // Text 134 in language 0 for de_DE and 1 otherwise, preceded by the row count. An example
        // is " 95" followed by the English text.
        QVERIFY(lines(w->memSerialData).last().endsWith(
            QStringLiteral(" %1").arg(rowsRead) + CLanguage::GetText(locale == u"de_DE" ? 0 : 1, 134)));
    }

    void labelsFileGivesTheAxisTitles()
    {
        // The file gives one block per language, each starting with "-", then a left-axis title
        // and a power title. With de_DE, the checks below expect the first block.
        QVERIFY(writeBytes(m_launcher.filePath(QStringLiteral("Labels.txt")),
                           "[AXES LABELS]\r\n-\r\nMantel\r\nLeistung\r\n-\r\nJacket\r\nPower\r\n[VALUE SERIES]\r\n"));
        const QString path = m_files.filePath(QStringLiteral("labels.csv"));
        QVERIFY(writeBytes(path, sampleRecording()));
        tavo::ScriptedDialogs dialogs;
        auto program = openView(path, dialogs, QStringLiteral("de_DE"));
        TmdiSubWindow* w = program->Window();
        QCOMPARE(w->graDataGraph->LeftAxis().Title(), QStringLiteral("Mantel"));
        QCOMPARE(w->edPowerAxisLabel->text(), QStringLiteral("Leistung"));
        // Labels.txt does not change the time axis title; it stays the German default.
        QCOMPARE(w->graDataGraph->BottomAxis().Title(), QStringLiteral("Zeit in hh:mm:ss"));
    }

    void csvFilesThatCannotBeShown_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("series");
        // No message, and SeriesCount stays at the chart's 24.
        QTest::newRow("another first byte") << "other.csv" << QByteArray("#;x;\r\n") << QString() << 24;
        QTest::newRow("empty") << "empty.csv" << QByteArray() << "The file contains faulty data!" << 24;
        // "-" tells the test below to write nothing, so the file is missing.
        QTest::newRow("a missing file") << "missing.csv" << QByteArray("-") << "The file cannot be opened!" << 24;
        QByteArray wide = "$;01.02.2023;10:00:00;x;TL1.4.4;;;;o;\r\n[DATA];\r\nDate|Time;Error;TimeStep;";
        for (int i = 0; i < 27; ++i)
            wide += "S" + QByteArray::number(i) + ';';
        // 81 semicolons with each ";;;" replaced by "FF;" give 27 colour fields. The axis line has
        // 27 "L;" fields and the one data row has 27 ones.
        wide += "\r\n" + QByteArray(27 * 3, ';').replace(";;;", "FF;") + "\r\n" + QByteArray("L;").repeated(27)
                + "\r\n45000,5;0;5;" + QByteArray("1;").repeated(27) + "\r\n$;\r\n";
        QTest::newRow("27 columns") << "wide.csv" << wide << "The file holds 27 data columns; the first 24 are shown."
                                    << 24;
    }

    void csvFilesThatCannotBeShown()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        QFETCH(int, series);
        const QString path = m_files.filePath(name);
        // The "-" marker leaves the path missing.
        if (bytes != "-")
            QVERIFY(writeBytes(path, bytes));
        tavo::ScriptedDialogs dialogs;
        auto program = openView(path, dialogs);
        QCOMPARE(dialogs.Messages(), message.isEmpty() ? QStringList() : QStringList{message});
        // 24 in every row. The 27-column file is cut to 24 and shown with a message.
        QCOMPARE(program->Window()->SeriesCount, series);
        // The program goes on: the commands are back.
        QVERIFY(program->frame->btnFileOpen->isEnabled());
    }

    // A .csv or .xlu name that is no regular file says at once that it
    // cannot be opened (a pipe would wait for a writer, a device give
    // endless or no data); the program goes on.
    void namesThatAreNoRegularFile_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("kind");
        using tavo::test::NoRegularFile;
        QTest::newRow("pipe .csv") << "fifo.csv" << int(NoRegularFile::Pipe);
        QTest::newRow("pipe .xlu") << "fifo.xlu" << int(NoRegularFile::Pipe);
        QTest::newRow("folder .csv") << "folder.csv" << int(NoRegularFile::Folder);
        QTest::newRow("folder .xlu") << "folder.xlu" << int(NoRegularFile::Folder);
        QTest::newRow("/dev/zero .csv") << "zero.csv" << int(NoRegularFile::DevZero);
        QTest::newRow("/dev/zero .xlu") << "zero.xlu" << int(NoRegularFile::DevZero);
    }

    void namesThatAreNoRegularFile()
    {
        QFETCH(QString, name);
        QFETCH(int, kind);
        const QString path = m_files.filePath(name);
        // Creates a pipe, a folder or a link to /dev/zero under the .csv or .xlu name.
        QVERIFY(tavo::test::MakeNoRegularFile(path, tavo::test::NoRegularFile(kind)));
        tavo::ScriptedDialogs dialogs;
        auto program = openView(path, dialogs);
        // Refused with the usual message. No points are read and the commands come back.
        QCOMPARE(dialogs.Messages(), QStringList{QStringLiteral("The file cannot be opened!")});
        QCOMPARE(program->Window()->graDataGraph->Series(0)->Count(), 0);
        QVERIFY(program->frame->btnFileOpen->isEnabled());
    }

    // A recording that another program holds (a file server's lease for its
    // client) opens once the holder lets go, also one that takes the lease
    // back at once; one that does not let go is refused after about a
    // second as a file that cannot be opened, and a Labels.txt held so is
    // passed over as a missing one.
    void filesAnotherProgramHolds_data()
    {
        QTest::addColumn<QString>("held");
        QTest::addColumn<int>("letGoMs");
        QTest::addColumn<QString>("message");
        using tavo::test::LeaseHolder;
        // letGoMs is a time in ms, or one of the holder's named behaviours.
        QTest::newRow("the holder lets go at once") << "plain.csv" << 0 << "";
        QTest::newRow("the holder takes the lease back at once") << "plain.csv" << LeaseHolder::TakesBack << "";
        QTest::newRow("the holder does not let go") << "plain.csv" << LeaseHolder::Never
                                                    << "The file cannot be opened!";
        QTest::newRow("Labels.txt, the holder does not let go") << "Labels.txt" << LeaseHolder::Never << "";
    }

    void filesAnotherProgramHolds()
    {
        QFETCH(QString, held);
        QFETCH(int, letGoMs);
        QFETCH(QString, message);
        const QString path = m_files.filePath(QStringLiteral("plain.csv"));
        QVERIFY(writeBytes(path, sampleRecording()));
        // The first open, before Labels.txt exists, records the usual left-axis title. The block
        // destroys that program and its dialogs before the held run starts.
        QString usualTitle;
        {
            tavo::ScriptedDialogs dialogs;
            usualTitle = openView(path, dialogs)->Window()->graDataGraph->LeftAxis().Title();
        }
        const QString labels = m_launcher.filePath(QStringLiteral("Labels.txt"));
        QVERIFY(writeBytes(labels, "[AXES LABELS]\r\n-\r\nMantel\r\nLeistung\r\n-\r\nJacket\r\nPower\r\n"));
        // Only one of the two files is held: the recording or Labels.txt.
        tavo::test::LeaseHolder holder(held == QLatin1String("Labels.txt") ? labels : path, letGoMs);
        // The test waits for the holder's 'L' before opening and checks for 'B' after the open
        // returns, so the open runs while the holder is active.
        QCOMPARE(holder.Next(), 'L');
        tavo::ScriptedDialogs dialogs;
        auto program = openView(path, dialogs);
        QCOMPARE(holder.Next(), 'B');
        QCOMPARE(dialogs.Messages(), message.isEmpty() ? QStringList() : QStringList{message});
        TmdiSubWindow* w = program->Window();
        // A refused recording shows no points. An accepted one shows all 4.
        QCOMPARE(w->graDataGraph->Series(0)->Count(), message.isEmpty() ? 4 : 0);
        if (message.isEmpty())
            QCOMPARE(w->graDataGraph->LeftAxis().Title(), usualTitle);
        QVERIFY(program->frame->btnFileOpen->isEnabled());
    }

    // Labels.txt that is a pipe is passed over as a missing one, without
    // waiting for a writer: the recording shows with the usual axis titles.
    void labelsFileThatIsAPipe()
    {
        const QString path = m_files.filePath(QStringLiteral("plain.csv"));
        QVERIFY(writeBytes(path, sampleRecording()));
        QString usualTitle;
        {
            tavo::ScriptedDialogs dialogs;
            usualTitle = openView(path, dialogs)->Window()->graDataGraph->LeftAxis().Title();
        }
        // The pipe takes Labels.txt's place in the launcher folder, and cleanup removes it.
        // Opening must not block waiting for a writer.
        QVERIFY(tavo::test::MakeNoRegularFile(m_launcher.filePath(QStringLiteral("Labels.txt")),
                                              tavo::test::NoRegularFile::Pipe));
        tavo::ScriptedDialogs dialogs;
        auto program = openView(path, dialogs);
        QCOMPARE(dialogs.Messages(), QStringList());
        TmdiSubWindow* w = program->Window();
        QCOMPARE(w->graDataGraph->Series(0)->Count(), 4);
        QCOMPARE(w->graDataGraph->LeftAxis().Title(), usualTitle);
    }

    void xluIntoViewWindow()
    {
        const QString path = m_files.filePath(QStringLiteral("old.xlu"));
        // Row one has 5 fields, row two 12 with the comma decimal 21,5, and row three 5; an empty
        // line follows. The header names 15 value columns.
        QVERIFY(writeBytes(path, xluFile(16, "0\t20.5\t21\t22\t5\r\n"
                                             "10\t21,5\t22\t23\t6\t1\t1\t1\t1\t1\t130\t455\r\n"
                                             "20\t22.5\t23\t24\t7\r\n"
                                             "\r\n")));
        tavo::ScriptedDialogs dialogs;
        auto program = openView(path, dialogs);
        TmdiSubWindow* w = program->Window();
        // frmFileReader is a global form that the open shows with its own report.
        QVERIFY(frmFileReader && frmFileReader->isVisible());
        QVERIFY(w->NumericTimeAxis);
        QCOMPARE(w->edTimeAxisLabel->text(), QStringLiteral("Time in seconds"));
        QCOMPARE(program->frame->XluColumnCount, 16);
        const QStringList report = lines(frmFileReader->memFileInfo);
        QVERIFY(report.contains(QStringLiteral("16 row(s) of values identified")));
        QCOMPARE(report.last(), QStringLiteral("Graph is being updated"));
        // The file's first line is split into path, date and time for the info memo, and its last
        // two words become the memo.
        QCOMPARE(lines(w->memInfo), (QStringList{"Previous path and file name: C:\\lab\\old.xlu", "Date: 12.03.2008",
                                                 "Time: 14:35"}));
        QCOMPARE(lines(w->memMemo), (QStringList{"second", "run"}));
        // Series 3, 7 to 10 and 14 on the increment axis.
        QCOMPARE(frmFileReader->lstRightAxis->count(), 6);
        // K1 is expected first on the left list.
        QCOMPARE(frmFileReader->lstLeftAxis->item(0)->text(), QStringLiteral("K1"));
        tavo::Chart& chart = *w->graDataGraph;
        // K1 to K15 give 15 active series; series 15 has no column.
        for (int i = 0; i < 15; ++i)
            QVERIFY(chart.Series(i)->Active());
        QVERIFY(!chart.Series(15)->Active());
        QCOMPARE(chart.Series(14)->GetVerticalAxis(), tavo::ChartSeries::VerticalAxis::Right);
        QCOMPARE(chart.Series(0)->Count(), 3);
        QCOMPARE(chart.Series(0)->YValue(1), 21.5);
        // Row two holds the raw values 130 and 455 in the columns of series 9 and 10. They are
        // expected as 30 and 45.5.
        QCOMPARE(chart.Series(9)->YValue(1), 30.0);
        QCOMPARE(chart.Series(10)->YValue(1), 45.5);
        // A short row's further series get 0, not a converted 0.
        QCOMPARE(chart.Series(9)->YValue(0), 0.0);
        QCOMPARE(chart.Series(10)->YValue(0), 0.0);
        // The first column's numbers set a plain numeric time axis of 0 to 20 seconds.
        QCOMPARE(chart.BottomAxis().Minimum(), 0.0);
        QCOMPARE(chart.BottomAxis().Maximum(), 20.0);
        QVERIFY(!chart.BottomAxis().DateTime());
        QCOMPARE(w->LoadedAxes, w->CurrentAxes());

        // Moving a series to the other axis.
        frmFileReader->lstLeftAxis->setCurrentRow(0);
        frmFileReader->cmdRightClick();
        QCOMPARE(chart.Series(0)->GetVerticalAxis(), tavo::ChartSeries::VerticalAxis::Right);
        QCOMPARE(frmFileReader->lstRightAxis->count(), 7);
    }

    void xluOfAnUnknownFormat()
    {
        // 17 columns, one more than in xluIntoViewWindow, give the unknown-format report and no
        // points.
        const QString path = m_files.filePath(QStringLiteral("odd.xlu"));
        QVERIFY(writeBytes(path, xluFile(17, "0\t1\n")));
        tavo::ScriptedDialogs dialogs;
        auto program = openView(path, dialogs);
        QCOMPARE(lines(frmFileReader->memFileInfo).last(), QStringLiteral("Format of data file unknown!"));
        QCOMPARE(program->Window()->graDataGraph->Series(0)->Count(), 0);
    }

    void saveRecording()
    {
        tavo::ScriptedDialogs dialogs;
        LightProgram program(QStringLiteral("record"), QStringLiteral("en_US"), launcher());
        program.Start();
        // The file name is built on "Unit 7". Window 1 part 1 gives "Unit 7_11.csv" and part 3
        // below gives "Unit 7_13.csv".
        TmdiSubWindow* w = recordingWindow(program, m_files.filePath(QStringLiteral("Unit 7")));
        w->TimeStep = 10;
        w->DeviceText = QStringLiteral("Unit 7");
        for (int i = 0; i < 3; ++i) {
            // The reader later finds 3 titles, so these three tagged series are the ones written.
            w->graDataGraph->Series(i)->SetTag(1);
            w->graDataGraph->Series(i)->Add(45000.5, 20 + i);
        }
        QCOMPARE(w->WindowMode, int(TmdiSubWindow::RecordingMode));
        // Saved with true, this save is expected to end with the success message checked below.
        program.frame->btnFileSaveClick(true);
        const QString written = m_files.filePath(QStringLiteral("Unit 7_11.csv"));
        QVERIFY(QFile::exists(written));
        QCOMPARE(dialogs.asked.back().text, QStringLiteral("Data file saved successfully"));
        // Read back with 24 columns and numeric times. TimeStep 10 comes back as UpdateSeconds.
        tavo::CsvRecordingReader reader(24);
        reader.SetTimeAsNumber(true);
        const tavo::CsvRecording r = reader.Read(written);
        QCOMPARE(r.Titles.size(), 3);
        QCOMPARE(r.Y[2], std::vector<double>{22});
        QCOMPARE(r.UpdateSeconds, 10);
        QVERIFY(readBytes(written).startsWith("$;"));
        // The header holds the written path in native separators, then the version and the device
        // text.
        QVERIFY(readBytes(written).contains(QDir::toNativeSeparators(written).toUtf8() + ";TL1.4.4;Unit 7;;;"));

        // Part 3 of window 1, saved by the timer: no message.
        dialogs.asked.clear();
        // SaveFileName already ends in ".csv". The part digit still goes into the name, which is
        // checked as "_13".
        w->FilePart = 3;
        w->SaveFileName = w->FilePath + QStringLiteral(".csv");
        QVERIFY(program.frame->FileSave1Execute(*w, 1));
        QVERIFY(QFile::exists(m_files.filePath(QStringLiteral("Unit 7_13.csv"))));
        QVERIFY(dialogs.asked.empty());

        // Without a running recording the file is not touched.
        const QByteArray before = readBytes(written);
        // Without a running recording the save returns false with the error text and leaves the
        // earlier file's bytes untouched.
        w->Recording = false;
        w->FilePart = 1;
        QVERIFY(!program.frame->FileSave1Execute(*w, 1));
        QCOMPARE(dialogs.asked.back().text, QStringLiteral("Error in making the file!"));
        QCOMPARE(readBytes(written), before);

        // A folder that cannot be written: text 149 with the reason.
        w->Recording = true;
        // A save into a folder that does not exist fails with a message that starts with the same
        // error text.
        w->SaveFileName = m_files.filePath(QStringLiteral("no/such/folder/x.csv"));
        QVERIFY(!program.frame->FileSave1Execute(*w, 1));
        QVERIFY(dialogs.asked.back().text.startsWith(QStringLiteral("Error in making the file!")));
    }

    // A mark beginning with "[" (one taken from a file read from elsewhere)
    // is saved so that the file opens again with all its rows, without a
    // word, the mark's "[" as "(".
    void savedBracketMarkOpensAgain()
    {
        tavo::ScriptedDialogs dialogs;
        QString written;
        {
            // The block destroys the record program before the view opens the file it wrote.
            LightProgram program(QStringLiteral("record"), QStringLiteral("en_US"), launcher());
            program.Start();
            TmdiSubWindow* w = recordingWindow(program, m_files.filePath(QStringLiteral("Marked")));
            for (int i = 0; i < 3; ++i) {
                w->graDataGraph->Series(i)->SetTag(1);
                for (int k = 0; k < 4; ++k)
                    w->graDataGraph->Series(i)->Add(45000.5 + k * tavo::kOneSecond, 20 + i + k);
            }
            // A mark that starts with '[' on point 1 of the setpoint series.
            w->graDataGraph->Series(2)->SetLabel(1, QStringLiteral("[Alarm] 12"));
            // Saved with false this time.
            program.frame->btnFileSaveClick(false);
            written = m_files.filePath(QStringLiteral("Marked_11.csv"));
            QVERIFY(QFile::exists(written));
        }
        dialogs.asked.clear();
        auto view = openView(written, dialogs);
        TmdiSubWindow* w = view->Window();
        QVERIFY(w && w->ViewOnly);
        // No message while reading; every one of the 4 rows of each series must be shown.
        for (const auto& a : dialogs.asked)
            QVERIFY2(a.kind != u"message", qPrintable(a.caption + u'|' + a.text));
        const tavo::Chart& chart = *w->graDataGraph;
        for (int i = 0; i < 3; ++i)
            QCOMPARE(chart.Series(i)->Count(), 4);
        QCOMPARE(chart.Series(2)->YValue(3), 25.0);
        // Only the leading '[' is replaced by '('. The ']' stays.
        QCOMPARE(chart.Series(2)->Label(1), QStringLiteral("(Alarm] 12"));
        QVERIFY(lines(w->memSerialData).last().endsWith(QStringLiteral(" 4 data sets read!")));
    }

    void zoomCommandsOnAView()
    {
        const QString path = m_files.filePath(QStringLiteral("zoom.csv"));
        QVERIFY(writeBytes(path, sampleRecording()));
        tavo::ScriptedDialogs dialogs;
        auto program = openView(path, dialogs);
        TmdiSubWindow* w = program->Window();
        tavo::Chart& chart = *w->graDataGraph;
        // A copy of the axes as loaded, taken before the ranges are changed.
        const AxisSet loaded = w->LoadedAxes;
        // A bottom range of 1e-5 days placed just after loaded[1], so it clearly differs from the
        // loaded one.
        TmdiSubWindow::SetAxisRange(chart.BottomAxis(), loaded[1] + 0.00001, loaded[1] + 0.00002);
        TmdiSubWindow::SetAxisRange(chart.RightAxis(), 0, 10);
        TmdiSubWindow::SetAxisRange(chart.LeftAxis(), 0, 1);
        // Save zoom stores the current ranges.
        program->frame->cmdSaveZoomClick();
        QCOMPARE(w->StoredAxes, w->CurrentAxes());
        // Ctrl+T: the loaded time and right range, the left axis aligned.
        program->frame->cmdTotalFocusClick();
        QCOMPARE(w->CurrentAxes(), loaded);
        // A stored range that is no date-time ends the command.
        w->LoadedAxes[0] = 1e9;
        TmdiSubWindow::SetAxisRange(chart.RightAxis(), 0, 10);
        program->frame->cmdTotalFocusClick();
        QCOMPARE(chart.RightAxis().Maximum(), 10.0);
    }

    // Every key of the menus reaches its command from the view window and
    // from a record window, with the focus in the graph after a click into
    // it, in a text field or in the control panel; the channel window's own
    // keys take none of them.
    void menuShortcutsFromTheWindows()
    {
        const QString path = m_files.filePath(QStringLiteral("keys.csv"));
        QVERIFY(writeBytes(path, sampleRecording()));
        tavo::ScriptedDialogs dialogs;
        auto program = openView(path, dialogs);
        TfrmMainWindow& f = *program->frame;
        // The menus' keys.
        const std::set<QString> keys{
            "Ctrl+N", "Ctrl+G", "Ctrl+P", "Ctrl+E", "Ctrl+O", "Ctrl+K", "Ctrl+S", "Ctrl+Alt+X",
            "Ctrl+X", "Ctrl+C", "Ctrl+V", "F4", "F6", "F5", "F8", "F9",
            "Ctrl+T", "Ctrl+W", "Ctrl+Alt+W", "Ctrl+R", "Ctrl+B", "Ctrl+I"};
        // The menus must carry exactly these 22 keys, no more and no fewer.
        QCOMPARE(tavo::testing::ShortcutTexts(tavo::testing::MenuShortcutActions(f)), keys);
        TmdiSubWindow* w = program->Window();
        QVERIFY(w && w->ViewOnly);
        QVERIFY(tavo::testing::Activate(f));
        tavo::testing::PressEveryShortcutAround(f, *w);
        // Stops here so that one missing key does not add failures from the later steps.
        if (QTest::currentTestFailed())
            return;

        // Arrange left axis after a click into the graph: the axis as the
        // command arranges it.
        tavo::ChartAxis& left = w->graDataGraph->LeftAxis();
        // The command's own result is the reference. The range is then reset to 0..1 and Ctrl+W
        // from the graph has to bring it back.
        w->AlignLeftAxis(1);
        const std::pair arranged{left.Minimum(), left.Maximum()};
        TmdiSubWindow::SetAxisRange(left, 0, 1);
        QTest::keySequence(tavo::testing::ClickIntoGraph(*w), QKeySequence(QStringLiteral("Ctrl+W")));
        QCOMPARE(std::pair(left.Minimum(), left.Maximum()), arranged);

        // The control panel floats beside the frame and keeps its keys working.
        QVERIFY(tavo::testing::Activate(*program->panel));
        // The focus goes into the panel's text field before the keys are pressed.
        QTest::mouseClick(program->panel->edChannelLabel, Qt::LeftButton);
        tavo::testing::PressEveryShortcut(f, program->panel->edChannelLabel, "the control panel");
        if (QTest::currentTestFailed())
            return;
        // The view program is destroyed before the record program starts.
        program.reset();

        LightProgram record(QStringLiteral("record"), QStringLiteral("en_US"), launcher());
        record.Start();
        QVERIFY(record.Window());
        QVERIFY(tavo::testing::Activate(*record.frame));
        tavo::testing::PressEveryShortcutAround(*record.frame, *record.Window());
        // The same dialogs object serves both programs, so no message box may have appeared in
        // either.
        for (const auto& a : dialogs.asked)
            QVERIFY2(a.kind != u"message", qPrintable(a.text));
    }

    void printing()
    {
        tavo::ScriptedDialogs dialogs;
        LightProgram program(QStringLiteral("record"), QStringLiteral("en_US"), launcher());
        program.Start();
        TmdiSubWindow* w = program.Window();
        fillProtocol(*w);
        // The frame's printer is set to write PDF files, so no physical printer is used.
        QPrinter& printer = *program.frame->GetPrinter();
        printer.setOutputFormat(QPrinter::PdfFormat);
        // 8 head lines and 48 events on page 1, the other 52 on page 2.
        printer.setOutputFileName(m_files.filePath(QStringLiteral("protocol.pdf")));
        program.frame->mnuPrintProtocolClick();
        QCOMPARE(pdfPages(m_files.filePath(QStringLiteral("protocol.pdf"))), 2);
        // On this locale's letter paper too, each page's last line is on it.
        const QString protocol = pdfText(m_files.filePath(QStringLiteral("protocol.pdf")));
        // Event 47 is the last of 48 on page 1 and event 99 the last on page 2, so neither page
        // lost its bottom line.
        QVERIFY(protocol.contains(QStringLiteral("event 47")) && protocol.contains(QStringLiteral("event 99")));
        QVERIFY(!w->PrintBusy);
        // 47 memo lines fill the first page exactly: no empty sheet after it.
        QStringList memo;
        // 47 memo lines plus 9 head lines ("Memo" included) come to 56, one full first page.
        for (int i = 0; i < 47; ++i)
            memo << QStringLiteral("memo %1").arg(i);
        w->memMemo->setPlainText(memo.join(u'\n'));
        printer.setOutputFileName(m_files.filePath(QStringLiteral("memo.pdf")));
        program.frame->mnuPrintMemoClick();
        QCOMPARE(pdfPages(m_files.filePath(QStringLiteral("memo.pdf"))), 1);
        QVERIFY(pdfText(m_files.filePath(QStringLiteral("memo.pdf"))).contains(QStringLiteral("memo 46")));
        printer.setOutputFileName(m_files.filePath(QStringLiteral("graph.pdf")));
        program.frame->mnuPrintGraphClick();
        QCOMPARE(pdfPages(m_files.filePath(QStringLiteral("graph.pdf"))), 1);
        // Printing the graph leaves the printer in landscape.
        QCOMPARE(printer.pageLayout().orientation(), QPageLayout::Landscape);
        for (const auto& a : dialogs.asked)
            QVERIFY2(a.kind != u"message", qPrintable(a.text));
    }

    // The memo and the event protocol printed from the menus after the
    // graph, on the frame's one printer: upright pages with every line
    // inside the margins and clear of the next, 56 printed lines on the
    // first A4 page and 55 on the others; a memo remark wider than the
    // paper is printed whole on the lines it takes. The printer keeps the
    // graph's landscape page.
    void textPrintsAfterTheGraph()
    {
        tavo::ScriptedDialogs dialogs;
        LightProgram program(QStringLiteral("record"), QStringLiteral("en_US"), launcher());
        program.Start();
        TmdiSubWindow* w = program.Window();
        QVERIFY(w);
        fillProtocol(*w);
        QStringList memo, remark;
        for (int i = 1; i <= 120; ++i)
            memo << QStringLiteral("memo line %1").arg(i);
        // word001 to word030, zero-padded to three digits. Joined with spaces they make one line
        // wider than the paper.
        for (int i = 1; i <= 30; ++i)
            remark << QStringLiteral("word%1").arg(i, 3, 10, QChar(u'0'));
        memo.insert(60, remark.join(u' '));
        w->memMemo->setPlainText(memo.join(u'\n'));
        QPrinter& printer = *program.frame->GetPrinter();
        printer.setOutputFormat(QPrinter::PdfFormat);
        // A4, so the expected page counts do not depend on the locale's paper size.
        printer.setPageSize(QPageSize(QPageSize::A4));
        TfrmMainWindow& f = *program.frame;
        // The graph is printed first, so both text prints start on a printer set to landscape.
        for (const auto& [name, command] : {std::pair{"graph.pdf", f.mnuPrintGraph},
                                            std::pair{"memo.pdf", f.mnuPrintMemo},
                                            std::pair{"protocol.pdf", f.mnuPrintProtocol}}) {
            printer.setOutputFileName(m_files.filePath(QLatin1String(name)));
            command->trigger();
            QVERIFY(!w->PrintBusy);
        }
        for (const auto& a : dialogs.asked)
            QVERIFY2(a.kind != u"message", qPrintable(a.text));
        const std::vector<tavo::test::PdfPage> graph =
            tavo::test::ReadPdfLines(m_files.filePath(QStringLiteral("graph.pdf")));
        QCOMPARE(graph.size(), size_t(1));
        // A landscape page for the graph.
        QVERIFY(graph[0].width > graph[0].height);
        QCOMPARE(printer.pageLayout().orientation(), QPageLayout::Landscape);

        // 8 head lines (3 of them blank), then 120 memo lines and the
        // remark's 4, or 100 events.
        const QStringList head{QStringLiteral("Information"), QStringLiteral("a"), QStringLiteral("b"),
                               QStringLiteral("c")};
        QString problems = tavo::test::TextPrintProblems(m_files.filePath(QStringLiteral("memo.pdf")),
                                                         head + QStringList{QStringLiteral("Memo")} + memo, {53, 55, 21});
        QVERIFY2(problems.isEmpty(), qPrintable(problems));
        problems = tavo::test::TextPrintProblems(m_files.filePath(QStringLiteral("protocol.pdf")),
                                                 head + QStringList{CLanguage::GetText(1, 69)} + lines(w->memSerialData),
                                                 {53, 52});
        QVERIFY2(problems.isEmpty(), qPrintable(problems));
    }

    // On a full disk each print command keeps the earlier PDF whole and
    // shows the printer error; with room again each prints as before.
    void printingOnAFullDisk()
    {
        tavo::ScriptedDialogs dialogs;
        // Gives a folder on a disk that the test can fill and free.
        tavo::testing_disk::FullDisk disk;
        LightProgram program(QStringLiteral("record"), QStringLiteral("en_US"), launcher());
        program.Start();
        TmdiSubWindow* w = program.Window();
        fillProtocol(*w);
        QPrinter& printer = *program.frame->GetPrinter();
        printer.setOutputFormat(QPrinter::PdfFormat);
        const QString earlier = disk.FilePath(QStringLiteral("earlier.pdf"));
        // earlier.pdf stays the output name during the full-disk prints, so each of them targets
        // this file.
        printer.setOutputFileName(earlier);
        program.frame->mnuPrintMemoClick();
        const QByteArray kept = readBytes(earlier);
        QCOMPARE(pdfPages(earlier), 1);

        const std::vector<std::pair<QString, void (TfrmMainWindow::*)()>> commands{
            {QStringLiteral("graph.pdf"), &TfrmMainWindow::mnuPrintGraphClick},
            {QStringLiteral("protocol.pdf"), &TfrmMainWindow::mnuPrintProtocolClick},
            {QStringLiteral("memo.pdf"), &TfrmMainWindow::mnuPrintMemoClick}};
        // From here on no write succeeds until Free.
        disk.Fill();
        for (const auto& [name, command] : commands) {
            (program.frame.get()->*command)();
            QVERIFY(!w->PrintBusy);
        }
        // Text 265 is the caption and text 289 the message. One of these is shown per command.
        const QString error = CLanguage::GetText(1, 265) + u'|' + CLanguage::GetText(1, 289);
        QCOMPARE(dialogs.Messages(true), QStringList(commands.size(), error));
        QCOMPARE(readBytes(earlier), kept);
        // No partial file is left beside earlier.pdf.
        QCOMPARE(disk.Files(), QStringList{QStringLiteral("earlier.pdf")});

        disk.Free();
        for (const auto& [name, command] : commands) {
            printer.setOutputFileName(disk.FilePath(name));
            (program.frame.get()->*command)();
        }
        // The count stays at three: the prints with room add no message.
        QCOMPARE(dialogs.Messages().size(), commands.size());
        QCOMPARE(pdfPages(disk.FilePath(QStringLiteral("graph.pdf"))), 1);
        QCOMPARE(pdfPages(disk.FilePath(QStringLiteral("protocol.pdf"))), 2);
        QCOMPARE(pdfPages(disk.FilePath(QStringLiteral("memo.pdf"))), 1);
    }

    // Where the system has no printer, the print commands offer to write
    // the pages to a PDF file; cancelled, nothing is printed and nothing
    // is reported.
    void printingWithoutAPrinterOffersAPdfFile()
    {
        // The offer shows only when no printer is installed.
        if (!QPrinterInfo::availablePrinters().isEmpty())
            QSKIP("this machine has a printer");
        tavo::ScriptedDialogs dialogs;
        LightProgram program(QStringLiteral("record"), QStringLiteral("de_DE"), launcher());
        program.Start();
        TmdiSubWindow* w = program.Window();
        fillProtocol(*w);
        QTemporaryDir dir;
        const QString report = dir.filePath(QStringLiteral("report"));
        // The answer is queued before the command asks. The name has no extension and gets ".pdf".
        dialogs.AnswerFile(report);
        program.frame->mnuPrintProtocolClick();
        QCOMPARE(dialogs.asked.size(), size_t(1));
        QCOMPARE(dialogs.asked[0].kind, QStringLiteral("save"));
        // German caption, since the program runs in de_DE.
        QCOMPARE(dialogs.asked[0].caption, QStringLiteral("Kein Drucker eingerichtet: als PDF-Datei speichern"));
        QCOMPARE(pdfPages(report + QStringLiteral(".pdf")), 2);
        // Each page's last line is on its paper.
        const QString text = pdfText(report + QStringLiteral(".pdf"));
        QVERIFY(text.contains(QStringLiteral("event 47")) && text.contains(QStringLiteral("event 99")));
        QVERIFY(!w->PrintBusy);

        // The graph: one landscape page with the drawing on it.
        const QString graph = dir.filePath(QStringLiteral("graph.pdf"));
        dialogs.AnswerFile(graph);
        program.frame->mnuPrintGraphClick();
        QCOMPARE(pdfPages(graph), 1);
        const QImage page = pdfPage(graph);
        QVERIFY(page.width() > page.height());
        // Counts pixels with grey below 128 on the 30 dpi page. More than 100 shows that the graph
        // was drawn and not left blank.
        int dark = 0;
        for (int y = 0; y < page.height(); ++y)
            for (int x = 0; x < page.width(); ++x)
                dark += qGray(page.pixel(x, y)) < 128 ? 1 : 0;
        QVERIFY(dark > 100);

        // Cancelled: nothing printed, no message; the next print asks again.
        dialogs.AnswerFile(QString());
        program.frame->mnuPrintMemoClick();
        // One save question per print: protocol, graph and the cancelled memo.
        QCOMPARE(dialogs.asked.size(), size_t(3));
        for (const auto& a : dialogs.asked)
            QCOMPARE(a.kind, QStringLiteral("save"));
        // Only report.pdf and graph.pdf were written.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 2);
        QVERIFY(!w->PrintBusy);
    }

    void pictureExport_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("index");
        QTest::addColumn<QByteArray>("magic");
        // Index 1 is BMP, 2 JPEG and 3 GIF.
        QTest::newRow("BMP") << "p.bmp" << 1 << QByteArray("BM");
        QTest::newRow("JPEG") << "p" << 2 << QByteArray("\xFF\xD8");
        // The typed ".jpg" is kept, yet the content is written as GIF.
        QTest::newRow("GIF named .jpg") << "p.jpg" << 3 << QByteArray("GIF8");
    }

    void pictureExport()
    {
        QFETCH(QString, name);
        QFETCH(int, index);
        QFETCH(QByteArray, magic);
        tavo::ScriptedDialogs dialogs;
        LightProgram program(QStringLiteral("record"), QStringLiteral("de_DE"), launcher());
        program.Start();
        QTemporaryDir dir;
        dialogs.AnswerFile(dir.filePath(name), index);
        program.frame->mnuExportClick();
        QCOMPARE(dialogs.asked.back().caption, QStringLiteral("Speichern unter"));
        QCOMPARE(dialogs.asked.back().text, QStringLiteral("Picture"));
        // "p" has no extension and gets ".jpg" from JPEG. The other names are written as typed.
        const QString written = dir.filePath(name == u"p" ? QStringLiteral("p.jpg") : name);
        QVERIFY(readBytes(written).startsWith(magic));
    }

    // The name written is the one asked about: a name typed without an
    // extension gets the chosen format's, and an existing file of that
    // name is overwritten only when the user agrees, asked once.
    void pictureExportAsksAboutTheNameWritten()
    {
        tavo::ScriptedDialogs dialogs;
        LightProgram program(QStringLiteral("record"), QStringLiteral("en_US"), launcher());
        program.Start();
        QTemporaryDir dir;
        const QString typed = dir.filePath(QStringLiteral("pic"));
        // Clears the list first, so questions() sees only this export.
        auto exportAs = [&](int index) {
            dialogs.asked.clear();
            dialogs.AnswerFile(typed, index);
            program.frame->mnuExportClick();
        };
        // Every overwrite question the user sees, by the file it names: ours,
        // and any a save dialog would ask of its own.
        auto questions = [&] {
            // Text 333 followed by a newline and the file name is our own overwrite question. A
            // save dialog with overwrite confirmation on counts too.
            const QString question = CLanguage::GetText(1, 333) + u'\n';
            QStringList about;
            for (const auto& a : dialogs.asked) {
                if (a.kind == u"message" && a.text.startsWith(question))
                    about << a.text.mid(question.size());
                if (a.kind == u"save" && a.confirmOverwrite)
                    about << QStringLiteral("the dialog's own");
            }
            return about;
        };
        exportAs(2);
        QVERIFY(readBytes(typed + QStringLiteral(".jpg")).startsWith("\xFF\xD8"));
        // pic.bmp does not exist yet, so nothing is asked and pic.jpg keeps its bytes.
        exportAs(1);  // BMP: a file of its own, nothing to ask
        QCOMPARE(questions(), QStringList());
        QVERIFY(readBytes(typed + QStringLiteral(".bmp")).startsWith("BM"));
        QVERIFY(readBytes(typed + QStringLiteral(".jpg")).startsWith("\xFF\xD8"));
        // JPEG again: asked; No goes back to the dialog, which is cancelled.
        const QByteArray jpeg = readBytes(typed + QStringLiteral(".jpg"));
        dialogs.asked.clear();
        // The queue is the name, then No at the overwrite question, then an empty answer for the
        // dialog shown again.
        dialogs.AnswerFile(typed, 2);
        dialogs.AnswerButton(1);
        dialogs.AnswerFile(QString());
        program.frame->mnuExportClick();
        QCOMPARE(questions(), QStringList{"pic.jpg"});
        QCOMPARE(dialogs.asked.back().kind, QStringLiteral("save"));
        QCOMPARE(readBytes(typed + QStringLiteral(".jpg")), jpeg);
        // The bare name typed is never written, even though the user answered No.
        QVERIFY(!QFile::exists(typed));
        // Yes writes it.
        QVERIFY(QFile::resize(typed + QStringLiteral(".bmp"), 2));
        dialogs.AnswerButton(0);
        exportAs(1);
        QCOMPARE(questions(), QStringList{"pic.bmp"});
        QVERIFY(readBytes(typed + QStringLiteral(".bmp")).size() > 2);
        // Typed with its extension: the same one question.
        QVERIFY(QFile::resize(typed + QStringLiteral(".jpg"), 2));
        dialogs.AnswerButton(0);
        dialogs.asked.clear();
        // Typed with its extension, the name still draws exactly one question.
        dialogs.AnswerFile(typed + QStringLiteral(".jpg"), 2);
        program.frame->mnuExportClick();
        QCOMPARE(questions(), QStringList{"pic.jpg"});
        QVERIFY(readBytes(typed + QStringLiteral(".jpg")).startsWith("\xFF\xD8"));
    }
};

// Generates main, which runs the private slots in the order they are declared.
QTEST_MAIN(RecordingCommandsTest)
#include "RecordingCommandsTest.moc"
