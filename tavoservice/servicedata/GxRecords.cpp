/*
 * Decodes the gxinfo part into zero-filled fixed-size slots, then turns each requested cell into
 * text. Read checks the header and the announced counts before it replaces anything. GCell and
 * XCell map a row and column to a caption, a record number or a decoded value. GValue and XValue
 * pick the bytes and bits of one slot by row. GxGridCells exposes one of the two logs as
 * IGridCells.
 */
#include "tavoservice/servicedata/GxRecords.h"

#include "platform/Formats.h"

#include <algorithm>
#include <cstring>

namespace tavoservice {
namespace {

// The header is six little-endian 16-bit words.
constexpr int kHeaderBytes = 12;

// Indexed by G row, 0 to 16.
const char* const kGCaptions[CGxRecords::kGRows] = {
    "No.",          "Type",         "Date",            "Time",          "Message",     "Act. Status",
    "Pump",         "Compressor",   "Heater",          "Setpoint",      "2nd Setpoint", "Mains Frequency",
    "Mains Voltage", "Ext.Status",  "Compressor",      "Fan",           "NTR",
};

// Rows 0 to 59 of X-Info; the variant rows follow.
const char* const kXCaptions[60] = {
    "No.", "Type", "Date", "Time", "Message",
    "Set. Status", "Alarm", "Standby", "Umwälzen", "Entlüften", "Temperieren", "Ausgasen", "Temp. Modus",
    "Kompressorauto.", "Notkühlung", "Druck/Drehzahlreg.", "Identifikation",
    "Act. Status", "Pump", "Compressor", "Heater", "Setpoint", "2nd Setpoint", "Mains Frequency", "Mains Voltage",
    "Ext.Status", "Compressor", "Fan", "NTR",
    "Dig. Input", "DSEin1", "DSEin2", "DEin1", "DEin2", "DEin3",
    "Min. Setpoint", "Max. Setpoint", "Setpoint", "TI", "TE", "TR", "TVE", "T0", "TC",
    "Expansion Valve", "Current",
    "OT SP Heater", "OT SP Exp. Vessel", "OT Heater 1", "OT Heater 2", "OT Exp. Vessel", "Delta T.",
    "Heatlimit", "Coolinglimit",
    "KP Int.", "TN Int.", "TV Int.", "KP Ext.", "TN Ext.", "TV Ext.",
};

// Captions of rows 60 to 63, present in variants 1 and 3.
const char* const kHighTemperatureCaptions[4] = {"TC HT", "T0 HT", "TVE HT", "ExpValve HT"};
// Captions of the two hour rows: rows 60 and 61 in variant 2, rows 64 and 65 in variant 3.
const char* const kHoursCaptions[2] = {"Pump hrs", "Compressor hrs"};

// Little-endian: the low byte comes first.
std::uint16_t word(const unsigned char* p) { return std::uint16_t(p[0] | (p[1] << 8)); }
std::int16_t int16(const unsigned char* p) { return std::int16_t(word(p)); }
std::uint32_t dword(const unsigned char* p)
{
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[3]) << 24);
}
// memcpy copies the 32 bits into a float without breaking C++ aliasing rules.
float real(const unsigned char* p)
{
    const std::uint32_t bits = dword(p);
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

QString number(long long v) { return QString::number(v); }
// The signed 16-bit value scaled by 0.01; for example, -150 becomes -1.5.
QString hundredths(const unsigned char* p) { return tavo::FloatToStr(int16(p) * 0.01); }
QString onOff(int bits, int bit) { return (bits >> bit) & 1 ? QStringLiteral("on") : QStringLiteral("off"); }
QString openClosed(int bits, int bit) { return (bits >> bit) & 1 ? QStringLiteral("open") : QStringLiteral("closed"); }

// Zero-padded to two digits, so 7 gives "07".
QString twoDigits(unsigned v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); }

