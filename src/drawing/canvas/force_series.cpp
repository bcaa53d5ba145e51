/*
 * Gathers the solved load cases of a run into one ForceSeries with a common maximum, and draws
 * them as curves along the pile axis. force_series resolves the chosen kind to a table row, reads
 * that row's array from each case and skips cases without values; draw_force_diagram_2d then turns
 * depths and values into scene points at one scale. Values that are not finite stay in place
 * throughout, so index j means the same node in depth, values and points.
 */
#include "drawing/canvas/force_series.h"

#include <algorithm>
#include <cmath>

#include <QGraphicsItem>
#include <QGraphicsScene>

#include "core/base/lenient.h"
#include "core/base/numtext.h"
#include "core/runs/load_case_result.h"
#include "core/units/units.h"
#include "drawing/canvas/canvas_text.h"
#include "drawing/canvas/curve_item.h"
#include "drawing/canvas/glyphs.h"
#include "drawing/canvas/materials.h"
#include "drawing/canvas/result_kinds.h"
#include "drawing/common/number_text.h"
#include "drawing/common/palette.h"

namespace kelvara::drawing::canvas {

namespace {

// A value that is no list gives an empty vector, which force_series takes as a case without this
// array. Text is tested before as_double, so it reads as NaN whatever that conversion would make
// of it.
std::vector<double> from_value(const core::Value& v) {
    if (!v.is_list()) return {};
    const core::List& list = v.as_list();
    std::vector<double> out;
    out.reserve(list.size());
    for (const core::Value& e : list) out.push_back(e.is_text() ? NAN : core::as_double(e).value_or(NAN));
    return out;
}

}  // namespace

bool solved_case(const core::runs::LoadCaseResult& lc) { return lc.solve.converged && lc.solve.abort_reason.empty(); }

const config::ResultKind& force_kind(std::string_view key) {
    if (key == "p") key = "soil_p";
    for (const config::ResultKind& k : config::RESULT_KINDS)
        if (k.key == key && !k.caption.empty()) return k;
    return config::RESULT_KINDS[0];
}

// The reference returned points either into result or at buffer, so both must outlive its use, and
// a second call with the same buffer may overwrite what the first returned. For the arrays the
// solver keeps as doubles, buffer is left as it was.
const std::vector<double>& result_values(const core::runs::LoadCaseResult& result, std::string_view array,
                                         std::vector<double>& buffer) {
    const auto& s = result.solve;
    if (array == "depth") return s.depth;
    if (array == "y") return s.y;
    if (array == "slope") return s.slope;
    if (array == "moment") return s.moment;
    if (array == "shear") return s.shear;
    if (array == "soil_p") return s.soil_p;
    if (array == "es") return s.es;
    if (array == "stress") buffer = from_value(s.stress);
    else if (array == "curvature") buffer = from_value(s.curvature);
    else if (array == "ei") buffer = from_value(s.ei);
    else buffer.clear();
    return buffer;
}

// Returned by value because the reference from result_values may point at the local buffer, which
// ends with this call.
std::vector<double> result_array(const core::runs::LoadCaseResult& result, std::string_view array) {
    std::vector<double> buffer;
    return result_values(result, array, buffer);
}

ForceSeries force_series(const std::vector<core::runs::LoadCaseResult>* results, const std::vector<std::string>& kinds) {
    ForceSeries out;
    if (results == nullptr) return out;
    std::vector<const core::runs::LoadCaseResult*> kept;
    for (const auto& lc : *results)
        if (solved_case(lc)) kept.push_back(&lc);
    if (kept.empty()) return out;
    // The key is kept as chosen, so "p" stays "p" here; force_kind resolves it again for the
    // caption.
    out.kind = kinds.empty() || kinds.front().empty() ? std::string("y") : kinds.front();
    const config::ResultKind& row = force_kind(out.kind);
    for (const auto* lc : kept) {
        std::vector<double> values = result_array(*lc, row.key);
        if (values.empty()) continue;
        for (const double v : values)
            if (std::isfinite(v)) out.maximum = std::max(out.maximum, std::fabs(v));
        // The position is the count of series so far, so cases left out leave no gap: if the
        // second of three is skipped, the others get 0 and 1. The entry keeps a pointer into
        // results, which must outlive the series.
        out.series.push_back({lc, static_cast<int>(out.series.size()), lc->solve.depth, std::move(values)});
    }
    return out;
}

QString force_caption(std::string_view kind, double maximum, double scale, std::string_view units_system) {
    const config::ResultKind& row = force_kind(kind);
    QString text = text_of(row.caption);
    if (!row.unit.empty()) text += QStringLiteral(" (") + text_of(core::units::u(units_system, row.unit)) + QStringLiteral(")");
    text += QString::fromUtf8(" \u2014 max ") + common::fmt_num(maximum);
    text += QStringLiteral("  (visual x") + text_of(core::printf_float("%.3g", scale)) + QStringLiteral(")");
    return text;
}

// For 100 nodes the stride is 5, which marks nodes 0, 5 and so on to 95. Below 18 nodes the
// division gives 0; the floor of 1 keeps the marker loop advancing.
int marker_stride(std::size_t n) { return std::max(1, static_cast<int>(n / 18)); }

void draw_force_diagram_2d(QGraphicsScene& scene, const ForceSeries& fs, double px, double pile_x, double pile_w,
                           double soil_w, std::string_view units_system) {
    if (!fs.drawable()) return;
    // drawable() has ensured a maximum above 0, so the division is sound. With soil_w 300 and a
    // maximum of 150 the scale is 0.4, and the largest value lies 60 units from the axis.
    const double skala = soil_w * 0.2 / fs.maximum;
    double deepest = 0.0;
    for (const CaseSeries& c : fs.series)
        if (!c.depth.empty() && std::isfinite(c.depth.back())) deepest = std::max(deepest, c.depth.back());
    const double zmaks = px * deepest;
    QPen base(QColor(120, 130, 138), 0.8);
    base.setCosmetic(true);
    base.setStyle(Qt::DotLine);
    // Every item is marked as one the schematic draws anew for other kinds.
    const auto follows = [](QGraphicsItem* item) {
        item->setData(DATA_FOLLOWS_KINDS, true);
        return item;
    };
    no_click(follows(scene.addLine(QLineF(pile_x, 0, pile_x, zmaks), base)));
    for (const CaseSeries& c : fs.series) {
        const QColor color = load_case_color(c.position);
        // The arrays may differ in length; nodes without both a depth and a value are dropped.
        const std::size_t n = std::min(c.depth.size(), c.values.size());
        std::vector<QPointF> points(n);
        for (std::size_t j = 0; j < n; ++j) points[j] = QPointF(pile_x + c.values[j] * skala, c.depth[j] * px);
        const Polyline runs = finite_runs(points);
        QColor halo = color;
        halo.setAlpha(46);
        QPen glow(halo, 5.0);
        glow.setCosmetic(true);
        glow.setCapStyle(Qt::RoundCap);
        QPen line(color, 1.5);
        line.setCosmetic(true);
        // The glow is added before the line: items of equal z stack in the order they were added,
        // so the thin line stays visible on top.
        no_click(follows(tag(add_curve(scene, runs, glow), DATA_FORCE)));
        no_click(follows(tag(add_curve(scene, runs, line), DATA_FORCE)));
        const std::vector<QPainterPath> outlines = marker_outlines(c.position, 2.8);
        const int stride = marker_stride(n);
        for (std::size_t j = 0; j < n; j += static_cast<std::size_t>(stride)) {
            if (!std::isfinite(points[j].x()) || !std::isfinite(points[j].y())) continue;
            for (QGraphicsItem* m : add_marker(scene, outlines, points[j].x(), points[j].y(), color, true))
                no_click(follows(m));
        }
    }
    follows(add_halo_text(scene, force_caption(fs.kind, fs.maximum, skala, units_system), canvas_font(7),
                          colour(common::C_DIMENSION), pile_x + pile_w, zmaks + 12));
}

}  // namespace kelvara::drawing::canvas
