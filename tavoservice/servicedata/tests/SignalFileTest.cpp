// Signal files: the lines, fields, series and points a data window plots.

#include "tavoservice/servicedata/SignalFile.h"

#include "platform/DateTime.h"

#include <gtest/gtest.h>

namespace tavoservice {
namespace {

// Turns a "dd.MM.yyyy hh:mm:ss" text into the day count that the series use for X. If
// tavo::ParseDays rejects the text, the calling test fails with that text shown, and the result is
// 0.
double At(const char* dateTime)
{
    double days = 0;
    EXPECT_TRUE(tavo::ParseDays(QString::fromLatin1(dateTime), days)) << dateTime;
    return days;
}

// Lets an expected Y list be written inline and compared with EXPECT_EQ against a series' values
// as a std::vector.
std::vector<double> Values(std::initializer_list<double> v) { return v; }

// Exponents are powers of ten: the first scales a row's seconds offset, and each further one
// scales the value of the series at the same place. [SIGNAL] gives the series ids, [DATA] gives
// their titles after "time", and [DATE] with [TIME] gives the moment that offsets count from.
const QByteArray kHead = "[DEVICE];Unistat 705\r\n[SERIALNO];4711\r\n[DATE];11.12.2012\r\n[TIME];10:00:00\r\n"
                         "[EXPONENT];0;-1;-2\r\n[SIGNAL];23;41\r\n[DATA];time;TC;T1\r\n";

TEST(SignalFileTest, AFileBecomesHeaderSeriesAndPoints)
{
    // Row ";30;235;1234": 30·10^0 puts the point 30 s after 10:00:00, 235·10^-1 gives 23.5 for TC,
    // and 1234·10^-2 gives 12.34 for T1.
    const SignalFile f = CSignalFileReader::Read(kHead + ";30;235;1234\r\n;60;-5;0,5\r\n");
    ASSERT_FALSE(f.Failed()) << f.Error.toStdString();
    EXPECT_EQ(f.Header.Device, QStringLiteral("Unistat 705"));
    EXPECT_EQ(f.Header.SerialNo, QStringLiteral("4711"));
    EXPECT_EQ(f.Exponents, (QStringList{"0", "-1", "-2"}));
    EXPECT_EQ(f.SignalIds, (QStringList{"23", "41"}));
    ASSERT_TRUE(f.SeriesCreated);
    ASSERT_EQ(f.Series.size(), 2u);
    EXPECT_EQ(f.Series[0].Title, QStringLiteral("TC"));
    EXPECT_EQ(f.Series[0].Id, 23);
    EXPECT_EQ(f.Series[1].Title, QStringLiteral("T1"));
    EXPECT_EQ(f.Series[1].Id, 41);
    // (10:00:30, 23.5) and (10:00:30, 12.34); then a minute later.
    const double x0 = At("11.12.2012 10:00:30");
    EXPECT_DOUBLE_EQ(f.Series[0].X[0], x0);
    EXPECT_DOUBLE_EQ(f.Series[0].Y[0], 23.5);
    EXPECT_DOUBLE_EQ(f.Series[1].X[0], x0);
    EXPECT_DOUBLE_EQ(f.Series[1].Y[0], 12.34);
    // Second row: offset 60 with exponent 0 lands one minute after the start, and -5·10^-1 gives
    // -0.5.
    EXPECT_DOUBLE_EQ(f.Series[0].X[1], At("11.12.2012 10:01:00"));
    EXPECT_DOUBLE_EQ(f.Series[0].Y[1], -0.5);
    // "0,5" is read with a decimal comma as 0.5 and scaled by 10^-2 to 0.005, while a decimal
    // point in a value is a fault in the fault cases further down.
    EXPECT_DOUBLE_EQ(f.Series[1].Y[1], 0.005);
}

TEST(SignalFileTest, LinesEndAtCrOrLfAndTheLastOneNeedsItsEnd)
{
    // CR, LF and CR LF each end lines; blanks and control characters around
    // a line go; the row behind the last line end is not read.
    const QByteArray text = "  [date];11.12.2012\t\r[TIME];10:00:00\n\x01[EXPONENT];0;0\r\n\r\n[SIGNAL];1\n"
                            "[Data];Time;T\r\n;1;5\r\n;2;6";
    // Tags match in any case, so "[date]" and "[Data]" both count. The empty line between two CR
    // LF pairs is skipped, and ";2;6" has no line end, so Y holds only 5.
    const SignalFile f = CSignalFileReader::Read(text);
    ASSERT_FALSE(f.Failed()) << f.Error.toStdString();
    EXPECT_EQ(f.Header.Date, QStringLiteral("11.12.2012"));
    ASSERT_EQ(f.Series.size(), 1u);
    EXPECT_EQ(f.Series[0].Y, Values({5}));
}

TEST(SignalFileTest, Fields)
{
    // A leading ';' makes an empty first field, a trailing ';' adds an empty last field, and a
    // line without ';' is a single field.
    EXPECT_EQ(CSignalFileReader::SplitFields(";a;;b"), (QList<QByteArray>{"", "a", "", "b"}));
    EXPECT_EQ(CSignalFileReader::SplitFields("a;"), (QList<QByteArray>{"a", ""}));
    EXPECT_EQ(CSignalFileReader::SplitFields("a"), (QList<QByteArray>{"a"}));
}

TEST(SignalFileTest, RowsAsThePartsRulesHaveThem)
{
    struct Case {
        const char* name;
        QByteArray lines;
        std::vector<double> seconds;  // of series 0, from 10:00:00
        std::vector<double> series0;
        std::vector<double> series1;
    };
    // Hex case: "$1" as exponent and "$3" as offset give 3·10^1 = 30 s. Empty-field case: dropping
    // the empty field also gives 1234 the exponent of series 0, so -2 makes it 12.34 and series 1
    // gets nothing. Negative case: -15·10^-1 = -1.5 is cut to -1, not -2.
    const Case cases[] = {
        // The fraction of the seconds is cut off: both rows share one X.
        {"time exponent -1", "[EXPONENT];-1;0;0\r\n;15;1;2\r\n;19;3;4\r\n", {1, 1}, {1, 3}, {2, 4}},
        {"negative offset cut towards zero", "[EXPONENT];-1;0;0\r\n;-15;1;2\r\n", {-1}, {1}, {2}},
        // An empty value field goes first: 1234 belongs to series 0.
        {"empty field", "[EXPONENT];0;-2;0\r\n;30;;1234\r\n", {30}, {12.34}, {}},
        {"fewer values than series", "[EXPONENT];0;0;0\r\n;30;7\r\n", {30}, {7}, {}},
        {"hex exponent and offset", "[EXPONENT];$1;0;0\r\n;$3;1;2\r\n", {30}, {1}, {2}},
        {"no rows", "[EXPONENT];0;0;0\r\n", {}, {}, {}},
        // A row needs an empty first field and the file's own [DATA] line.
        {"not a row", "[EXPONENT];0;0;0\r\nx;30;1;2\r\n", {}, {}, {}},
    };
    // The shared head lists two ids, so every case yields two series even when no row is read.
    const QByteArray head = "[DATE];11.12.2012\r\n[TIME];10:00:00\r\n[SIGNAL];1;2\r\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // [DATA] after the exponents, so the table's lines come first.
        const SignalFile f = CSignalFileReader::Read(head + c.lines.left(c.lines.indexOf('\n') + 1) +
                                                     "[DATA];time;A;B\r\n" + c.lines.mid(c.lines.indexOf('\n') + 1));
        ASSERT_FALSE(f.Failed()) << f.Error.toStdString();
        ASSERT_EQ(f.Series.size(), 2u);
        std::vector<double> seconds;
        for (double x : f.Series[0].X)
            seconds.push_back(std::round((x - At("11.12.2012 10:00:00")) * tavo::kSecondsPerDay));
        EXPECT_EQ(seconds, c.seconds);
        ASSERT_EQ(f.Series[0].Y.size(), c.series0.size());
        for (size_t i = 0; i < c.series0.size(); ++i)
            EXPECT_DOUBLE_EQ(f.Series[0].Y[i], c.series0[i]);
        ASSERT_EQ(f.Series[1].Y.size(), c.series1.size());
        for (size_t i = 0; i < c.series1.size(); ++i)
            EXPECT_DOUBLE_EQ(f.Series[1].Y[i], c.series1[i]);
    }
}

TEST(SignalFileTest, WholeNumbersOnlyGoIntoTheLists)
{
    // Only whole numbers enter the lists, kept as written, so "$29" stays text. "x", "4.5" and
    // empty fields are dropped without a fault, and the second [SIGNAL] line appends 7 instead of
    // replacing the list.
    const SignalFile f = CSignalFileReader::Read("[SIGNAL];23;x;$29;;4.5;-1;\r\n[EXPONENT];a;0\r\n[SIGNAL];7\r\n");
    ASSERT_FALSE(f.Failed());
    EXPECT_EQ(f.SignalIds, (QStringList{"23", "$29", "-1", "7"}));
    EXPECT_EQ(f.Exponents, (QStringList{"0"}));
    // Without a [DATA] line no series are made, even though ids exist.
    EXPECT_FALSE(f.SeriesCreated);
}

TEST(SignalFileTest, EachFileHasItsOwnListsButKeepsTheWindowsTexts)
{
    SignalHeader before;
    before.Device = QStringLiteral("earlier");
    before.Date = QStringLiteral("11.12.2012");
    before.Time = QStringLiteral("10:00:00");
    // The second argument seeds the header; kHead's own [DEVICE] line then replaces "earlier".
    const SignalFile first = CSignalFileReader::Read(kHead + ";30;235;1234\r\n", before);
    // This file has no [DATE] or [TIME] yet reads its row without a fault, because the header
    // passed in already holds them. Its SignalIds and Exponents start empty instead of adding to
    // the first file's lists.
    const SignalFile second =
        CSignalFileReader::Read("[EXPONENT];0;0\r\n[SIGNAL];100\r\n[DATA];time;Bad\r\n;1;2\r\n", first.Header);
    ASSERT_FALSE(second.Failed()) << second.Error.toStdString();
    EXPECT_EQ(second.SignalIds, QStringList{"100"});
    EXPECT_EQ(second.Exponents, (QStringList{"0", "0"}));
    ASSERT_EQ(second.Series.size(), 1u);
    EXPECT_EQ(second.Series[0].Id, 100);
    EXPECT_EQ(second.Header.Device, QStringLiteral("Unistat 705"));

    // A file without header lines leaves the passed Device text as it was.
    const SignalFile headerless = CSignalFileReader::Read("[SIGNAL];1\r\n", before);
    EXPECT_EQ(headerless.Header.Device, QStringLiteral("earlier"));
}

TEST(SignalFileTest, EightBitTitlesAndTexts)
{
    // The expected texts show each byte above 0x7F becoming one character, in the device text and
    // in a title alike. "\xb0\x43" is written that way because "\xb0C" would be read by C++ as a
    // single hex escape.
    const SignalFile f = CSignalFileReader::Read("[DEVICE];K\xe4ltethermostat\r\n[SIGNAL];1\r\n[DATA];time;T\xb0\x43\r\n");
    EXPECT_EQ(f.Header.Device, QStringLiteral("Kältethermostat"));
    ASSERT_EQ(f.Series.size(), 1u);
    EXPECT_EQ(f.Series[0].Title, QStringLiteral("T°C"));
}

TEST(SignalFileTest, AFaultEndsTheReadingAndKeepsWhatWasRead)
{
    // line is the 1-based number of the faulty line; series and pointsOfFirst are what survives
    // the fault.
    struct Case {
        const char* name;
        QByteArray text;
        int line;
        size_t series;        // series made
        size_t pointsOfFirst;  // points of series 0 kept
    };
    const QByteArray ok = "[DATE];11.12.2012\r\n[TIME];10:00:00\r\n[EXPONENT];0;0;0;0\r\n[SIGNAL];1;2\r\n"
                          "[DATA];time;A;B\r\n;1;1;1\r\n";
    // "value no number" keeps 2 points because the row's 5 for series 0 is stored before "x" for
    // series 1 fails; the fourth value in "more values than series" also fails after both series
    // got theirs. With exponents 0;0 only one value has an exponent, so the row's second value
    // faults after series 0 took the first.
    const Case cases[] = {
        {"offset no whole number", ok + ";1.5;1;1\r\n", 7, 2, 1},
        {"value with a decimal point", ok + ";2;1.5;1\r\n", 7, 2, 1},
        {"value no number", ok + ";2;5;x\r\n", 7, 2, 2},
        {"more values than exponents", "[DATE];11.12.2012\r\n[TIME];10:00:00\r\n[EXPONENT];0;0\r\n[SIGNAL];1;2\r\n"
                                       "[DATA];time;A;B\r\n;1;1;1\r\n", 6, 2, 1},
        {"more values than series", ok + ";2;1;1;1\r\n", 7, 2, 2},
        {"a row without offset", ok + ";;\r\n", 7, 2, 1},
        {"no exponents at all", "[DATE];11.12.2012\r\n[TIME];10:00:00\r\n[SIGNAL];1\r\n[DATA];time;A\r\n;1;1\r\n", 5, 1, 0},
        {"date no date", "[DATE];31.02.2012\r\n[TIME];10:00:00\r\n[EXPONENT];0;0\r\n[SIGNAL];1\r\n"
                         "[DATA];time;A\r\n;1;1\r\n", 6, 1, 0},
        {"header without its value", "[DEVICE]\r\n", 1, 0, 0},
        {"[DATA] without time", "[SIGNAL];1\r\n[DATA];A\r\n", 2, 0, 0},
        {"more titles than ids", "[SIGNAL];1\r\n[DATA];time;A;B;C\r\n", 2, 1, 0},
        {"time out of range", "[DATE];11.12.2012\r\n[TIME];10:00:00\r\n[EXPONENT];400;0\r\n[SIGNAL];1\r\n"
                              "[DATA];time;A\r\n;1;1\r\n", 6, 1, 0},
        {"value out of range", "[DATE];11.12.2012\r\n[TIME];10:00:00\r\n[EXPONENT];0;400\r\n[SIGNAL];1\r\n"
                               "[DATA];time;A\r\n;1;1\r\n", 6, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The appended [DEVICE] line sits after the fault, and the check that Device never takes
        // its text shows that reading stops at the first fault. The invalid date and the
        // out-of-range exponents fault on the row line, not on their own lines, and "more titles
        // than ids" still makes the one series that has an id.
        const SignalFile f = CSignalFileReader::Read(c.text + "[DEVICE];after the fault\r\n");
        ASSERT_TRUE(f.Failed());
        EXPECT_EQ(f.ErrorLine, c.line) << f.Error.toStdString();
        // The message begins "Signal file, line N: ", where N is the same 1-based number as
        // ErrorLine.
        EXPECT_TRUE(f.Error.startsWith(QStringLiteral("Signal file, line %1: ").arg(c.line))) << f.Error.toStdString();
        EXPECT_NE(f.Header.Device, QStringLiteral("after the fault"));
        ASSERT_EQ(f.Series.size(), c.series);
        if (c.series > 0) {
            EXPECT_EQ(f.Series[0].Y.size(), c.pointsOfFirst);
        }
    }
}

TEST(SignalFileTest, EmptyAndBinaryInputs)
{
    EXPECT_FALSE(CSignalFileReader::Read(QByteArray()).Failed());
    // 100000 separators without a line end form no complete line, so nothing is read and no fault
    // is raised.
    EXPECT_FALSE(CSignalFileReader::Read(QByteArray(100000, ';')).Failed());  // no line end: nothing read
    QByteArray noise;
    // 37 is odd, so i*37 mod 256 runs through all 256 byte values every 256 steps, 16 times in
    // all. The test only asks that this yields no series; it does not require a read without
    // fault.
    for (int i = 0; i < 4096; ++i)
        noise.append(char((i * 37) & 0xff));
    const SignalFile f = CSignalFileReader::Read(noise);
    EXPECT_FALSE(f.SeriesCreated);
}

}  // namespace
}  // namespace tavoservice