// Rows 0 to 4, shared by both logs: the row of the record number is written
// by the caller.
QString commonValue(int row, const unsigned char* slot)
{
    switch (row) {
    case 1: return number(slot[0]);
    // Bytes 3, 2 and 1 are joined by dots; for example, bytes 1=24, 2=5 and 3=9 give "09.05.24".
    case 2: return twoDigits(slot[3]) + u'.' + twoDigits(slot[2]) + u'.' + twoDigits(slot[1]);
    case 3: return twoDigits(slot[4]) + u':' + twoDigits(slot[5]) + u':' + twoDigits(slot[6]);
    case 4: return number(int16(slot + 8));
    }
    // Row 0, and any row not handled above, gives an empty text.
    return QString();
}

// The actual status word as G-Info rows 5 to 12 show it (offset 0 to 7).
QString actualStatus(int offset, int status, int type)
{
    switch (offset) {
    case 0: return number(std::int16_t(status));
    case 1: return onOff(status, 0);
    case 2: {
        static const char* const states[] = {"off", "starting", "on", "stopping"};
        // Bits 1 and 2 pick the state; for example, status 6 gives (6>>1)&3 = 3, which is
        // "stopping".
        return QString::fromLatin1(states[(status >> 1) & 3]);
    }
    case 3: return onOff(status, 3);
    case 4: {
        // Bits 4 to 6 pick the mode; values 5 to 7 show "unknown".
        static const char* const modes[] = {"manual", "ramp", "program", "AIF", "ext. Pt100", "unknown", "unknown", "unknown"};
        return QString::fromLatin1(modes[(status >> 4) & 7]);
    }
    case 5: return (status >> 7) & 1 ? QStringLiteral("active") : QStringLiteral("inactive");
    case 6:
        if (type == 0)
            return QStringLiteral("???");
        return (status >> 8) & 1 ? QStringLiteral("60 Hz") : QStringLiteral("50 Hz");
    case 7:
        if (type == 0)
            return QStringLiteral("???");
        return (status >> 9) & 1 ? QStringLiteral("400 V") : QStringLiteral("230 V");
    }
    return QString();
}

// The external status word as G-Info rows 13 to 16 show it (offset 0 to 3).
QString externalStatus(int offset, int status)
{
    switch (offset) {
    case 0: return number(std::int16_t(status));
    case 1: return onOff(status, 0);
    case 2: return onOff(status, 2);
    case 3: return onOff(status, 3);
    }
    return QString();
}

}  // namespace

bool CGxRecords::Read(const QByteArray& part, QString* error)
{
    // Every failure goes through this lambda, so error gets the common prefix and the call returns
    // false.
    auto fail = [error](const QString& why) {
        if (error)
            *error = QStringLiteral("History records: %1.").arg(why);
        return false;
    };
    if (part.size() < kHeaderBytes)
        return fail(QStringLiteral("the part ends inside its header (%1 bytes)").arg(part.size()));
    const auto* bytes = reinterpret_cast<const unsigned char*>(part.constData());
    Header h;
    h.GLength = word(bytes + 0);
    h.GFormat = word(bytes + 2);
    h.GCount = word(bytes + 4);
    h.XLength = word(bytes + 6);
    h.XVariant = word(bytes + 8);
    h.XCount = word(bytes + 10);
    // The record length is (length word - 4) / 2, cut towards zero.
    const int gLength = (int(h.GLength) - 4) / 2;
    const int xLength = (int(h.XLength) - 4) / 2;
    if (gLength < 0)
        return fail(QStringLiteral("the G length word %1 gives no record length").arg(h.GLength));
    if (xLength < 0)
        return fail(QStringLiteral("the X length word %1 gives no record length").arg(h.XLength));
    // The sum is taken in qint64 because two products of a count up to 65535 and a length up to
    // 32765 together can exceed int.
    const qint64 needed = kHeaderBytes + qint64(h.GCount) * gLength + qint64(h.XCount) * xLength;
    if (part.size() < needed)
        return fail(QStringLiteral("the part ends after %1 of the %2 bytes its counts announce").arg(part.size()).arg(needed));

    // The slots are built locally and start at zero, so a record shorter than its slot reads as
    // zeros in its missing bytes.
    std::vector<unsigned char> g(size_t(h.GCount) * kGSlot, 0);
    std::vector<unsigned char> x(size_t(h.XCount) * kXSlot, 0);
    const unsigned char* at = bytes + kHeaderBytes;
    for (int i = 0; i < h.GCount; ++i, at += gLength)
        std::memcpy(g.data() + size_t(i) * kGSlot, at, size_t(std::min(gLength, kGSlot)));
    for (int i = 0; i < h.XCount; ++i, at += xLength)
        std::memcpy(x.data() + size_t(i) * kXSlot, at, size_t(std::min(xLength, kXSlot)));
    // The members change only here, after every check has passed.
    m_header = h;
    m_g = std::move(g);
    m_x = std::move(x);
    return true;
}

