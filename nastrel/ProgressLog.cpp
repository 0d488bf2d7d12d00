/*
 * Keeps a job's progress lines within bounds for a view and, if a printer is given, for printed
 * output. The first firstLines distinct lines are shown as they come. Later lines go into a window
 * of newestLines, whose oldest entries are dropped and counted on one "left out" line. A line
 * equal to the one before it is not repeated but counted on a "came N more times" line below it.
 * The memo is updated in place while that is cheap; once the window drops a line, the tail is
 * marked stale and rewritten by Refresh. Printing follows the same bounds, but lines past the
 * first are held and printed only when the job ends.
 */
#include "ProgressLog.h"

#include <algorithm>
#include <utility>

namespace nastrel {

namespace {

// 1049727 as "1,049,727", whatever the process's number format.
QString Grouped(qint64 n)
{
    QString digits = QString::number(n);
    // For example, "1049727" gets a comma at 4, giving "1049,727", and then at 1, giving
    // "1,049,727".
    for (qsizetype at = digits.size() - 3; at > 0; at -= 3)
        digits.insert(at, QLatin1Char(','));
    return digits;
}

}  // namespace

ProgressLog::ProgressLog(IProgressView& view, Printer print, Bounds bounds)
    : m_view(view), m_print(std::move(print)), m_bounds(bounds)
{
    // Both bounds are at least 1, so the window always holds the newest line.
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

bool ProgressLog::Newest::Add(const QString& text, int bound)
{
    // lines counts shown lines: each entry plus its repeat line, if it has one.
    entries.push_back({text, 0});
    ++lines;
    if (std::ssize(entries) <= bound)
        return false;
    // A dropped entry with 3 repeats adds 4 to leftOut and removes 2 shown lines.
    leftOut += 1 + entries.front().repeats;
    lines -= entries.front().repeats > 0 ? 2 : 1;
    entries.pop_front();
    return true;
}

void ProgressLog::Newest::Repeat()
{
    // The repeat line appears at the first repeat; later repeats only change its number.
    if (++entries.back().repeats == 1)
        ++lines;
}

QStringList ProgressLog::Newest::Shown() const
{
    QStringList shown;
    // One more than lines, to leave room for the left-out line.
    shown.reserve(lines + 1);
    if (leftOut > 0)
        shown << LeftOutLine(leftOut);
    for (const Entry& entry : entries) {
        shown << entry.text;
        if (entry.repeats > 0)
            shown << RepeatLine(entry.repeats);
    }
    return shown;
}

void ProgressLog::BeginJob()
{
    // Any job still open is finished first: its last count is written and held lines are printed.
    JobEnded();
    m_view.BeginPart();
    m_headEntries = 0;
    m_headLines = 0;
    m_headLastRepeats = 0;
    m_tail = Newest();
    m_countStale = false;
    m_tailStale = false;
}

void ProgressLog::Add(const QString& line)
{
    // m_hasLast is false after JobEnded, so a new job's first line never counts as a repeat.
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
    // The final count is written now, before a new line goes below it. When the tail is stale,
    // ReplaceFrom rewrites it anyway.
    if (m_countStale && !m_tailStale) {
        m_view.ReplaceLine(partLines() - 1, RepeatLine(lastRepeats()));
        m_countStale = false;
    }
    // The repeat line of a line printed at once follows only when that line is closed.
    if (m_lastPrinted && m_printedRepeats > 0 && m_print)
        m_print(RepeatLine(m_printedRepeats));
    m_lastPrinted = false;
    m_printedRepeats = 0;
}

void ProgressLog::Refresh()
{
    // Rewriting the tail also writes its counts, so one update or the other is enough.
    if (m_tailStale)
        m_view.ReplaceFrom(m_headLines, m_tail.Shown());
    else if (m_countStale)
        m_view.ReplaceLine(partLines() - 1, RepeatLine(lastRepeats()));
    m_countStale = m_tailStale = false;
}

// ---- the memo ------------------------------------------------------------------------

void ProgressLog::show(const QString& line)
{
    // m_headLastRepeats starts again at 0 for each new head line.
    if (m_headEntries < m_bounds.firstLines) {
        ++m_headEntries;
        ++m_headLines;
        m_headLastRepeats = 0;
        m_view.AppendLine(line);
        return;
    }
    // Once the oldest of the newest lines made room, the memo follows at
    // the next refresh.
    if (m_tail.Add(line, m_bounds.newestLines))
        m_tailStale = true;
    // Once the tail is stale, the memo is not appended to; Refresh rewrites it whole.
    if (!m_tailStale)
        m_view.AppendLine(line);
}

void ProgressLog::showRepeat()
{
    qint64 repeats;
    // With no tail yet, the repeat belongs to the last head line, whose repeat line adds one head
    // line.
    if (m_tail.entries.empty()) {
        repeats = ++m_headLastRepeats;
        if (repeats == 1)
            ++m_headLines;
    } else {
        m_tail.Repeat();
        repeats = m_tail.entries.back().repeats;
    }
    if (m_tailStale)
        return;
    // The count line goes below the line at once, and then follows the
    // count at the refreshes.
    if (repeats == 1)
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
    m_held.Add(line, m_bounds.newestLines);
}

void ProgressLog::printRepeat()
{
    if (!m_print)
        return;
    // A repeat of a held line is counted in the held window instead.
    if (m_lastPrinted)
        ++m_printedRepeats;
    else if (!m_held.entries.empty())
        m_held.Repeat();
}

void ProgressLog::printHeld()
{
    if (!m_print)
        return;
    for (const QString& line : m_held.Shown())
        m_print(line);
    // The printed count restarts, so the next job prints its first lines at once.
    m_held = Newest();
    m_printedEntries = 0;
}

}  // namespace nastrel
