#pragma once
// The line chart of the data windows (graDataGraph): fast-line series on a
// date-time bottom axis and a left and a right value axis, a legend with a
// check box and a text hook per entry, point marks, rectangle zoom, the
// screen and the print look, printing and picture export.
//
// Drawing is coalesced: changes only request a redraw, which runs once on
// the next turn of the event loop (and not while the chart is hidden).

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

#include "ChartAxis.h"
#include "ChartError.h"
#include "ChartSeries.h"
#include "ChartSeriesGroup.h"

class QPagedPaintDevice;
class QPdfWriter;
class QPrinter;

namespace tavo {

class ChartPlot;

class Chart : public QWidget {
    Q_OBJECT
public:
    enum class PictureFormat { Bmp, Jpeg, Gif };
    enum class LegendStyle { Automatic, Series };
    // (legend index, text in and out)
    using LegendTextHook = std::function<void(int, QString&)>;

    struct ReadOut {
        double x = 0.0;
        double y1 = 0.0;  // left axis
        double y2 = 0.0;  // right axis
        bool inside = false;  // all three within their axis' range
    };

    explicit Chart(QWidget* parent = nullptr);
    ~Chart() override;

    int Tag() const { return m_tag; }
    void SetTag(int tag) { m_tag = tag; }

    // Series
    int SeriesCount() const { return int(m_series.size()); }
    ChartSeries* Series(int index) const;  // nullptr outside the range
    ChartSeries* AddSeries();
    void RemoveSeries(ChartSeries* series);
    void RemoveAllSeries();
    int IndexOf(const ChartSeries* series) const;
    ChartSeries* FirstActiveSeries() const;

    // Series groups
    int SeriesGroupCount() const { return int(m_groups.size()); }
    ChartSeriesGroup* SeriesGroup(int index) const;
    ChartSeriesGroup* FindSeriesGroup(const QString& name) const;
    ChartSeriesGroup* AddSeriesGroup(const QString& name);
    void ClearSeriesGroups();

    // Axes
    ChartAxis& BottomAxis() { return *m_bottom; }
    ChartAxis& LeftAxis() { return *m_left; }
    ChartAxis& RightAxis() { return *m_right; }
    const ChartAxis& BottomAxis() const { return *m_bottom; }
    const ChartAxis& LeftAxis() const { return *m_left; }
    const ChartAxis& RightAxis() const { return *m_right; }
    ChartAxis& AxisOf(ChartSeries::VerticalAxis axis);

    // Title
    QStringList TitleLines() const { return m_titleLines; }
    void SetTitleLines(const QStringList& lines);
    // Replaces the first line (an empty title gets it), keeping those below.
    void SetFirstTitleLine(const QString& line);

    // Legend: one entry per series shown in the legend, in series order.
    bool LegendVisible() const { return m_legendVisible; }
    void SetLegendVisible(bool on);
    QString LegendTitle() const { return m_legendTitle; }
    void SetLegendTitle(const QString& title);
    LegendStyle GetLegendStyle() const { return m_legendStyle; }
    void SetLegendStyle(LegendStyle style);
    void SetOnGetLegendText(LegendTextHook hook) { m_legendHook = std::move(hook); }
    int LegendCount() const;
    ChartSeries* SeriesAtLegendIndex(int index) const;
    QString LegendText(int index);  // the title, passed through the hook
    QRect LegendRect() const;       // where the legend was drawn last

    // Look
    bool GradientVisible() const { return m_gradient; }
    void SetGradientVisible(bool on);
    QColor BackWallColor() const { return m_backWall; }
    void SetBackWallColor(const QColor& colour);
    bool GridBandActive() const { return m_gridBand; }
    void SetGridBandActive(bool on);

    // Zoom: drag a rectangle down and right to zoom into it, drag to the
    // left to undo. Zoomed() fires after a zoom, undoZoomed() after an undo.
    bool ZoomAllowed() const { return m_zoomAllowed; }
    void SetZoomAllowed(bool on) { m_zoomAllowed = on; }
    bool IsZoomed() const { return m_zoomed; }
    void ZoomRect(const QRectF& pixels);  // as a drag over that rectangle
    void UndoZoom();

    // Values under a widget position.
    ReadOut ValuesAt(const QPointF& pos) const;

    // Drawing
    void Repaint();     // coalesced
    void RepaintNow();  // at once (tests, before grabbing)
    // For a chart about to be shown at its present size: makes the memory
    // it draws into ready now, so that its first drawing does not have to
    // (fresh memory is slow to touch the first time).
    void PrepareDrawing();
    int DrawCount() const { return m_drawCount; }

    // Output. Both throw ChartError when the file or printer cannot be used.
    void SavePicture(const QString& path, PictureFormat format);
    QImage Picture();
    void Print(QPrinter& printer);  // landscape, whole page, no margins
    void Print(QPdfWriter& pdf);    // the same as the page of a PDF document

signals:
    void zoomed();
    void undoZoomed();
    void beforeDrawChart();
    void afterDraw();
    void mousePressed(Qt::MouseButton button, QPointF pos);
    void mouseMoved(QPointF pos);
    void mouseReleased(Qt::MouseButton button, QPointF pos);
    void seriesMouseEnter(tavo::ChartSeries* series);
    // A series was added, removed, renamed, recoloured or switched.
    void seriesChanged();

protected:
    void showEvent(QShowEvent* event) override;

private:
    friend class ChartAxis;
    friend class ChartSeries;
    friend class ChartPlot;
    friend class ChartStream;
    void PrepareDraw();
    // Draws the chart over the whole page of a device begun here.
    void PrintPage(QPagedPaintDevice& device, int resolution);
    void ApplyAutomaticRanges();
    void ApplyRanges();
    void ApplyLook();
    void DrawNow();
    void NotifySeriesChanged();
    void HandlePress(Qt::MouseButton button, const QPointF& pos);
    void HandleMove(Qt::MouseButtons buttons, const QPointF& pos);
    void HandleRelease(Qt::MouseButton button, const QPointF& pos);
    bool ToggleLegendEntryAt(const QPointF& pos);

    ChartPlot* m_plot;
    std::unique_ptr<ChartAxis> m_bottom, m_left, m_right;
    std::vector<std::unique_ptr<ChartSeries>> m_series;
    std::vector<std::unique_ptr<ChartSeriesGroup>> m_groups;
    int m_tag = 0;
    QStringList m_titleLines;
    bool m_legendVisible = true;
    QString m_legendTitle;
    LegendStyle m_legendStyle = LegendStyle::Automatic;
    LegendTextHook m_legendHook;
    bool m_gradient = false;
    QColor m_backWall = Qt::white;
    bool m_gridBand = false;
    bool m_zoomAllowed = true;
    bool m_zoomed = false;
    double m_unzoomed[6] = {};  // bottom, left, right: minimum, maximum
    bool m_repaintQueued = false;
    bool m_drawing = false;
    int m_drawCount = 0;
    QPointF m_dragStart;
    bool m_dragging = false;
    ChartSeries* m_hovered = nullptr;
};

}  // namespace tavo
