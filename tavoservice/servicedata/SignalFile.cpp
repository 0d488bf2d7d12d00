/*
 * Parses the decrypted text of a signal file line by line into a SignalFile. Read cuts the text at
 * each CR or LF, trims each line and passes it to a Reader. The Reader splits the line at ";" and
 * goes by its first field: header lines fill SignalHeader, [EXPONENT] and [SIGNAL] collect whole
 * numbers, [DATA] makes one series per title, and rows after it add points to those series. The
 * first failing line stores its message and line number and ends the reading, keeping what was
 * read before.
 */
#include "tavoservice/servicedata/SignalFile.h"

#include "platform/Cp1252.h"
#include "platform/DateTime.h"
#include "platform/Formats.h"

#include <cmath>

namespace tavoservice {
namespace {

// Every byte up to space counts as blank, control characters included; bytes of 0x80 and up never
// do because of the unsigned cast.
bool isBlank(char c) { return static_cast<unsigned char>(c) <= 0x20; }

QByteArrayView trimmed(QByteArrayView line)
{
    qsizetype begin = 0;
    qsizetype end = line.size();
    while (begin < end && isBlank(line[begin]))
        ++begin;
    while (end > begin && isBlank(line[end - 1]))
        --end;
    return line.sliced(begin, end - begin);
}

bool sameText(const QByteArray& field, const char* text)
{
    return field.compare(text, Qt::CaseInsensitive) == 0;
}

bool removeFirst(QList<QByteArray>& fields, const char* text)
{
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (sameText(fields[i], text)) {
            fields.removeAt(i);
            return true;
        }
    }
    return false;
}

void removeEmpty(QList<QByteArray>& fields)
{
    fields.removeIf([](const QByteArray& f) { return f.isEmpty(); });
}

QString shown(const QByteArray& field)
{
    // The field as quoted in messages: a 50-byte field shows as its first 40 characters followed
    // by "...".
    constexpr int kLongest = 40;
    QString text = tavo::FromCp1252(field.left(kLongest));
    if (field.size() > kLongest)
        text += QStringLiteral("...");
    return u'"' + text + u'"';
}

class Reader {
public:
    explicit Reader(SignalFile& file) : m_file(file) {}

    // False when the reading ends here.
    bool Line(QByteArrayView text, int number)
    {
        m_line = number;
        QList<QByteArray> fields = CSignalFileReader::SplitFields(text.toByteArray());
        // Only the kind is uppercased, so "[data]" and "[Data]" match; the other fields keep their
        // letter case.
        fields[0] = fields[0].toUpper();
        const QByteArray& kind = fields[0];
        if (kind == "[DEVICE]")
            return HeaderText(fields, m_file.Header.Device);
        if (kind == "[SERIALNO]")
            return HeaderText(fields, m_file.Header.SerialNo);
        if (kind == "[DATE]")
            return HeaderText(fields, m_file.Header.Date);
        if (kind == "[TIME]")
            return HeaderText(fields, m_file.Header.Time);
        if (kind == "[EXPONENT]") {
            // Fields that are no whole number, the kind itself included, are skipped, so the list
            // holds only the numbers in their order.
            AddIntegerFields(fields, m_file.Exponents);
            return true;
        }
        if (kind == "[SIGNAL]") {
            AddIntegerFields(fields, m_file.SignalIds);
            return true;
        }
        if (kind == "[DATA]") {
            m_inData = true;
            // Example: "[DATA];time;Temp;Press" loses "time", its kind and any empty fields,
            // leaving the titles Temp and Press.
            if (!removeFirst(fields, "time"))
                return Fail(QStringLiteral("the [DATA] line has no field \"time\""));
            removeFirst(fields, "[DATA]");
            removeEmpty(fields);
            return CreateSignalSeries(fields);
        }
        // A row starts with ";", so its kind is empty; such lines before the first [DATA] line are
        // passed over, as are lines of any unknown kind.
        if (kind.isEmpty() && m_inData)
            return AddSignalRow(fields);
        return true;
    }

private:
    bool Fail(const QString& what)
    {
        m_file.Error = QStringLiteral("Signal file, line %1: %2.").arg(m_line).arg(what);
        m_file.ErrorLine = m_line;
        return false;
    }

    bool HeaderText(const QList<QByteArray>& fields, QString& target)
    {
        if (fields.size() < 2)
            return Fail(QStringLiteral("%1 without its value").arg(QString::fromLatin1(fields[0])));
        target = tavo::FromCp1252(fields[1]);
        return true;
    }

    static void AddIntegerFields(const QList<QByteArray>& fields, QStringList& target)
    {
        for (const QByteArray& field : fields) {
            const QString text = tavo::FromCp1252(field);
            if (tavo::TryStrToInt(text))
                target << text;
        }
    }

