/*
 * Converts a chart to and from a QDataStream byte stream. Writing first copies the chart into a
 * Snapshot with Take, then emits a fixed order of fields: header, chart look, three axes, group
 * names, and for each series its properties, group positions, point pairs and sparse labels.
 * Reading parses that same order into the private ChartData structs, checking each count, axis
 * range and index as it goes, and changes the chart only after the whole stream has passed. Write
 * and Read must keep the field order identical.
 */
#include "ChartStream.h"

#include <QDataStream>
#include <cmath>
#include <vector>

#include "Chart.h"

namespace tavo {

namespace {

struct AxisData {
    QString title, format;
    double min = 0, max = 0, increment = 0;
    bool automatic = false, autoMax = false, autoMin = false, visible = true, dateTime = false;
    bool exact = false, multiLine = false, gridVisible = true;
    qint32 minOffset = 0, maxOffset = 0, gridWidth = 1;
    quint32 minorTick = 0;
};

struct SeriesData {
    qint32 tag = 0, color = 0, axis = 0, marksBack = 0;
    QString title;
    bool active = true, legend = true, xDateTime = false, marksVisible = false, marksClip = true;
    std::vector<quint32> groups;
    std::vector<double> xs, ys;
    std::vector<QString> labels;
};

struct ChartData {
    qint32 tag = 0, legendStyle = 0;
    QStringList title;
    bool legendVisible = true, gradient = false, gridBand = false;
    QString legendTitle;
    quint32 backWall = 0;
    AxisData axes[3];
    QStringList groups;
    std::vector<SeriesData> series;
};

// A short read or malformed value leaves the stream status not Ok, and it stays so for every later
// read; each group of reads ends with this check, so a damaged stream stops with ChartError
// instead of going on with values that were never read.
void Check(const QDataStream& s)
{
    if (s.status() != QDataStream::Ok)
        throw ChartError(QStringLiteral("the chart stream is cut or damaged"));
}

// A count read from the stream must fit into what is left of it.
quint32 ReadCount(QDataStream& s, qint64 bytesEach)
{
    // bytesEach is the fewest bytes one item can take, so an honest count always passes; a QString
    // takes at least its 4-byte length field.
    quint32 n = 0;
    s >> n;
    Check(s);
    const QIODevice* d = s.device();
    // On a device of known size the claim is checked before anything is allocated, and n *
    // bytesEach in 64 bits cannot overflow. A sequential device cannot report what is left, so
    // there only the status checks stop a bad count. Example: 1,000,000 points at 16 bytes each
    // claim 16,000,000 bytes.
    if (!d->isSequential() && qint64(n) * bytesEach > d->bytesAvailable())
        throw ChartError(QStringLiteral("the chart stream is cut or damaged"));
    return n;
}

// Offsets and grid width are narrowed to qint32 and the minor tick colour is kept as its ARGB
// number, the fixed-width forms WriteAxis emits.
ChartStream::AxisSnapshot TakeAxis(const ChartAxis& a)
{
    ChartStream::AxisSnapshot t;
    t.title = a.Title();
    t.minimum = a.Minimum();
    t.maximum = a.Maximum();
    t.automatic = a.Automatic();
    t.automaticMaximum = a.AutomaticMaximum();
    t.automaticMinimum = a.AutomaticMinimum();
    t.visible = a.Visible();
    t.dateTime = a.DateTime();
    t.format = a.DateTimeFormat();
    t.exactDateTime = a.ExactDateTime();
    t.multiLine = a.LabelsMultiLine();
    t.increment = a.Increment();
    t.minimumOffset = qint32(a.MinimumOffset());
    t.maximumOffset = qint32(a.MaximumOffset());
    t.gridVisible = a.GridVisible();
    t.gridWidth = qint32(a.GridWidth());
    t.minorTickColor = quint32(a.MinorTickColor().rgba());
    return t;
}

void WriteAxis(QDataStream& s, const ChartStream::AxisSnapshot& a)
{
    // Same field order as ReadAxis reads; a change here must be made there too.
    s << a.title << a.minimum << a.maximum << a.automatic << a.automaticMaximum << a.automaticMinimum << a.visible
      << a.dateTime << a.format << a.exactDateTime << a.multiLine << a.increment << a.minimumOffset
      << a.maximumOffset << a.gridVisible << a.gridWidth << a.minorTickColor;
}

void ReadAxis(QDataStream& s, AxisData& a)
{
    s >> a.title >> a.min >> a.max >> a.automatic >> a.autoMax >> a.autoMin >> a.visible >> a.dateTime
        >> a.format >> a.exact >> a.multiLine >> a.increment >> a.minOffset >> a.maxOffset >> a.gridVisible
        >> a.gridWidth >> a.minorTick;
    Check(s);
    // Written as a negated <= so that a minimum or maximum that is no number is refused as well.
    if (!(a.min <= a.max))
        throw ChartError(QStringLiteral("the chart stream holds an axis whose minimum is above its maximum"));
    // Offsets are margins in pixels; larger ones would overflow the room
    // that the drawing computes from them.
    constexpr qint32 kMaxOffset = 10000;
    if (std::abs(qint64(a.minOffset)) > kMaxOffset || std::abs(qint64(a.maxOffset)) > kMaxOffset)
        throw ChartError(QStringLiteral("the chart stream holds an axis offset beyond %1 pixels").arg(kMaxOffset));
}

void ApplyAxis(ChartAxis& axis, const AxisData& a)
{
    axis.SetTitle(a.title);
    // The bound set first is chosen from the axis' current minimum, so the axis never holds a
    // minimum above its maximum in between. Example: from 0..10 to 20..30 sets max 30, then min
    // 20; from 0..10 to -20..-10 sets min -20, then max -10.
    if (a.max >= axis.Minimum()) {
        axis.SetMaximum(a.max);
        axis.SetMinimum(a.min);
    } else {
        axis.SetMinimum(a.min);
        axis.SetMaximum(a.max);
    }
    axis.SetAutomatic(a.automatic);
    axis.SetAutomaticMaximum(a.autoMax);
    axis.SetAutomaticMinimum(a.autoMin);
    axis.SetVisible(a.visible);
    axis.SetDateTime(a.dateTime);
    axis.SetDateTimeFormat(a.format);
    axis.SetExactDateTime(a.exact);
    axis.SetLabelsMultiLine(a.multiLine);
    axis.SetIncrement(a.increment);
    axis.SetMinimumOffset(a.minOffset);
    axis.SetMaximumOffset(a.maxOffset);
    axis.SetGridVisible(a.gridVisible);
    axis.SetGridWidth(a.gridWidth);
    axis.SetMinorTickColor(QColor::fromRgba(a.minorTick));
}

}  // namespace

ChartStream::Snapshot ChartStream::Take(const Chart& chart)
{
    Snapshot d;
    Take(chart, d);
    return d;
}

void ChartStream::Take(const Chart& chart, Snapshot& d)
{
    d.tag = qint32(chart.Tag());
    d.title = chart.TitleLines();
    d.legendVisible = chart.LegendVisible();
    d.legendTitle = chart.LegendTitle();
    d.legendStyle = qint32(chart.GetLegendStyle());
    d.gradient = chart.GradientVisible();
    d.backWall = quint32(chart.BackWallColor().rgba());
    d.gridBand = chart.GridBandActive();
    d.axes[0] = TakeAxis(chart.BottomAxis());
    d.axes[1] = TakeAxis(chart.LeftAxis());
    d.axes[2] = TakeAxis(chart.RightAxis());
    // Cleared first because a reused snapshot still holds the names it took before.
    d.groups.clear();
    for (int g = 0; g < chart.SeriesGroupCount(); ++g)
        d.groups << chart.SeriesGroup(g)->Name();
    // resize keeps the entries that remain, so their point lists keep the room CopyPoints fills
    // again.
    d.series.resize(size_t(chart.SeriesCount()));
    for (int i = 0; i < chart.SeriesCount(); ++i) {
        const ChartSeries* p = chart.Series(i);
        SeriesSnapshot& t = d.series[size_t(i)];
        t.tag = qint32(p->Tag());
        t.title = p->Title();
        t.color = qint32(p->Color());
        t.rightAxis = p->GetVerticalAxis() == ChartSeries::VerticalAxis::Right;
        t.active = p->Active();
        t.showInLegend = p->ShowInLegend();
        t.xDateTime = p->XDateTime();
        t.marksVisible = p->MarksVisible();
        t.marksBackColor = qint32(p->MarksBackColor());
        t.marksClip = p->MarksClip();
        // Membership is stored as positions in d.groups, in the order the names were taken, which
        // Read checks against the group count.
        t.groups.clear();
        for (int g = 0; g < chart.SeriesGroupCount(); ++g)
            if (chart.SeriesGroup(g)->Contains(p))
                t.groups.push_back(quint32(g));
        p->CopyPoints(t.xs, t.ys);
        t.labels = p->Labels();
    }
}

void ChartStream::Write(const Snapshot& d, QIODevice& device)
{
    QDataStream s(&device);
    // The same fixed stream version on both sides keeps each type's byte encoding identical for
    // writer and reader.
    s.setVersion(QDataStream::Qt_6_0);
    s << kMagic << kVersion;
    // The title's line count precedes its lines, as every list below is preceded by its size.
    s << d.tag << quint32(d.title.size());
    for (const QString& line : d.title)
        s << line;
    s << d.legendVisible << d.legendTitle << d.legendStyle << d.gradient << d.backWall << d.gridBand;
    for (const AxisSnapshot& a : d.axes)
        WriteAxis(s, a);

    s << quint32(d.groups.size());
    for (const QString& name : d.groups)
        s << name;

    s << quint32(d.series.size());
    for (const SeriesSnapshot& p : d.series) {
        // The axis goes out as a qint32, 1 for right, which Read takes as right whenever it is not
        // zero.
        s << p.tag << p.title << p.color << qint32(p.rightAxis) << p.active << p.showInLegend << p.xDateTime
          << p.marksVisible << p.marksBackColor << p.marksClip;
        s << quint32(p.groups.size());
        for (quint32 g : p.groups)
            s << g;
        s << quint32(p.xs.size());
        for (size_t k = 0; k < p.xs.size(); ++k)
            s << p.xs[k] << p.ys[k];
        s << quint32(p.labels.size());
        // The map yields labels in rising index order; only labelled points are written.
        for (const auto& [index, text] : p.labels)
            s << quint32(index) << text;
    }
    // Device write failures show only in the stream status, so this one check after everything
    // covers every write.
    if (s.status() != QDataStream::Ok)
        throw ChartError(QStringLiteral("the chart stream cannot be written: %1").arg(device.errorString()));
}

void ChartStream::Write(const Chart& chart, QIODevice& device)
{
    Write(Take(chart), device);
}

void ChartStream::Read(Chart& chart, QIODevice& device)
{
    QDataStream s(&device);
    s.setVersion(QDataStream::Qt_6_0);
    quint32 magic = 0;
    quint16 version = 0;
    s >> magic >> version;
    Check(s);
    if (magic != kMagic)
        throw ChartError(QStringLiteral("not a chart stream"));
    if (version > kVersion)
        throw ChartError(QStringLiteral("the chart stream has version %1; this program reads up to version %2")
                             .arg(version)
                             .arg(kVersion));

    ChartData d;
    s >> d.tag;
    // Counts are read one by one and checked against what is left, never
    // handed to a container that would reserve them.
    const quint32 lines = ReadCount(s, 4);
    for (quint32 i = 0; i < lines; ++i) {
        QString line;
        s >> line;
        d.title << line;
    }
    s >> d.legendVisible >> d.legendTitle >> d.legendStyle >> d.gradient >> d.backWall
        >> d.gridBand;
    // One check covers the title lines and the legend fields, since a failed read keeps the status
    // failed for every read after it.
    Check(s);
    for (AxisData& a : d.axes)
        ReadAxis(s, a);

    const quint32 groups = ReadCount(s, 4);
    for (quint32 g = 0; g < groups; ++g) {
        QString name;
        s >> name;
        d.groups << name;
    }
    Check(s);

    // 30 bytes stays below the smallest series record: its fixed fields, title length and three
    // counts come to 37.
    const quint32 count = ReadCount(s, 30);
    d.series.resize(count);
    for (SeriesData& p : d.series) {
        s >> p.tag >> p.title >> p.color >> p.axis >> p.active >> p.legend >> p.xDateTime >> p.marksVisible
            >> p.marksBack >> p.marksClip;
        Check(s);
        p.groups.resize(ReadCount(s, 4));
        for (quint32& g : p.groups) {
            s >> g;
            // Positions are checked against the names already read, so made[g] below is always in
            // range.
            if (g >= quint32(d.groups.size()))
                throw ChartError(QStringLiteral("the chart stream names a series group it does not hold"));
        }
        const quint32 n = ReadCount(s, 16);
        p.xs.resize(n);
        p.ys.resize(n);
        for (quint32 k = 0; k < n; ++k)
            s >> p.xs[k] >> p.ys[k];
        Check(s);
        // Only x values are checked for being finite; a y that is no number is kept as read.
        for (double x : p.xs)
            if (!std::isfinite(x))
                throw ChartError(QStringLiteral("the chart stream is cut or damaged"));
        // A label takes at least its 4-byte index and 4-byte text length.
        const quint32 labels = ReadCount(s, 8);
        // Without labels the list stays empty rather than holding n empty strings; with them it
        // has one entry per point, and an index read twice keeps its last text.
        if (labels)
            p.labels.resize(n);
        for (quint32 k = 0; k < labels; ++k) {
            quint32 index = 0;
            QString text;
            s >> index >> text;
            Check(s);
            if (index >= n)
                throw ChartError(QStringLiteral("the chart stream labels a point it does not hold"));
            p.labels[index] = text;
        }
    }

    // Everything read: now replace the chart.
    chart.RemoveAllSeries();
    chart.ClearSeriesGroups();
    chart.SetTag(d.tag);
    chart.SetTitleLines(d.title);
    chart.SetLegendVisible(d.legendVisible);
    chart.SetLegendTitle(d.legendTitle);
    // A legend style of 1 is Series; any other number falls back to Automatic.
    chart.SetLegendStyle(d.legendStyle == 1 ? Chart::LegendStyle::Series : Chart::LegendStyle::Automatic);
    chart.SetGradientVisible(d.gradient);
    chart.SetBackWallColor(QColor::fromRgba(d.backWall));
    chart.SetGridBandActive(d.gridBand);
    ApplyAxis(chart.BottomAxis(), d.axes[0]);
    ApplyAxis(chart.LeftAxis(), d.axes[1]);
    ApplyAxis(chart.RightAxis(), d.axes[2]);
    // made[g] matches the group's position in the stream, which p.groups refers to.
    std::vector<ChartSeriesGroup*> made;
    for (const QString& name : d.groups)
        made.push_back(chart.AddSeriesGroup(name));
    for (const SeriesData& p : d.series) {
        ChartSeries* series = chart.AddSeries();
        series->SetTag(p.tag);
        series->SetTitle(p.title);
        series->SetColor(p.color);
        series->SetVerticalAxis(p.axis ? ChartSeries::VerticalAxis::Right : ChartSeries::VerticalAxis::Left);
        series->SetActive(p.active);
        series->SetShowInLegend(p.legend);
        series->SetXDateTime(p.xDateTime);
        series->SetMarksVisible(p.marksVisible);
        series->SetMarksBackColor(p.marksBack);
        series->SetMarksClip(p.marksClip);
        series->SetPoints(p.xs, p.ys, p.labels);
        // A position listed twice for one series adds it once, as ChartSeriesGroup::Add skips a
        // series it already holds.
        for (quint32 g : p.groups)
            made[g]->Add(series);
    }
    chart.NotifySeriesChanged();
}

}  // namespace tavo
