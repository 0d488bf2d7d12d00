#pragma once
// One axis of a Chart: the bottom axis (date-times as days since 30.12.1899,
// or plain numbers), the left and the right value axis.
//
// Minimum and Maximum are the axis' own range; the drawn range adds the
// pixel offsets. Setting a maximum below the current minimum, or a minimum
// above the current maximum, is refused with a ChartError; SetRange applies
// the programs' rule (maximum first, then minimum; on refusal the other
// order).

#include <QColor>
#include <QFont>
#include <QString>
#include <vector>

class QCPAxis;

namespace tavo {

class Chart;

class ChartAxis {
public:
    enum class Kind { Bottom, Left, Right };

    Kind GetKind() const { return m_kind; }

    double Minimum() const { return m_min; }
    double Maximum() const { return m_max; }
    void SetMinimum(double value);  // throws ChartError when value > Maximum()
    void SetMaximum(double value);  // throws ChartError when value < Minimum()
    // Maximum first, then minimum; when that is refused, minimum first and
    // then maximum. Throws when the second order is refused too (min > max).
    void SetRange(double minimum, double maximum);

    // Automatic scaling from the active series of this axis at each drawing.
    bool Automatic() const { return m_automatic; }
    void SetAutomatic(bool on);
    bool AutomaticMaximum() const { return m_autoMax; }
    void SetAutomaticMaximum(bool on);
    bool AutomaticMinimum() const { return m_autoMin; }
    void SetAutomaticMinimum(bool on);

    QString Title() const { return m_title; }
    void SetTitle(const QString& title);
    bool Visible() const { return m_visible; }
    void SetVisible(bool on);

    // Labels: date-times with a "hh:nn:ss"-style pattern, or numbers.
    bool DateTime() const { return m_dateTime; }
    void SetDateTime(bool on);
    QString DateTimeFormat() const { return m_format; }
    void SetDateTimeFormat(const QString& pattern);
    bool ExactDateTime() const { return m_exactDateTime; }
    void SetExactDateTime(bool on);
    bool LabelsMultiLine() const { return m_multiLine; }  // date and time on two lines
    void SetLabelsMultiLine(bool on);
    // Smallest step between two labels (axis units; one second is 1/86400);
    // 0 lets the chart choose.
    double Increment() const { return m_increment; }
    void SetIncrement(double step);
    // Free space in pixels below the minimum and above the maximum.
    int MinimumOffset() const { return m_minOffset; }
    int MaximumOffset() const { return m_maxOffset; }
    void SetMinimumOffset(int pixels);
    void SetMaximumOffset(int pixels);

    bool GridVisible() const { return m_gridVisible; }
    void SetGridVisible(bool on);
    int GridWidth() const { return m_gridWidth; }
    void SetGridWidth(int width);
    QColor MinorTickColor() const { return m_minorTickColor; }
    void SetMinorTickColor(const QColor& colour);

    // The ticks and their labels as the axis was drawn last, and the
    // labels' font.
    struct Tick {
        double value;
        QString label;
    };
    std::vector<Tick> Ticks() const;
    QFont LabelFont() const;

    // Pixel (widget coordinates, along this axis) to axis value and back,
    // as the axis was drawn last.
    double CalcPosPoint(double pixel) const;
    double CalcPosValue(double value) const;

private:
    friend class Chart;
    ChartAxis(Chart* chart, Kind kind, QCPAxis* axis);
    void Changed();
    void ApplyLook();

    Chart* m_chart;
    Kind m_kind;
    QCPAxis* m_axis;
    double m_min = 0.0;
    double m_max = 1.0;
    bool m_automatic = false;
    bool m_autoMax = false;
    bool m_autoMin = false;
    QString m_title;
    bool m_visible = true;
    bool m_dateTime = false;
    QString m_format = QStringLiteral("hh:nn:ss");
    bool m_exactDateTime = false;
    bool m_multiLine = false;
    double m_increment = 0.0;
    int m_minOffset = 0;
    int m_maxOffset = 0;
    bool m_gridVisible = true;
    int m_gridWidth = 1;
    QColor m_minorTickColor = Qt::gray;
};

}  // namespace tavo
