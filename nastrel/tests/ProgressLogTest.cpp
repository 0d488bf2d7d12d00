// The progress lines of a memo and of the unattended run's output: a line
// that comes again is shown once with its count, a job keeps its first and
// its newest lines, and however long a flood goes on, the memo, what is
// printed and the memo updates it costs stay bounded. Each line is one line
// of the window's memo, whatever it holds.

#include "MemoView.h"
#include "ProgressLog.h"

#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextDocument>
#include <gtest/gtest.h>

#include <functional>

// Lines shown as text when a check fails.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

using namespace nastrel;

namespace {

// A memo as a list of lines; counts the updates it gets.
class ListView : public IProgressView {
public:
    void BeginPart() override { m_start = m_lines.size(); }
    void AppendLine(const QString& text) override
    {
        ++updates;
        m_lines << text;
    }
    void ReplaceLine(int line, const QString& text) override
    {
        ++updates;
        ASSERT_GE(line, 0);
        ASSERT_LT(m_start + line, m_lines.size());
        m_lines[m_start + line] = text;
    }
    void ReplaceFrom(int line, const QStringList& lines) override
    {
        ++updates;
        ASSERT_GE(line, 0);
        ASSERT_LT(m_start + line, m_lines.size());
        m_lines = m_lines.mid(0, m_start + line) + lines;
    }
    const QStringList& Lines() const { return m_lines; }
    qint64 updates = 0;

private:
    QStringList m_lines;
    qsizetype m_start = 0;
};

// Every update goes to both a list and the window's memo.
class BothViews : public IProgressView {
public:
    BothViews(IProgressView& one, IProgressView& other) : m_one(one), m_other(other) {}
    void BeginPart() override
    {
        m_one.BeginPart();
        m_other.BeginPart();
    }
    void AppendLine(const QString& text) override
    {
        m_one.AppendLine(text);
        m_other.AppendLine(text);
    }
    void ReplaceLine(int line, const QString& text) override
    {
        m_one.ReplaceLine(line, text);
        m_other.ReplaceLine(line, text);
    }
    void ReplaceFrom(int line, const QStringList& lines) override
    {
        m_one.ReplaceFrom(line, lines);
        m_other.ReplaceFrom(line, lines);
    }

private:
    IProgressView& m_one;
    IProgressView& m_other;
};

struct Logged {
    ListView view;
    QPlainTextEdit memo;
    MemoView memoView{&memo};
    BothViews both{view, memoView};
    QStringList printed;
    ProgressLog log;
    explicit Logged(ProgressLog::Bounds bounds)
        : log(both, [this](const QString& line) { printed << line; }, bounds)
    {
    }
    // The memo's lines as its document holds them, a block each.
    QStringList MemoLines() const
    {
        QStringList lines;
        if (memo.document()->isEmpty())
            return lines;
        for (QTextBlock b = memo.document()->begin(); b.isValid(); b = b.next())
            lines << b.text();
        return lines;
    }
    // "|job" starts a job, "|end" ends it, "|refresh" refreshes the memo.
    void Feed(const QStringList& input)
    {
        for (const QString& line : input) {
            if (line == "|job")
                log.BeginJob();
            else if (line == "|end")
                log.JobEnded();
            else if (line == "|refresh")
                log.Refresh();
            else
                log.Add(line);
        }
    }
};

QString Count(qint64 n)
{
    return ProgressLog::RepeatLine(n);
}

QString LeftOut(qint64 n)
{
    return ProgressLog::LeftOutLine(n);
}

TEST(ProgressLog, CountTexts)
{
    EXPECT_EQ(Count(1), "...the line above came 1 more time");
    EXPECT_EQ(Count(2), "...the line above came 2 more times");
    EXPECT_EQ(Count(999), "...the line above came 999 more times");
    EXPECT_EQ(Count(1000), "...the line above came 1,000 more times");
    EXPECT_EQ(Count(1049727), "...the line above came 1,049,727 more times");
    EXPECT_EQ(Count(123456789012), "...the line above came 123,456,789,012 more times");
    EXPECT_EQ(LeftOut(1), "...1 line was left out here");
    EXPECT_EQ(LeftOut(25428095), "...25,428,095 lines were left out here");
}

// What the memo shows and what is printed once the job ended, with room
// for the first 3 and the newest 2 lines of a job.
TEST(ProgressLog, ShownAndPrintedLines)
{
    const QString unknown = "...command unknown";
    const struct {
        const char* name;
        QStringList input;
        QStringList shown;
        QStringList printed;  // empty: as shown
        QStringList memo = {};  // the memo's own lines; empty: as shown
    } cases[] = {
        {"a job within the bounds", {"|job", "a", "b", "c", "d", "e", "|end"}, {"a", "b", "c", "d", "e"}, {}},
        {"a line again right after itself", {"|job", "a", "b", "b", "b", "c", "|end"},
         {"a", "b", Count(2), "c"}, {}},
        {"the job ends while a line repeats", {"|job", "a", "b", "b", "|end"}, {"a", "b", Count(1)}, {}},
        {"lines that come again apart are each shown", {"|job", "a", "b", "a", "b", "|end"},
         {"a", "b", "a", "b"}, {}},
        {"repeats of a first line stay beside it", {"|job", "a", "a", "a", "b", "c", "d", "e", "|end"},
         {"a", Count(2), "b", "c", "d", "e"}, {}},
        {"lines taking turns keep the first and the newest",
         {"|job", "a", "b", "a", "b", "a", "b", "a", "b", "|end"},
         {"a", "b", "a", LeftOut(3), "a", "b"},
         {"a", "b", "a", LeftOut(3), "a", "b"}},
        {"a repeated line left out counts with its repeats",
         {"|job", "1", "2", "3", "x", "x", "x", "y", "z", "w", "|end"},
         {"1", "2", "3", LeftOut(4), "z", "w"}, {}},
        {"a repeated newest line keeps its count", {"|job", "1", "2", "3", "4", "5", "6", "6", "6", "|end"},
         {"1", "2", "3", LeftOut(1), "5", "6", Count(2)}, {}},
        {"after the job's end a line like the last is shown again", {"|job", "a", "a", "|end", "a", "|end"},
         {"a", Count(1), "a"}, {}},
        {"a job's end line comes after the newest lines",
         {"|job", "1", "2", "3", "4", "5", "6", "7", "|end", "timeout", "|end"},
         {"1", "2", "3", LeftOut(3), "7", "timeout"},
         // What was held back is printed at the job's end; the line after
         // it as it comes.
         {"1", "2", "3", LeftOut(2), "6", "7", "timeout"}},
        // A folder's name in a line may hold a line break: the memo shows
        // it as one line, and the lines below stay where they are.
        {"a line break in a line", {"|job", "...saved in packages/a\nb/", unknown, unknown, unknown, "|refresh", "|end"},
         {"...saved in packages/a\nb/", unknown, Count(2)},
         {},
         {"...saved in packages/a↵b/", unknown, Count(2)}},
        {"every kind of line break, among the newest lines",
         {"|job", "1", "2", "3", "4", "...cannot open a\r\nb\rc\u2029d\u2028e\ufdd0f\ufdd1/", "5", "5", "|refresh",
          "|end"},
         {"1", "2", "3", LeftOut(1), "...cannot open a\r\nb\rc\u2029d\u2028e\ufdd0f\ufdd1/", "5", Count(1)},
         {},
         {"1", "2", "3", LeftOut(1), "...cannot open a↵b↵c↵d↵e\ufffdf\ufffd/", "5", Count(1)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Logged logged({3, 2});
        logged.Feed(c.input);
        EXPECT_EQ(logged.view.Lines(), c.shown) << logged.view.Lines().join('\n').toStdString();
        EXPECT_EQ(logged.MemoLines(), c.memo.isEmpty() ? c.shown : c.memo)
            << logged.MemoLines().join('\n').toStdString();
        EXPECT_EQ(logged.printed, c.printed.isEmpty() ? c.shown : c.printed)
            << logged.printed.join('\n').toStdString();
    }
}

// A job's first and newest lines show as they come, without a refresh; the
// first ones are printed as they come, the newest at the job's end.
TEST(ProgressLog, LinesWithinTheBoundsShowAtOnce)
{
    Logged logged(ProgressLog::Bounds{});
    logged.log.BeginJob();
    QStringList expected;
    for (int i = 0; i < 200; ++i) {
        const QString line = "...line " + QString::number(i);
        logged.log.Add(line);
        expected << line;
        ASSERT_EQ(logged.view.Lines(), expected);
        ASSERT_EQ(logged.printed, expected.mid(0, 100));
        ASSERT_FALSE(logged.log.NeedsRefresh());
    }
    // The first repeat shows its count line at once.
    logged.log.Add(expected.last());
    EXPECT_EQ(logged.view.Lines().last(), Count(1));
    EXPECT_FALSE(logged.log.NeedsRefresh());
    logged.log.JobEnded();
    EXPECT_EQ(logged.printed, expected + QStringList{Count(1)});
}

// Each job is a part of its own: a flood in a later job leaves the lines of
// the earlier ones as they are.
TEST(ProgressLog, EarlierJobsStay)
{
    Logged logged({3, 2});
    logged.Feed({"|job", "a", "b", "b", "|end", "|job", "c", "d", "e", "f", "g", "h", "|end"});
    EXPECT_EQ(logged.view.Lines(), QStringList({"a", "b", Count(1), "c", "d", "e", LeftOut(1), "g", "h"}));
    EXPECT_EQ(logged.MemoLines(), logged.view.Lines());
    EXPECT_EQ(logged.printed, QStringList({"a", "b", Count(1), "c", "d", "e", LeftOut(1), "g", "h"}));
}

// During a flood the memo follows at the refreshes only: the memo updates
// do not grow with the flood, nor does the memo or what is printed.
TEST(ProgressLog, AFloodCostsBoundedUpdatesAndLines)
{
    const struct {
        const char* name;
        std::function<QString(int)> line;
    } floods[] = {
        {"one line", [](int) { return QStringLiteral("...command unknown"); }},
        {"two lines taking turns", [](int i) { return i % 2 ? QStringLiteral("...x") : QStringLiteral("...y"); }},
        {"lines that differ", [](int i) { return "...serial number received: " + QString::number(i); }},
        {"runs of a line", [](int i) { return "...run " + QString::number(i / 7); }},
    };
    for (const auto& f : floods) {
        SCOPED_TRACE(f.name);
        Logged logged(ProgressLog::Bounds{});
        logged.log.BeginJob();
        logged.log.Add("...connecting");
        constexpr int Lines = 1000000;
        constexpr int RefreshEvery = 10000;
        for (int i = 0; i < Lines; ++i) {
            logged.log.Add(f.line(i));
            if (i % RefreshEvery == 0)
                logged.log.Refresh();
        }
        logged.log.Add("...timeout");
        logged.log.JobEnded();
        // The first and newest lines as they came (each with its count line
        // and its final count), then no more than two updates a refresh.
        EXPECT_LE(logged.view.updates, 3 * (100 + 100) + 2 * (Lines / RefreshEvery + 1) + 4);
        const QStringList& shown = logged.view.Lines();
        EXPECT_EQ(logged.MemoLines(), shown);
        EXPECT_LE(shown.size(), 2 * (100 + 100) + 1);
        EXPECT_LE(logged.printed.size(), 2 * (100 + 100) + 1);
        EXPECT_EQ(shown.first(), "...connecting");
        EXPECT_EQ(shown.last(), "...timeout");
        EXPECT_EQ(logged.printed.first(), "...connecting");
        EXPECT_EQ(logged.printed.last(), "...timeout");
        // Every line is accounted for: shown, counted as a repeat or as
        // left out.
        qint64 accounted = 0;
        for (const QString& line : shown) {
            if (line.startsWith("...the line above came "))
                accounted += line.mid(23).section(' ', 0, 0).remove(',').toLongLong();
            else if (line.endsWith(" left out here"))
                accounted += line.mid(3).section(' ', 0, 0).remove(',').toLongLong();
            else
                accounted += 1;
        }
        EXPECT_EQ(accounted, Lines + 2);
    }
}

// The log keeps no line of its own when nothing is printed.
TEST(ProgressLog, WithoutAPrinterNothingIsHeld)
{
    ListView view;
    ProgressLog log(view, {}, {3, 2});
    log.BeginJob();
    for (const char* line : {"1", "2", "3", "4", "5", "6"})
        log.Add(line);
    log.JobEnded();
    EXPECT_EQ(view.Lines(), QStringList({"1", "2", "3", LeftOut(1), "5", "6"}));
}

}  // namespace
