/*
 * Builds a semicolon-separated recording as CP1252 bytes: a header line, a [DATA] section with
 * fixed column titles and one row per point of series 0, then the protocol, memo and info sections
 * and a closing $ line. Each CSV column comes from a table that names a channel tag, with an
 * alternate tag used when its special id flag is set. On the first row the tags in CsvColumnIds
 * are reset and then mapped in place to series indexes, and WriteCsvValues reads them as indexes,
 * so that order must hold.
 */
#include "tavoservice/recording/CsvRecordingWriter.h"

#include "platform/Cp1252.h"
#include "platform/DateTime.h"
#include "platform/Formats.h"
#include "recording/CsvFieldText.h"

namespace tavoservice {
namespace {

const QString kValueFormat = QStringLiteral("#,##0.###");

// channel is the tag used normally; specialChannel replaces it when specialIdPresent[specialIndex]
// is true.
struct Column {
    const char* title;
    int channel;
    int specialIndex;  // index into SpecialIdPresent, -1 when none
    int specialChannel;
};

// Columns with this channel are skipped by the mapping and always written as "0;".
constexpr int N = CsvRecordingWriter::kNoChannel;

constexpr std::array<Column, CsvRecordingWriter::kColumnCount> kColumns = {{
    {"TIntern [\u00B0C]", 1, -1, 0},
    {"TProzess [\u00B0C]", 3, -1, 0},
    {"Sollwert [\u00B0C]", 100, -1, 0},
    {"HT", N, -1, 0},
    {"TC [\u00B0C]", 21, 0, 23},
    {"T1", 41, 2, 43},
    {"T0", 31, 1, 33},
    {"V", 301, 3, 303},
    {"Heizung [%]", 401, -1, 0},
    {"F [%]", 402, -1, 0},
    {"I", 311, -1, 0},
    {"TU [\u00B0C]", 2, -1, 0},
    {"TX0", 11, -1, 0},
    {"TX1", 16, -1, 0},
    {"AIF_In [%]", N, -1, 0},
    {"AIF_Out", N, -1, 0},
    {"PoKo", 312, -1, 0},
    {"ECS", 313, -1, 0},
    {"Drehzahl", 411, -1, 0},
    {"Druck [mbar]", 201, -1, 0},
}};

class Out {
public:
    // Every field is followed by ';', so each line ends with ";\r\n".
    void field(const QString& text) { m_bytes += tavo::ToCp1252(text) + ';'; }
    void text(const QString& text) { m_bytes += tavo::ToCp1252(text); }
    void raw(const QByteArray& bytes) { m_bytes += bytes; }
    void endLine() { m_bytes += "\r\n"; }
    QByteArray take() { return std::move(m_bytes); }

private:
    QByteArray m_bytes;
};

}  // namespace

const char* const CsvRecordingWriter::kMakerText = "Quelmar";
const char* const CsvRecordingWriter::kOwnerText = "Quelmar Service";

void CsvRecordingWriter::ResetCsvColumnIds(const std::array<bool, 4>& specialIdPresent)
{
    for (int i = 0; i < kColumnCount; ++i) {
        const Column& c = kColumns[i];
        // Example: with specialIdPresent[0] set, the TC column takes tag 23; without it, the
        // column takes 21.
        CsvColumnIds[i] = c.specialIndex >= 0 && specialIdPresent[c.specialIndex] ? c.specialChannel
                                                                                   : c.channel;
    }
}

// Replaces each tag with the index of the first series carrying it, or kNoChannel if no series
// does.
void CsvRecordingWriter::MapCsvColumns(const std::vector<RecordingSeries>& series)
{
    for (int& entry : CsvColumnIds) {
        if (entry == kNoChannel)
            continue;
        int found = kNoChannel;
        for (int k = 0; k < static_cast<int>(series.size()); ++k) {
            if (series[k].Tag == entry) {
                found = k;
                break;
            }
        }
        entry = found;
    }
}

QByteArray CsvRecordingWriter::WriteCsvValues(const std::vector<RecordingSeries>& series, int row) const
{
    QByteArray out;
    for (int entry : CsvColumnIds) {
        // A series with fewer points than series 0 has no value in this row.
        if (entry == kNoChannel || entry < 0 || entry >= static_cast<int>(series.size())
            || row >= static_cast<int>(series[entry].Y.size())) {
            out += "0;";
            continue;
        }
        out += tavo::ToCp1252(tavo::FormatFloat(kValueFormat, series[entry].Y[row])) + ';';
    }
    return out;
}

// The label of series 2 wins over that of series 0; with neither label set, the field is "0".
QString CsvRecordingWriter::ErrorField(const std::vector<RecordingSeries>& series, int row)
{
    const QString first = series.size() > 0 ? series[0].Label(row) : QString();
    const QString third = series.size() > 2 ? series[2].Label(row) : QString();
    if (!third.isEmpty())
        return third;
    if (!first.isEmpty())
        return first;
    return QStringLiteral("0");
}

QByteArray CsvRecordingWriter::Build(const CsvRecordingSource& source)
{
    Out out;
    out.field(QStringLiteral("\u00A7"));
    out.field(tavo::DateToStr(source.WrittenAt));
    out.field(tavo::TimeToStr(source.WrittenAt));
    out.field(tavo::CsvFieldText(source.FilePath, tavo::CsvField::Header));
    out.field(tavo::CsvFieldText(source.Version, tavo::CsvField::Header));
    out.field(tavo::CsvFieldText(source.DeviceName, tavo::CsvField::Header));
    out.field(QString::fromLatin1(kMakerText));
    out.field(QStringLiteral("Service"));
    out.field(QString::fromLatin1(kOwnerText));
    out.endLine();
    out.field(QStringLiteral("[DATA]"));
    out.endLine();
    out.field(QStringLiteral("Date|Time"));
    out.field(QStringLiteral("Error"));
    out.field(QStringLiteral("TimeStep"));
    for (const Column& c : kColumns)
        out.field(QString::fromUtf8(c.title));
    out.endLine();

    // The row count comes from series 0 only; shorter series fill their missing rows with zeros.
    const int rows = source.Series.empty() ? 0 : source.Series[0].PointCount();
    const QString seconds = QString::number(source.UpdateSeconds);
    for (int i = 0; i < rows; ++i) {
        out.field(tavo::FloatToStr(source.Series[0].X[i]));
        out.field(tavo::CsvFieldText(ErrorField(source.Series, i), tavo::CsvField::DataRow));
        out.field(seconds);
        // The column mapping is done once, on the first row; with no rows, CsvColumnIds is left as
        // it was.
        if (i == 0) {
            ResetCsvColumnIds(source.SpecialIdPresent);
            MapCsvColumns(source.Series);
        }
        out.raw(WriteCsvValues(source.Series, i));
        out.endLine();
    }

    out.raw(tavo::CsvSectionBytes("[PROTOCOL]", source.Protocol, false));
    out.raw(tavo::CsvSectionBytes("[MEMO]", source.Memo, true));
    out.raw(tavo::CsvSectionBytes("[INFO]", source.Info, true));
    out.field(QStringLiteral("$"));
    out.endLine();
    return out.take();
}

}  // namespace tavoservice
