// What the 3D view draws over the model: the applied loads on the load
// steps, in the layout the 2D view shares, and after a run the chosen
// internal force of every drawable load case, offset from the (battered)
// pile axis within the load plane. Both go through the pile point and the
// camera, so they lean with the pile and turn with the view.
#include <algorithm>
#include <cmath>

#include <QGraphicsScene>

#include "drawing/canvas/curve_item.h"
#include "drawing/canvas/force_series.h"
#include "drawing/canvas/glyphs.h"
#include "drawing/canvas/loads.h"
#include "drawing/canvas/materials.h"
#include "drawing/canvas/result_kinds.h"
#include "drawing/canvas/three_d/frame_3d.h"
#include "drawing/common/palette.h"

namespace kelvara::drawing::canvas::three_d {

void add_loads(const Frame3d& f) {
    if (!is_load_step(f.in.step)) return;
    LoadLayout layout;
    layout.px = f.px;
    layout.project_point = [&f](double s, double dx, double dy) { return f.screen(f.pile_point(s, dx, dy)); };
    // Glyphs grow with the block, not with the pile's diameter.
    layout.extent = f.half_block * 0.55;
    layout.contact = std::max(3.0, f.half_block * 0.055);
    layout.total_len = f.tip_z / f.px;
    draw_loads(f.sc, f.p, f.in.loading, layout);
}

void add_force_diagram(const Frame3d& f) {
    const ForceSeries fs = force_series(f.in.results, f.in.result_kinds);
    if (!fs.drawable()) return;
    const double skala = f.half_block * 0.55 / fs.maximum;
    for (const CaseSeries& c : fs.series) {
        const QColor color = load_case_color(c.position);
        const std::size_t n = std::min(c.depth.size(), c.values.size());
        std::vector<QPointF> points(n);
        for (std::size_t j = 0; j < n; ++j) points[j] = f.screen(f.pile_point(c.depth[j] * f.px, c.values[j] * skala, 0));
        const Polyline runs = finite_runs(points);
        QColor halo = color;
        halo.setAlpha(46);
        QPen glow(halo, 6.0);
        glow.setCosmetic(true);
        glow.setCapStyle(Qt::RoundCap);
        QPen line(color, 1.6);
        line.setCosmetic(true);
        tag(add_curve(f.sc, runs, glow), DATA_FORCE);
        tag(add_curve(f.sc, runs, line), DATA_FORCE);
        const std::vector<QPainterPath> outlines = marker_outlines(c.position, 2.8);
        const std::size_t stride = static_cast<std::size_t>(marker_stride(n));
        for (std::size_t j = 0; j < n; j += stride) {
            if (!std::isfinite(points[j].x()) || !std::isfinite(points[j].y())) continue;
            add_marker(f.sc, outlines, points[j].x(), points[j].y(), color, true);
        }
    }
    const QPointF tip = f.screen(f.pile_point(f.tip_z, 0, 0));
    add_halo_text(f.sc, force_caption(fs.kind, fs.maximum, skala, f.units), canvas_font(7), colour(common::C_DIMENSION),
                  tip.x() - 40, tip.y() + 12);
}

}  // namespace kelvara::drawing::canvas::three_d
