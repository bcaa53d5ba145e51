/*
 * Measures the chart in widget pixels and moves the legend to where it hides no curve.
 * keep_legend_off_data does the work: it lays the chart out, tests the present place with
 * covers_data, then tries the corners and at last calls put_outside. The legend belongs either to
 * the data area's inset layout or to a grid in a column of its own, and legend_outside tells which
 * by its parent layout. keep_legend_off_data_soon delays the same work until the event loop turns.
 */
#include "drawing/plots/legend_clearance.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <QLineF>
#include <QTimer>

namespace kelvara::drawing::plots {

namespace {

// The legend stands this far in from the corner of the data area, as
// plot_series puts it.
constexpr int INSET = 10;
// A line closer to the box than this counts as covered: its stroke reaches
// the frame of the box.
constexpr double LINE_CLEARANCE = 2.0;
// The least width of the gap between the data area and a legend outside it.
constexpr int OUTSIDE_GAP = 8;

// What a plottable paints, reduced to what the overlap test needs; with no line and a radius of 0
// it covers nothing.
struct PixelCurve {
    std::vector<QPointF> points;
    bool line = false;
    double marker_radius = 0.0;  // 0: no markers
};

// Takes key as x and value as y, so the key axis must be the horizontal one.
template <typename Container>
std::vector<QPointF> pixels_of(const Container& data, const QCPAxis* key, const QCPAxis* value) {
    std::vector<QPointF> out;
    for (auto it = data.constBegin(); it != data.constEnd(); ++it) {
        const double x = key->coordToPixel(it->key);
        const double y = value->coordToPixel(it->value);
        // A NaN point is dropped, so its two neighbours are later tested as if a line joined them.
        if (std::isfinite(x) && std::isfinite(y)) out.emplace_back(x, y);
    }
    return out;
}

double radius_of(const QCPScatterStyle& style) {
    if (style.isNone()) return 0.0;
    // Half the size plus the whole pen width: size 6 with a pen of 1.5 gives 4.5.
    return style.size() / 2.0 + style.pen().widthF();
}

std::vector<PixelCurve> pixel_curves(PlotWidget* pw) {
    std::vector<PixelCurve> out;
    for (int i = 0; i < pw->plottableCount(); ++i) {
        QCPAbstractPlottable* p = pw->plottable(i);
        // Hidden curves are no obstacle, and without both axes there is no pixel position to
        // compute.
        if (!p->visible() || !p->keyAxis() || !p->valueAxis()) continue;
        PixelCurve c;
        const bool pen = p->pen().style() != Qt::NoPen;
        if (auto* curve = qobject_cast<QCPCurve*>(p)) {
            c.points = pixels_of(*curve->data(), curve->keyAxis(), curve->valueAxis());
            c.line = pen && curve->lineStyle() != QCPCurve::lsNone;
            c.marker_radius = radius_of(curve->scatterStyle());
        } else if (auto* graph = qobject_cast<QCPGraph*>(p)) {
            c.points = pixels_of(*graph->data(), graph->keyAxis(), graph->valueAxis());
            c.line = pen && graph->lineStyle() != QCPGraph::lsNone;
            c.marker_radius = radius_of(graph->scatterStyle());
        } else {
            // Other kinds of plottable, such as bars, do not count as data to avoid.
            continue;
        }
        out.push_back(std::move(c));
    }
    return out;
}

// Whether the segment a-b meets the rectangle r (Liang-Barsky clipping).
bool segment_meets(const QPointF& a, const QPointF& b, const QRectF& r) {
    // t0 to t1 is the part of the segment, as a fraction of the way from a to b, that lies inside
    // the edges handled so far.
    double t0 = 0.0, t1 = 1.0;
    const double dx = b.x() - a.x(), dy = b.y() - a.y();
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {a.x() - r.left(), r.right() - a.x(), a.y() - r.top(), r.bottom() - a.y()};
    for (int k = 0; k < 4; ++k) {
        // Parallel to this edge: the segment is wholly inside or outside it. A segment of zero
        // length takes this branch four times and is tested as a point.
        if (p[k] == 0.0) {
            if (q[k] < 0.0) return false;
            continue;
        }
        // For a = (0,5), b = (20,5) and x from 10 to 15, the left edge gives t0 = 0.5 and the
        // right edge t1 = 0.75, so they meet. With b = (8,5), t0 becomes 1.25, past t1, and they
        // do not. Touching an edge counts as meeting.
        const double t = q[k] / p[k];
        if (p[k] < 0.0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        if (t0 > t1) return false;
    }
    return true;
}

// Must agree with put_in_corner, or the box tested is not where the legend lands. With left 50,
// width 400 and a legend 100 wide, x is 340 and the box ends at 440, 10 short of the edge.
QRectF box_in_corner(const QRect& area, const QSize& size, LegendCorner corner) {
    const bool right = corner == LegendCorner::right_top || corner == LegendCorner::right_bottom;
    const bool top = corner == LegendCorner::right_top || corner == LegendCorner::left_top;
    const double x = right ? area.left() + area.width() - INSET - size.width() : area.left() + INSET;
    const double y = top ? area.top() + INSET : area.top() + area.height() - INSET - size.height();
    return QRectF(x, y, size.width(), size.height());
}

void put_in_corner(PlotWidget* pw, LegendCorner corner) {
    QCPLayoutInset* inset = pw->axisRect()->insetLayout();
    inset->setAutoMargins(QCP::msNone);
    // A right- or bottom-aligned inset element sits one pixel beyond its
    // inner edge, so those margins take one pixel more.
    inset->setMargins(QMargins(INSET, INSET, INSET + 1, INSET + 1));
    // Found by pointer, since the legend's index can change when it is taken out and added again.
    for (int i = 0; i < inset->elementCount(); ++i)
        if (inset->elementAt(i) == pw->legend) {
            inset->setInsetPlacement(i, QCPLayoutInset::ipBorderAligned);
            inset->setInsetAlignment(i, legend_alignment(corner));
        }
}

// The cell of the plot layout that holds the data area.
bool cell_of_axis_rect(PlotWidget* pw, int& row, int& column) {
    // On false, row and column keep the caller's values.
    QCPLayoutGrid* grid = pw->plotLayout();
    for (int r = 0; r < grid->rowCount(); ++r)
        for (int c = 0; c < grid->columnCount(); ++c)
            if (grid->element(r, c) == pw->axisRect()) {
                row = r;
                column = c;
                return true;
            }
    return false;
}

void put_outside(PlotWidget* pw) {
    int row = 0, column = 0;
    if (!cell_of_axis_rect(pw, row, column)) return;
    // take hands the legend over undeleted, where remove would delete it.
    pw->axisRect()->insetLayout()->take(pw->legend);
    // A column of its own: the legend on top, an empty element below that
    // takes the rest of the height, so the legend keeps its own size.
    auto* holder = new QCPLayoutGrid;
    holder->setObjectName(QStringLiteral("legend_outside"));
    pw->plotLayout()->insertColumn(column + 1);
    pw->plotLayout()->addElement(row, column + 1, holder);
    holder->addElement(0, 0, pw->legend);
    holder->addElement(1, 0, new QCPLayoutElement(pw));
    // Stretch factors must be positive, so a tiny one stands for no stretch and the empty element
    // gets the spare height.
    holder->setRowStretchFactor(0, 0.001);
    holder->setRowStretchFactor(1, 1.0);
    holder->setMargins(QMargins(OUTSIDE_GAP, 0, 0, 0));
    pw->plotLayout()->setColumnStretchFactor(column + 1, 0.001);
    // Keeps the legend from growing with its cell; bring_legend_inside lifts this limit again.
    pw->legend->setMaximumSize(pw->legend->minimumOuterSizeHint());
}

}  // namespace

Qt::Alignment legend_alignment(LegendCorner corner) {
    switch (corner) {
        case LegendCorner::right_top: return Qt::AlignTop | Qt::AlignRight;
        case LegendCorner::left_top: return Qt::AlignTop | Qt::AlignLeft;
        case LegendCorner::right_bottom: return Qt::AlignBottom | Qt::AlignRight;
        case LegendCorner::left_bottom: return Qt::AlignBottom | Qt::AlignLeft;
    }
    // Reached only by a value that no case names.
    return Qt::AlignTop | Qt::AlignRight;
}

bool covers_data(PlotWidget* pw, const QRectF& box) {
    const QRectF near_line = box.adjusted(-LINE_CLEARANCE, -LINE_CLEARANCE, LINE_CLEARANCE, LINE_CLEARANCE);
    for (const PixelCurve& c : pixel_curves(pw)) {
        if (c.marker_radius > 0.0) {
            // Growing the box by the radius lets a marker be tested by its centre: with radius 4.5
            // and a left edge at 300, a centre at x = 296 counts.
            const QRectF near_marker = box.adjusted(-c.marker_radius, -c.marker_radius, c.marker_radius, c.marker_radius);
            for (const QPointF& p : c.points)
                if (near_marker.contains(p)) return true;
        }
        if (!c.line) continue;
        // A single point has no segment, so the point itself is tested.
        if (c.points.size() == 1 && near_line.contains(c.points.front())) return true;
        // A line can cross the box with both ends outside it, so testing the points alone would
        // miss it.
        for (std::size_t i = 1; i < c.points.size(); ++i)
            if (segment_meets(c.points[i - 1], c.points[i], near_line)) return true;
    }
    return false;
}

bool legend_outside(const PlotWidget* pw) {
    return pw->legend && pw->legend->layout() && pw->legend->layout() != pw->axisRect()->insetLayout();
}

void bring_legend_inside(PlotWidget* pw) {
    if (!legend_outside(pw)) return;
    QCPLayout* holder = pw->legend->layout();
    // The legend must leave the holder first, because remove deletes the holder with whatever it
    // still contains.
    holder->take(pw->legend);
    pw->plotLayout()->remove(holder);
    // Drops the emptied column, which would otherwise stay behind after each move outside.
    pw->plotLayout()->simplify();
    pw->legend->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    pw->axisRect()->insetLayout()->addElement(pw->legend, Qt::AlignTop | Qt::AlignRight);
    put_in_corner(pw, LegendCorner::right_top);
}

void keep_legend_off_data(PlotWidget* pw, std::optional<LegendCorner> first) {
    if (!pw->legend || !pw->legend->visible() || pw->legend->itemCount() == 0) return;
    // Starts from the full data area, since a legend outside makes it narrower.
    bring_legend_inside(pw);
    if (first) put_in_corner(pw, *first);
    // Must be immediate: the rectangles and axis positions read below are only up to date after a
    // layout pass.
    pw->replot(QCustomPlot::rpImmediateRefresh);
    const QRect area = pw->axisRect()->rect();
    const QSize size = pw->legend->outerRect().size();
    // A chart without usable size cannot be measured, so the legend stays where it is.
    if (area.width() <= 0 || area.height() <= 0 || size.isEmpty()) return;
    if (!covers_data(pw, pw->legend->outerRect())) return;
    // These points only rank the corners; whether a corner is free is decided by covers_data in
    // pixels.
    std::vector<PlotPoint> points;
    for (int i = 0; i < pw->plottableCount(); ++i) {
        const QCPAbstractPlottable* p = pw->plottable(i);
        if (!p->visible()) continue;
        if (const auto* curve = qobject_cast<const QCPCurve*>(p))
            for (auto it = curve->data()->constBegin(); it != curve->data()->constEnd(); ++it)
                points.emplace_back(it->key, it->value);
        else if (const auto* graph = qobject_cast<const QCPGraph*>(p))
            for (auto it = graph->data()->constBegin(); it != graph->data()->constEnd(); ++it)
                points.emplace_back(it->key, it->value);
    }
    for (const LegendCorner corner : corners_by_emptiness(points, pw->yAxis->rangeReversed())) {
        // The box is computed without moving the legend, so trying a corner costs no layout pass.
        if (covers_data(pw, box_in_corner(area, size, corner))) continue;
        put_in_corner(pw, corner);
        pw->replot(QCustomPlot::rpQueuedReplot);
        return;
    }
    put_outside(pw);
    pw->replot(QCustomPlot::rpQueuedReplot);
}

void keep_legend_off_data_soon(PlotWidget* pw) {
    static const char* const PENDING = "kelvara_legend_check_pending";
    if (pw->property(PENDING).toBool()) return;
    // The flag lives on the widget, so each chart has its own pending check.
    pw->setProperty(PENDING, true);
    // With pw as context, the call is dropped if the chart is destroyed first.
    QTimer::singleShot(0, pw, [pw] {
        // Cleared before the check, so a request made while it runs can schedule another.
        pw->setProperty(PENDING, false);
        keep_legend_off_data(pw);
    });
}

}  // namespace kelvara::drawing::plots
