#pragma once
// The progress lines of one memo, within a fixed bound whatever a unit
// sends and however long it goes on.
//
// A line that comes again right after itself is shown once, followed by a
// line that says how often it came more ("...the line above came 1,049,727
// more times"). Of each job, the memo keeps its first lines and its newest
// ones; between them one line says how many were left out. The same lines
// are printed (the unattended run): the first ones as they come, the count
// of a repeated line once a different line follows, and the newest ones,
// held back meanwhile, when the job ends.
//
// An honest job writes far fewer lines than either bound, so it shows and
// prints every line as it comes.

#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <deque>
#include <functional>

namespace nastrel {

// The memo a log writes into. Line numbers count from the first line of
// the log's current part (the lines from the last job's start on); the
// parts before it stay as they are.
class IProgressView {
public:
    virtual ~IProgressView() = default;
    // The lines that follow form a new part, below all earlier lines.
    virtual void BeginPart() = 0;
    virtual void AppendLine(const QString& text) = 0;
    virtual void ReplaceLine(int line, const QString& text) = 0;
    // The part's lines from line on (there is one at least) become these.
    virtual void ReplaceFrom(int line, const QStringList& lines) = 0;
};

// How many lines of a job a log keeps.
struct ProgressLogBounds {
    int firstLines = 100;   // from its start
    int newestLines = 100;  // the newest
};

class ProgressLog {
public:
    using Bounds = ProgressLogBounds;
    using Printer = std::function<void(const QString& line)>;

    // print: where the printed lines go; none, nothing is printed.
    explicit ProgressLog(IProgressView& view, Printer print = {}, Bounds bounds = Bounds());

    // A job starts: its lines form a new part of the memo.
    void BeginJob();
    void Add(const QString& line);
    // The job ended (or the program ends): the count of the last line is
    // final, a line like it that follows is shown again, and what was held
    // back is printed.
    void JobEnded();

    // Once a job's lines overflow, and while a line repeats, the memo
    // follows only when this is called, so that a flood does not cost a
    // memo update a line. True when the memo is behind.
    bool NeedsRefresh() const { return m_countStale || m_tailStale; }
    void Refresh();

    static QString RepeatLine(qint64 more);
    static QString LeftOutLine(qint64 count);

private:
    // One line of the job and how often it came again right after itself.
    struct Entry {
        QString text;
        qint64 repeats = 0;
    };
    // The newest lines of a job, and how many older ones made room for them.
    struct Newest {
        std::deque<Entry> entries;
        qint64 leftOut = 0;
        int lines = 0;  // as shown: a count line below each line that came again
        // True when the oldest line made room for this one.
        bool Add(const QString& text, int bound);
        void Repeat();
        // The left-out line (if any) and the lines, each with its count.
        QStringList Shown() const;
    };

    int partLines() const { return m_headLines + (m_tail.leftOut > 0 ? 1 : 0) + m_tail.lines; }
    qint64 lastRepeats() const { return m_tail.entries.empty() ? m_headLastRepeats : m_tail.entries.back().repeats; }
    void closeLast();
    void show(const QString& line);
    void showRepeat();
    void print(const QString& line);
    void printRepeat();
    void printHeld();

    IProgressView& m_view;
    Printer m_print;
    Bounds m_bounds;

    QString m_last;  // the line that may come again
    bool m_hasLast = false;

    // The memo's part: the first lines of the job (head), the line that
    // says how many were left out, the newest lines (tail).
    int m_headEntries = 0;
    int m_headLines = 0;
    qint64 m_headLastRepeats = 0;
    Newest m_tail;
    bool m_countStale = false;  // the memo shows an older count of the last line
    bool m_tailStale = false;   // the memo shows older newest lines

    // What is printed: the first lines since the job's start (or since the
    // last time the held lines were printed) as they come; the newest ones
    // held back.
    int m_printedEntries = 0;
    bool m_lastPrinted = false;   // the last line went out as it came
    qint64 m_printedRepeats = 0;  // how often it came again since
    Newest m_held;
};

}  // namespace nastrel
