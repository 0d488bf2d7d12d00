// Temperature-program files: the .tp golden file, file names, what the
// .tp writer refuses, the readers' rules and faults, and the .xml file
// checked by xmllint and read back.

#include "tavolight/program/ProgramFiles.h"

#include "platform/Cp1252.h"
#include "platform/DateTime.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <optional>

using namespace tavolight;

namespace {

// Empty when the file does not open, so a missing golden file fails the ASSERT that follows.
QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QString DataFile(const char* name)
{
    // The test data is found under the folder named by TAVO_SOURCE_DIR; without that variable the
    // path starts at "/tavolight".
    return qEnvironmentVariable("TAVO_SOURCE_DIR") + QStringLiteral("/tavolight/program/tests/data/") +
           QString::fromLatin1(name);
}

// A new program with its first segment, as the create command makes it.
ProgramFileData NewProgram()
{
    ProgramFileData data;
    ProgramSegmentData s;
    s.Caption = QStringLiteral("New segment (1)");
    data.Segments << s;
    return data;
}

ProgramSegmentData Segment(const QString& caption, double temperature, int analogOut = -1, int poko = 2)
{
    ProgramSegmentData s;
    s.Caption = caption;
    s.EndTemperature = temperature;
    s.AnalogOut = analogOut;
    s.Poko = poko;
    return s;
}

QByteArray TpText(const QStringList& lines)
{
    // Each line ends with CR LF, the last one included, and the text is encoded as Windows-1252.
    return tavo::ToCp1252(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
}

QStringList TpHead()
{
    return {QStringLiteral("\u00a7;01.01.2020;10:00:00;/x/a.tp;TC1.2.1;"), QStringLiteral("[INIT];"),
            QStringLiteral("1;0;12,5;1;0;"), QStringLiteral("[DATA];")};
}

// 12.03.2013 14:05:09 (computed on use: the date helpers have statics of their own).
double ExampleTime()
{
    return tavo::ToDays(QDateTime(QDate(2013, 3, 12), QTime(14, 5, 9)));
}

}  // namespace

TEST(TpFile, TheNewProgramExampleByteForByte)
{
    // The golden file was written for this program, path and time: any change in the writer's
    // layout shows here as a byte difference.
    const QByteArray golden = ReadAll(DataFile("ramp.tp"));
    ASSERT_FALSE(golden.isEmpty());
    EXPECT_EQ(TpFileBytes(NewProgram(), QStringLiteral("c:\\progs\\ramp.tp"), ExampleTime()), golden);

    // The same bytes read back give the new program's defaults.
    const ProgramReadResult read = ReadTpBytes(golden);
    ASSERT_EQ(read.status, ProgramReadResult::Ok);
    EXPECT_EQ(read.Data.Repeat, 0);
    EXPECT_EQ(read.Data.EndOfProgram, 1);
    EXPECT_EQ(read.Data.StartTemperatureText, QStringLiteral("20"));
    ASSERT_EQ(read.Data.Segments.size(), 1);
    EXPECT_EQ(read.Data.Segments[0].Caption, QStringLiteral("New segment (1)"));
    EXPECT_EQ(read.Data.Segments[0].EndTime, 180);
    EXPECT_EQ(read.Data.Segments[0].AnalogOut, -1);
    EXPECT_EQ(read.Data.Segments[0].Poko, 2);
}

TEST(TpFile, WrittenUnderTheChosenNameWithItsCase)
{
    QTemporaryDir dir;
    struct Case {
        const char* chosen;
        const char* written;
    } cases[] = {
        {"Ramp", "Ramp.tp"},
        {"ramp.tp", "ramp.tp"},
        {"Kurve.TP", "Kurve.TP"},
        {"a.tpx", "a.tpx"},  // holds ".tp": nothing added
    };
    for (const Case& c : cases) {
        const QString chosen = dir.filePath(QString::fromLatin1(c.chosen));
        const ProgramWriteResult result = WriteTpFile(chosen, NewProgram(), ExampleTime());
        ASSERT_EQ(result.status, ProgramWriteResult::Written) << c.chosen;
        // The written file keeps the chosen name's case, and ".tp" is added only when the file
        // name lacks it in every case.
        EXPECT_EQ(result.Path, dir.filePath(QString::fromLatin1(c.written)));
        const QByteArray bytes = ReadAll(result.Path);
        EXPECT_TRUE(bytes.contains((result.Path + QStringLiteral(";TC1.2.1;")).toUtf8())) << c.chosen;
    }
    // ".tp" in a folder's name does not count.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("x.tp.d")));
    // Only the file name is searched for ".tp", so the folder "x.tp.d" still gets "ramp.tp" added.
    EXPECT_EQ(TpFilePath(dir.filePath(QStringLiteral("x.tp.d/ramp"))), dir.filePath(QStringLiteral("x.tp.d/ramp.tp")));
}

TEST(TpFile, NumbersWithDecimalComma)
{
    ProgramFileData data;
    // The start temperature goes out as typed; the segment temperatures get a decimal comma. A
    // segment line is number;caption;end time;end temperature;analogue;Poko;function;setpoint
    // mode;stability.
    data.StartTemperatureText = QStringLiteral("-3,25");
    data.Segments << Segment(QStringLiteral("warm"), 37.5, 500, 1) << Segment(QStringLiteral("cold"), -20);
    data.Segments[1].SetpointMode = 1;
    data.Segments[1].SpStability = 1;
    data.Segments[1].EndTime = 5400;
    const QString text = tavo::FromCp1252(TpFileBytes(data, QStringLiteral("/p/x.tp"), ExampleTime()));
    EXPECT_TRUE(text.contains(QStringLiteral("\r\n0;1;-3,25;0;0;\r\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("\r\n1;warm;180;37,5;500;1;0;0;0;\r\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("\r\n2;cold;5400;-20;-1;2;0;1;1;\r\n")));
}

// A segment's name goes into its line as it is: one the reader would not
// give back (a separator, a line break, empty, a character the file's
// Windows-1252 has no byte for, or a line longer than the reader reads) is
// refused and nothing is written; any other loads back whole. The default
// segment line is the name and 21 characters.
TEST(TpFile, SegmentNamesAsWritten)
{
    // The second segment's line is "2;" and the name and ";180;20;-1;2;0;0;0;", 21 characters
    // besides the name: 477 + 21 = 498 fits, 478 gives 499, and an end time of 5400 adds one more
    // character.
    QTemporaryDir dir;
    const struct {
        const char* what;
        QString name;
        int endTime;
        bool accepted;
    } cases[] = {
        {"separator", QStringLiteral("a;b"), 180, false},
        {"line break", QStringLiteral("line\nbreak"), 180, false},
        {"empty", QString(), 180, false},
        {"the longest: a line of 498", QString(477, u'n'), 180, true},
        {"a line of 499", QString(478, u'n'), 180, false},
        {"pasted, 495 characters", QString(495, u'n'), 180, false},
        {"477 characters beside a longer end time", QString(477, u'n'), 5400, false},
        {"outside Windows-1252", QStringLiteral("\u03a9-Rampe \u2192 37,5 \u00b0C"), 180, false},
        {"outside the 16-bit characters", QStringLiteral("Rampe \U0001F321"), 180, false},
        {"Windows-1252 beyond Latin-1, and a question mark",
         QStringLiteral("\u20ac \u201eRampe\u201c \u2013 37,5 \u00b0C?"), 180, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ProgramFileData data = NewProgram();
        data.Segments << Segment(c.name, 20);
        data.Segments.back().EndTime = c.endTime;
        data.Segments << Segment(QStringLiteral("after"), 30);
        const QString path = dir.filePath(QStringLiteral("names.tp"));
        QFile::remove(path);
        const ProgramWriteResult result = WriteTpFile(path, data, ExampleTime());
        if (!c.accepted) {
            EXPECT_EQ(result.status, ProgramWriteResult::NameRefused);
            // The refused name is the reason; an empty one is shown as "\"\"".
            EXPECT_EQ(result.Reason, c.name.isEmpty() ? QStringLiteral("\"\"") : c.name);
            EXPECT_FALSE(QFile::exists(path));
            continue;
        }
        ASSERT_EQ(result.status, ProgramWriteResult::Written);
        const ProgramReadResult back = ReadTpBytes(ReadAll(path));
        EXPECT_EQ(back.status, ProgramReadResult::Ok);
        ASSERT_EQ(back.Data.Segments.size(), 3);
        EXPECT_EQ(back.Data.Segments[1].Caption, c.name);
        EXPECT_EQ(back.Data.Segments[1].EndTime, c.endTime);
        EXPECT_EQ(back.Data.Segments[2].Caption, QStringLiteral("after"));
        EXPECT_DOUBLE_EQ(back.Data.Segments[2].EndTemperature, 30);
    }
    // A name the .xml file holds without trouble.
    ProgramFileData xml = NewProgram();
    xml.Segments[0].Caption = QStringLiteral("a;b");
    xml.Segments << Segment(QString(495, u'n'), 20);
    const ProgramWriteResult written = WriteXmlFile(dir.filePath(QStringLiteral("x")), xml);
    ASSERT_EQ(written.status, ProgramWriteResult::Written);
    const ProgramReadResult back = ReadXmlBytes(ReadAll(written.Path));
    ASSERT_EQ(back.Data.Segments.size(), 2);
    EXPECT_EQ(back.Data.Segments[1].Caption, QString(495, u'n'));
}

// The reader reads 200 segment lines: a program of 200 segments loads back
// whole, one of more is refused and nothing is written; the .xml file holds
// it.
TEST(TpFile, SegmentsTheReaderReadsWhole)
{
    QTemporaryDir dir;
    // 200 is kTpMaxSegments: that program loads back whole, while 201 and 300 are refused with the
    // count as reason, and the .xml file still holds them.
    for (const int count : {200, 201, 300}) {
        SCOPED_TRACE(count);
        ProgramFileData data;
        for (int i = 1; i <= count; ++i) {
            // i / 4.0 gives distinct temperatures of at most two decimals, which come back equal
            // after the decimal-comma text.
            data.Segments << Segment(QStringLiteral("S%1").arg(i), i / 4.0);
            data.Segments.back().EndTime = i;
        }
        const QString path = dir.filePath(QStringLiteral("many.tp"));
        QFile::remove(path);
        const ProgramWriteResult result = WriteTpFile(path, data, ExampleTime());
        if (count > kTpMaxSegments) {
            EXPECT_EQ(result.status, ProgramWriteResult::SegmentsRefused);
            EXPECT_EQ(result.Reason, QString::number(count));
            EXPECT_FALSE(QFile::exists(path));
            const ProgramWriteResult xml = WriteXmlFile(dir.filePath(QStringLiteral("many")), data);
            ASSERT_EQ(xml.status, ProgramWriteResult::Written);
            EXPECT_EQ(ReadXmlBytes(ReadAll(xml.Path)).Data.Segments.size(), count);
            continue;
        }
        ASSERT_EQ(result.status, ProgramWriteResult::Written);
        const ProgramReadResult back = ReadTpBytes(ReadAll(path));
        EXPECT_EQ(back.status, ProgramReadResult::Ok);
        ASSERT_EQ(back.Data.Segments.size(), count);
        for (int i = 0; i < count; ++i) {
            EXPECT_EQ(back.Data.Segments[i].Caption, data.Segments[i].Caption);
            EXPECT_EQ(back.Data.Segments[i].EndTime, data.Segments[i].EndTime);
            EXPECT_DOUBLE_EQ(back.Data.Segments[i].EndTemperature, data.Segments[i].EndTemperature);
        }
    }
}

// Line 1 carries the path as written: a path that makes it longer than the
// reader reads, or breaks it, is refused (line 1 is the path and 31
// characters).
TEST(TpFile, APathTheFirstLineCannotHold)
{
    QTemporaryDir dir;
    // Two folders of 200 characters make a long path without any one name going past 255
    // characters, a common file-system limit.
    const QString folder = dir.filePath(QString(200, u'a')) + u'/' + QString(200, u'b');
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString stem = folder + QStringLiteral("/r");
    const QString longest = stem + QString(kTpMaxLine - 31 - stem.size() - 3, u'x') + QStringLiteral(".tp");
    ASSERT_EQ(longest.size(), 467);
    ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("line\nbreak"))));
    const struct {
        QString path;
        bool accepted;
    } cases[] = {
        {longest, true},
        {stem + u'x' + longest.mid(stem.size()), false},
        {dir.filePath(QStringLiteral("line\nbreak/ramp.tp")), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.size());
        const ProgramWriteResult result = WriteTpFile(c.path, NewProgram(), ExampleTime());
        if (!c.accepted) {
            EXPECT_EQ(result.status, ProgramWriteResult::PathRefused);
            EXPECT_EQ(result.Reason, c.path);
            EXPECT_FALSE(QFile::exists(c.path));
            continue;
        }
        ASSERT_EQ(result.status, ProgramWriteResult::Written);
        const QByteArray bytes = ReadAll(c.path);
        EXPECT_EQ(bytes.indexOf("\r\n"), kTpMaxLine);
        const ProgramReadResult back = ReadTpBytes(bytes);
        EXPECT_EQ(back.status, ProgramReadResult::Ok);
        EXPECT_EQ(back.Data.Segments.size(), 1);
    }
}

