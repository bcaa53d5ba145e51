/*
 * Turns the parameters of a section into a picture in a QGraphicsScene, or into a message in its
 * place. The overload for a section record chooses the shape and passes on to the other one, where
 * draw_all prepares a single context and hands it to the routine for that shape. The routines add
 * items from back to front, since a later item covers an earlier one: outline first, then hollows
 * and cores, then ties, bars and strands. Problems travel up as exceptions and become the message
 * at the top.
 */
#include "drawing/canvas/section_drawing/section_drawing.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <QCoreApplication>
#include <QFont>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QPolygonF>

#include "core/base/errors.h"
#include "core/base/lenient.h"
#include "core/base/numtext.h"
#include "drawing/canvas/section_drawing/drawing_context.h"
#include "drawing/canvas/section_drawing/drawing_parts.h"
#include "drawing/canvas/section_drawing/section_tables.h"
#include "drawing/common/palette.h"
#include "drawing/common/qt_text.h"

namespace kelvara::drawing::canvas::section_drawing {

namespace {

using namespace detail;

using common::qtext;

// A scene ellipse is given by its enclosing rectangle, so a circle of radius r needs a square of
// side 2r about the origin.
QRectF centred_square(double r) { return QRectF(-r, -r, 2.0 * r, 2.0 * r); }

// Whether the ties are drawn: concrete sections with bars (or a manual or
// rectangular pattern) have them; steel and prestressed sections never.
bool draws_ties(const DrawingContext& c) {
    return !c.is_steel && !c.is_ps && (c.nb > 0 || c.manual || c.pattern == "rect");
}

// Clear cover to the strand's surface; callers take off half the strand diameter as well to reach
// its centre.
double strand_cover(const DrawingContext& c) { return c.gd("ps_cover", c.si ? 50.0 : 2.0); }

void void_circle(const DrawingContext& c) {
    const double vd = c.gd("void_diameter", 0.0);
    if (vd > 0.0) c.sc.addEllipse(centred_square(vd / 2.0), c.cpen, c.void_fill);
}

void draw_circular(const DrawingContext& c) {
    // Zero stands for a size not given: the diameter gives way to the depth, and that to 600 mm or
    // 24 in.
    double D = c.gd("diameter", 0.0);
    if (D == 0.0) D = c.gd("depth", 0.0);
    if (D == 0.0) D = c.si ? 600.0 : 24.0;
    const double R = D / 2.0;
    double concrete_r = R;
    if (c.is_casing) {
        const double cw = c.gd("casing_wall", std::max(0.03 * D, 1.0));
        c.sc.addEllipse(centred_square(R), c.cpen, c.steel);
        // From here on the concrete's radius replaces the outer one, so cover is measured from
        // inside the casing. For D = 600 without a wall given, cw is 18 and concrete_r 282; the
        // lower bound of 1 keeps a circle when the wall is too thick.
        concrete_r = std::max(R - cw, 1.0);
        c.sc.addEllipse(centred_square(concrete_r), c.cpen, c.conc);
        if (c.type_key == "round_casing_core") core_insert(c, D);
    } else {
        const bool steel_wall = c.shape == "pipe" || c.is_steel;
        c.sc.addEllipse(centred_square(R), c.cpen, steel_wall ? c.steel : c.conc);
        if (steel_wall) {
            double t = c.gd("wall_thickness", 0.0);
            if (t == 0.0) {
                const double A = c.gd("area", 0.0);
                // The wall follows from the steel area by solving A = π/4 · (D² - di²) for the
                // inner diameter. With D = 600 and A = 18000, di is 580.59 and t is 9.71. An area
                // as large as the full disc leaves di2 at or below zero, and the estimate of 4 %
                // of D applies.
                const double di2 = D * D - 4.0 * A / std::numbers::pi;
                if (A > 0.0 && D > 0.0 && di2 > 0.0) t = (D - std::sqrt(di2)) / 2.0;
            }
            if (t == 0.0) t = std::max(0.04 * D, 1.0);
            c.sc.addEllipse(centred_square(std::max(R - t, 1.0)), c.cpen, c.void_fill);
        } else {
            void_circle(c);
        }
        // The pole is drawn only if it fits strictly inside the section, and before the bars so
        // that they stay visible on top.
        const double pole = c.gd("struct_diameter", 0.0);
        if (c.text("structural_shape", "") == "embedded_pole" && pole > 0.0 && pole < D)
            c.sc.addEllipse(centred_square(pole / 2.0), c.cpen, c.steel);
    }
    const double bar_ring = concrete_r - c.cv_long - c.bdia / 2.0;
    if (draws_ties(c)) spiral(c, concrete_r - c.cv_tie);
    if (!c.no_bars) {
        // Manual positions take precedence over the pattern, and any pattern other than "rect"
        // falls back to a ring.
        if (c.manual) {
            manual_draw(c, c.bdia);
        } else if (c.pattern == "rect") {
            grid_draw(c, D, D, c.bdia);
        } else {
            ring(c, bar_ring, c.nb, c.bdia, Disc::bar);
            if (core::truthy_at(c.params, "ring2") && c.type_key == "round_concrete") {
                const std::int64_t m = c.count("ring2_num_bars", 0.0);
                const double dist = c.gd("ring2_dist", 0.0);
                // The distance is measured inward between the centre lines of the two rings, so it
                // must stay below bar_ring to leave a positive radius: 212.5 and 60 put the second
                // ring at 152.5.
                if (m > 0 && dist > 0.0 && dist < bar_ring) ring(c, bar_ring - dist, m, c.bdia, Disc::bar);
            }
        }
    }
    // Called without a test of the section type, because place_strands draws nothing when there
    // are no strands.
    place_strands(c, R - strand_cover(c) - c.sdia / 2.0);
}

void draw_rectangle(const DrawingContext& c) {
    const double w = c.gd("width", c.si ? 450.0 : 18.0);
    // A missing depth takes the width, which gives a square.
    const double h = c.gd("depth", w);
    const double ch = c.gd("chamfer", 0.0);
    if (ch > 0.0) {
        const double a0 = w / 2.0, b0 = h / 2.0;
        // Each corner is cut by ch along both edges: with w = 450 and ch = 50 the top edge runs
        // from x = -175 to 175.
        const QPolygonF outline({{-a0 + ch, -b0}, {a0 - ch, -b0}, {a0, -b0 + ch}, {a0, b0 - ch},
                                 {a0 - ch, b0}, {-a0 + ch, b0}, {-a0, b0 - ch}, {-a0, -b0 + ch}});
        c.sc.addPolygon(outline, c.cpen, c.conc);
    } else {
        c.sc.addRect(QRectF(-w / 2.0, -h / 2.0, w, h), c.cpen, c.conc);
    }
    void_circle(c);
    // Circular cages and strand patterns are sized by the narrower side, so a 450 × 600 section
    // works from 225.
    const double half_min = std::min(w, h) / 2.0;
    if (draws_ties(c)) {
        // Only the "circle" pattern gets a round tie; manual layouts and the other patterns get
        // the rectangular one.
        if (c.pattern == "circle")
            spiral(c, half_min - c.cv_tie);
        else
            rect_tie(c, w / 2.0 - c.cv_tie, h / 2.0 - c.cv_tie);
    }
    if (!c.no_bars) {
        if (c.manual)
            manual_draw(c, c.bdia);
        else if (c.pattern == "rect")
            grid_draw(c, w, h, c.bdia);
        else
            ring(c, half_min - c.cv_long - c.bdia / 2.0, c.nb, c.bdia, Disc::bar);
    }
    place_strands(c, half_min - strand_cover(c) - c.sdia / 2.0);
}

void draw_octagon(const DrawingContext& c) {
    const double wflat = c.gd("diameter", c.gd("width", c.si ? 500.0 : 20.0));
    const double R = wflat / 2.0;
    // The size is given across the flats, while the corners lie further out by 1 / cos(22.5°): 500
    // across gives R = 250 and corners at 270.6. Starting at 22.5° puts flats at the top, bottom
    // and sides.
    const double rin = R / std::cos(std::numbers::pi / 8.0);
    QPolygonF outline;
    for (int k = 0; k < 8; ++k) {
        const double a = std::numbers::pi / 8.0 + k * std::numbers::pi / 4.0;
        outline << QPointF(rin * std::cos(a), rin * std::sin(a));
    }
    c.sc.addPolygon(outline, c.cpen, c.conc);
    void_circle(c);
    // R reaches to the flats, so the cover is kept where the concrete is thinnest.
    place_strands(c, R - strand_cover(c) - c.sdia / 2.0);
}

void draw_steel_profile(const DrawingContext& c) {
    const double d = c.gd("depth", c.si ? 200.0 : 8.0);
    // The defaults build on each other: a depth of 200 alone gives bf = 100, tf = 10 and tw = 10.
    const double bf = c.gd("flange_width", c.gd("width", 0.5 * d));
    const double tf = c.gd("flange_thickness", std::max(0.05 * d, 0.1));
    const double tw = c.gd("web_thickness", tf);
    const core::Value* size = c.params.get("aisc_size");
    const std::string name = core::is_blank(size) ? std::string() : core::str(*size);
    // No fill is passed, so the hollow of a box is painted white.
    draw_profile(c, c.shape, bf, d, tf, tw, c.weak, c.gd("stiffener_length", 0.0), c.gd("stiffener_thickness", 0.0),
                 std::nullopt, name);
}

void draw_h_section(const DrawingContext& c) {
    const double d = c.gd("depth", c.si ? 360.0 : 14.0);
    // A depth of 360 alone gives bf = 237.6, tf = 18 and tw = 10.8.
    const double bf = c.gd("flange_width", c.gd("width", 0.66 * d));
    const double tf = c.gd("flange_thickness", std::max(0.05 * d, 1.0));
    const double tw = c.gd("web_thickness", std::max(0.03 * d, 1.0));
    draw_h(c, bf, d, tf, tw, c.steel, c.weak);
}

bool finite_rect(const QRectF& r) {
    return std::isfinite(r.left()) && std::isfinite(r.top()) && std::isfinite(r.width()) &&
           std::isfinite(r.height());
}

void draw_all(QGraphicsScene& scene, std::string_view shape, const core::Map& params, std::string_view type_key,
              std::string_view units) {
    const DrawingContext c = prepare_context(scene, shape, params, type_key, units);
    if (shape == "round" || shape == "pipe")
        draw_circular(c);
    else if (shape == "rect")
        draw_rectangle(c);
    else if (shape == "octagon")
        draw_octagon(c);
    else if (shape == "c" || shape == "t" || shape == "box" || shape == "l" || shape == "2l")
        draw_steel_profile(c);
    else if (shape == "h")
        draw_h_section(c);
    else
        scene.addRect(QRectF(-70.0, -90.0, 140.0, 180.0), c.cpen, c.conc);
    // Measured before the axis is added, because the axis takes its length from the picture: it
    // runs 10 units past each side.
    const QRectF bb = scene.itemsBoundingRect();
    // Dimensions so large that the picture's extent is no finite number give
    // no picture either.
    if (!finite_rect(bb)) throw DrawingFault(DIMENSIONS_MESSAGE);
    scene.addLine(QLineF(bb.left() - 10.0, 0.0, bb.right() + 10.0, 0.0), c.axis_pen);
    const QRectF all = scene.itemsBoundingRect();
    if (!finite_rect(all)) throw DrawingFault(DIMENSIONS_MESSAGE);
    // Set explicitly on each drawing, because the rectangle Qt keeps by itself grows with the
    // items but never shrinks, and a small section after a large one would keep the old extent.
    scene.setSceneRect(all);
}

// Empties the scene. The scene queues the polishing of every item it is
// given until control is back in the event loop, and each removal searches
// that queue: a caller drawing again and again without returning there
// (one figure after another, a benchmark) would make every drawing slower
// than the last. Delivering the scene's queued calls first keeps each
// drawing as quick as the first.
void empty(QGraphicsScene& scene) {
    QCoreApplication::sendPostedEvents(&scene, QEvent::MetaCall);
    scene.clear();
}

}  // namespace

void show_message(QGraphicsScene& scene, const QString& message) {
    empty(scene);
    if (message.isEmpty()) return;
    auto* item = scene.addSimpleText(message, QFont(QStringLiteral("Segoe UI"), 8));
    item->setBrush(QColor(QString::fromStdString(common::light_palette().at("text_faint"))));
    const QRectF r = item->boundingRect();
    // The text starts at the item's own origin, so moving it back by half its size centres it. The
    // scene owns the item and deletes it at the next clearing.
    item->setPos(-r.width() / 2.0, -r.height() / 2.0);
    scene.setSceneRect(scene.itemsBoundingRect());
}

DrawOutcome draw_section(QGraphicsScene& scene, std::string_view shape, const core::Map& params,
                         std::string_view type_key, std::string_view units) {
    QString message;
    try {
        empty(scene);
        draw_all(scene, shape, params, type_key, units);
        return {.drawn = true, .message = {}};
    } catch (const DrawingFault& fault) {
        // A DrawingFault already carries the text to show, while a core error is described behind
        // a general prefix.
        message = QString::fromUtf8(fault.what());
    } catch (const core::Error& e) {
        message = QStringLiteral("The section cannot be drawn: ") + QString::fromStdString(e.describe());
    }
    // Clears the scene again, which removes whatever had been added before the failure.
    show_message(scene, message);
    return {.drawn = false, .message = message};
}

DrawOutcome draw_section(QGraphicsScene& scene, const core::Section& section, std::string_view units) {
    // Tested first because the drawing routines fill in default sizes: a section without
    // dimensions would otherwise appear as, say, a 600 mm circle. The overload with an explicit
    // shape makes no such test.
    if (!has_section_geometry(section)) {
        const QString message = qtext(EMPTY_PREVIEW_MESSAGE);
        show_message(scene, message);
        return {.drawn = false, .message = message};
    }
    return draw_section(scene, preview_shape(section), section.params, section.type_key, units);
}

}  // namespace kelvara::drawing::canvas::section_drawing
