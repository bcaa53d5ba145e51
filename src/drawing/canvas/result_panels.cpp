// The result panels' layout, depth scale, load-test profiles, and per
// panel its value range, frame, value and depth grids, zero line and title.
#include "drawing/canvas/result_panels.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <memory>
#include <unordered_set>

#include <QFontInfo>
#include <QGraphicsPathItem>
#include <QGraphicsScene>
#include <QPainterPath>

#include "core/runs/load_case_result.h"
#include "core/units/units.h"
#include "drawing/canvas/axis_ticks.h"
#include "drawing/canvas/canvas_text.h"
#include "drawing/canvas/drawing_failure.h"
#include "drawing/canvas/force_series.h"
#include "drawing/canvas/glyphs.h"
#include "drawing/canvas/materials.h"
#include "drawing/canvas/result_panels_frame.h"
#include "drawing/common/number_text.h"

namespace kelvara::drawing::canvas {

namespace detail {

namespace {

// The value axis reaches this fraction beyond the largest magnitude on each
// side of zero.
constexpr double VALUE_MARGIN = 0.05;
// The least gap in pixels between an end label's text and a tick label's:
// closer, the two read as one number.
constexpr double END_LABEL_CLEARANCE = 10.0;
// The least gap in pixels between the texts of two neighbouring ticks.
constexpr double TICK_LABEL_GAP = 8.0;
// The room in pixels kept above the value numbers, for the panels' titles
// and the depth axis' title, when the panels' top is out of view.
constexpr double CHROME_ROOM = 66.0;


QPen hairline(const QColor& color, Qt::PenStyle style = Qt::SolidLine) {
    QPen pen(color, 0);
    pen.setStyle(style);
    return pen;
}

const ResultKind& entry_of(std::string_view key) {
    const ResultKind* k = kind_by_key(key);
    return k != nullptr ? *k : RESULT_KINDS[0];
}

LoadTestProfiles load_test_profiles(const core::Project& p) {
    LoadTestProfiles out;
    const core::LoadTest& lt = p.load_test;
    if (!lt.enabled || !p.options.use_load_test_data) return out;
    const auto collect = [&](const char* kind, MeasuredProfile::Field field, bool on) {
        if (!on) return;
        std::shared_ptr<const MeasuredProfile> profile = measured_profile(lt.points, field);
        if (profile->has_rows) out[kind] = std::move(profile);
    };
    collect("moment", &core::LoadTestLevel::moment, lt.has_bending);
    collect("y", &core::LoadTestLevel::deflection, lt.has_deflection);
    return out;
}

// The largest finite magnitude of the values.
double finite_extent(const std::vector<double>& values) {
    double e = 0.0;
    for (const double v : values)
        if (std::isfinite(v)) e = std::max(e, std::fabs(v));
    return e;
}

CanvasText* add_text(QGraphicsScene& sc, const QString& text, const QFont& font, const QColor& color) {
    auto* t = new CanvasText(text, font, color);
    sc.addItem(t);
    return t;
}

// The ticks of the value axis: as many as the panel's width asks for, but
// fewer where the texts of neighbours would come closer than
// TICK_LABEL_GAP (seven-digit moments in a narrow panel).
std::vector<double> value_ticks(const PanelsFrame& f, const Panel& pn, double xa, double xb) {
    // Zoomed or panned, the numbers are those of the values in view.
    const double lo = f.view ? (xa - pn.cx) / pn.sx : pn.lo;
    const double hi = f.view ? (xb - pn.cx) / pn.sx : pn.hi;
    const auto widest_of = [&f](const std::vector<double>& ticks) {
        double widest = 0.0;
        for (const double v : ticks) {
            const CanvasText t(common::fmt_num(v, ".3g"), f.font_tick, QColor());
            widest = std::max(widest, t.boundingRect().width() - 2 * t.margin());
        }
        return widest;
    };
    for (int n = f.view ? tick_target(xb - xa, f.scale, 3, 14) : f.n_tick;; --n) {
        std::vector<double> ticks = axis_ticks(lo, hi, n);
        if (n <= 1 || ticks.size() < 2) break;
        if ((ticks[1] - ticks[0]) * pn.sx >= f.k * (widest_of(ticks) + TICK_LABEL_GAP)) return ticks;
    }
    // Too narrow for zero and a tick on each side, a panel is numbered at
    // its outermost ticks alone, fitted one on each side of zero, which the
    // zero line between them keeps apart; zoomed, at the ends of the values
    // in view: an axis numbered by one number is no scale.
    for (int n = 3; n <= 8; ++n) {
        const std::vector<double> ticks = axis_ticks(lo, hi, n);
        if (ticks.size() < 3) continue;
        const std::vector<double> outer = {ticks.front(), ticks.back()};
        double halves = 0.0;
        for (const double v : outer) {
            const CanvasText t(common::fmt_num(v, ".3g"), f.font_tick, QColor());
            halves += (t.boundingRect().width() - 2 * t.margin()) / 2;
        }
        if ((outer[1] - outer[0]) * pn.sx >= f.k * (halves + TICK_LABEL_GAP / 2)) return outer;
        break;
    }
    return axis_ticks(lo, hi, 1);
}

// The ticks of the depth axis between lo and hi (in the shown unit): n of
// them, but laid out for its texts, fewer where the numbers of neighbours
// would stand closer than TICK_LABEL_GAP (a short panel zoomed out).
std::vector<double> depth_ticks(const PanelsFrame& f, double lo, double hi, int n) {
    const CanvasText probe(QStringLiteral("0"), f.font_tick, QColor());
    const double least = f.k * (probe.boundingRect().height() - 2 * probe.margin() + TICK_LABEL_GAP);
    for (;; --n) {
        std::vector<double> ticks = axis_ticks(lo, hi, n);
        if (!f.text_layout || ticks.size() < 2 || (ticks[1] - ticks[0]) / f.fz * f.sy >= least) return ticks;
        if (n > 2) continue;
        // Fewest ticks and still too close: every so many of them.
        std::vector<double> kept = {ticks.front()};
        for (const double z : ticks)
            if ((z - kept.back()) / f.fz * f.sy >= least) kept.push_back(z);
        return kept;
    }
}

void draw_value_axis(const PanelsFrame& f, const Panel& pn, const QPen& halus, const QPen& gridp) {
    const auto [xa, xb] = pn.columns_in_view(f);
    if (!(xa < xb)) return;
    const std::vector<double> ticks = value_ticks(f, pn, xa, xb);
    const double k = f.k;
    const double cx = pn.cx;
    const double sx = pn.sx;
    add_fine_grid(f.sc, ticks, [cx, sx](double v) { return cx + v * sx; }, 0.0, f.ph, true, halus,
                  {pn.px0, pn.px0 + f.pw});
    std::vector<std::pair<double, double>> reserved;
    // Laid out for its texts, a number keeps to its panel and the halves
    // of the gaps beside it, clear of its neighbours' numbers.
    // Zoomed or panned, none leaves the plot area's columns either, so that
    // none is cut by the view's edge or stands over the depth numbers.
    const auto within = [&](double left, double right) {
        if (f.view && (left < f.plot_left || right > f.plot_right)) return false;
        return !f.text_layout || (left >= pn.px0 - 0.4 * PANEL_GAP && right <= pn.px0 + f.pw + 0.4 * PANEL_GAP);
    };
    // The range's ends are numbered both or neither: one end alone would
    // leave the axis numbered on one side of zero, its ticks on the other
    // side held off by it.
    std::vector<std::unique_ptr<CanvasText>> ends;
    // Zoomed or panned, the axis is numbered by its ticks over the values in
    // view, as the depth axis is: the fitted range's ends would keep the
    // fitted numbers and hold the ticks' numbers off.
    for (const double v : f.view || f.ranges ? std::vector<double>{} : std::vector<double>{-pn.vmax, pn.vmax}) {
        // The range's ends are labelled where the panel's edge is in view.
        const double edge = v < 0 ? pn.px0 : pn.px0 + f.pw;
        if (edge < xa || edge > xb) continue;
        auto t = std::make_unique<CanvasText>(common::fmt_num(v, ".3g"), f.font_tick, colour("#7A868F"));
        t->setScale(k);
        const QRectF r = t->boundingRect();
        const double w = r.width() * k;
        const double m = t->margin() * k;
        const double x = v < 0 ? pn.px0 - m : pn.px0 + f.pw - w + m;
        // A panel too narrow for both ends' numbers shows the left one.
        if (!reserved.empty() && x + m < reserved.front().second + (TICK_LABEL_GAP - END_LABEL_CLEARANCE) * k)
            continue;
        if (!within(x + m, x + w - m)) continue;
        t->setPos(x, f.top - r.height() * k - 2 * k);
        ends.push_back(std::move(t));
        reserved.emplace_back(x + m - END_LABEL_CLEARANCE * k, x + w - m + END_LABEL_CLEARANCE * k);
    }
    // Fitted, an end whose number finds no room beside the other's takes
    // that one with it: the ticks then number both sides of zero.
    if (!f.view && ends.size() == 1) {
        ends.clear();
        reserved.clear();
    }
    int numbered = static_cast<int>(ends.size());
    for (std::unique_ptr<CanvasText>& t : ends) f.sc.addItem(t.release());
    for (const double v : ticks) {
        const double xx = cx + v * sx;
        if (std::fabs(v) > 1e-12) f.sc.addLine(QLineF(xx, 0, xx, f.ph), gridp);
        // A label that would run into an end label is not placed; its grid
        // line stays.
        auto t = std::make_unique<CanvasText>(common::fmt_num(v, ".3g"), f.font_tick, colour("#3A464F"));
        t->setScale(k);
        const QRectF r = t->boundingRect();
        const double w = r.width() * k;
        const double m = t->margin() * k;
        // Laid out for its texts, a number at the panel's edge is moved in
        // to keep to the panel's room, rather than left out.
        double shift = 0.0;
        if (f.text_layout) {
            shift = std::max(0.0, pn.px0 - 0.4 * PANEL_GAP - (xx - w / 2 + m));
            shift -= std::max(0.0, xx + w / 2 - m + shift - (pn.px0 + f.pw + 0.4 * PANEL_GAP));
        }
        const double kiri = xx - w / 2 + m + shift;
        const double kanan = xx + w / 2 - m + shift;
        const bool overlaps = std::any_of(reserved.begin(), reserved.end(),
                                          [&](const auto& s) { return kiri < s.second && kanan > s.first; });
        if (overlaps || !within(kiri, kanan)) continue;
        t->setPos(xx - w / 2 + shift, f.top - r.height() * k - 2 * k);
        f.sc.addItem(t.release());
        ++numbered;
    }
    if (numbered < 2) f.axes_short = true;
}

// The room in text units a zoomed title has over the part of its panel
// in view.
double zoom_title_room(const PanelsFrame& f, double xa, double xb) { return (xb - xa + 2 * TITLE_OVERHANG) / f.k; }

void draw_title(const PanelsFrame& f, const Panel& pn) {
    // Zoomed, the title stands over the part of the panel in view.
    const auto [xa, xb] = pn.columns_in_view(f);
    if (!(xa < xb)) return;
    // Under a least text size the title keeps to the room the part in view
    // gives it at its scale, its words wrapped onto lines where one line is
    // too wide; zoomed out so far that a word is wider still, it is left
    // out rather than run into its neighbours'.
    const double room = f.floored ? zoom_title_room(f, xa, xb) : f.pw + 2 * TITLE_OVERHANG;
    const TitleFit fit = fit_title(panel_title(f, *pn.kind), room, f.floored);
    if (!fit.fits && f.view) return;
    CanvasText* t = add_text(f.sc, fit.text, fit.font, colour(pn.kind->color));
    t->setScale(f.k);
    const QRectF r = t->boundingRect();
    // Zoomed, the titles keep the row the fit gave them: a title that the
    // narrow part of its panel in view would wrap onto more lines is left
    // out, rather than push the plots down under it.
    if (f.view && f.text_layout && r.height() > f.title_units + 0.5) {
        delete t;
        return;
    }
    double x = f.view ? (xa + xb - r.width() * f.k) / 2 : pn.px0 + (f.pw - r.width() * f.k) / 2;
    // Zoomed, it keeps to the plot area's columns, clear of the depth axis'
    // column and of the view's edges.
    if (f.view) {
        const double m = t->margin() * f.k;
        if (r.width() * f.k - 2 * m > f.plot_right - f.plot_left) {
            delete t;
            return;
        }
        x = std::clamp(x, f.plot_left - m, f.plot_right + m - r.width() * f.k);
    }
    t->setPos(x, f.top - r.height() * f.k - 20 * f.k);
}

// The part of a fitted range shown (ChartRanges), held within it and
// never empty: a part that is no such is the whole range.
std::pair<double, double> shown_part(std::pair<double, double> part) {
    const double a = std::clamp(part.first, 0.0, 1.0);
    const double b = std::clamp(part.second, 0.0, 1.0);
    if (!(b - a > 1e-9)) return {0.0, 1.0};
    return {a, b};
}
std::pair<double, double> shown_part(const std::vector<std::pair<double, double>>& parts, std::size_t i) {
    return i < parts.size() ? shown_part(parts[i]) : std::pair<double, double>{0.0, 1.0};
}

// The items drawn since `before` was taken, but the texts, clipped to the
// frame of the panel whose ground is `ground`.
void clip_to_frame(QGraphicsScene& sc, QGraphicsItem* ground, const std::unordered_set<const QGraphicsItem*>& before) {
    QPainterPath path;
    path.addRect(ground->boundingRect());
    auto* clip = new QGraphicsPathItem(path);
    clip->setPen(Qt::NoPen);
    clip->setFlag(QGraphicsItem::ItemClipsChildrenToShape, true);
    // Taken bottom first, so that each keeps its place in the stacking.
    const QList<QGraphicsItem*> drawn = sc.items(Qt::AscendingOrder);
    sc.addItem(clip);
    for (QGraphicsItem* item : drawn)
        if (item->parentItem() == nullptr && !before.contains(item) && dynamic_cast<CanvasText*>(item) == nullptr)
            item->setParentItem(clip);
}

void draw_panel(const PanelsFrame& f, Panel& pn) {
    const QPen axis = hairline(colour("#4A5963"));
    QPen gridp = hairline(QColor(120, 130, 138, 165), Qt::CustomDashLine);
    gridp.setDashPattern({7.0, 3.0, 1.0, 3.0});
    const QPen halus = hairline(QColor(140, 150, 158, 70));
    const QPen zeroln = hairline(colour("#6B7780"), Qt::DashLine);
    pn.px0 = pn.ci * (f.pw + PANEL_GAP);
    std::vector<double> buffer;
    // The range is the solved cases': the last iterate of a case without a
    // solution can end kilometres or millions off and would flatten every
    // solved curve onto the zero line. Only where no solved case has a value
    // other than zero do all cases set it.
    double solved = 0.0, every = 0.0;
    for (const auto& lc : f.results) {
        const double extent = finite_extent(result_values(lc, pn.kind->key, buffer));
        every = std::max(every, extent);
        if (solved_case(lc)) solved = std::max(solved, extent);
    }
    pn.solved_range = solved > 0.0;
    pn.vmax = std::max(pn.vmax, pn.solved_range ? solved : every);
    if (const auto it = f.lt.find(pn.key); it != f.lt.end()) pn.vmax = std::max(pn.vmax, it->second->extent);
    // The largest value stands a little inside the frame, so a curve or
    // marker at it is seen rather than drawn on the frame line.
    if (pn.vmax > 1e-30) pn.vmax *= 1.0 + VALUE_MARGIN;
    pn.lo = -pn.vmax;
    pn.hi = pn.vmax;
    pn.sx = f.pw * 0.5 / pn.vmax;
    pn.cx = pn.px0 + f.pw * 0.5;
    if (f.ranges) {
        const auto [a, b] = shown_part(f.ranges->values, static_cast<std::size_t>(pn.ci));
        pn.lo = -pn.vmax + 2 * pn.vmax * a;
        pn.hi = -pn.vmax + 2 * pn.vmax * b;
        pn.sx = f.pw / (pn.hi - pn.lo);
        pn.cx = pn.px0 - pn.lo * pn.sx;
    }
    QGraphicsItem* ground = f.sc.addRect(QRectF(pn.px0, 0, f.pw, f.ph), axis, QBrush(colour("#FFFFFF")));
    // Zoomed by the ranges, the grids, curves and markers reach beyond the
    // frame, which clips them: those drawn after its ground, but the texts.
    std::unordered_set<const QGraphicsItem*> before;
    if (f.ranges)
        for (const QGraphicsItem* item : f.sc.items()) before.insert(item);
    draw_value_axis(f, pn, halus, gridp);
    f.sc.addLine(QLineF(pn.cx, 0, pn.cx, f.ph), zeroln);
    const double sy = f.sy;
    const double oy = f.oy;
    add_fine_grid(f.sc, f.depth_ticks, [sy, oy](double z) { return oy + z * sy; }, pn.px0, pn.px0 + f.pw, false,
                  halus, {0.0, f.ph});
    for (const double z : f.depth_ticks) {
        const double yy = f.oy + z * f.sy;
        if (0 < yy && yy < f.ph) f.sc.addLine(QLineF(pn.px0, yy, pn.px0 + f.pw, yy), gridp);
    }
    draw_title(f, pn);
    draw_curves(f, pn);
    draw_load_test_points(f, pn);
    if (f.ranges) clip_to_frame(f.sc, ground, before);
    if (pn.ci == 0) draw_depth_axis(f, pn);
}

// Zoomed or panned, the curves, markers, grids and frames show only inside
// the plot area in view: the texts stand in its margins, where nothing is
// drawn under them.
void clip_to_plot_area(const PanelsFrame& f) {
    const QRectF area(QPointF(f.plot_left, f.top), QPointF(f.plot_right, f.view->bottom()));
    QPainterPath path;
    path.addRect(area.isValid() ? area : QRectF());
    auto* clip = new QGraphicsPathItem(path);
    clip->setPen(Qt::NoPen);
    clip->setFlag(QGraphicsItem::ItemClipsChildrenToShape, true);
    // Taken bottom first, so that each keeps its place in the stacking
    // under the clip: a panel's white ground stays under its curves.
    const QList<QGraphicsItem*> drawn = f.sc.items(Qt::AscendingOrder);
    f.sc.addItem(clip);
    for (QGraphicsItem* item : drawn)
        if (item->parentItem() == nullptr && dynamic_cast<CanvasText*>(item) == nullptr) item->setParentItem(clip);
}

// The widest depth number's width in the scene, as drawn at k.
double widest_depth_number(const PanelsFrame& f) {
    double widest = 0.0;
    const auto measure = [&](double z) {
        const CanvasText t(common::fmt_num(z), f.font_tick, QColor());
        widest = std::max(widest, t.boundingRect().width() * f.k);
    };
    for (const double z : f.depth_ticks) measure(z * f.fz);
    measure(f.depth_max * f.fz);
    return widest;
}

// The depth drawn and its display factor. A first result without depths,
// or with a last depth that is no positive number, is drawn over a unit
// depth.
void set_depth_range(PanelsFrame& f) {
    const std::vector<double>& first_depth = f.results.front().solve.depth;
    f.depth_max = !first_depth.empty() && std::isfinite(first_depth.back()) && first_depth.back() > 0 ? first_depth.back()
                                                                                                      : 1.0;
    f.fz = core::units::unit_display_factor(f.p.options.units, "depth");
}

// With a least text size the chart is laid out in the view's pixels for its
// texts at that size, as fitted and zoomed alike, so that a zoom keeps the
// panels where the fit put them; without one (the report's figures) in the
// proportions of its own sizes.
void lay_out_panels(PanelsFrame& f, const DrawInput& in, double tick_px) {
    f.text_layout = in.least_text_px > 0 && tick_px > 0;
    // There every text is at the numbers' size, the least one.
    f.font = canvas_font(f.text_layout ? RESULT_TICK_POINTS : 9);
    f.font_t = canvas_font(f.text_layout ? RESULT_TICK_POINTS : 10, QFont::Bold);
    if (f.text_layout) {
        f.floored = true;
        // The numbers show at their font's pixel size; every other text is
        // as large or larger.
        f.lift = std::max(1.0, in.least_text_px / tick_px);
        lay_out_for_texts(f, in.view_size);
    } else {
        const PanelLayout layout = panel_layout(in.view_size.width(), in.view_size.height(), f.n);
        f.ph = layout.ph;
        f.pw = layout.pw;
    }
}

// The depth scale: the whole pile in the panels' height, or the part of it
// the ranges show.
void set_depth_scale(PanelsFrame& f, const DrawInput& in) {
    f.sy = f.ph / f.depth_max;
    if (in.ranges) {
        f.ranges = in.ranges;
        const auto [a, b] = shown_part(in.ranges->depth);
        f.sy = f.ph / ((b - a) * f.depth_max);
        f.oy = -a * f.depth_max * f.sy;
    }
}

// Zoomed or panned: the plot area is the view's, the texts at the view's
// scale.
void set_view(PanelsFrame& f, const DrawInput& in) {
    f.k = f.lift;
    if (!in.view_rect || !in.view_rect->isValid()) return;
    f.view = in.view_rect;
    f.k = f.lift / f.scale;
    f.plot_left = f.view->left();
    f.plot_right = f.view->right();
    // Zoomed, the depth axis' title shares the band's row, the legend's rows
    // flowing right of it: the band is as tall as they come.
    f.zoom_band_units = f.band_units;
    if (f.text_layout && !f.legend_beside && !f.legend_outside) {
        const double heading = CanvasText(legend_heading(f), f.font_t, QColor()).boundingRect().height();
        const LegendFlow flow = legend_flow(f, legend_widths(f), zoom_legend_place(f).second);
        f.zoom_band_units = (flow.rows - 1) * LEGEND_ROW + heading;
    }
    // A legend beside the panels keeps the columns right of the plot area.
    if (f.legend_beside) f.plot_right = std::min(f.plot_right, beside_legend_left(f) - 4 * f.k);
}

// The panels' top in view and the depths ticked: the whole pile as fitted,
// the depths in view once zoomed or panned.
void place_depth_rows(PanelsFrame& f) {
    if (f.view) {
        const double band = std::max(f.zoom_band_units, f.depth_title_height);
        const double chrome = f.text_layout ? band + f.title_units + 20 + 6 : CHROME_ROOM;
        f.top = std::max(0.0, f.view->top() + f.k * chrome);
    }
    f.depth_ticks.clear();
    if (!f.view && f.ranges) {
        const auto [a, b] = shown_part(f.ranges->depth);
        f.depth_ticks = depth_ticks(f, a * f.depth_max * f.fz, b * f.depth_max * f.fz, f.n_tick_z);
    } else if (!f.view) {
        f.depth_ticks = depth_ticks(f, 0.0, f.depth_max * f.fz, f.n_tick_z);
    } else if (const auto [ya, yb] = f.rows_in_view(); ya < yb) {
        f.depth_ticks = depth_ticks(f, (ya - f.oy) / f.sy * f.fz, (yb - f.oy) / f.sy * f.fz,
                                    tick_target(yb - ya, f.scale, 4, 16));
    }
    for (double& z : f.depth_ticks) z /= f.fz;
    // Zoomed or panned, the depth numbers take a column of their own at the
    // view's left once the panels' left edge is out of view.
    if (f.view) f.plot_left = std::max(0.0, f.view->left() + widest_depth_number(f) + 13 * f.k);
}

void draw_panels(PanelsFrame& f, DrawOutput& out) {
    for (int ci = 0; ci < f.n; ++ci) {
        Panel pn{.ci = ci, .key = f.kinds[static_cast<std::size_t>(ci)]};
        pn.kind = &entry_of(pn.key);
        draw_panel(f, pn);
        out.plot_frames.emplace_back(pn.px0, 0.0, f.pw, f.ph);
    }
    if (f.view) clip_to_plot_area(f);
    draw_legend(f);
}

void draw_into(QGraphicsScene& scene, const DrawInput& in, const std::vector<std::string>& asked, DrawOutput& out) {
    scene.clear();
    out.elevation_ruler.reset();
    if (in.results == nullptr || in.results->empty()) return;
    const auto& results = *in.results;
    const std::vector<std::string>& wanted = !asked.empty() ? asked : in.result_kinds;
    PanelsFrame f{.sc = scene, .p = *in.project, .results = results, .kinds = drawn_kinds(results, wanted)};
    f.n = static_cast<int>(f.kinds.size());
    if (f.n == 0) return;
    set_depth_range(f);
    f.scale = std::isfinite(in.view_scale) && in.view_scale != 0 ? in.view_scale : 1.0;
    f.font_tick = canvas_font(RESULT_TICK_POINTS, QFont::Bold);
    f.lt = load_test_profiles(f.p);
    const double tick_px = QFontInfo(f.font_tick).pixelSize();
    lay_out_panels(f, in, tick_px);
    set_depth_scale(f, in);
    f.n_tick = tick_target(f.pw, f.scale, 3, 14);
    f.n_tick_z = tick_target(f.ph, f.scale, 4, 16);
    set_view(f, in);
    place_depth_rows(f);
    draw_panels(f, out);
    out.fit = panels_fit(f);
    out.smallest_text = tick_px * f.k;
    out.legend_outside = f.legend_outside;
    out.axes_short = f.axes_short;
}

}  // namespace

PanelLayout panel_layout(double w, double h, int n) {
    PanelLayout l;
    l.ph = std::min(620.0, std::max(420.0, h - 105.0));
    const double wv = std::max(1.0, w);
    const double hv = std::max(1.0, h);
    const double content = 0.92 * (wv / hv) * (l.ph + 105.0) - 190.0;
    const double count = std::max(1, n);
    l.pw = (std::min(content, 3.0 * l.ph * count) - PANEL_GAP * std::max(0, n - 1)) / count;
    l.pw = std::max(n == 1 ? 360.0 : 170.0, l.pw);
    return l;
}

int tick_target(double length, double scale, int lo, int hi) {
    const double wanted = std::trunc(length * scale / 48.0);
    return static_cast<int>(std::max<double>(lo, std::min<double>(hi, wanted)));
}

std::vector<std::string> drawn_kinds(const std::vector<core::runs::LoadCaseResult>& results,
                                     const std::vector<std::string>& kinds) {
    std::vector<std::string> asked = kinds;
    if (asked.empty()) asked.assign(DEFAULT_RESULT_KINDS.begin(), DEFAULT_RESULT_KINDS.end());
    std::vector<std::string> out;
    for (const std::string& key : asked) {
        const std::string_view array = entry_of(key).key;
        const bool has_values =
            std::any_of(results.begin(), results.end(), [&](const auto& lc) {
                std::vector<double> buffer;
                return !result_values(lc, array, buffer).empty();
            });
        if (has_values) out.push_back(key);
    }
    return out;
}

}  // namespace detail

std::vector<LegendRow> result_legend_rows(const DrawInput& in) {
    std::vector<LegendRow> out;
    if (in.results == nullptr || in.project == nullptr) return out;
    for (std::size_t i = 0; i < in.results->size(); ++i)
        out.push_back({detail::legend_text((*in.results)[i]), load_case_color(static_cast<int>(i))});
    // The measured load-test points' row last, as in the chart's legend.
    QGraphicsScene none;
    const std::vector<core::runs::LoadCaseResult>& results = *in.results;
    detail::PanelsFrame f{
        .sc = none, .p = *in.project, .results = results, .kinds = detail::drawn_kinds(results, in.result_kinds)};
    f.lt = detail::load_test_profiles(f.p);
    if (!f.lt.empty()) out.push_back({detail::measured_legend_text(f), colour("#B8860B")});
    return out;
}

void prepare_load_test_profiles(const core::Project& project) { detail::load_test_profiles(project); }

DrawOutput draw_result_panels(QGraphicsScene& scene, const DrawInput& in, const std::vector<std::string>& kinds) {
    DrawOutput out;
    try {
        detail::draw_into(scene, in, kinds, out);
    } catch (const std::exception& e) {
        note_failure(out, "result chart", e);
    }
    return out;
}

}  // namespace kelvara::drawing::canvas
