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

void Check(const QDataStream& s)
{
    if (s.status() != QDataStream::Ok)
        throw ChartError(QStringLiteral("the chart stream is cut or damaged"));
}

// A count read from the stream must fit into what is left of it.
quint32 ReadCount(QDataStream& s, qint64 bytesEach)
{
    quint32 n = 0;
    s >> n;
    Check(s);
    const QIODevice* d = s.device();
    if (!d->isSequential() && qint64(n) * bytesEach > d->bytesAvailable())
        throw ChartError(QStringLiteral("the chart stream is cut or damaged"));
    return n;
}

void WriteAxis(QDataStream& s, const ChartAxis& a)
{
    s << a.Title() << a.Minimum() << a.Maximum() << a.Automatic() << a.AutomaticMaximum()
      << a.AutomaticMinimum() << a.Visible() << a.DateTime() << a.DateTimeFormat() << a.ExactDateTime()
      << a.LabelsMultiLine() << a.Increment() << qint32(a.MinimumOffset()) << qint32(a.MaximumOffset())
      << a.GridVisible() << qint32(a.GridWidth()) << quint32(a.MinorTickColor().rgba());
}

void ReadAxis(QDataStream& s, AxisData& a)
{
    s >> a.title >> a.min >> a.max >> a.automatic >> a.autoMax >> a.autoMin >> a.visible >> a.dateTime
        >> a.format >> a.exact >> a.multiLine >> a.increment >> a.minOffset >> a.maxOffset >> a.gridVisible
        >> a.gridWidth >> a.minorTick;
    Check(s);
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

void ChartStream::Write(const Chart& chart, QIODevice& device)
{
    QDataStream s(&device);
    s.setVersion(QDataStream::Qt_6_0);
    s << kMagic << kVersion;
    s << qint32(chart.Tag()) << quint32(chart.TitleLines().size());
    for (const QString& line : chart.TitleLines())
        s << line;
    s << chart.LegendVisible() << chart.LegendTitle()
      << qint32(chart.GetLegendStyle()) << chart.GradientVisible() << quint32(chart.BackWallColor().rgba())
      << chart.GridBandActive();
    WriteAxis(s, chart.BottomAxis());
    WriteAxis(s, chart.LeftAxis());
    WriteAxis(s, chart.RightAxis());

    s << quint32(chart.SeriesGroupCount());
    for (int g = 0; g < chart.SeriesGroupCount(); ++g)
        s << chart.SeriesGroup(g)->Name();

    s << quint32(chart.SeriesCount());
    for (int i = 0; i < chart.SeriesCount(); ++i) {
        const ChartSeries* p = chart.Series(i);
        s << qint32(p->Tag()) << p->Title() << qint32(p->Color())
          << qint32(p->GetVerticalAxis() == ChartSeries::VerticalAxis::Right) << p->Active() << p->ShowInLegend()
          << p->XDateTime() << p->MarksVisible() << qint32(p->MarksBackColor()) << p->MarksClip();
        std::vector<quint32> groups;
        for (int g = 0; g < chart.SeriesGroupCount(); ++g)
            if (chart.SeriesGroup(g)->Contains(p))
                groups.push_back(quint32(g));
        s << quint32(groups.size());
        for (quint32 g : groups)
            s << g;
        const int n = p->Count();
        s << quint32(n);
        for (int k = 0; k < n; ++k)
            s << p->XValue(k) << p->YValue(k);
        s << quint32(p->Labels().size());
        for (const auto& [index, text] : p->Labels())
            s << quint32(index) << text;
    }
    if (s.status() != QDataStream::Ok)
        throw ChartError(QStringLiteral("the chart stream cannot be written: %1").arg(device.errorString()));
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

    const quint32 count = ReadCount(s, 30);
    d.series.resize(count);
    for (SeriesData& p : d.series) {
        s >> p.tag >> p.title >> p.color >> p.axis >> p.active >> p.legend >> p.xDateTime >> p.marksVisible
            >> p.marksBack >> p.marksClip;
        Check(s);
        p.groups.resize(ReadCount(s, 4));
        for (quint32& g : p.groups) {
            s >> g;
            if (g >= quint32(d.groups.size()))
                throw ChartError(QStringLiteral("the chart stream names a series group it does not hold"));
        }
        const quint32 n = ReadCount(s, 16);
        p.xs.resize(n);
        p.ys.resize(n);
        for (quint32 k = 0; k < n; ++k)
            s >> p.xs[k] >> p.ys[k];
        Check(s);
        for (double x : p.xs)
            if (!std::isfinite(x))
                throw ChartError(QStringLiteral("the chart stream is cut or damaged"));
        const quint32 labels = ReadCount(s, 8);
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
    chart.SetLegendStyle(d.legendStyle == 1 ? Chart::LegendStyle::Series : Chart::LegendStyle::Automatic);
    chart.SetGradientVisible(d.gradient);
    chart.SetBackWallColor(QColor::fromRgba(d.backWall));
    chart.SetGridBandActive(d.gridBand);
    ApplyAxis(chart.BottomAxis(), d.axes[0]);
    ApplyAxis(chart.LeftAxis(), d.axes[1]);
    ApplyAxis(chart.RightAxis(), d.axes[2]);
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
        for (quint32 g : p.groups)
            made[g]->Add(series);
    }
    chart.NotifySeriesChanged();
}

}  // namespace tavo
