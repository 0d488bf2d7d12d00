#include "recording/CsvRecordingReader.h"

#include "platform/Cp1252.h"
#include "platform/Formats.h"
#include "platform/MemoryHints.h"
#include "platform/RegularFile.h"
#include "recording/CoreTextId.h"
#include "recording/RecordingFileName.h"
#include "recording/RecordingTexts.h"

#include <QFileInfo>
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>

namespace tavo {
namespace {

constexpr char kSection = '\xA7';  // "§"
constexpr qsizetype kFieldLimit = 100;

// A column line split at ";", each piece trimmed; the text after the last
// ";" (the line end) gives a last, empty piece. An empty title between two
// ";" is a column of its own, so the titles keep their columns.
QStringList splitColumns(const QByteArray& line)
{
    QStringList pieces = tavo::FromCp1252(line).split(u';');
    for (QString& piece : pieces)
        piece = piece.trimmed();
    return pieces;
}

// A field of blanks holds no value, as an empty one.
bool isBlank(const char* data, qint64 size)
{
    for (qint64 i = 0; i < size; ++i)
        if (data[i] != ' ' && data[i] != '\t')
            return false;
    return true;
}

constexpr double kGap = std::numeric_limits<double>::quiet_NaN();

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

void CsvRecording::SeriesPoints(int i, const std::vector<QString>& rowMarks, std::vector<double>& x,
                                std::vector<double>& y, std::vector<QString>& marks) const
{
    x.clear();
    y.clear();
    marks.clear();
    if (i < 0 || size_t(i) >= Y.size())
        return;
    const std::vector<double>& ys = Y[size_t(i)];
    const size_t rows = std::min(ys.size(), X.size());
    const bool withMarks = rowMarks.size() >= rows && !rowMarks.empty();
    if (!(size_t(i) < HasGaps.size() && HasGaps[size_t(i)])) {
        x.assign(X.begin(), X.begin() + qsizetype(rows));
        y.assign(ys.begin(), ys.begin() + qsizetype(rows));
        if (withMarks)
            marks.assign(rowMarks.begin(), rowMarks.begin() + qsizetype(rows));
        return;
    }
    for (size_t k = 0; k < rows; ++k) {
        if (std::isnan(ys[k]))
            continue;
        x.push_back(X[k]);
        y.push_back(ys[k]);
        if (withMarks)
            marks.push_back(rowMarks[k]);
    }
}

QStringList CsvRecording::GraphTitle(const tavo::TextSource& texts) const
{
    QStringList title;
    title << texts.Text(CoreTextId::TitleFileName) + CsvFileName;
    title << texts.Text(CoreTextId::TitleDateOfStorage) + CsvFileDate;
    for (qsizetype i = 1; i + 1 < Info.size(); ++i) {
        if (Info[i].startsWith(QLatin1String("Serien")) || Info[i].startsWith(QLatin1String("Serial")))
            title << texts.Text(CoreTextId::InfoSerialNumber) + Info[i + 1];
    }
    return title;
}

QString TranslateCsvLabel(const QString& label, const tavo::TextSource& texts)
{
    if (label == QLatin1String("0"))
        return QString();
    if (label == QLatin1String("1"))
        return texts.Text(CoreTextId::CsvMarkError);
    if (label == QLatin1String("2"))
        return texts.Text(CoreTextId::CsvMarkNewRecording);
    if (label == QLatin1String("3"))
        return texts.Text(CoreTextId::CsvMarkNewSegment);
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
    // A pipe, a device or a folder cannot be read, and is not waited on.
    if (!tavo::OpenRegularFile(m_file, path)) {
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
    r.HasGaps.assign(r.FileSeriesCount, false);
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

CsvRecordingReader::FieldEnd CsvRecordingReader::scanField(Field& field)
{
    // The bytes that end or start over a field; all others belong to it.
    static constexpr auto kStop = [] {
        std::array<bool, 256> stop{};
        for (unsigned char c : {';', '\r', '\n', '$'})
            stop[c] = true;
        return stop;
    }();
    // The field's bytes stay where they are in the file. A ";" ends a field
    // (with nothing before it, an empty one); a CR ends one that has bytes
    // and is passed over otherwise; an LF ends the row, after the field
    // that stands before it.
    qint64 start = m_pos;
    m_fieldCut = false;
    for (;;) {
        while (m_pos < m_size && !kStop[static_cast<unsigned char>(m_data[m_pos])])
            ++m_pos;
        if (m_pos >= m_size)
            break;
        const char b = m_data[m_pos++];
        const qint64 length = m_pos - 1 - start;
        switch (b) {
        case ';':
            if (length == 0)
                return FieldEnd::Empty;
            field = {m_data + start, length};
            return FieldEnd::Field;
        case '\r':
            if (length == 0) {
                start = m_pos;
                continue;
            }
            field = {m_data + start, length};
            return FieldEnd::Field;
        case '\n':
            if (length == 0)
                return FieldEnd::LineEnd;
            --m_pos;  // the row's end comes with the next field
            field = {m_data + start, length};
            return FieldEnd::Field;
        default:  // '$'
            m_dollarStarts = length == 0;
            return FieldEnd::Dollar;
        }
    }
    if (m_size > start) {
        field = {m_data + start, m_size - start};
        m_fieldCut = true;
        return FieldEnd::Field;
    }
    return FieldEnd::EndOfFile;
}

QByteArray CsvRecordingReader::FieldBytes(const Field& field, bool numeric)
{
    // A field is kept to its first 100 bytes; a longer one is no number.
    if (numeric && field.size > kFieldLimit)
        return QByteArrayLiteral("?");
    QByteArray bytes(field.data, qsizetype(std::min<qint64>(field.size, kFieldLimit)));
    if (numeric)
        bytes.replace('.', ',');
    return bytes;
}

namespace {

// The usual field, a sign, digits and maybe a decimal comma and more
// digits ("." too in a number field), of at most 2^53 without its comma
// and at most 22 digits after it: the whole digits and the power of ten
// are both exact doubles, so their quotient is the correctly rounded value,
// as std::from_chars gives it. nullopt for anything else.
std::optional<double> PlainDecimal(const char* p, const char* e, bool numeric)
{
    static constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                         1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    bool negative = false;
    if (p < e && (*p == '-' || *p == '+'))
        negative = *p++ == '-';
    const char* const digits = p;
    quint64 whole = 0;
    int count = 0, decimals = -1;
    for (; p < e; ++p) {
        const unsigned d = unsigned(*p) - '0';
        if (d < 10) {
            if (++count > 19)
                return std::nullopt;
            whole = whole * 10 + d;
            if (decimals >= 0)
                ++decimals;
        } else if ((*p == ',' || (numeric && *p == '.')) && decimals < 0 && p > digits && p + 1 < e) {
            decimals = 0;
        } else {
            return std::nullopt;
        }
    }
    if (count == 0 || whole > (quint64(1) << 53) || decimals > 22)
        return std::nullopt;
    double value = double(whole);
    if (decimals > 0)
        value /= kPowers[decimals];
    return negative ? -value : value;
}

// The number a field holds, by the rules of the programs' number reading
// (blanks around it, one decimal comma, digits, signs and an exponent);
// nullopt where the quick reading cannot tell, and the general one must.
// numeric: a number field, where "." stands for ","; else the time field,
// where "." makes it no number.
std::optional<double> QuickNumber(const char* data, qint64 size, bool numeric, bool& decided)
{
    decided = false;
    if (size <= 0 || size > kFieldLimit)
        return std::nullopt;
    const char* p = data;
    const char* e = data + size;
    // Blanks around the field (other white space goes the general way).
    while (p < e && *p == ' ')
        ++p;
    while (e > p && e[-1] == ' ')
        --e;
    if (const std::optional<double> plain = PlainDecimal(p, e, numeric)) {
        decided = true;
        return plain;
    }
    char buffer[kFieldLimit + 1];
    int n = 0;
    int separators = 0;
    for (const char* q = p; q < e; ++q) {
        char c = *q;
        if (c == ',' || c == '.') {
            if (c == '.' && !numeric) {
                decided = true;  // no point in the time field
                return std::nullopt;
            }
            ++separators;
            c = '.';
        } else if (!((c >= '0' && c <= '9') || c == '-' || c == '+' || c == 'e' || c == 'E')) {
            if (c > ' ' && static_cast<unsigned char>(c) < 0x7F) {
                decided = true;  // a character no number has
                return std::nullopt;
            }
            return std::nullopt;
        }
        buffer[n++] = c;
    }
    if (n == 0 || separators > 1) {
        decided = n > 0 || p == e;
        return std::nullopt;
    }
    const char* first = buffer;
    if (*first == '+') {
        ++first;
        if (first == buffer + n || !((*first >= '0' && *first <= '9') || *first == '.'))
            return std::nullopt;
    }
    double value = 0;
    const auto [end, error] = std::from_chars(first, buffer + n, value);
    if (error != std::errc() || end != buffer + n || !std::isfinite(value))
        return std::nullopt;
    decided = true;
    return value;
}

}  // namespace

std::optional<double> CsvRecordingReader::FieldNumber(const QByteArray& bytes, bool numeric)
{
    bool decided = false;
    const std::optional<double> value = QuickNumber(bytes.constData(), bytes.size(), numeric, decided);
    if (decided)
        return value;
    const Field field{bytes.constData(), bytes.size()};
    if (numeric)
        return tavo::ParseFloat(QString::fromLatin1(FieldBytes(field, true)), false);
    return tavo::ParseFloat(tavo::FromCp1252(FieldBytes(field, false)), false);
}

QString CsvRecordingReader::TextOf(const Field& field)
{
    if (field.size == 1 && field.data[0] == '0') {
        static const QString zero = QStringLiteral("0");
        return zero;  // the usual mark: no copy
    }
    return tavo::FromCp1252(FieldBytes(field, false));
}

std::optional<double> CsvRecordingReader::NumberOf(const Field& field)
{
    bool decided = false;
    const std::optional<double> value = QuickNumber(field.data, field.size, true, decided);
    if (decided)
        return value;
    return tavo::ParseFloat(QString::fromLatin1(FieldBytes(field, true)), false);
}

CsvRecordingReader::FieldEnd CsvRecordingReader::EndData(bool sections)
{
    if (sections)
        ReadSections();
    CsvEndOfData = true;
    return FieldEnd::EndOfFile;
}

CsvRecordingReader::FieldEnd CsvRecordingReader::EndDataDamaged(bool sections)
{
    m_result->DamagedRow = m_row;
    return EndData(sections);
}

bool CsvRecordingReader::RowHasContent() const
{
    for (qint64 i = m_rowStart; i < m_pos; ++i) {
        const char b = m_data[i];
        if (b != ' ' && b != '\t' && b != ';' && b != '\r')
            return true;
    }
    return false;
}

CsvRecordingReader::FieldEnd CsvRecordingReader::SkipRestOfRow(bool timeless)
{
    Field field;
    for (;;) {
        switch (scanField(field)) {
        case FieldEnd::Field:
        case FieldEnd::Empty:
            continue;
        case FieldEnd::LineEnd:
            return FieldEnd::LineEnd;
        case FieldEnd::Dollar:
            return EndDataDamaged(false);
        case FieldEnd::EndOfFile:
            return timeless && RowHasContent() ? EndDataDamaged(false) : EndData(false);
        }
    }
}

std::optional<double> CsvRecordingReader::ReadRowTime(FieldEnd& end)
{
    CsvRecording& r = *m_result;
    Field field;
    end = scanField(field);
    if (end == FieldEnd::LineEnd)
        return std::nullopt;  // an empty line
    if (end == FieldEnd::Empty || (end == FieldEnd::Field && isBlank(field.data, field.size))) {
        end = SkipRestOfRow(true);  // values without a time have no place
        return std::nullopt;
    }
    if (end != FieldEnd::Field) {
        // The "$" line or the file's end; a "$" inside the time is none.
        end = end == FieldEnd::Dollar && !m_dollarStarts ? EndDataDamaged(false) : EndData(false);
        return std::nullopt;
    }
    // A row beginning with "[" is the sections' title line.
    const bool sections = field.data[0] == '[';
    if (m_timeAsNumber) {
        const std::optional<double> x = NumberOf(field);
        if (!x)
            end = sections ? EndData(true) : EndDataDamaged(true);
        return x;
    }
    if (sections) {
        end = EndData(true);
        return std::nullopt;
    }
    bool decided = false;
    std::optional<double> x = QuickNumber(field.data, field.size, false, decided);
    QString text;
    if (!decided || !x) {
        text = tavo::FromCp1252(FieldBytes(field, false));
        x = tavo::ParseFloat(text, false);
    }
    if (!x) {
        r.XError = RecordingText(RecordingTextId::NotANumber, m_language).arg(text);
        end = EndDataDamaged(false);
    }
    return x;
}

void CsvRecordingReader::ReadRows()
{
    CsvRecording& r = *m_result;
    CsvEndOfData = false;
    // Rows are about as long as the first one: room for as many rows as
    // the rest of the file holds at that length saves regrowing the lists.
    const qint64 left = m_size - m_pos;
    const char* rowEnd = static_cast<const char*>(std::memchr(m_data + m_pos, '\n', size_t(std::min<qint64>(left, 1 << 16))));
    const qint64 rowLength = rowEnd ? std::max<qint64>(rowEnd - (m_data + m_pos) + 1, 2 * (r.FileColumns + 3)) : left;
    const qint64 rowGuess = std::min<qint64>(left / std::max<qint64>(rowLength, 1) * 11 / 10 + 16, 50'000'000);
    r.X.reserve(size_t(rowGuess));
    r.Labels.reserve(size_t(rowGuess));
    tavo::AdviseHugePagesFor(r.X);
    tavo::AdviseHugePagesFor(r.Labels);
    for (auto& ys : r.Y) {
        ys.reserve(size_t(rowGuess));
        tavo::AdviseHugePagesFor(ys);
    }
    // The lists' room is made ready a stretch of rows ahead of the rows
    // written into it, not all at once: the guess may be too large.
    constexpr size_t kRowsAhead = 32768;
    size_t readyRows = 0;
    const int stored = r.FileSeriesCount;
    auto store = [&r, stored](int i, double y) {
        if (i < stored)
            r.Y[size_t(i)].push_back(y);
    };
    auto gap = [&r, stored](int i) {
        if (i < stored) {
            r.Y[size_t(i)].push_back(kGap);
            r.HasGaps[size_t(i)] = true;
        }
    };
    Field field;
    m_row = 0;
    while (!CsvEndOfData) {
        ++m_row;
        m_rowStart = m_pos;
        if (r.X.size() == readyRows && readyRows < r.X.capacity()) {
            const size_t from = readyRows;
            readyRows = std::min(readyRows + kRowsAhead, r.X.capacity());
            tavo::PrefaultFor(r.X, from, readyRows);
            tavo::PrefaultFor(r.Labels, from, readyRows);
            for (auto& ys : r.Y)
                tavo::PrefaultFor(ys, from, readyRows);
        }
        // A row is one line: time, mark, time step and the values. An
        // empty field has no value, so its series gets no point in this
        // row; a row that ends early leaves the columns it lacks empty.
        // A field that runs into the file's end may have lost its last
        // digits: the row ends before it, keeping the values it has, as if
        // the file ended there (a cut time or mark leaves no time step, so
        // the row is not read).
        FieldEnd end = FieldEnd::Field;
        const std::optional<double> x = ReadRowTime(end);
        if (CsvEndOfData)
            break;
        if (!x)
            continue;

        QString label;
        end = scanField(field);
        if (end == FieldEnd::Field) {
            if (field.data[0] == '[') {
                EndDataDamaged(true);
                break;
            }
            label = TextOf(field);
        } else if (end == FieldEnd::Dollar || end == FieldEnd::EndOfFile) {
            EndDataDamaged(false);
            break;
        }

        if (end != FieldEnd::LineEnd) {
            end = scanField(field);
            if (end == FieldEnd::Field && m_fieldCut) {
                EndDataDamaged(false);
                break;
            }
            if (end == FieldEnd::Field) {
                const std::optional<double> seconds = NumberOf(field);
                if (seconds)
                    r.UpdateSeconds = static_cast<int>(std::trunc(std::clamp(*seconds, -1e9, 1e9)));
                else if (!isBlank(field.data, field.size)) {
                    EndDataDamaged(true);
                    break;
                }
            } else if (end == FieldEnd::Dollar || end == FieldEnd::EndOfFile) {
                EndDataDamaged(false);
                break;
            }
        }
        r.X.push_back(*x);
        r.Labels.push_back(label);

        int i = 0;
        const int columns = end == FieldEnd::LineEnd ? 0 : r.FileColumns;
        for (; i < columns; ++i) {
            end = scanField(field);
            if (end == FieldEnd::Field) [[likely]] {
                if (m_fieldCut) [[unlikely]] {
                    EndDataDamaged(false);
                    break;
                }
                bool decided = false;
                std::optional<double> y = QuickNumber(field.data, field.size, true, decided);
                if (!decided)
                    y = NumberOf(field);
                if (y) [[likely]] {
                    store(i, *y);
                    continue;
                }
                if (!isBlank(field.data, field.size)) {
                    EndDataDamaged(true);
                    break;
                }
            } else if (end == FieldEnd::LineEnd) {
                break;
            } else if (end != FieldEnd::Empty) {
                EndDataDamaged(false);
                break;
            }
            gap(i);
        }
        // A row cut by the end of the data keeps the values it has.
        if (CsvEndOfData)
            break;
        for (; i < stored; ++i)
            gap(i);
        if (end == FieldEnd::LineEnd)
            continue;
        // The usual end of a row right behind its last value, else the
        // fields beyond the columns are passed over.
        if (m_pos + 1 < m_size && m_data[m_pos] == '\r' && m_data[m_pos + 1] == '\n')
            m_pos += 2;
        else if (m_pos < m_size && m_data[m_pos] == '\n')
            ++m_pos;
        else
            SkipRestOfRow(false);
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
    m_result->Info = ReadSection("[INFO]", m_infoNullAsEmpty);
}

void CsvRecordingReader::ReadSections()
{
    ReadProtocolSection();
    ReadMemoSection();
    ReadInfoSection();
    m_result->SectionsRead = true;
}

}  // namespace tavo