// The start temperature is written as typed: only a text that the reader
// takes for a number, so that the program saved always loads back.
TEST(TpFile, StartTemperatureAsTyped)
{
    QTemporaryDir dir;
    // Line 3 is the start temperature and 9 characters: 489 of them are the
    // most that the reader reads whole.
    const QString zeros487 = QString(487, u'0');
    const struct {
        QString typed;
        std::optional<double> read;  // nothing: refused
    } cases[] = {
        {"20", 20.0},       {"20,5", 20.5},        {"-3,25", -3.25},      {" 7 ", 7.0},
        {"1E2", 100.0},     {"20.5", std::nullopt}, {"abc", std::nullopt}, {"", std::nullopt},
        {"2;0", std::nullopt}, {"2\r\n0", std::nullopt},
        {zeros487 + "20", 20.0},
        {zeros487 + "020", std::nullopt},
        {zeros487 + "00020", std::nullopt},  // 490 zeros and "20"
        // Blanks the number reader drops: a no-break space has a byte in
        // the file, an em space none.
        {QStringLiteral("20\u00a0"), 20.0}, {QStringLiteral("20\u2003"), std::nullopt},
    };
    // The reader takes a decimal comma, blanks around the number and an exponent, but a decimal
    // point, letters, empty text, the separator and a line break are refused.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.size() > 20 ? QString::number(c.typed.size()).toStdString() : c.typed.toStdString());
        ProgramFileData data = NewProgram();
        data.StartTemperatureText = c.typed;
        const QString path = dir.filePath(QStringLiteral("start.tp"));
        QFile::remove(path);
        const ProgramWriteResult result = WriteTpFile(path, data, ExampleTime());
        if (!c.read) {
            EXPECT_EQ(result.status, ProgramWriteResult::StartTemperatureRefused);
            EXPECT_EQ(result.Reason, c.typed);
            EXPECT_FALSE(QFile::exists(path));
            continue;
        }
        ASSERT_EQ(result.status, ProgramWriteResult::Written);
        const ProgramReadResult back = ReadTpBytes(ReadAll(path));
        EXPECT_EQ(back.status, ProgramReadResult::Ok);
        EXPECT_DOUBLE_EQ(back.Data.StartTemperature, *c.read);
        EXPECT_EQ(back.Data.StartTemperatureText, data.StartTemperatureText);
        EXPECT_EQ(back.Data.Segments.size(), 1);
    }
}

