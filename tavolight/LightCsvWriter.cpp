/*
 * Builds a TavoLight recording as Windows-1252 bytes in memory: a header line, the [DATA] block
 * with three head rows (titles, colours, axis side) for the recorded series, one data row per
 * point of series 0, then the protocol, memo and info sections and a closing "$;" line. Output
 * gathers the bytes so every field is escaped for its place, encoded and followed by ";".
 */
#include "tavolight/LightCsvWriter.h"

#include "recording/CsvFieldText.h"

#include "platform/Cp1252.h"
#include "platform/DateTime.h"
#include "platform/Formats.h"

namespace tavolight {
namespace {

// Number pattern for every series value in a data row.
const QString kValuePattern = QStringLiteral("#,##0.###");

class Output {
public:
    // Every text passes through the field rule of its place, so no reader
    // of either program takes a part of it for a separator, a section end
    // or the end of the data.
    void Field(const QString& text, tavo::CsvField place)
    {
        m_bytes += tavo::ToCp1252(tavo::CsvFieldText(text, place));
        m_bytes += ';';
    }
    void Raw(const QByteArray& bytes) { m_bytes += bytes; }
    void EndLine() { m_bytes += "\r\n"; }
    // Moves the buffer out, leaving this Output empty; call it once at the end.
    QByteArray Take() { return std::move(m_bytes); }

private:
    QByteArray m_bytes;
};

}  // namespace

QString LightCsvErrorField(const std::vector<LightCsvSeries>& series, size_t row)
{
    // Series 2 is asked only when at least three series exist; an empty label there falls through
    // to series 0.
    const QString setpoint = series.size() > 2 ? series[2].Label(row) : QString();
    if (!setpoint.isEmpty())
        return setpoint;
    const QString first = series.empty() ? QString() : series[0].Label(row);
    return first.isEmpty() ? QStringLiteral("0") : first;
}

QByteArray BuildLightCsv(const LightCsvSource& source)
{
    Output out;
    // The opening "$;" goes in raw so it is not escaped like a field.
    out.Raw("$;");
    for (const QString& field : {tavo::DateToStr(source.WrittenAt), tavo::TimeToStr(source.WrittenAt), source.FilePath,
                                 source.Version, source.DeviceText, QString(), QString(), source.OwnerText})
        out.Field(field, tavo::CsvField::Header);
    out.EndLine();
    out.Field(QStringLiteral("[DATA]"), tavo::CsvField::Header);
    out.EndLine();

    // Only Tag 1 or more counts; any other series is left out of every head row and data column.
    std::vector<const LightCsvSeries*> recorded;
    for (const LightCsvSeries& s : source.Series)
        if (s.Tag >= 1)
            recorded.push_back(&s);
    for (const char* head : {"Date|Time", "Error", "TimeStep"})
        out.Field(QLatin1String(head), tavo::CsvField::Header);
    for (const LightCsvSeries* s : recorded)
        out.Field(s->Title, tavo::CsvField::Header);
    out.EndLine();
    // Colour as six upper-case hex digits: 255 gives "0000FF".
    for (const LightCsvSeries* s : recorded)
        out.Field(QString::number(static_cast<quint32>(s->Colour), 16).toUpper().rightJustified(6, u'0'),
                  tavo::CsvField::Header);
    out.EndLine();
    for (const LightCsvSeries* s : recorded)
        out.Field(s->RightAxis ? QStringLiteral("R") : QStringLiteral("L"), tavo::CsvField::Header);
    out.EndLine();

    // The row count comes from series 0's X even when series 0 is not recorded; no series at all
    // gives no rows.
    const size_t rows = source.Series.empty() ? 0 : source.Series[0].X.size();
    const QString timeStep = QString::number(source.TimeStep);
    for (size_t k = 0; k < rows; ++k) {
        out.Field(tavo::FloatToStr(source.Series[0].X[k]), tavo::CsvField::DataRow);
        out.Field(LightCsvErrorField(source.Series, k), tavo::CsvField::DataRow);
        out.Field(timeStep, tavo::CsvField::DataRow);
        // A series with fewer points than series 0 writes 0 for the rows it lacks.
        for (const LightCsvSeries* s : recorded)
            out.Field(tavo::FormatFloat(kValuePattern, k < s->Y.size() ? s->Y[k] : 0.0), tavo::CsvField::DataRow);
        out.EndLine();
    }

    out.Raw(tavo::CsvSectionBytes("[PROTOCOL]", source.Protocol, false));
    out.Raw(tavo::CsvSectionBytes("[MEMO]", source.Memo, true));
    out.Raw(tavo::CsvSectionBytes("[INFO]", source.Info, true));
    out.Raw("$;");
    out.EndLine();
    return out.Take();
}

}  // namespace tavolight
