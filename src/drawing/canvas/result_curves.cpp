// The result panels' load-case curves, measured load-test points, depth
// axis, legend and fit. Values that are no finite numbers (a load case
// that did not run has NaN at every node) are left out: no segment, marker
// or point reaches the scene for them, so the fit rectangle stays finite.
#include <algorithm>
#include <cmath>
#include <memory>

#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QTransform>

#include "core/runs/load_case_result.h"
#include "core/units/units.h"
#include "drawing/canvas/canvas_text.h"
#include "drawing/canvas/curve_item.h"
#include "drawing/canvas/force_series.h"
#include "drawing/canvas/glyphs.h"
#include "drawing/canvas/materials.h"
#include "drawing/canvas/measured_points.h"
#include "drawing/canvas/result_panels.h"
#include "drawing/canvas/result_panels_frame.h"
#include "drawing/common/number_text.h"

namespace kelvara::drawing::canvas::detail {

namespace {

bool finite_point(QPointF p) { return std::isfinite(p.x()) && std::isfinite(p.y()); }

CanvasText* add_text(QGraphicsScene& sc, const QString& text, const QFont& font, const QColor& color, double x, double y) {
    auto* t = new CanvasText(text, font, color);
    t->setPos(x, y);
    sc.addItem(t);
    return t;
}

// The tool tip of a measured dot, read from the profile it names when the
// pointer comes to it.
struct MeasuredTip {
    std::shared_ptr<const MeasuredProfile> profile;
    double fz = 1.0;