TEST(TpFile, AFileThatCannotBeCreated)
{
    QTemporaryDir dir;
    // The folder "missing" does not exist, so the file cannot be created, and the system's reason
    // is returned.
    const ProgramWriteResult result =
        WriteTpFile(dir.filePath(QStringLiteral("missing/ramp")), NewProgram(), ExampleTime());
    EXPECT_EQ(result.status, ProgramWriteResult::CannotCreate);
    EXPECT_FALSE(result.Reason.isEmpty());

    // An old file stays whole when the new one cannot be written.
    const QString path = dir.filePath(QStringLiteral("keep.tp"));
    ASSERT_EQ(WriteTpFile(path, NewProgram(), ExampleTime()).status, ProgramWriteResult::Written);
    const QByteArray before = ReadAll(path);
    ProgramFileData bad = NewProgram();
    // A caption of ";" is a name the .tp file cannot hold.
    bad.Segments[0].Caption = QStringLiteral(";");
    WriteTpFile(path, bad, ExampleTime());
    EXPECT_EQ(ReadAll(path), before);
}

TEST(TpFile, ReaderRules)
{
    struct Case {
        const char* what;
        QStringList lines;
        ProgramReadResult::Status status;
        bool propertiesRead;
        int segments;
    };
    const QStringList head = TpHead();
    // A segment line with end time 60, end temperature 20,5, analogue -1, Poko 2, function 0,
    // setpoint mode 1 and stability 0.
    const QString seg = QStringLiteral("1;S;60;20,5;-1;2;0;1;0;");
    QStringList many = head;
    // 250 segment lines and the closing "§;" and "$;" lines: the reader keeps only the first 200.
    for (int i = 0; i < 250; ++i)
        many << seg;
    many << QStringLiteral("\u00a7;") << QStringLiteral("$;");
    const Case cases[] = {
        {"whole", head + QStringList{seg, seg, "\u00a7;", "$;"}, ProgramReadResult::Ok, true, 2},
        {"250 segment lines load 200", many, ProgramReadResult::Ok, true, 200},
        {"no closing line", head + QStringList{seg}, ProgramReadResult::Ok, true, 1},
        {"no [INIT]", {"x", "[DATA];", "1;0;20;0;0;"}, ProgramReadResult::NotProgram, false, 0},
        {"empty file", {}, ProgramReadResult::NotProgram, false, 0},
        {"no [DATA]", {"x", "[INIT];", "0;0;20;0;0;", "[DAT];", seg}, ProgramReadResult::NotProgram, true, 0},
        {"start temperature no number", {"x", "[INIT];", "0;0;20.5;0;0;", "[DATA];"}, ProgramReadResult::Faulty,
         false, 0},
        {"properties missing", {"x", "[INIT];", "0;0;20;", "[DATA];"}, ProgramReadResult::Faulty, false, 0},
        {"empty name shifts the fields", head + QStringList{seg, "2;;60;20;-1;2;0;0;0;", seg},
         ProgramReadResult::Faulty, true, 1},
        {"end temperature no number", head + QStringList{"1;S;60;warm;-1;2;0;0;0;"}, ProgramReadResult::Faulty,
         true, 0},
        {"an empty line", head + QStringList{seg, "", seg}, ProgramReadResult::Faulty, true, 1},
    };
    for (const Case& c : cases) {
        const ProgramReadResult r = ReadTpBytes(TpText(c.lines));
        EXPECT_EQ(r.status, c.status) << c.what;
        EXPECT_EQ(r.PropertiesRead, c.propertiesRead) << c.what;
        EXPECT_EQ(r.Data.Segments.size(), c.segments) << c.what;
    }

    // Empty fields are passed over, so Ä is followed by 90 as end time; the segment number 7 is
    // not checked. The same rule makes the empty name in "2;;60;..." shift 60 into the caption and
    // leaves the last field missing, a fault.
    const ProgramReadResult r = ReadTpBytes(TpText(head + QStringList{"7;Ä;;;90;-7,25;300;1;9;3;0;"}));
    ASSERT_EQ(r.status, ProgramReadResult::Ok);
    EXPECT_EQ(r.Data.Repeat, 1);
    EXPECT_EQ(r.Data.EndOfProgram, 0);
    EXPECT_DOUBLE_EQ(r.Data.StartTemperature, 12.5);
    EXPECT_EQ(r.Data.StartTemperatureText, QStringLiteral("12,5"));
    EXPECT_EQ(r.Data.AnalogOutUsed, 1);
    const ProgramSegmentData& s = r.Data.Segments.at(0);
    EXPECT_EQ(s.Caption, QStringLiteral("Ä"));
    EXPECT_EQ(s.EndTime, 90);
    EXPECT_DOUBLE_EQ(s.EndTemperature, -7.25);
    EXPECT_EQ(s.AnalogOut, 300);
    EXPECT_EQ(s.Poko, 1);
    EXPECT_EQ(s.SetpointMode, 1);  // 3: not 0
    EXPECT_EQ(s.SpStability, 0);

    // Lines ended by LF alone read the same; an overlong line is cut.
    QByteArray lf = TpText(head + QStringList{seg});
    // LF alone ends lines just as CR LF does.
    lf.replace("\r\n", "\n");
    EXPECT_EQ(ReadTpBytes(lf).Data.Segments.size(), 1);
    const QString longName(600, u'n');
    // The 600-character name is cut at 498 characters, which leaves fields missing from the
    // segment line, a fault.
    const ProgramReadResult cut = ReadTpBytes(TpText(head + QStringList{"1;" + longName + ";60;20;-1;2;0;0;0;"}));
    EXPECT_EQ(cut.status, ProgramReadResult::Faulty);
}

