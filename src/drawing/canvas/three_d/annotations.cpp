// The closing stage of the 3D drawing, in this order: the ground outline,
// the layer labels with their leaders, the water-table marker, the axis
// triad, the loads, the internal-force diagram, the pile-head and tip
// labels, and the fit request. Nothing here is sorted with the faces: all
// of it lies over the model.
#include <algorithm>
#include <cmath>

#include <QGraphicsLineItem>
#include <QGraphicsScene>

#include "core/units/units.h"
#include "drawing/canvas/canvas_text.h"
#include "drawing/canvas/glyphs.h"
#include "drawing/canvas/materials.h"
#include "drawing/canvas/three_d/frame_3d.h"
#include "drawing/common/number_text.h"
#include "drawing/common/palette.h"

namespace kelvara::drawing::canvas::three_d {

namespace {

QPen cosmetic(const QColor& color, double width) {
    QPen pen(color, width);
    pen.setCosmetic(true);
    return pen;
}

void add_ground_outline(const Frame3d& f) {
    const double b = f.half_block;
    std::vector<std::pair<double, double>> corners =
        f.broken ? std::vector<std::pair<double, double>>{{-b, -b}, {0, -b}, {b, -b}, {b, b}, {0, b}, {-b, b}, {-b, -b}}
                 : std::vector<std::pair<double, double>>{{-b, -b}, {b, -b}, {b, b}, {-b, b}, {-b, -b}};
    std::vector<std::pair<std::pair<double, double>, std::pair<double, double>>> segments;
    for (std::size_t i = 0; i + 1 < corners.size(); ++i) segments.emplace_back(corners[i], corners[i + 1]);
    // The fold of the ground across the block at the pile axis.
    if (f.broken) segments.push_back({{0.0, -b}, {0.0, b}});
    const QPen gpen = cosmetic(colour(GROUND), 1.0);
    for (const auto& [a, c] : segments) {
        const QPointF pa = f.screen({a.first, a.second, f.z_slope(a.first, f.ground_z)});
        const QPointF pc = f.screen({c.first, c.second, f.z_slope(c.first, f.ground_z)});
        f.sc.addLine(QLineF(pa, pc), gpen);
    }
}

// Labels hang to the right of the block, each at least 14 scene units
// below the one before, never above its anchor.
void add_layer_labels(const Frame3d& f) {
    const QPen label_pen = cosmetic(colour("#9AA4A6"), 0.7);
    const QFont font = canvas_font(7);
    const QColor ink = colour("#647079");
    double last_y = -1000000000.0;
    for (const auto& [anchor, text] : f.soil_labels) {
        const double label_y = std::max(anchor.y(), last_y + 14);
        no_click(f.sc.addLine(QLineF(anchor.x() + 3, anchor.y(), anchor.x() + 14, label_y), label_pen));
        add_halo_text(f.sc, text, font, ink, anchor.x() + 15, label_y - 6);
        last_y = label_y;
    }
}

void add_water_marker(const Frame3d& f) {
    if (!f.water_depth || f.water_faces.empty()) return;
    QPointF anchor;
    bool first = true;
    for (const std::size_t i : f.water_faces)
        for (const QPointF& pt : f.faces.polygon(i))
            if (first || pt.x() < anchor.x()) {
                anchor = pt;
                first = false;
            }
    add_water_symbol(f.sc, anchor.x(), anchor.y());
    const QString depth = common::fmt_num(core::units::to_display(f.units, "depth", *f.water_depth));
    add_halo_text(f.sc,
                  QString::fromUtf8("GWT \u00B7 ") + depth + QStringLiteral(" ") + text_of(core::units::u(f.units, "depth")),
                  canvas_font(7), colour(WATER), anchor.x() - 60, anchor.y() - 17)
        ->setData(DATA_LABEL_BAND, QPointF(anchor.y() - 17, anchor.y() - 17));
}

void add_head_and_tip_labels(const Frame3d& f) {
    const QFont f7 = canvas_font(7);
    const QColor dim = colour(common::C_DIMENSION);
    const QPointF head = f.screen(f.pile_point(0.0, 0.0, 0.0));
    // It names the head's level: moved clear of others along it, never down.
    add_halo_text(f.sc, QStringLiteral("Pile head (z = 0)"), f7, dim, head.x() + 30, head.y() - 8)
        ->setData(DATA_LABEL_BAND, QPointF(head.y() - 8, head.y() - 8));
    const QPointF tip = f.screen(f.pile_point(f.tip_z, 0.0, 0.0));
    const QString length = common::fmt_num(core::units::to_display(f.units, "depth", f.total_len));
    add_halo_text(f.sc,
                  QStringLiteral("Tip  (") + length + QStringLiteral(" ") + text_of(core::units::u(f.units, "depth")) +
                      QStringLiteral(")"),
                  f7, dim, tip.x() + 8, tip.y() - 4);
}

}  // namespace

FitRequest fit_request(const QGraphicsScene& scene) {
    // Labels and markers keep their screen size and stay out of the frame;
    // the children of the triad's anchor, sized in pixels about it, count.
    QRectF r;
    for (const QGraphicsItem* item : scene.items()) {
        if (item->data(DATA_ANNOTATION).toBool()) continue;
        if (item->flags().testFlag(QGraphicsItem::ItemIgnoresTransformations)) continue;
        r = r.united(item->sceneBoundingRect());
    }
    if (r.isEmpty()) return {};
    const double pad = std::max(r.width(), r.height()) * 0.12 + 20;
    const QRectF fit = r.adjusted(-pad, -pad, pad, pad);
    // The view is never handed a rectangle it cannot fit.
    const bool finite = std::isfinite(fit.x()) && std::isfinite(fit.y()) && std::isfinite(fit.width()) &&
                        std::isfinite(fit.height());
    return finite ? FitRequest{fit} : FitRequest{};
}

void add_annotations(Frame3d& f, DrawOutput& out) {
    add_ground_outline(f);
    add_layer_labels(f);
    add_water_marker(f);
    out.triad_items = add_triad(f.sc, f.camera, f.half_block, f.ground_z);
    add_loads(f);
    add_force_diagram(f);
    add_head_and_tip_labels(f);
    out.fit = fit_request(f.sc);
}

}  // namespace kelvara::drawing::canvas::three_d
