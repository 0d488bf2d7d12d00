/*
 * Converts between QDateTime and a day count whose whole part counts days from 30.12.1899 and
 * whose fraction is the time of day, and writes and reads that count as text. FormatDays goes
 * through FromDays, and ParseDays builds the count from the same epoch and millisecond constants,
 * so the conversions agree with each other.
 */
#include "platform/DateTime.h"

#include <QRegularExpression>
#include <cmath>

namespace tavo {
namespace {

const qint64 kEpochJulian = QDate(1899, 12, 30).toJulianDay();
constexpr qint64 kMsPerDay = 86400000;

}  // namespace

double ToDays(const QDateTime& dt)
{
    const double day = static_cast<double>(dt.date().toJulianDay() - kEpochJulian);
    // Example: 29.12.1899 06:00 gives day -1 and fraction 0.25, so -1.25; the epoch day itself,
    // day 0, takes the added branch.
    const double frac = static_cast<double>(dt.time().msecsSinceStartOfDay()) / kMsPerDay;
    // Before the epoch the fraction still counts forward from midnight.
    return day >= 0 ? day + frac : day - frac;
}

QDateTime FromDays(double days)
{
    // Beyond about a billion years no calendar date exists, and the day
    // count would not even fit the integer arithmetic below.
    constexpr double kMaxDays = 1e12;
    if (!std::isfinite(days) || std::fabs(days) > kMaxDays)
        return {};
    // trunc moves toward zero and the fraction is taken as a magnitude, so -1.25 gives whole -1
    // and 21600000 ms, that is 29.12.1899 06:00, as ToDays produced it.
    double whole = std::trunc(days);
    qint64 ms = std::llround(std::fabs(days - whole) * kMsPerDay);
    // Rounding can reach a full day (0.9999999999999 gives 86400000 ms); the day then carries away
    // from zero and the time becomes midnight.
    if (ms >= kMsPerDay) {
        ms -= kMsPerDay;
        whole += days >= 0 ? 1 : -1;
    }
    const QDate date = QDate::fromJulianDay(kEpochJulian + static_cast<qint64>(whole));
    return QDateTime(date, QTime::fromMSecsSinceStartOfDay(static_cast<int>(ms)));
}

QString FormatDays(const QString& pattern, double days)
{
    const QDateTime dt = FromDays(days);
    const QDate d = dt.date();
    const QTime t = dt.time();
    QString out;
    // Length of the case-insensitive run of c starting at i; the whole run is one token, so "dddd"
    // writes the padded day once.
    auto count = [&](int i, QChar c) {
        int n = 0;
        while (i + n < pattern.size() && pattern[i + n].toLower() == c)
            ++n;
        return n;
    };
    auto pad = [](int v, int width) { return QString::number(v).rightJustified(width, u'0'); };
    for (int i = 0; i < pattern.size();) {
        const QChar c = pattern[i];
        const QChar lc = c.toLower();
        // Text between matching quotes is copied without the quotes; an unclosed quote copies the
        // rest of the pattern.
        if (c == u'"' || c == u'\'') {
            const int end = pattern.indexOf(c, i + 1);
            const int stop = end < 0 ? static_cast<int>(pattern.size()) : end;
            out += pattern.mid(i + 1, stop - i - 1);
            i = stop + 1;
            continue;
        }
        int n = 0;
        switch (lc.unicode()) {
        case u'd':
            n = count(i, u'd');
            out += n >= 2 ? pad(d.day(), 2) : QString::number(d.day());
            break;
        case u'm':
            n = count(i, u'm');
            out += n >= 2 ? pad(d.month(), 2) : QString::number(d.month());
            break;
        case u'y':
            n = count(i, u'y');
            // One or two y's give the year's last two digits ("24" for 2024), three or more a
            // four-digit year.
            out += n >= 3 ? pad(d.year(), 4) : pad(d.year() % 100, 2);
            break;
        case u'h':
            n = count(i, u'h');
            out += n >= 2 ? pad(t.hour(), 2) : QString::number(t.hour());
            break;
        case u'n':
            n = count(i, u'n');
            out += n >= 2 ? pad(t.minute(), 2) : QString::number(t.minute());
            break;
        case u's':
            n = count(i, u's');
            out += n >= 2 ? pad(t.second(), 2) : QString::number(t.second());
            break;
        case u'z':
            n = count(i, u'z');
            out += n >= 3 ? pad(t.msec(), 3) : QString::number(t.msec());
            break;
        default:
            n = 1;
            out += c;
        }
        i += n;
    }
    return out;
}

QString DateToStr(double days) { return FormatDays(QStringLiteral("dd.mm.yyyy"), days); }
QString TimeToStr(double days) { return FormatDays(QStringLiteral("hh:nn:ss"), days); }
QString DateTimeToStr(double days) { return FormatDays(QStringLiteral("dd.mm.yyyy hh:nn:ss"), days); }

bool ParseDays(const QString& text, double& days)
{
    static const QRegularExpression re(QStringLiteral(
        R"(^\s*(?:(\d{1,2})\.(\d{1,2})\.(\d{4}))?\s*(?:(\d{1,2}):(\d{1,2})(?::(\d{1,2}))?)?\s*$)"));
    const auto m = re.match(text);
    // A blank text matches the all-optional pattern, so a text without a day or an hour is
    // rejected here.
    if (!m.hasMatch() || (m.captured(1).isEmpty() && m.captured(4).isEmpty()))
        return false;
    double result = 0;
    if (!m.captured(1).isEmpty()) {
        // QDate rejects dates such as 31.02.2024 that the digit pattern lets through.
        const QDate date(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
        if (!date.isValid())
            return false;
        result = static_cast<double>(date.toJulianDay() - kEpochJulian);
    }
    if (!m.captured(4).isEmpty()) {
        const QTime time(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
        if (!time.isValid())
            return false;
        // Example: "31.12.1899 12:00" gives 1.5; a time alone is a fraction of day 0, and on any
        // failure days stays unchanged.
        result += static_cast<double>(time.msecsSinceStartOfDay()) / kMsPerDay;
    }
    days = result;
    return true;
}

}  // namespace tavo