int CGxRecords::XRowCount() const
{
    // 60 base rows, plus 4 high-temperature rows (variant 1), 2 hour rows (variant 2), or both
    // (variant 3).
    switch (m_header.XVariant) {
    case 1: return 64;
    case 2: return 62;
    case 3: return 66;
    }
    return 60;
}

QString CGxRecords::GCaption(int row)
{
    return row >= 0 && row < kGRows ? QString::fromUtf8(kGCaptions[row]) : QString();
}

QString CGxRecords::XCaption(int row, int variant)
{
    if (row >= 0 && row < 60)
        return QString::fromUtf8(kXCaptions[row]);
    const int extra = row - 60;
    // In variant 3, rows 60 to 63 are high-temperature rows and rows 64 and 65 are hour rows.
    if ((variant == 1 || variant == 3) && extra >= 0 && extra < 4)
        return QString::fromLatin1(kHighTemperatureCaptions[extra]);
    if (variant == 2 && extra >= 0 && extra < 2)
        return QString::fromLatin1(kHoursCaptions[extra]);
    if (variant == 3 && extra >= 4 && extra < 6)
        return QString::fromLatin1(kHoursCaptions[extra - 4]);
    return QString();
}

QString CGxRecords::GCell(int row, int column) const
{
    // The checks run in this order: bounds, caption column, empty column of a log without records,
    // record-number row, decoded value.
    if (row < 0 || row >= GRowCount() || column < 0 || column >= GColumnCount())
        return QString();
    if (column == 0)
        return GCaption(row);
    if (column > GCount())
        return QString();  // the empty column of a log without records
    if (row == 0)
        return number(column);
    // Column c shows record c-1.
    return GValue(row, GSlot(column - 1));
}

QString CGxRecords::GValue(int row, const unsigned char* slot) const
{
    // Rows 1 to 4 are common to both logs, rows 5 to 12 use the actual status word at offset 10
    // with the record type from byte 0, and rows 13 to 16 use the external status word at offset
    // 12.
    if (row <= kMessageRow)
        return commonValue(row, slot);
    if (row <= 12)
        return actualStatus(row - 5, word(slot + 10), slot[0]);
    return externalStatus(row - 13, word(slot + 12));
}

QString CGxRecords::XCell(int row, int column) const
{
    if (row < 0 || row >= XRowCount() || column < 0 || column >= XColumnCount())
        return QString();
    if (column == 0)
        return XCaption(row, m_header.XVariant);
    if (column > XCount())
        return QString();
    if (row == 0)
        return number(column);
    return XValue(row, XSlot(column - 1));
}