TEST(TpFile, ProgramNameFromTheFileName)
{
    // Only the first ".tp" goes, so "a.tp.tp" gives "A.TP"; the folder is dropped, so "/x.tp/b"
    // gives "B".
    EXPECT_EQ(ProgramNameFromTpFile(QStringLiteral("/home/u/Ramp.TP")), QStringLiteral("RAMP"));
    EXPECT_EQ(ProgramNameFromTpFile(QStringLiteral("a.tp.tp")), QStringLiteral("A.TP"));
    EXPECT_EQ(ProgramNameFromTpFile(QStringLiteral("/x.tp/b")), QStringLiteral("B"));
}

TEST(XmlFile, FileNames)
{
    // The file name's own extension, whatever it is, becomes ".xml", one is added when there is
    // none, and a dot in a folder's name is left alone.
    EXPECT_EQ(XmlFilePath(QStringLiteral("/p/ramp.tp")), QStringLiteral("/p/ramp.xml"));
    EXPECT_EQ(XmlFilePath(QStringLiteral("/p/Ramp")), QStringLiteral("/p/Ramp.xml"));
    EXPECT_EQ(XmlFilePath(QStringLiteral("/p/ramp.xml")), QStringLiteral("/p/ramp.xml"));
    EXPECT_EQ(XmlFilePath(QStringLiteral("/x.xml.d/ramp")), QStringLiteral("/x.xml.d/ramp.xml"));
}

