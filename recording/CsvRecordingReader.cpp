#include "recording/CsvRecordingReader.h"

#include "platform/Cp1252.h"
#include "platform/Formats.h"
#include "recording/RecordingFileName.h"
#include "recording/RecordingTexts.h"

#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <optional>

namespace tavo {
namespace {

constexpr char kSection = '\xA7';  // "§"
constexpr qsizetype kFieldLimit = 100;

// A column line split as the programs split it: at ";", a run of ";"
// counting as one separator, the text after the last ";" (the line end)
// giving a last, empty piece; each piece trimmed.
QStringList splitColumns(const QByteArray& line)
{
    const QStringList raw = tavo::FromCp1252(line).split(u';');
    QStringList pieces;
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const QString piece = raw[i].trimmed();
        if (piece.isEmpty() && i + 1 < raw.size())
            continue;
        pieces << piece;
    }
    return pieces;
}

}  // namespace

int CsvRecording::PointCount() const
{
    int points = 0;
    for (const auto& series : Y)
        points += static_cast<int>(series.size());
    return points;
}

int CsvRecording::RowsRead() const
{
    return FileSeriesCount > 0 ? PointCount() / FileSeriesCount : 0;
}

QStringList CsvRecording::GraphTitle(const tavo::TextSource& texts) const
{
    QStringList title;
    title << texts.Text(308) + CsvFileName;
    title << texts.Text(310) + CsvFileDate;
    for (qsizetype i = 1; i + 1 < Info.size(); ++i) {
        if (Info[i].startsWith(QLatin1String("Serien")) || Info[i].startsWith(QLatin1String("Serial")))
            title << texts.Text(199) + Info[i + 1];
    }
    return title;
}

QString TranslateCsvLabel(const QString& label, const tavo::TextSource& texts)
{
    if (label == QLatin1String("0"))
        return QString();
    if (label == QLatin1String("1"))
        return texts.Text(178);
    if (label == QLatin1String("2"))
        return texts.Text(179);
    if (label == QLatin1String("3"))
        return texts.Text(315);
    return label;
}

CsvRecording CsvRecordingReader::Read(const QString& path)
{
    CsvRecording result;
    m_result = &result;
    CsvEndOfData = false;
    if (OpenCsvFile(path)) {
        ReadRows();
        result.status = CsvRecording::Status::Read;
    }
    m_file.close();
    m_copy.clear();
    m_data = nullptr;
    m_size = m_pos = 0;
    m_result = nullptr;
    return result;
}

bool CsvRecordingReader::OpenCsvFile(const QString& path)
{
    CsvRecording& r = *m_result;
    // As it is: names differ by case on this system.
    r.CsvFileName = QFileInfo(path).fileName();
    if (!HasRecordingExtension(path, QStringLiteral(".csv"))) {
        r.status = CsvRecording::Status::NotCsv;
        return false;
    }
    m_file.setFileName(path);
    if (!m_file.open(QIODevice::ReadOnly)) {
        r.status = CsvRecording::Status::CannotOpen;
        return false;
    }
    m_size = m_file.size();
    m_pos = 0;
    if (m_size > 0) {
        if (uchar* map = m_file.map(0, m_size)) {
            m_data = reinterpret_cast<const char*>(map);
        } else {
            m_copy = m_file.readAll();
            m_data = m_copy.constData();
            m_size = m_copy.size();
        }
    }
    if (m_size <= 0) {
        r.status = CsvRecording::Status::BadHeader;
        return false;
    }
    if (m_data[0] != kSection && m_data[0] != '$') {
        r.status = CsvRecording::Status::NotRecording;
        return false;
    }
    r.Marker = m_data[0];

    const QByteArray header = ReadLine();
    const QList<QByteArray> fields = header.split(';');
    r.CsvFileDate = fields.size() > 1 ? tavo::FromCp1252(fields[1]) : QString();
    SkipLine();  // "[DATA];"
    ReadCsvColumns();
    return true;
}

QByteArray CsvRecordingReader::ReadLine()
{
    const qint64 start = m_pos;
    while (m_pos < m_size && m_data[m_pos] != '\n')
        ++m_pos;
    qint64 end = m_pos;
    if (m_pos < m_size)
        ++m_pos;  // the LF
    if (end > start && m_data[end - 1] == '\r')
        --end;
    return QByteArray(m_data + start, end - start);
}

void CsvRecordingReader::SkipLine()
{
    while (m_pos < m_size && m_data[m_pos++] != '\n') {
    }
}