QString CGxRecords::XValue(int row, const unsigned char* slot) const
{
    const int type = slot[0];
    if (row <= kMessageRow)
        return commonValue(row, slot);
    // The set status word at offset 10 feeds rows 5 to 16.
    const int set = word(slot + 10);
    switch (row) {
    case 5: return number(std::int16_t(set));
    case 6: case 7: case 8: case 9: case 10: case 11:
        // Rows 6 to 11 show bits 0 to 5 in order.
        return onOff(set, row - 6);
    case 12: return (set >> 6) & 1 ? QStringLiteral("extern") : QStringLiteral("intern");
    case 13: {
        static const char* const states[] = {"auto", "on", "off", ""};
        // Bits 7 and 8 pick the state.
        return QString::fromLatin1(states[(set >> 7) & 3]);
    }
    case 14: return onOff(set, 9);
    case 15: return onOff(set, 10);
    case 16: {
        static const char* const states[] = {"off", "flow", "on", ""};
        // Bits 11 and 12 pick the state.
        return QString::fromLatin1(states[(set >> 11) & 3]);
    }
    }
    // In X records, the actual status word sits at offset 12 and the external one at 14, two bytes
    // later than in G records.
    if (row <= 24)
        return actualStatus(row - 17, word(slot + 12), type);
    if (row <= 28)
        return externalStatus(row - 25, word(slot + 14));
    // The input byte at offset 7 is read as signed; rows 32 to 34 show bits 4, 2 and 3, in that
    // order.
    const int inputs = static_cast<signed char>(slot[7]);
    switch (row) {
    case 29: return number(inputs);
    case 30: return openClosed(inputs, 0);
    case 31: return openClosed(inputs, 1);
    case 32: return openClosed(inputs, 4);
    case 33: return openClosed(inputs, 2);
    case 34: return openClosed(inputs, 3);
    case 44: return number(int16(slot + 34));
    case 45: return number(int16(slot + 38));
    case 52: return number(int16(slot + 52));
    case 53: return number(int16(slot + 54));
    }
    // Rows 35 to 43 read nine values at offsets 16 to 32; for example, row 37 reads offset 20.
    // Rows 46 to 51 read offsets 40 to 50, and rows 54 to 59 read floats at offsets 56 to 76.
    if (row >= 35 && row <= 43)
        return hundredths(slot + 16 + 2 * (row - 35));
    if (row >= 46 && row <= 51)
        return hundredths(slot + 40 + 2 * (row - 46));
    if (row >= 54 && row <= 59)
        return tavo::FloatToStr(double(real(slot + 56 + 4 * (row - 54))));

    // Every row below 60 has returned by now, so extra is at least 0 here.
    const int variant = m_header.XVariant;
    const int extra = row - 60;
    const bool highTemperature = (variant == 1 || variant == 3) && extra < 4;
    if (highTemperature) {
        if (variant == 1 && extra >= 1 && type < 4)
            return QStringLiteral("???");
        // Row 63 is a signed byte at offset 86; rows 60 to 62 are hundredths at offsets 80, 82 and
        // 84.
        if (extra == 3)
            return number(static_cast<signed char>(slot[86]));
        return hundredths(slot + 80 + 2 * extra);
    }
    // The hour rows are rows 60 and 61 in variant 2 (offset 80) and rows 64 and 65 in variant 3
    // (offset 88, after the high-temperature bytes). Each value is halved, so a count of 10 shows
    // 5.
    const int hours = variant == 2 ? extra : variant == 3 ? extra - 4 : -1;
    const int at = variant == 2 ? 80 : 88;
    if (hours == 0 || hours == 1)
        return tavo::FloatToStr(dword(slot + at + 4 * hours) * 0.5);
    return QString();
}

// GxGridCells holds a reference, so the CGxRecords must outlive it.
int GxGridCells::RowCount() const { return m_log == Log::G ? m_records.GRowCount() : m_records.XRowCount(); }
int GxGridCells::ColumnCount() const { return m_log == Log::G ? m_records.GColumnCount() : m_records.XColumnCount(); }
QString GxGridCells::Cell(int row, int column) const
{
    return m_log == Log::G ? m_records.GCell(row, column) : m_records.XCell(row, column);
}

}  // namespace tavoservice