    bool CreateSignalSeries(const QList<QByteArray>& titles)
    {
        // A later [DATA] line replaces the series made by an earlier one.
        m_file.Series.clear();
        m_file.SeriesCreated = true;
        for (qsizetype i = 0; i < titles.size(); ++i) {
            // Titles are matched to signal ids by position; the series made before the first title
            // without an id stay in the result.
            if (i >= m_file.SignalIds.size())
                return Fail(QStringLiteral("series %1 (%2) has no signal id").arg(i + 1).arg(shown(titles[i])));
            SignalSeries s;
            s.Title = tavo::FromCp1252(titles[i]);
            s.IdText = m_file.SignalIds[i];
            s.Id = tavo::TryStrToInt(s.IdText).value_or(0);
            m_file.Series.push_back(std::move(s));
        }
        return true;
    }

    bool StartTime(double& start)
    {
        const QString text = m_file.Header.Date + u' ' + m_file.Header.Time;
        // The date is parsed again only when the date or time text changed since the last row, so
        // a file of many rows parses it once.
        if (text != m_startText) {
            m_startValid = tavo::ParseDays(text, m_start);
            m_startText = text;
        }
        if (!m_startValid)
            return Fail(QStringLiteral("\"%1\" is no date and time").arg(text));
        start = m_start;
        return true;
    }

    bool Exponent(qsizetype index, long double& factor)
    {
        if (index >= m_file.Exponents.size())
            return Fail(QStringLiteral("column %1 has no exponent").arg(index));
        // Exponents[0] scales the time offset and Exponents[i] value column i; for example,
        // exponent -2 gives the factor 0.01.
        const int exponent = tavo::TryStrToInt(m_file.Exponents[index]).value_or(0);
        factor = std::pow(10.0L, static_cast<long double>(exponent));
        return true;
    }

    bool AddSignalRow(QList<QByteArray>& fields)
    {
        double start = 0;
        if (!StartTime(start))
            return false;
        // Dropping empty fields also drops the empty kind, so fields[0] is then the time offset.
        removeEmpty(fields);
        if (fields.isEmpty())
            return Fail(QStringLiteral("the row has no time offset"));
        long double factor = 1;
        if (!Exponent(0, factor))
            return false;
        const std::optional<int> offset = tavo::TryStrToInt(QString::fromLatin1(fields[0]));
        if (!offset)
            return Fail(QStringLiteral("the time offset %1 is no whole number").arg(shown(fields[0])));
        // Whole seconds, the fraction cut off towards zero; beyond 64 bits
        // the offset cannot be a time.
        const long double seconds = std::trunc(static_cast<long double>(*offset) * factor);
        // Example: offset 15 with time exponent -1 gives 1.5, cut to 1 second; an infinite result
        // or one of about 9.2e18 seconds or more is refused.
        if (!std::isfinite(seconds) || std::fabs(seconds) >= 9.2e18L)
            return Fail(QStringLiteral("the time offset %1 is out of range").arg(shown(fields[0])));
        // The seconds become a fraction of a day added to the start, so 43200 seconds add half a
        // day.
        const double x = start + static_cast<double>(seconds) / tavo::kSecondsPerDay;
        for (qsizetype i = 1; i < fields.size(); ++i) {
            if (!Exponent(i, factor))
                return false;
            // Each value is scaled by its column's exponent: "1,5" with exponent 2 gives 150.
            const std::optional<double> value = tavo::ParseFloat(QString::fromLatin1(fields[i]), false);
            if (!value)
                return Fail(QStringLiteral("the value %1 is no number").arg(shown(fields[i])));
            const double y = static_cast<double>(static_cast<long double>(*value) * factor);
            if (!std::isfinite(y))
                return Fail(QStringLiteral("the value %1 is out of range").arg(shown(fields[i])));
            if (size_t(i - 1) >= m_file.Series.size())
                return Fail(QStringLiteral("the row has more values than there are series"));
            SignalSeries& s = m_file.Series[size_t(i - 1)];
            s.X.push_back(x);
            s.Y.push_back(y);
        }
        return true;
    }

    SignalFile& m_file;
    bool m_inData = false;
    int m_line = 0;
    QString m_startText;
    double m_start = 0;
    bool m_startValid = false;
};

}  // namespace

QList<QByteArray> CSignalFileReader::SplitFields(const QByteArray& line)
{
    return line.split(';');
}

SignalFile CSignalFileReader::Read(const QByteArray& text, const SignalHeader& header)
{
    SignalFile file;
    // The caller's header is the starting point, so header lines this file lacks keep the earlier
    // texts.
    file.Header = header;
    Reader reader(file);
    const QByteArrayView all(text);
    qsizetype lineStart = 0;
    int number = 0;
    for (qsizetype i = 0; i < all.size(); ++i) {
        const char c = all[i];
        if (c != '\r' && c != '\n')
            continue;
        // Lines are counted as a reader sees them: CR LF is one line end.
        if (!(c == '\n' && i > 0 && all[i - 1] == '\r'))
            ++number;
        const QByteArrayView line = trimmed(all.sliced(lineStart, i - lineStart));
        lineStart = i + 1;
        // Blank lines are not handed on but still count toward the numbers; the first false from
        // the reader ends the whole read.
        if (!line.isEmpty() && !reader.Line(line, number))
            break;
    }
    return file;
}

}  // namespace tavoservice