void CsvRecordingReader::ReadCsvColumns()
{
    CsvRecording& r = *m_result;
    const QStringList titles = splitColumns(ReadLine());
    qsizetype c = titles.size() - 3;
    QStringList colours, axes;
    if (r.Marker == '$') {
        colours = splitColumns(ReadLine());
        axes = splitColumns(ReadLine());
        c = axes.size();
    }
    r.FileColumns = static_cast<int>(std::max<qsizetype>(0, c - 1));
    r.FileSeriesCount = std::min(r.FileColumns, std::max(0, m_maxSeries));
    r.Clamped = r.FileSeriesCount < r.FileColumns;
    r.Y.assign(r.FileSeriesCount, {});
    for (int i = 0; i < r.FileSeriesCount; ++i) {
        r.Titles << (i + 3 < titles.size() ? titles[i + 3] : QString());
        if (r.Marker != '$')
            continue;
        quint32 colour = 0;
        if (i < colours.size()) {
            bool ok = false;
            colour = colours[i].toUInt(&ok, 16);
            if (!ok && r.ColumnsError.isEmpty())
                r.ColumnsError = RecordingText(RecordingTextId::NotAnInteger, m_language).arg(QStringLiteral("0x") + colours[i]);
            if (!ok)
                colour = 0;
        }
        r.Colours.push_back(colour);
        r.RightAxis.push_back(!axes[i].startsWith(u'L'));
    }
}

CsvRecordingReader::FieldEnd CsvRecordingReader::readField(bool numeric, QByteArray& field)
{
    field.clear();
    qsizetype length = 0;  // bytes of the field, also those beyond the limit
    auto done = [&] {
        // A field longer than any the programs write is cut; as a number it
        // is no number.
        if (numeric && length > kFieldLimit)
            field = "?";
        return FieldEnd::Field;
    };
    while (m_pos < m_size) {
        char b = m_data[m_pos++];
        switch (b) {
        case ';':
        case '\r':
            if (length > 0)
                return done();
            continue;
        case '\n':
            field.clear();
            length = 0;
            continue;
        case '$':
            return FieldEnd::Dollar;
        default:
            break;
        }
        if (numeric && b == '.')
            b = ',';
        if (length++ < kFieldLimit)
            field += b;
    }
    return length > 0 ? done() : FieldEnd::EndOfFile;
}

QString CsvRecordingReader::ReadTextField()
{
    QByteArray field;
    if (readField(false, field) != FieldEnd::Field) {
        CsvEndOfData = true;
        return QString();
    }
    CsvEndOfData = false;
    if (field.startsWith('[')) {
        ReadSections();
        CsvEndOfData = true;
        return QString();
    }
    return tavo::FromCp1252(field);
}

double CsvRecordingReader::ReadNumberField()
{
    QByteArray field;
    if (readField(true, field) != FieldEnd::Field) {
        CsvEndOfData = true;
        return 0;
    }
    CsvEndOfData = false;
    const auto value = tavo::ParseFloat(QString::fromLatin1(field), false);
    if (!value) {
        ReadSections();
        CsvEndOfData = true;
        return 0;
    }
    return *value;
}

void CsvRecordingReader::ReadRows()
{
    CsvRecording& r = *m_result;
    CsvEndOfData = false;
    while (!CsvEndOfData) {
        std::optional<double> x;
        if (m_timeAsNumber) {
            x = ReadNumberField();
            if (CsvEndOfData)
                break;
        } else {
            const QString xText = ReadTextField();
            if (CsvEndOfData)
                break;
            x = tavo::ParseFloat(xText, false);
            if (!x) {
                r.XError = RecordingText(RecordingTextId::NotANumber, m_language).arg(xText);
                break;
            }
        }
        const QString label = ReadTextField();
        if (CsvEndOfData)
            break;
        const double seconds = ReadNumberField();
        if (CsvEndOfData)
            break;
        r.UpdateSeconds = static_cast<int>(std::trunc(std::clamp(seconds, -1e9, 1e9)));
        r.X.push_back(*x);
        r.Labels.push_back(label);
        for (int i = 0; i < r.FileColumns; ++i) {
            const double y = ReadNumberField();
            if (CsvEndOfData)
                break;
            if (i < r.FileSeriesCount)
                r.Y[i].push_back(y);
        }
    }
}

QStringList CsvRecordingReader::ReadSection(const char* title, bool nullIsEmpty)
{
    QStringList lines;
    QByteArray line;
    const QByteArray own(title);
    auto close = [&] {
        if (!line.isEmpty() && !line.contains(own)) {
            if (nullIsEmpty && line.contains("(null)"))
                lines << QString();
            else
                lines << tavo::FromCp1252(line);
        }
        line.clear();
    };
    while (m_pos < m_size) {
        const char b = m_data[m_pos++];
        if (b == kSection)
            break;
        if (b == '\n' || b == ';')
            continue;
        if (b == '\r') {
            close();
            continue;
        }
        line += b;
    }
    close();  // a file cut inside a line keeps that line
    return lines;
}

void CsvRecordingReader::ReadProtocolSection()
{
    m_result->Protocol = ReadSection("[PROTOCOL]", false);
}

void CsvRecordingReader::ReadMemoSection()
{
    m_result->Memo = ReadSection("[MEMO]", true);
}

void CsvRecordingReader::ReadInfoSection()
{
    m_result->Info = ReadSection("[INFO]", false);
}

void CsvRecordingReader::ReadSections()
{
    ReadProtocolSection();
    ReadMemoSection();
    ReadInfoSection();
    m_result->SectionsRead = true;
}

}  // namespace tavo