    QString operator()(std::size_t dot) const {
        const int level = static_cast<int>(profile->origin[dot].first);
        const core::CurvePoint& cp = profile->row_of(dot);
        return QStringLiteral("Load test level %1: depth ").arg(level + 1) + common::fmt_num(cp.x * fz) +
               QStringLiteral(", value ") + common::fmt_num(cp.y);
    }
};

}  // namespace

void draw_curves(const PanelsFrame& f, const Panel& pn) {
    // One set of buffers serves every curve of the panel.
    std::vector<double> buffer;
    std::vector<QPointF> points;
    for (std::size_t i = 0; i < f.results.size(); ++i) {
        const core::runs::LoadCaseResult& lc = f.results[i];
        const std::vector<double>& values = result_values(lc, pn.kind->key, buffer);
        const std::vector<double>& depth = lc.solve.depth;
        const QColor color = load_case_color(static_cast<int>(i));
        points.resize(depth.size());
        for (std::size_t j = 0; j < depth.size(); ++j) {
            const double v = j < values.size() ? values[j] : NAN;
            points[j] = QPointF(pn.cx + v * pn.sx, f.oy + depth[j] * f.sy);
        }
        // A curve outside the range, a case without a solution beside solved
        // ones, is cut at the frame's sides (its legend row names it); its
        // markers stand only inside.
        const bool cut = pn.solved_range && !solved_case(lc);
        const double left = pn.px0, right = pn.px0 + f.pw;
        // Each pen draws the whole curve as one item; a node whose value is
        // no number lifts the pen.
        const Polyline runs = finite_runs(cut ? cut_at_columns(points, left, right) : points);
        QPen glow(color, 5.0);
        glow.setCosmetic(true);
        QColor halo = color;
        halo.setAlpha(46);
        glow.setColor(halo);
        glow.setCapStyle(Qt::RoundCap);
        QPen pen(color, 1.8);
        // The last iterate of a case without a solution is drawn dashed and
        // without its glow, so that it never reads as a result.
        const bool solved = lc.solve.converged;
        if (!solved) pen.setStyle(Qt::DashLine);
        if (solved) add_curve(f.sc, runs, glow);
        add_curve(f.sc, runs, pen);
        // The markers of a curve are one item too.
        std::vector<QPointF> centres;
        const std::size_t stride = static_cast<std::size_t>(marker_stride(points.size()));
        centres.reserve(points.size() / stride + 1);
        for (std::size_t j = 0; j < points.size(); j += stride)
            if (finite_point(points[j]) && (!cut || (left <= points[j].x() && points[j].x() <= right)))
                centres.push_back(points[j]);
        add_marker_row(f.sc, static_cast<int>(i), std::move(centres), color);
    }
}

void draw_load_test_points(const PanelsFrame& f, const Panel& pn) {
    const auto it = f.lt.find(pn.key);
    if (it == f.lt.end()) return;
    const std::shared_ptr<const MeasuredProfile>& profile = it->second;
    // The rows are shared with the profile, which the item keeps alive.
    add_measured_points(f.sc, std::shared_ptr<const DotRows>(profile, &profile->rows), {pn.cx, pn.sx, f.sy, f.oy},
                        MeasuredTip{profile, f.fz});
}

void draw_depth_axis(const PanelsFrame& f, const Panel& pn) {
    const QColor tick_colour = colour("#3A464F");
    const double k = f.k;
    // Each label with the y it names.
    std::vector<std::pair<CanvasText*, double>> labels;
    for (const double zz : f.depth_ticks) {
        const double yy = f.oy + zz * f.sy;
        if (yy > f.ph + 0.000001 || yy < -0.000001) continue;
        labels.emplace_back(add_text(f.sc, common::fmt_num(zz * f.fz), f.font_tick, tick_colour, 0, 0), yy);
    }
    const bool tip_ticked = std::any_of(f.depth_ticks.begin(), f.depth_ticks.end(),
                                        [&](double c) { return std::fabs(f.depth_max - c) < 0.06 * f.depth_max; });
    // Zoomed by the ranges, the tip is numbered only where the frame shows
    // it.
    const double tip_y = f.oy + f.depth_max * f.sy;
    const bool tip_in_view = (!f.view || (f.view->top() <= f.ph && f.ph <= f.view->bottom())) &&
                             std::fabs(tip_y - f.ph) < 0.000001 * std::max(1.0, f.ph);
    if (!tip_ticked && tip_in_view)
        labels.emplace_back(add_text(f.sc, common::fmt_num(f.depth_max * f.fz), f.font_tick, colour("#7A868F"), 0, 0),
                            f.ph);
    // Zoomed or panned, the axis stands at the view's left edge once the
    // panels' left edge is out of view, in the column left of the plot
    // area; a number there whose depth is above the plot area's top, or
    // that the view's bottom would cut, is left out.
    const double axis_x = f.view ? std::max(pn.px0, f.plot_left) : pn.px0;
    std::vector<QRectF> placed;
    for (const auto& [t, yy] : labels) {
        t->setScale(k);
        const QRectF r = t->boundingRect();
        const double m = t->margin() * k;
        t->setPos(axis_x - r.width() * k - 9 * k, yy - r.height() * k / 2);
        const QRectF ink = t->sceneBoundingRect().adjusted(m, m, -m, -m);
        const bool cut = f.view && (yy < f.top || ink.bottom() > f.view->bottom());
        // The tip's number, last, gives way to a tick's it would touch.
        const bool crowded = std::any_of(placed.begin(), placed.end(), [&](const QRectF& o) {
            return o.adjusted(0, -2 * k, 0, 2 * k).intersects(ink);
        });
        if (cut || crowded) {
            delete t;
            continue;
        }
        placed.push_back(ink);
    }
    // Fitted and laid out for its texts, the title stands as the layout
    // chose; zoomed or panned, on one line.
    const bool as_laid_out = f.text_layout && !f.view;
    CanvasText* title = add_text(f.sc, as_laid_out ? f.depth_title_text : depth_title(f), f.font_t, tick_colour, 0, 0);
    title->setScale(k);
    const QRectF tr = title->boundingRect();
    double title_x = axis_x - tr.width() * k - 12 * k;
    double title_y = f.top - tr.height() * k - 20 * k;
    if (as_laid_out && f.band_legend_units == 0.0) {
        // Left of the panels' titles.
        title_x = band_left(f);
    } else if (as_laid_out) {
        // In the band above them.
        title_x = band_left(f);
        title_y = f.top - (20 + f.title_units + f.band_units) * k;
    } else if (f.view && (f.text_layout || title_x < f.view->left() + 4 * k)) {
        // Pushed in from the view's left edge, it takes the row above the
        // panels' titles.
        title_x = f.text_layout ? band_left(f) : f.view->left() + 4 * k;
        title_y = f.top - tr.height() * k - (20 + f.title_units) * k;
    }
    title->setPos(title_x, title_y);
}

namespace {

// Zoomed or panned, the legend keeps its on-screen size on a white ground
// and stays inside the view, where it is as fitted if that is in view.
void pin_legend(const PanelsFrame& f, QGraphicsRectItem& box) {
    if (!f.view) return;
    const double k = f.k;
    const QRectF b = box.childrenBoundingRect();
    const double x = std::max(f.view->left() + 6 * k, std::min(b.left(), f.view->right() - 6 * k - b.width() * k));
    const double y = std::max(b.top(), f.view->top() + 6 * k);
    QTransform t;
    t.translate(x, y);
    t.scale(k, k);
    t.translate(-b.left(), -b.top());
    box.setTransform(t);
    box.setRect(b.adjusted(-4, -4, 4, 4));
    box.setBrush(QColor(255, 255, 255, 235));
}

}  // namespace

namespace {

// A legend row of a load case at (x, y) in the box's units.
void add_legend_row(const PanelsFrame& f, QGraphicsRectItem& box, std::size_t i, double x, double y) {
    const auto own = [&box](QGraphicsItem* item) { item->setParentItem(&box); };
    const auto& lc = f.results[i];
    const int pos = static_cast<int>(i);
    const QColor color = load_case_color(pos);
    QPen line(color, 1.8);
    if (!lc.solve.converged && lc.solve.abort_reason != "not_run") line.setStyle(Qt::DashLine);
    own(f.sc.addLine(QLineF(x, y + 10, x + 24, y + 10), line));
    for (QGraphicsItem* item : add_marker(f.sc, pos, x + 12, y + 10, color)) own(item);
    CanvasText* t = add_text(f.sc, legend_text(lc), f.font, colour("#25303A"), x + LEGEND_SAMPLE, y);
    t->setToolTip(head_condition_label(lc.bc_type));
    own(t);
}

// Laid out for its texts, the legend's rows stand in the band right of the
// depth axis' title, at the texts' scale; zoomed or panned, kept inside
// the view on a white ground.
void place_band_legend(const PanelsFrame& f, QGraphicsRectItem& box) {
    const double k = f.k;
    const QRectF b = box.childrenBoundingRect();
    // Zoomed or panned, the depth axis' title is in the band's row, and
    // the rows flow in the room right of it.
    const double x = f.view ? zoom_legend_place(f).first : band_left(f) + f.band_legend_units * k;
    const double y = f.top - (20 + f.title_units + (f.view ? f.zoom_band_units : f.band_units)) * k;
    if (f.view) {
        box.setRect(b.adjusted(-4, -4, 4, 4));
        box.setBrush(QColor(255, 255, 255, 235));
        box.setZValue(TEXT_GROUND_Z + 1);
    }
    QTransform t;
    t.translate(x, y);
    t.scale(k, k);
    t.translate(-b.left(), -b.top());
    box.setTransform(t);
}

// Beside the panels, the legend's columns stand from the titles' top at
// the chart's right edge, at the texts' scale; zoomed or panned, kept
// inside the view on a white ground.
void place_beside_legend(const PanelsFrame& f, QGraphicsRectItem& box) {
    const double k = f.k;
    const double x = beside_legend_left(f);
    double y = f.top - (20 + f.title_units) * k;
    if (f.view) {
        y = std::max(y, f.view->top() + 6 * k);
        box.setRect(box.childrenBoundingRect().adjusted(-4, -4, 4, 4));
        box.setBrush(QColor(255, 255, 255, 235));
        box.setZValue(TEXT_GROUND_Z + 1);
    }
    QTransform t;
    t.translate(x, y);
    t.scale(k, k);
    box.setTransform(t);
}

}  // namespace

void draw_legend(const PanelsFrame& f) {
    if (f.legend_outside) return;
    // The legend's items are the children of one box.
    auto* box = new QGraphicsRectItem;
    box->setPen(Qt::NoPen);
    f.sc.addItem(box);
    const auto own = [box](QGraphicsItem* item) { item->setParentItem(box); };
    const QColor ink = colour("#25303A");
    if (f.legend_beside) {
        // The columns as laid out, whatever the zoom.
        const std::vector<double> widths = legend_widths(f);
        const LegendColumns cols = legend_columns(f, widths, f.layout_height / f.lift);
        CanvasText* heading = add_text(f.sc, legend_heading(f), f.font_t, ink, 0, 0);
        own(heading);
        const double first = heading->boundingRect().height();
        for (std::size_t i = 0; i < widths.size(); ++i) {
            const int pos = static_cast<int>(i);
            const double x = cols.column * (pos / cols.rows);
            const double y = first + LEGEND_ROW * (pos % cols.rows);
            if (i < f.results.size()) {
                add_legend_row(f, *box, i, x, y);
            } else {
                own(add_text(f.sc, measured_legend_text(f), f.font, colour("#B8860B"), x, y));
            }
        }
        place_beside_legend(f, *box);
        return;
    }
    if (f.text_layout) {
        // The rows as laid out, whatever the zoom.
        const double room = f.view ? zoom_legend_place(f).second : f.layout_width / f.lift - f.band_legend_units;
        const LegendFlow flow = legend_flow(f, legend_widths(f), room);
        own(add_text(f.sc, legend_heading(f), f.font_t, ink, 0, 0));
        for (std::size_t i = 0; i < flow.at.size(); ++i) {
            const auto [x, row] = flow.at[i];
            if (i < f.results.size()) {
                add_legend_row(f, *box, i, x, row * LEGEND_ROW);
            } else {
                own(add_text(f.sc, measured_legend_text(f), f.font, colour("#B8860B"), x, row * LEGEND_ROW));
            }
        }
        place_band_legend(f, *box);
        return;
    }
    const double legend_x = f.n * f.pw + std::max(0, f.n - 1) * PANEL_GAP + 24;
    own(add_text(f.sc, legend_heading(f), f.font_t, ink, legend_x, -34));
    double room = f.ph;
    if (f.view) room = std::min(room, f.view->height() / f.k - 48);
    const int rows = std::max(1, static_cast<int>(std::floor((room - 8) / 20)));
    for (std::size_t i = 0; i < f.results.size(); ++i) {
        const int pos = static_cast<int>(i);
        add_legend_row(f, *box, i, legend_x + 86.0 * (pos / rows), 20.0 * (pos % rows));
    }
    if (f.lt.empty()) {
        pin_legend(f, *box);
        return;
    }
    const int pos = static_cast<int>(f.results.size());
    own(add_text(f.sc, measured_legend_text(f), f.font, colour("#B8860B"), legend_x + 86.0 * (pos / rows),
                 20.0 * (pos % rows)));
    pin_legend(f, *box);
}

std::pair<double, double> zoom_legend_place(const PanelsFrame& f) {
    const double k = f.k;
    const double x = band_left(f) + (f.depth_title_units + LEGEND_SPACING) * k;
    if (!f.view) return {x, f.layout_width / f.lift - f.depth_title_units - LEGEND_SPACING};
    return {x, std::max(1.0, (f.view->right() - 6 * k - x) / k)};
}

double beside_legend_left(const PanelsFrame& f) {
    const double k = f.k;
    const double right = f.n * f.pw + std::max(0, f.n - 1) * PANEL_GAP + TITLE_OVERHANG;
    const double x = right + LEGEND_GAP * k;
    if (!f.view) return x;
    const double width = legend_columns(f, legend_widths(f), f.layout_height / f.lift).width;
    return std::max(f.view->left() + 6 * k, std::min(x, f.view->right() - 6 * k - width * k));
}

FitRequest panels_fit(const PanelsFrame& f) {
    QRectF r;
    if (f.ranges) {
        // Zoomed by the ranges, a curve reaches beyond its frame, which
        // clips it: the chart is as large as what shows.
        for (const QGraphicsItem* item : f.sc.items())
            if (item->parentItem() == nullptr) r |= item->sceneBoundingRect();
    } else {
        r = f.sc.itemsBoundingRect();
    }
    if (r.isEmpty()) return {.rect = {}, .set_scene_rect = true};
    // Laid out for its texts, the chart is as large as the view less its
    // margins: fitted, it shows at scale 1 or a little more.
    if (f.text_layout && !f.view) {
        const double top = -(20 + f.title_units + f.band_units) * f.k;
        const QRectF chart(-f.left_units * f.k, top, f.layout_width, f.layout_height);
        return {.rect = chart.united(r).adjusted(-2, -2, 2, 2), .set_scene_rect = true};
    }
    const double middle = (f.n * f.pw + std::max(0, f.n - 1) * PANEL_GAP) / 2.0;
    const double half = std::max(middle - r.left(), r.right() - middle);
    if (half > 0) r = QRectF(middle - half, r.top(), 2.0 * half, r.height());
    const QRectF rr = r.adjusted(-0.03 * r.width(), -0.04 * r.height(), 0.03 * r.width(), 0.04 * r.height());
    const bool finite =
        std::isfinite(rr.x()) && std::isfinite(rr.y()) && std::isfinite(rr.width()) && std::isfinite(rr.height());
    return {.rect = finite ? rr : QRectF(), .set_scene_rect = true};
}

}  // namespace kelvara::drawing::canvas::detail
