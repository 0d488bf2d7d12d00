#pragma once
// A fast-line series of a Chart: points (x, y, mark text) in the order they
// were taken (the x values need not rise: a wall clock may go back), drawn
// in the order of their x values; the properties the windows set (Tag, title, colour as the
// Windows colour number 0x00BBGGRR, axis, active, legend entry) and the
// marks, whose texts pass through the series' OnGetMarkText filter.

#include <QColor>
#include <QString>
#include <functional>
#include <map>
#include <vector>

class QCPGraph;

namespace tavo {

class Chart;
class MarkGraph;

class ChartSeries {
public:
    enum class VerticalAxis { Left, Right };
    // (series, point index, text in and out)
    using MarkTextFilter = std::function<void(ChartSeries&, int, QString&)>;

    Chart* GetChart() const { return m_chart; }
    int Index() const;  // position in the chart

    int Tag() const { return m_tag; }
    void SetTag(int tag) { m_tag = tag; }
    QString Title() const { return m_title; }
    void SetTitle(const QString& title);
    // The Windows colour number: bits 0-7 red, 8-15 green, 16-23 blue.
    int Color() const { return m_color; }
    void SetColor(int color);
    QColor QtColor() const { return FromColorNumber(m_color); }
    VerticalAxis GetVerticalAxis() const { return m_axis; }
    void SetVerticalAxis(VerticalAxis axis);
    // Drawn (and counted by automatic scaling) only while active.
    bool Active() const { return m_active; }
    void SetActive(bool on);
    bool ShowInLegend() const { return m_showInLegend; }
    void SetShowInLegend(bool on);
    bool XDateTime() const { return m_xDateTime; }
    void SetXDateTime(bool on) { m_xDateTime = on; }

    // Points. Indexes follow the order the points were taken in; Add gives
    // the new point's index (always the last).
    int Count() const;
    bool IsEmpty() const { return Count() == 0; }
    int Add(double x, double y, const QString& label = QString());
    void SetPoints(const std::vector<double>& xs, const std::vector<double>& ys,
                   const std::vector<QString>& labels = {});
    void Clear();
    // Makes room for this many points, kept through Clear and SetPoints, so
    // that adding them one by one never moves the points already taken (a
    // list growing past its room is copied into new memory, and series fed
    // on the same tick all grow on the same tick). The room's memory is
    // claimed as the points come.
    void Reserve(int points);
    // All points in one pass, in the order they were taken (into the
    // lists' own room where it suffices).
    void CopyPoints(std::vector<double>& xs, std::vector<double>& ys) const;
    double XValue(int index) const;  // throws ChartError on a bad index
    double YValue(int index) const;
    QString Label(int index) const;
    void SetLabel(int index, const QString& label);
    const std::map<int, QString>& Labels() const { return m_labels; }
    // The x of the first and of the last point taken, the smallest and the
    // largest x; all throw ChartError when the series has no points.
    double FirstX() const;
    double LastX() const;
    double MinX() const;
    double MaxX() const;
    double MinY() const;
    double MaxY() const;
    // Points within the bottom axis' current range.
    int VisibleCount() const;

    // Marks: a text box beside each point whose mark text is not empty.
    bool MarksVisible() const { return m_marksVisible; }
    void SetMarksVisible(bool on);
    int MarksBackColor() const { return m_marksBackColor; }
    void SetMarksBackColor(int color);
    bool MarksClip() const { return m_marksClip; }
    void SetMarksClip(bool on);
    void SetOnGetMarkText(MarkTextFilter filter) { m_markFilter = std::move(filter); }
    // The text the mark of a point shows: its label, or its value when the
    // label is empty, after the filter.
    QString MarkText(int index);
    QString ValueText(int index) const;
    // The indexes of the points whose x lies within [lower, upper], rising.
    std::vector<int> IndexesWithin(double lower, double upper) const;

    static QColor FromColorNumber(int color);

private:
    friend class Chart;
    friend class MarkGraph;
    ChartSeries(Chart* chart, QCPGraph* graph);
    void Changed(bool listChanged);
    // The values' range, kept up to date as points come and go.
    void ForgetValues();
    void TakeValue(double y);
    // Counts every change of the points other than one appended at the end
    // (in the order of x), so that what was drawn from them can be kept.
    quint64 Generation() const { return m_generation; }

    Chart* m_chart;
    QCPGraph* m_graph;
    int m_tag = 0;
    QString m_title;
    int m_color = 0;
    VerticalAxis m_axis = VerticalAxis::Left;
    bool m_active = true;
    bool m_showInLegend = true;
    bool m_xDateTime = false;
    std::map<int, QString> m_labels;  // by index; sparse: most points carry none
    // The graph holds the points sorted by x for drawing. While they came
    // in that order its positions are the indexes; from the first point
    // taken out of order on, these lists keep the points as taken.
    bool m_outOfOrder = false;
    int m_reserved = 0;
    std::vector<double> m_takenX, m_takenY;
    // The smallest and largest value that is a number (none: both 0).
    bool m_haveValues = false;
    double m_lowValue = 0, m_highValue = 0;
    quint64 m_generation = 0;
    bool m_marksVisible = false;
    int m_marksBackColor = 0xE1FFFF;
    bool m_marksClip = true;
    MarkTextFilter m_markFilter;
};

}  // namespace tavo
