// History records: the gx part built byte by byte, its two grids and their
// text export.

#include "tavoservice/servicedata/GxRecords.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

#include <cstring>
#include <gtest/gtest.h>

namespace tavoservice {
namespace {

// A gx part written as a unit writes it.
class GxBytes {
public:
    // The header is six 16-bit words, twelve bytes in all, written in this order: G length, G
    // format, G count, X length, variant, X count.
    GxBytes(int gLength, int gFormat, int gCount, int xLength, int variant, int xCount)
    {
        for (int w : {gLength, gFormat, gCount, xLength, variant, xCount})
            Word(w);
    }
    // Writes little-endian, low byte first. For -7 this gives 0xF9 then 0xFF, which the reader
    // shows again as "-7".
    GxBytes& Word(int v)
    {
        bytes.append(char(v & 0xff)).append(char((v >> 8) & 0xff));
        return *this;
    }
    // resize cuts the record or zero-fills it to exactly size bytes. For example, Record(x, 95) on
    // a 96-byte x drops its last byte.
    GxBytes& Record(QByteArray record, int size)
    {
        record.resize(size, '\0');
        bytes += record;
        return *this;
    }
    QByteArray bytes;
};

void Put16(QByteArray& r, int at, int v)
{
    r[at] = char(v & 0xff);
    r[at + 1] = char((v >> 8) & 0xff);
}
void Put32(QByteArray& r, int at, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        r[at + i] = char((v >> (8 * i)) & 0xff);
}
// memcpy copies the IEEE bit pattern of the float, which Put32 then stores little-endian.
void PutFloat(QByteArray& r, int at, float f)
{
    quint32 bits;
    std::memcpy(&bits, &f, 4);
    Put32(r, at, bits);
}

// type, yy, mm, dd, hh, nn, ss, then message and the words.
QByteArray GRecord(int type, int message, int actual, int external)
{
    // The G slot is 16 bytes. Bytes 0 to 6 hold the type and a date and time, which the grid shows
    // as 05.03.07 and 09:08:59. Byte 7 stays 0, the words at 8, 10 and 12 are the message, the
    // actual status and the external status, and 14 to 15 stay 0.
    QByteArray r(16, '\0');
    r[0] = char(type);
    r[1] = 7;   // year
    r[2] = 3;   // month
    r[3] = 5;   // day
    r[4] = 9;
    r[5] = 8;
    r[6] = 59;
    Put16(r, 8, message);
    Put16(r, 10, actual);
    Put16(r, 12, external);
    return r;
}

// A 96-byte X record dated 31.12.24, 23:00:01. Only the type and the message are set, and every
// other byte is 0.
QByteArray XRecord(int type, int message)
{
    QByteArray r(96, '\0');
    r[0] = char(type);
    r[1] = 24;
    r[2] = 12;
    r[3] = 31;
    r[4] = 23;
    r[5] = 0;
    r[6] = 1;
    Put16(r, 8, message);
    return r;
}

// Column 0 of a grid holds the captions, and column n holds record n, so this collects one record
// or the captions across all rows.
QStringList Column(const CGxRecords& gx, bool g, int column)
{
    QStringList cells;
    const int rows = g ? gx.GRowCount() : gx.XRowCount();
    for (int row = 0; row < rows; ++row)
        cells << (g ? gx.GCell(row, column) : gx.XCell(row, column));
    return cells;
}

// The cases here fit a record size of (length word − 4) / 2 bytes: 36 gives 16, 196 gives 96, 44
// gives 20, 14 gives 5, and 3, 4 and 5 give 0.
TEST(GxRecordsTest, HeaderAndRecordLengths)
{
    // LG = 36 and LX = 196: records of 16 and 96 bytes; variant 2.
    QByteArray x = XRecord(1, 17);
    Put32(x, 80, 7);     // pump: 3.5 hours
    Put32(x, 84, 2000);  // compressor: 1000 hours
    const QByteArray part = GxBytes(36, 0, 2, 196, 2, 1)
                                .Record(GRecord(1, 100, 0, 0), 16)
                                .Record(GRecord(2, -7, 0, 0), 16)
                                .Record(x, 96)
                                .bytes;
    CGxRecords gx;
    QString error;
    ASSERT_TRUE(gx.Read(part, &error)) << error.toStdString();
    EXPECT_EQ(gx.GCount(), 2);
    EXPECT_EQ(gx.XCount(), 1);
    EXPECT_EQ(gx.GColumnCount(), 3);
    // The G grid has 17 rows, the captions listed in GInfoColumn, and each grid has one caption
    // column plus one column per record.
    EXPECT_EQ(gx.GRowCount(), 17);
    EXPECT_EQ(gx.XColumnCount(), 2);
    // The X grid has 60 fixed rows, and variant 2 adds the two hour counters, which read 32-bit
    // values at 80 and 84 and halve them.
    EXPECT_EQ(gx.XRowCount(), 62);
    EXPECT_EQ(gx.GCell(0, 2), QStringLiteral("2"));
    EXPECT_EQ(gx.GCell(4, 2), QStringLiteral("-7"));
    EXPECT_EQ(gx.XCell(60, 0), QStringLiteral("Pump hrs"));
    EXPECT_EQ(gx.XCell(60, 1), QStringLiteral("3,5"));
    EXPECT_EQ(gx.XCell(61, 0), QStringLiteral("Compressor hrs"));
    EXPECT_EQ(gx.XCell(61, 1), QStringLiteral("1000"));
    EXPECT_EQ(gx.XCell(2, 1), QStringLiteral("31.12.24"));
    EXPECT_EQ(gx.XCell(3, 1), QStringLiteral("23:00:01"));
}

TEST(GxRecordsTest, GInfoColumn)
{
    // Actual status 0x0306: pump off, compressor stopping, 60 Hz, 400 V.
    CGxRecords gx;
    ASSERT_TRUE(gx.Read(GxBytes(36, 0, 2, 4, 0, 0)
                            .Record(GRecord(1, 1234, 0x0306, 0x000D), 16)
                            .Record(GRecord(0, 0, 0x03F9, 0x0002), 16)
                            .bytes));
    EXPECT_EQ(Column(gx, true, 0),
              (QStringList{"No.", "Type", "Date", "Time", "Message", "Act. Status", "Pump", "Compressor", "Heater",
                           "Setpoint", "2nd Setpoint", "Mains Frequency", "Mains Voltage", "Ext.Status",
                           "Compressor", "Fan", "NTR"}));
    // For 0x0306, bit 0 is pump off, bits 1-2 = 3 is "stopping", bit 3 is heater off and bits 4-6
    // = 0 is "manual". With bits 8 and 9 set, the type-1 record shows 60 Hz and 400 V. External
    // 0x000D sets bits 0, 2 and 3, which show as compressor, fan and NTR on.
    EXPECT_EQ(Column(gx, true, 1),
              (QStringList{"1", "1", "05.03.07", "09:08:59", "1234", "774", "off", "stopping", "off", "manual",
                           "inactive", "60 Hz", "400 V", "13", "on", "on", "on"}));
    // Type 0 gives "???" for the mains; bits 4-6 = 7 "unknown", bit 7 active.
    EXPECT_EQ(Column(gx, true, 2),
              (QStringList{"2", "0", "05.03.07", "09:08:59", "0", "1017", "on", "off", "on", "unknown", "active",
                           "???", "???", "2", "off", "off", "off"}));
}

TEST(GxRecordsTest, StatusFieldsAsTexts)
{
    struct Case {
        int bits;
        const char* compressor;  // actual status bits 1-2
        const char* setpoint;    // bits 4-6
    };
    // Compressor codes 0 to 3 read off, starting, on, stopping. Setpoint codes 0 to 5 read manual,
    // ramp, program, AIF, ext. Pt100, unknown.
    const Case cases[] = {{0x0000, "off", "manual"},      {0x0002, "starting", "manual"}, {0x0014, "on", "ramp"},
                          {0x0026, "stopping", "program"}, {0x0030, "off", "AIF"},        {0x0040, "off", "ext. Pt100"},
                          {0x0050, "off", "unknown"}};
    for (const Case& c : cases) {
        CGxRecords gx;
        ASSERT_TRUE(gx.Read(GxBytes(36, 0, 1, 4, 0, 0).Record(GRecord(1, 0, c.bits, 0), 16).bytes));
        EXPECT_EQ(gx.GCell(7, 1), QString::fromLatin1(c.compressor)) << c.bits;
        EXPECT_EQ(gx.GCell(9, 1), QString::fromLatin1(c.setpoint)) << c.bits;
    }
}

TEST(GxRecordsTest, XInfoColumn)
{
    QByteArray x = XRecord(5, -12);
    x[7] = char(0x93);          // digital inputs
    Put16(x, 10, 0x0985);       // set status: alarm, standby off, ..., bits 7-8 = 3, bit 11 = 1
    Put16(x, 12, 0x0001);       // actual: pump on
    Put16(x, 14, 0x0008);       // external: NTR on
    for (int i = 0; i < 9; ++i)
        Put16(x, 16 + 2 * i, 2350 - 100 * i);
    Put16(x, 34, -3);           // expansion valve
    Put16(x, 36, 999);          // not shown
    Put16(x, 38, 12);           // current
    for (int i = 0; i < 6; ++i)
        Put16(x, 40 + 2 * i, -1 - i);
    Put16(x, 52, 80);
    Put16(x, 54, -80);
    const float reals[6] = {0.1f, 2.5f, 0.0f, -1.0f, 100.0f, 3.0e-7f};
    for (int i = 0; i < 6; ++i)
        PutFloat(x, 56 + 4 * i, reals[i]);
    CGxRecords gx;
    // The 60 rows break down as 5 for number, type, date, time and message, then 12 for the set
    // status, 12 for the actual and external words, 6 for the digital inputs, 11 for temperatures,
    // valve and current, 8 hundredths and plain words, and 6 reals. The byte 0x93 is read as
    // signed, so it shows as -109.
    ASSERT_TRUE(gx.Read(GxBytes(4, 0, 0, 196, 0, 1).Record(x, 96).bytes));
    EXPECT_EQ(gx.XRowCount(), 60);
    const QStringList cells = Column(gx, false, 1);
    const QStringList expected = {
        "1", "5", "31.12.24", "23:00:01", "-12",
        // set status 0x0985
        "2437", "on", "off", "on", "off", "off", "off", "intern", "", "off", "off", "flow",
        // actual and external words
        "1", "on", "off", "off", "manual", "inactive", "50 Hz", "230 V", "8", "off", "off", "on",
        // digital inputs 0x93
        "-109", "open", "open", "open", "closed", "closed",
        "23,5", "22,5", "21,5", "20,5", "19,5", "18,5", "17,5", "16,5", "15,5", "-3", "12",
        "-0,01", "-0,02", "-0,03", "-0,04", "-0,05", "-0,06", "80", "-80",
        // the reals show the digits of their stored value
        "0,100000001490116", "2,5", "0", "-1", "100", "3,00000010611257E-7"};
    EXPECT_EQ(cells, expected);
    EXPECT_EQ(gx.XCell(8, 0), QStringLiteral("Umwälzen"));
    EXPECT_EQ(gx.XCell(16, 0), QStringLiteral("Identifikation"));
    EXPECT_EQ(gx.XCell(59, 0), QStringLiteral("TV Ext."));
}

TEST(GxRecordsTest, VariantRows)
{
    QByteArray x = XRecord(3, 0);
    Put16(x, 80, 4500);
    Put16(x, 82, -4000);
    Put16(x, 84, 1);
    x[86] = char(-5);
    Put32(x, 88, 1);
    Put32(x, 92, 0xFFFFFFFFu);
    struct Case {
        int variant;
        int type;
        QStringList captions;
        QStringList cells;
    };
    // Variant 2 joins the words at 80-83 into 0xF0601194 = 4032827796, which halves to 2016413898.
    // Bytes 84-87 form 0x00FB0001, which halves to 8224768,5. Variant 3 halves 0xFFFFFFFF to
    // 2147483647,5.
    const Case cases[] = {
        // Below type 4 the high-temperature stage shows "???" (variant 1 only).
        {1, 3, {"TC HT", "T0 HT", "TVE HT", "ExpValve HT"}, {"45", "???", "???", "???"}},
        {1, 4, {"TC HT", "T0 HT", "TVE HT", "ExpValve HT"}, {"45", "-40", "0,01", "-5"}},
        {3, 3, {"TC HT", "T0 HT", "TVE HT", "ExpValve HT", "Pump hrs", "Compressor hrs"},
         {"45", "-40", "0,01", "-5", "0,5", "2147483647,5"}},
        {2, 3, {"Pump hrs", "Compressor hrs"}, {"2016413898", "8224768,5"}},
        {7, 3, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.variant);
        x[0] = char(c.type);
        CGxRecords gx;
        ASSERT_TRUE(gx.Read(GxBytes(4, 0, 0, 196, c.variant, 1).Record(x, 96).bytes));
        EXPECT_EQ(gx.XRowCount(), 60 + c.captions.size());
        QStringList captions, cells;
        for (int row = 60; row < gx.XRowCount(); ++row) {
            captions << gx.XCell(row, 0);
            cells << gx.XCell(row, 1);
        }
        EXPECT_EQ(captions, c.captions);
        EXPECT_EQ(cells, c.cells);
    }
}

TEST(GxRecordsTest, RecordsLongerOrShorterThanTheirSlots)
{
    // 20-byte G records: the 4 bytes beyond the slot are skipped, so the
    // second record is read from its own start.
    QByteArray first = GRecord(1, 111, 0, 0);
    // Length word 44 gives 20-byte G records and 212 gives 104-byte X records. The grid shows only
    // the first 16 or 96 bytes of each.
    first.append("\xAA\xBB\xCC\xDD", 4);
    QByteArray x = XRecord(1, 333);
    x.append(QByteArray(8, '\x7f'));
    CGxRecords gx;
    ASSERT_TRUE(gx.Read(GxBytes(44, 0, 2, 212, 0, 1)
                            .Record(first, 20)
                            .Record(GRecord(2, 222, 0, 0), 20)
                            .Record(x, 104)
                            .bytes));
    EXPECT_EQ(gx.GCell(4, 1), QStringLiteral("111"));
    EXPECT_EQ(gx.GCell(4, 2), QStringLiteral("222"));
    EXPECT_EQ(gx.XCell(4, 1), QStringLiteral("333"));

    // Length words 3, 4 and 5 give records of no bytes: zero-filled slots.
    for (int length : {3, 4, 5}) {
        // Three G records and two X records of no bytes fit a twelve-byte part. Their cells decode
        // from zeros, so the dates read "00.00.00".
        CGxRecords empty;
        ASSERT_TRUE(empty.Read(GxBytes(length, 0, 3, length, 0, 2).bytes)) << length;
        EXPECT_EQ(empty.GCell(2, 3), QStringLiteral("00.00.00"));
        EXPECT_EQ(empty.XCell(11, 2), QStringLiteral("off"));
    }
    // A short record leaves the rest of its slot 0.
    CGxRecords shortG;
    // Length 14 gives a 5-byte record that keeps the type and ends before the message at offset 8,
    // so the message reads "0".
    ASSERT_TRUE(shortG.Read(GxBytes(14, 0, 1, 4, 0, 0).Record(GRecord(9, 0x7777, 0, 0), 5).bytes));
    EXPECT_EQ(shortG.GCell(1, 1), QStringLiteral("9"));
    EXPECT_EQ(shortG.GCell(4, 1), QStringLiteral("0"));
}

TEST(GxRecordsTest, CutOrHostilePartsAreRefused)
{
    struct Case {
        const char* name;
        QByteArray part;
    };
    // The cases are an 11-byte header, G and X records that are shorter than their stated length,
    // G length 2, X length 0, and counts of 65535 records of 32765 bytes each set against a
    // 12-byte part.
    const Case cases[] = {
        {"empty", QByteArray()},
        {"cut header", GxBytes(36, 0, 1, 196, 1, 1).bytes.left(11)},
        {"cut G record", GxBytes(36, 0, 2, 196, 1, 0).Record(GRecord(1, 0, 0, 0), 16).bytes},
        {"cut X record", GxBytes(36, 0, 0, 196, 1, 1).Record(XRecord(1, 0), 95).bytes},
        {"G length word 2", GxBytes(2, 0, 0, 196, 1, 0).bytes},
        {"X length word 0", GxBytes(36, 0, 0, 0, 1, 0).bytes},
        {"counts beyond the file", GxBytes(65535, 0, 65535, 65535, 3, 65535).bytes},
    };
    // Every case first reads a valid part, so that the test can show a failing read leaves the old
    // grids in place.
    for (const Case& c : cases) {
        CGxRecords gx;
        ASSERT_TRUE(gx.Read(GxBytes(36, 0, 1, 4, 0, 0).Record(GRecord(1, 42, 0, 0), 16).bytes));
        QString error;
        EXPECT_FALSE(gx.Read(c.part, &error)) << c.name;
        EXPECT_TRUE(error.startsWith(QStringLiteral("History records: "))) << c.name;
        // The records before stay.
        EXPECT_EQ(gx.GCell(4, 1), QStringLiteral("42")) << c.name;
    }
}

TEST(GxRecordsTest, ANewPartLeavesNothingOfTheOldOne)
{
    CGxRecords gx;
    ASSERT_TRUE(gx.Read(GxBytes(36, 0, 3, 196, 3, 2).Record(GRecord(1, 5, 0, 0), 16).Record(GRecord(1, 6, 0, 0), 16)
                            .Record(GRecord(1, 7, 0, 0), 16).Record(XRecord(4, 8), 96).Record(XRecord(4, 9), 96).bytes));
    // The second read replaces everything from the first. Asking for a record column that no
    // longer exists gives an empty string.
    ASSERT_TRUE(gx.Read(GxBytes(36, 0, 1, 196, 0, 0).Record(GRecord(1, 1, 0, 0), 16).bytes));
    EXPECT_EQ(gx.GColumnCount(), 2);
    EXPECT_EQ(gx.GCell(4, 2), QString());
    // A log without records: one empty column beside the captions.
    EXPECT_EQ(gx.XColumnCount(), 2);
    EXPECT_EQ(gx.XRowCount(), 60);
    EXPECT_EQ(gx.XCell(0, 0), QStringLiteral("No."));
    EXPECT_EQ(gx.XCell(0, 1), QString());
    EXPECT_EQ(gx.XCell(64, 0), QString());
}

TEST(GxRecordsTest, ManyRecordsFromASmallFile)
{
    // 65535 records of no bytes: a 12-byte file gives a grid of 65536
    // columns, decoded only when a cell is asked for.
    CGxRecords gx;
    // Variant 3 adds six rows to the 60, so rows 0 to 65 exist, and row 65, compressor hours,
    // reads "0".
    ASSERT_TRUE(gx.Read(GxBytes(4, 0, 65535, 4, 3, 65535).bytes));
    EXPECT_EQ(gx.XColumnCount(), 65536);
    EXPECT_EQ(gx.XCell(0, 65535), QStringLiteral("65535"));
    EXPECT_EQ(gx.XCell(65, 65535), QStringLiteral("0"));
}

TEST(GxRecordsTest, ExportedGrid)
{
    QByteArray x1 = XRecord(4, 1), x2 = XRecord(4, 2);
    CGxRecords gx;
    ASSERT_TRUE(gx.Read(GxBytes(36, 0, 0, 196, 3, 2).Record(x1, 96).Record(x2, 96).bytes));
    // In each line every cell, the caption included, is followed by a tab, and the line ends in
    // "\r\n". That gives three tabs for the caption and two records, and 66 lines for 60 rows plus
    // the six variant-3 rows.
    const QByteArray text = GridExport::Text(GxGridCells(gx, GxGridCells::Log::X));
    const QList<QByteArray> lines = text.split('\n');
    ASSERT_EQ(lines.size(), 67);  // 66 lines and the empty piece behind the last
    EXPECT_TRUE(lines.last().isEmpty());
    for (int i = 0; i < 66; ++i) {
        EXPECT_TRUE(lines[i].endsWith("\t\r")) << i;
        EXPECT_EQ(lines[i].count('\t'), 3) << i;
    }
    EXPECT_EQ(lines[0], "No.\t1\t2\t\r");
    EXPECT_EQ(lines[4], "Message\t1\t2\t\r");
    // 8-bit text as the captions stand.
    EXPECT_EQ(lines[8], "Umw\xe4lzen\toff\toff\t\r");
    EXPECT_EQ(lines[64], "Pump hrs\t0\t0\t\r");

    QTemporaryDir dir;
    const QString path = dir.filePath("x.txt");
    // Save writes the same bytes that Text returns.
    ASSERT_TRUE(GridExport::Save(GxGridCells(gx, GxGridCells::Log::X), path));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), text);
    QString error;
    // When the folder is missing, Save returns false and fills the error text.
    EXPECT_FALSE(GridExport::Save(GxGridCells(gx, GxGridCells::Log::G), dir.filePath("no/such/folder/g.txt"), &error));
    EXPECT_FALSE(error.isEmpty());
}

}  // namespace
}  // namespace tavoservice
