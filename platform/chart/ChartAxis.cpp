/*
 * Keeps one axis' settings and mirrors them onto a QCustomPlot axis. Every setter stores its value
 * and ends in Changed, which only asks the owning Chart for a coalesced repaint. The setters for
 * title, visibility, grid and minor ticks also push their look to the QCustomPlot axis at once
 * through ApplyLook. The range setters refuse an inverted range with a ChartError. Ticks,
 * LabelFont and the pixel conversions read the QCustomPlot axis back, so they reflect the last
 * drawing.
 */
#include "ChartAxis.h"

#include <qcustomplot.h>

#include "Chart.h"
#include "ChartError.h"
#include "platform/Formats.h"

namespace tavo {

ChartAxis::ChartAxis(Chart* chart, Kind kind, QCPAxis* axis)
    : m_chart(chart), m_kind(kind), m_axis(axis)
{
}

void ChartAxis::Changed()
{
    m_chart->Repaint();
}

void ChartAxis::SetMinimum(double value)
{
    // The check runs against the stored maximum before anything is stored, so a refused value
    // leaves the range as it was.
    if (value > m_max)
        throw ChartError(QStringLiteral("Axis minimum %1 must be <= maximum %2")
                             .arg(FloatToStr(value), FloatToStr(m_max)));
    m_min = value;
    Changed();
}

void ChartAxis::SetMaximum(double value)
{
    if (value < m_min)
        throw ChartError(QStringLiteral("Axis maximum %1 must be >= minimum %2")
                             .arg(FloatToStr(value), FloatToStr(m_min)));
    m_max = value;
    Changed();
}

void ChartAxis::SetRange(double minimum, double maximum)
{
    // Example from 0..1: SetRange(5, 10) passes in the first order. SetRange(-10, -5) fails at
    // SetMaximum(-5) because -5 < 0, so the second order sets -10 and then -5.
    try {
        SetMaximum(maximum);
        SetMinimum(minimum);
    } catch (const ChartError&) {
        SetMinimum(minimum);
        SetMaximum(maximum);
    }
}

void ChartAxis::SetAutomatic(bool on)
{
    m_automatic = on;
    Changed();
}

void ChartAxis::SetAutomaticMaximum(bool on)
{
    m_autoMax = on;
    Changed();
}

void ChartAxis::SetAutomaticMinimum(bool on)
{
    m_autoMin = on;
    Changed();
}

void ChartAxis::SetTitle(const QString& title)
{
    m_title = title;
    ApplyLook();
    Changed();
}

void ChartAxis::SetVisible(bool on)
{
    m_visible = on;
    ApplyLook();
    Changed();
}

void ChartAxis::SetDateTime(bool on)
{
    m_dateTime = on;
    Changed();
}

void ChartAxis::SetDateTimeFormat(const QString& pattern)
{
    m_format = pattern;
    Changed();
}

void ChartAxis::SetExactDateTime(bool on)
{
    m_exactDateTime = on;
    Changed();
}

void ChartAxis::SetLabelsMultiLine(bool on)
{
    m_multiLine = on;
    Changed();
}

void ChartAxis::SetIncrement(double step)
{
    // A negative step is clamped to 0, which lets the chart choose the step.
    m_increment = step < 0 ? 0 : step;
    Changed();
}

void ChartAxis::SetMinimumOffset(int pixels)
{
    m_minOffset = pixels;
    Changed();
}

void ChartAxis::SetMaximumOffset(int pixels)
{
    m_maxOffset = pixels;
    Changed();
}

void ChartAxis::SetGridVisible(bool on)
{
    m_gridVisible = on;
    ApplyLook();
    Changed();
}

void ChartAxis::SetGridWidth(int width)
{
    m_gridWidth = width < 0 ? 0 : width;
    ApplyLook();
    Changed();
}

void ChartAxis::SetMinorTickColor(const QColor& colour)
{
    m_minorTickColor = colour;
    ApplyLook();
    Changed();
}

void ChartAxis::ApplyLook()
{
    m_axis->setLabel(m_title);
    m_axis->setVisible(m_visible);
    m_axis->grid()->setVisible(m_gridVisible);
    // Colour and dotted style are fixed and only the width follows the setting; a width of 0 gives
    // Qt's one-pixel cosmetic pen.
    m_axis->grid()->setPen(QPen(QColor(200, 200, 200), m_gridWidth, Qt::DotLine));
    m_axis->setSubTickPen(QPen(m_minorTickColor, 0));
}

std::vector<ChartAxis::Tick> ChartAxis::Ticks() const
{
    std::vector<Tick> ticks;
    const QVector<double> values = m_axis->tickVector();
    const QVector<QString> labels = m_axis->tickVectorLabels();
    for (qsizetype i = 0; i < values.size(); ++i)
        ticks.push_back({values[i], labels.value(i)});
    return ticks;
}

QFont ChartAxis::LabelFont() const
{
    return m_axis->tickLabelFont();
}

double ChartAxis::CalcPosPoint(double pixel) const
{
    return m_axis->pixelToCoord(pixel);
}

double ChartAxis::CalcPosValue(double value) const
{
    return m_axis->coordToPixel(value);
}

}  // namespace tavo