TEST(XmlFile, WellFormedAndReadBack)
{
    ProgramFileData data;
    data.Repeat = 0;
    data.EndOfProgram = 1;
    data.StartTemperature = -12.5;
    data.AnalogOutUsed = 1;
    data.PokoUsed = 1;
    // Characters that XML must escape, and a non-ASCII one, test that the name comes back
    // unchanged.
    data.ProgramName = QStringLiteral("Ramp <&> \"Ä\"");
    data.Segments << Segment(QStringLiteral("warm"), 37.5, 500, 1) << Segment(QStringLiteral("hold"), 37.5, -1, 0)
                  << Segment(QStringLiteral("cool"), -20.25, 0, 2);
    data.Segments[2].SetpointMode = 1;
    data.Segments[2].SpStability = 1;
    data.Segments[2].EndTime = 7200;

    QTemporaryDir dir;
    // The chosen "ramp.tp" is written as "ramp.xml".
    const ProgramWriteResult written = WriteXmlFile(dir.filePath(QStringLiteral("ramp.tp")), data);
    ASSERT_EQ(written.status, ProgramWriteResult::Written);
    EXPECT_EQ(written.Path, dir.filePath(QStringLiteral("ramp.xml")));
    const QByteArray bytes = ReadAll(written.Path);
    EXPECT_TRUE(bytes.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"));
    // Temperatures are stored as signed thousandths: 37.5 gives 37500 and -12.5 gives -12500.
    EXPECT_TRUE(bytes.contains("<EndTemperature sn=\"s\" size=\"4\">37500</EndTemperature>"));
    EXPECT_TRUE(bytes.contains("<StartTemperature sn=\"s\" size=\"4\">-12500</StartTemperature>"));
    // Repeat 0 with EndOfProgram 1 is written as "once_continue".
    EXPECT_TRUE(bytes.contains("<ProgramStatus sn=\"u\" size=\"2\">once_continue</ProgramStatus>"));
    EXPECT_TRUE(bytes.contains("<Caption>warm</Caption>"));
    EXPECT_TRUE(bytes.contains("<!--AnalogState: off, on or unchanged-->"));
    EXPECT_TRUE(bytes.contains("\n  <Header>\n    <!--sn means"));

    // The test needs xmllint on the path; without it the test fails.
    const QString xmllint = QStandardPaths::findExecutable(QStringLiteral("xmllint"));
    ASSERT_FALSE(xmllint.isEmpty()) << "xmllint (libxml2-utils) is needed";
    QProcess lint;
    lint.start(xmllint, {QStringLiteral("--noout"), written.Path});
    ASSERT_TRUE(lint.waitForFinished(30000));
    EXPECT_EQ(lint.exitCode(), 0) << lint.readAllStandardError().toStdString();
    // The document's structure as an outside tool sees it.
    QProcess query;
    // An XPath count run by xmllint over the file finds the three segments under
    // /Program/Segments.
    query.start(xmllint, {QStringLiteral("--xpath"), QStringLiteral("count(/Program/Segments/Segment)"), written.Path});
    ASSERT_TRUE(query.waitForFinished(30000));
    EXPECT_EQ(query.readAllStandardOutput().trimmed(), QByteArray("3"));

    const ProgramReadResult read = ReadXmlBytes(bytes);
    ASSERT_EQ(read.status, ProgramReadResult::Ok);
    EXPECT_EQ(read.Data.ProgramName, data.ProgramName);
    EXPECT_EQ(read.Data.Repeat, 0);
    EXPECT_EQ(read.Data.EndOfProgram, 1);
    EXPECT_EQ(read.Data.AnalogOutUsed, 1);
    EXPECT_EQ(read.Data.PokoUsed, 1);
    EXPECT_DOUBLE_EQ(read.Data.StartTemperature, -12.5);
    ASSERT_EQ(read.Data.Segments.size(), 3);
    for (int i = 0; i < 3; ++i) {
        const ProgramSegmentData& a = data.Segments[i];
        const ProgramSegmentData& b = read.Data.Segments[i];
        EXPECT_EQ(b.Caption, a.Caption);
        EXPECT_DOUBLE_EQ(b.EndTemperature, a.EndTemperature);
        EXPECT_EQ(b.EndTime, a.EndTime);
        // The segment that leaves the output unchanged reads back as such,
        // though the program uses the output.
        EXPECT_EQ(b.AnalogOut, a.AnalogOut) << i;
        EXPECT_EQ(b.Poko, a.Poko);
        EXPECT_EQ(b.SetpointMode, a.SetpointMode);
        EXPECT_EQ(b.SpStability, a.SpStability);
    }
    // The "hold" segment has AnalogOut -1: it is written as state "unchanged" with a value of 0,
    // and read back as -1.
    EXPECT_TRUE(bytes.contains("<AnalogState>unchanged</AnalogState>"));
    EXPECT_TRUE(bytes.contains("<AnalogOut sn=\"s\" size=\"2\">0</AnalogOut>"));

    // A program without the output: "off" everywhere, -1 read back.
    data.AnalogOutUsed = 0;
    // With the output unused no segment is written as "on", and every segment reads back as -1,
    // 500 included.
    const QByteArray off = XmlFileBytes(data);
    EXPECT_FALSE(off.contains("<AnalogState>on</AnalogState>"));
    for (const ProgramSegmentData& s : ReadXmlBytes(off).Data.Segments)
        EXPECT_EQ(s.AnalogOut, -1);
}

TEST(XmlFile, ProgramStatusAndHeaderRules)
{
    struct Case {
        const char* status;
        int repeat;
        int endOfProgram;
    } cases[] = {{"once", 0, 0}, {"once_continue", 0, 1}, {"repeat", 1, 0}, {"once_Continue", 0, 0}, {"", 0, 0}};
    for (const Case& c : cases) {
        const QByteArray xml = QByteArray("<P><!--c--><Head><ProgramStatus>") + c.status +
                               "</ProgramStatus><PokoEnabled>0</PokoEnabled><AIFEnabled>x</AIFEnabled>"
                               "<StartTemperature>abc</StartTemperature></Head><!--s--><S/></P>";
        const ProgramReadResult r = ReadXmlBytes(xml);
        ASSERT_EQ(r.status, ProgramReadResult::Ok) << c.status;
        EXPECT_EQ(r.Data.Repeat, c.repeat) << c.status;
        EXPECT_EQ(r.Data.EndOfProgram, c.endOfProgram) << c.status;
        EXPECT_EQ(r.Data.PokoUsed, 0);
        // Only the text "0" gives 0: "x" counts as used, and the start temperature "abc" reads as
        // 0 without a fault.
        EXPECT_EQ(r.Data.AnalogOutUsed, 1);  // any text but "0"
        EXPECT_DOUBLE_EQ(r.Data.StartTemperature, 0);
        EXPECT_TRUE(r.Data.Segments.isEmpty());
    }
    // No header at all: every child reads as empty text.
    const ProgramReadResult empty = ReadXmlBytes("<Program/>");
    EXPECT_EQ(empty.status, ProgramReadResult::Ok);
    EXPECT_EQ(empty.Data.PokoUsed, 1);
}

TEST(XmlFile, SegmentRulesAndFaults)
{
    auto doc = [](const QByteArray& segments) {
        return "<Program><Header/><Segments>" + segments + "</Segments></Program>";
    };
    // A missing end temperature takes the one before (0 for the first).
    const ProgramReadResult r = ReadXmlBytes(
        doc("<Segment><EndTime>60</EndTime><AnalogState>on</AnalogState><AnalogOut>7</AnalogOut>"
            "<Poko>on</Poko><SetpointMode>extern</SetpointMode><SpStability>time</SpStability></Segment>"
            "<!--c--><Segment><EndTime>1</EndTime><EndTemperature>2500</EndTemperature>"
            "<AnalogState>off</AnalogState><AnalogOut>x</AnalogOut><Poko>?</Poko></Segment>"
            "<Segment><EndTime>2</EndTime><AnalogState>unchanged</AnalogState></Segment>"));
    ASSERT_EQ(r.status, ProgramReadResult::Ok);
    ASSERT_EQ(r.Data.Segments.size(), 3);
    EXPECT_DOUBLE_EQ(r.Data.Segments[0].EndTemperature, 0);
    EXPECT_EQ(r.Data.Segments[0].AnalogOut, 7);
    EXPECT_EQ(r.Data.Segments[0].Poko, 1);
    EXPECT_EQ(r.Data.Segments[0].SetpointMode, 1);
    EXPECT_EQ(r.Data.Segments[0].SpStability, 0);
    EXPECT_DOUBLE_EQ(r.Data.Segments[1].EndTemperature, 2.5);
    EXPECT_EQ(r.Data.Segments[1].AnalogOut, -1);
    EXPECT_EQ(r.Data.Segments[1].Poko, 2);
    EXPECT_EQ(r.Data.Segments[1].SpStability, 1);
    EXPECT_DOUBLE_EQ(r.Data.Segments[2].EndTemperature, 2.5);
    EXPECT_EQ(r.Data.Segments[2].AnalogOut, -1);

    // 250 segments load whole.
    QByteArray many;
    for (int i = 0; i < 250; ++i)
        many += "<Segment><EndTime>60</EndTime><AnalogState>off</AnalogState></Segment>";
    // The .xml reader has no limit of 200 segments.
    EXPECT_EQ(ReadXmlBytes(doc(many)).Data.Segments.size(), 250);

    // Faults keep what came before them.
    const ProgramReadResult noTime =
        ReadXmlBytes(doc("<Segment><EndTime>60</EndTime><AnalogState>off</AnalogState></Segment>"
                         "<Segment><AnalogState>off</AnalogState></Segment>"));
    EXPECT_EQ(noTime.status, ProgramReadResult::Faulty);
    EXPECT_EQ(noTime.Data.Segments.size(), 1);
    // With state "on", an AnalogOut that is no number is a fault.
    EXPECT_EQ(ReadXmlBytes(doc("<Segment><EndTime>1</EndTime><AnalogState>on</AnalogState>"
                               "<AnalogOut>many</AnalogOut></Segment>"))
                  .status,
              ProgramReadResult::Faulty);
    // Plain text, empty bytes and mismatched tags do not load as a document.
    EXPECT_EQ(ReadXmlBytes("not xml").status, ProgramReadResult::NotXml);
    EXPECT_EQ(ReadXmlBytes("").status, ProgramReadResult::NotXml);
    EXPECT_EQ(ReadXmlBytes("<a><b></a>").status, ProgramReadResult::NotXml);
}
