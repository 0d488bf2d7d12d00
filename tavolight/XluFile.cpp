/*
 * Reads XLU text files decoded from CP1252: a header line of space-separated words, a line of
 * tab-separated column titles, then rows of tab-separated numbers with the time first.
 * ClassifyXluWord sorts header words into paths, dates, times and plain words. Analyse must run
 * first on a reader: it consumes the two header lines and counts the columns. NextRow then reads
 * one data row per call. Only column counts of 15, 16, 20, 23 and 24 are known, and
 * XluRightAxisSeries picks the right-axis series from that count.
 */
#include "tavolight/XluFile.h"

#include "platform/Cp1252.h"
#include "platform/Formats.h"

#include "tavolight/TextId.h"

#include <QIODevice>

#include <algorithm>
#include <limits>
#include <optional>

namespace tavolight {
namespace {

constexpr int kMaxHeaderWords = 100;
constexpr int kMaxTitles = 100;

// A cursor over a word, matching the few scanf patterns the header words
// are told apart by.
class Scan {
public:
    // Only a reference is held, so the text must outlive the cursor.
    explicit Scan(const QString& text) : m_text(text) {}

    // An optional sign and at least one digit.
    bool Int(long long& value)
    {
        qsizetype p = m_pos;
        bool negative = false;
        if (p < m_text.size() && (m_text[p] == u'+' || m_text[p] == u'-')) {
            negative = m_text[p] == u'-';
            ++p;
        }
        const qsizetype digits = p;
        long long v = 0;
        while (p < m_text.size() && m_text[p].isDigit() && m_text[p].unicode() < 128) {
            v = std::min<long long>(v * 10 + (m_text[p].unicode() - u'0'), std::numeric_limits<int>::max());
            ++p;
        }
        if (p == digits)
            return false;
        value = negative ? -v : v;
        m_pos = p;
        return true;
    }
    bool Char(QChar c)
    {
        if (m_pos >= m_text.size() || m_text[m_pos] != c)
            return false;
        ++m_pos;
        return true;
    }
    // Takes exactly count characters of any kind.
    bool Chars(int count, QString& out)
    {
        if (m_pos + count > m_text.size())
            return false;
        out = m_text.mid(m_pos, count);
        m_pos += count;
        return true;
    }

private:
    const QString& m_text;
    qsizetype m_pos = 0;
};

bool isTriple(const QString& word, QChar separator)
{
    Scan s(word);
    long long a, b, c;
    // Text after the third number is not checked, so "1.2.3x" matches as well.
    return s.Int(a) && s.Char(separator) && s.Int(b) && s.Char(separator) && s.Int(c);
}

// "%d/%3c/%d": the day, any three characters, the year.
bool monthDate(const QString& word, QString& shown)
{
    Scan s(word);
    long long day, year;
    QString month;
    if (!(s.Int(day) && s.Char(u'/') && s.Chars(3, month) && s.Char(u'/') && s.Int(year)))
        return false;
    // The month stays as its three characters, so "5/abc/7" is shown as "5 abc 7".
    shown = QStringLiteral("%1 %2 %3").arg(day).arg(month).arg(year);
    return true;
}

bool isTime(const QString& word)
{
    Scan s(word);
    long long h, m;
    return s.Int(h) && s.Char(u':') && s.Int(m);
}

double convert(QString field, bool& ok)
{
    // The first "." is the decimal sign, as the decimal comma is.
    const qsizetype point = field.indexOf(u'.');
    // Only the first point becomes a comma, so "3.5" is parsed as "3,5".
    if (point >= 0)
        field[point] = u',';
    const std::optional<double> value = tavo::ParseFloat(field, false);
    ok = value.has_value();
    return value.value_or(0.0);
}

}  // namespace

XluWord ClassifyXluWord(const QString& word)
{
    // A drive letter, colon and backslash followed by a non-space character marks a path; it is
    // tested before the empty case, since it needs at least four characters.
    if (word.size() > 3 && word[1] == u':' && word[2] == u'\\' && !word[3].isSpace())
        return {XluWordKind::Path, word.left(1) + QStringLiteral(":\\") + word.mid(3)};
    if (word.isEmpty())
        return {XluWordKind::Ignored, word};
    // Patterns are tried in order: dotted triple, day/month/year, dashed triple, then hour:minute.
    // A digit-led word matching none of them is a plain word.
    if (word[0].isDigit()) {
        QString shown;
        if (isTriple(word, u'.'))
            return {XluWordKind::Date, word};
        if (monthDate(word, shown))
            return {XluWordKind::Date, shown};
        if (isTriple(word, u'-'))
            return {XluWordKind::Date, word};
        if (isTime(word))
            return {XluWordKind::Time, word};
        return {XluWordKind::Word, word};
    }
    if (word[0].isLetter())
        return {XluWordKind::Word, word};
    return {XluWordKind::Ignored, word};
}

std::vector<int> XluRightAxisSeries(int columnCount)
{
    // Unknown column counts give no right-axis series.
    switch (columnCount) {
    case 15: return {3, 7, 8, 9, 10};
    case 16: return {3, 7, 8, 9, 10, 14};
    case 20: return {3, 7, 8, 9, 10, 18};
    case 23:
    case 24: return {3, 7, 8, 9, 10, 13, 18};
    default: return {};
    }
}

bool XluColumnCountKnown(int columnCount)
{
    return columnCount == 15 || columnCount == 16 || columnCount == 20 || columnCount == 23 || columnCount == 24;
}

bool XluReader::ReadLine(QString& line)
{
    if (m_file.atEnd())
        return false;
    QByteArray bytes = m_file.readLine();
    // LF and CR LF files read alike.
    while (bytes.endsWith('\n') || bytes.endsWith('\r'))
        bytes.chop(1);
    line = tavo::FromCp1252(bytes);
    return true;
}

XluAnalysis XluReader::Analyse(const QString& name, const tavo::TextSource& texts)
{
    XluAnalysis a;
    a.Report << texts.Text(TextId::XluAnalysingHeader) << QString(35, u'-')
             << texts.Text(TextId::XluCurrentPath) + name;

    QString header;
    ReadLine(header);
    // Once a date or time is seen, later words are kept as comments in Memo; words before it go to
    // TestData.
    bool comments = false;
    const QStringList words = header.split(u' ', Qt::SkipEmptyParts).mid(0, kMaxHeaderWords);
    for (const QString& word : words) {
        const XluWord w = ClassifyXluWord(word);
        switch (w.kind) {
        case XluWordKind::Path:
            a.Report << texts.Text(TextId::XluPreviousPath) + w.shown;
            a.Info << texts.Text(TextId::XluPreviousPath) + w.shown;
            break;
        case XluWordKind::Date:
            a.Report << texts.Text(TextId::XluDate) + w.shown;
            a.Info << texts.Text(TextId::XluDate) + w.shown;
            comments = true;
            break;
        case XluWordKind::Time:
            a.Report << texts.Text(TextId::XluTime) + w.shown;
            a.Info << texts.Text(TextId::XluTime) + w.shown;
            comments = true;
            break;
        case XluWordKind::Word:
            if (comments) {
                a.Report << texts.Text(TextId::XluComment) + w.shown;
                a.Memo << w.shown;
            } else {
                a.Report << texts.Text(TextId::XluTestData) + w.shown;
                a.TestData << w.shown;
            }
            break;
        case XluWordKind::Ignored:
            break;
        }
    }

    QString titleLine;
    ReadLine(titleLine);
    int examined = 0;
    for (const QString& title : titleLine.split(u'\t', Qt::SkipEmptyParts)) {
        if (examined == kMaxTitles)
            break;
        ++examined;
        // The first title is the time column's; no more titles are kept
        // than the graph has series.
        if (a.ColumnCount != 0 && a.ColumnCount - 1 < kXluMaxSeries)
            a.ColumnNames << title.section(u' ', 0, 0);
        ++a.ColumnCount;
    }
    a.Report << QString::number(a.ColumnCount) + texts.Text(TextId::XluSeriesIdentified);
    // Reaching 100 titles marks the file faulty. The report is replaced by the fault text and at
    // most 199 characters of the next line, which is read and so consumed here.
    if (examined < kMaxTitles) {
        a.Report << texts.Text(TextId::XluReadingProcessData);
    } else {
        QString next;
        ReadLine(next);
        a.Report = QStringList{texts.Text(TextId::XluFaultyFile), texts.Text(TextId::XluCurrentData), next.left(199)};
        a.Ok = false;
    }
    if (!XluColumnCountKnown(a.ColumnCount)) {
        a.Report << texts.Text(TextId::XluFormatUnknown);
        a.Ok = false;
    }
    return a;
}

bool XluReader::NextRow(int seriesCount, XluRow& row)
{
    QString line;
    if (!ReadLine(line))
        return false;
    const QStringList fields = line.split(u'\t', Qt::SkipEmptyParts);
    bool ok = false;
    // A row with no fields, or with a time that does not convert, ends the reading.
    row.Time = fields.isEmpty() ? 0.0 : convert(fields[0], ok);
    if (!ok)
        return false;
    row.Values.clear();
    for (int i = 0; i < seriesCount; ++i) {
        // A field the row lacks is 0; only a value read is converted.
        double value = 0.0;
        // A field that does not convert stops the loop. Values then holds fewer than seriesCount
        // entries, and the row is still returned.
        if (i + 1 < fields.size()) {
            value = convert(fields[i + 1], ok);
            if (!ok)
                break;
            // Series 9's value is reduced by 100 and series 10's is multiplied by 0.1, so 112.5
            // gives 12.5 and 250 gives 25.
            if (i == 9)
                value -= 100.0;
            else if (i == 10)
                value *= 0.1;
        }
        row.Values.push_back(value);
    }
    return true;
}

}  // namespace tavolight
