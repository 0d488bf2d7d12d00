#include "ProgressLog.h"

#include <algorithm>
#include <utility>

namespace nastrel {

namespace {

// 1049727 as "1,049,727", whatever the process's number format.
QString Grouped(qint64 n)
{
    QString digits = QString::number(n);
    for (qsizetype at = digits.size() - 3; at > 0; at -= 3)
        digits.insert(at, QLatin1Char(','));
    return digits;
}

}  // namespace

ProgressLog::ProgressLog(IProgressView& view, Printer print, Bounds bounds)
    : m_view(view), m_print(std::move(print)), m_bounds(bounds)
{
    m_bounds.firstLines = std::max(1, m_bounds.firstLines);
    m_bounds.newestLines = std::max(1, m_bounds.newestLines);
}

QString ProgressLog::RepeatLine(qint64 more)
{
    return more == 1 ? QStringLiteral("...the line above came 1 more time")
                     : QStringLiteral("...the line above came %1 more times").arg(Grouped(more));
}

QString ProgressLog::LeftOutLine(qint64 count)
{
    return count == 1 ? QStringLiteral("...1 line was left out here")
                      : QStringLiteral("...%1 lines were left out here").arg(Grouped(count));
}

void ProgressLog::BeginJob()
{
    JobEnded();
    m_view.BeginPart();
    m_headEntries = 0;
    m_headLines = 0;
    m_headLast = Entry();
    m_tail.clear();
    m_tailLines = 0;
    m_leftOut = 0;
    m_countStale = false;
    m_tailStale = false;
}

void ProgressLog::Add(const QString& line)
{
    if (m_hasLast && line == m_last) {
        showRepeat();
        printRepeat();
        return;
    }
    closeLast();
    m_last = line;
    m_hasLast = true;
    show(line);
    print(line);
}

void ProgressLog::JobEnded()
{
    closeLast();
    m_hasLast = false;
    Refresh();
    printHeld();
}

// The last line is followed by another: its count is final.
void ProgressLog::closeLast()
{
    if (!m_hasLast)
        return;
    if (m_countStale && !m_tailStale) {
        m_view.ReplaceLine(partLines() - 1, RepeatLine(lastShown().repeats));
        m_countStale = false;
    }
    if (m_lastPrinted && m_printedRepeats > 0 && m_print)
        m_print(RepeatLine(m_printedRepeats));
    m_lastPrinted = false;
    m_printedRepeats = 0;
}

void ProgressLog::Refresh()
{
    if (m_tailStale) {
        QStringList lines;
        lines.reserve(partLines() - m_headLines);
        if (m_leftOut > 0)
            lines << LeftOutLine(m_leftOut);
        for (const Entry& entry : m_tail) {
            lines << entry.text;
            if (entry.repeats > 0)
                lines << RepeatLine(entry.repeats);
        }
        m_view.ReplaceFrom(m_headLines, lines);
    } else if (m_countStale) {
        m_view.ReplaceLine(partLines() - 1, RepeatLine(lastShown().repeats));
    }
    m_countStale = m_tailStale = false;
}

// ---- the memo ------------------------------------------------------------------------

void ProgressLog::show(const QString& line)
{
    if (m_headEntries < m_bounds.firstLines) {
        ++m_headEntries;
        ++m_headLines;
        m_headLast = Entry();
        m_view.AppendLine(line);
        return;
    }
    m_tail.push_back({line, 0});
    ++m_tailLines;
    if (std::ssize(m_tail) > m_bounds.newestLines) {
        // The oldest of the newest lines makes room; the line after the
        // first ones counts it. The memo follows at the next refresh.
        m_leftOut += 1 + m_tail.front().repeats;
        m_tailLines -= m_tail.front().Lines();
        m_tail.pop_front();
        m_tailStale = true;
    }
    if (!m_tailStale)
        m_view.AppendLine(line);
}

void ProgressLog::showRepeat()
{
    Entry& last = lastShown();
    const bool first = ++last.repeats == 1;
    if (first) {
        if (m_tail.empty())
            ++m_headLines;
        else
            ++m_tailLines;
    }
    if (m_tailStale)
        return;
    // The count line goes below the line at once, and then follows the
    // count at the refreshes.
    if (first)
        m_view.AppendLine(RepeatLine(1));
    else
        m_countStale = true;
}

// ---- what is printed ---------------------------------------------------------------------

void ProgressLog::print(const QString& line)
{
    if (!m_print)
        return;
    if (m_printedEntries < m_bounds.firstLines) {
        ++m_printedEntries;
        m_lastPrinted = true;
        m_print(line);
        return;
    }
    m_held.push_back({line, 0});
    if (std::ssize(m_held) > m_bounds.newestLines) {
        m_heldLeftOut += 1 + m_held.front().repeats;
        m_held.pop_front();
    }
}

void ProgressLog::printRepeat()
{
    if (!m_print)
        return;
    if (m_lastPrinted)
        ++m_printedRepeats;
    else if (!m_held.empty())
        ++m_held.back().repeats;
}

void ProgressLog::printHeld()
{
    if (!m_print)
        return;
    if (m_heldLeftOut > 0)
        m_print(LeftOutLine(m_heldLeftOut));
    for (const Entry& held : m_held) {
        m_print(held.text);
        if (held.repeats > 0)
            m_print(RepeatLine(held.repeats));
    }
    m_held.clear();
    m_heldLeftOut = 0;
    m_printedEntries = 0;
}

}  // namespace nastrel
