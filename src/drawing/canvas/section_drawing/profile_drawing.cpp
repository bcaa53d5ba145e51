// Ties, steel shapes and casing cores. Outlines have straight edges only (no
// fillets, hooks or rounded tie corners); a shape bent about its weak axis is
// mirrored about the line y = x.
#include <algorithm>
#include <vector>

#include <QGraphicsScene>
#include <QPolygonF>

#include "core/base/errors.h"
#include "core/base/lenient.h"
#include "core/base/numtext.h"
#include "core/section_props/constants.h"
#include "core/steel_profiles/rolled_families.h"
#include "drawing/canvas/section_drawing/drawing_parts.h"
#include "drawing/canvas/section_drawing/section_tables.h"

namespace kelvara::drawing::canvas::section_drawing::detail {

namespace {

// A tie leg count: blank counts as 2, decimals are truncated; a value that is
// no whole number, or more legs than a section may have bars, cannot be drawn.
std::int64_t leg_count(const DrawingContext& c, std::string_view key) {
    // A count of zero, one or below passes through unchanged: rect_tie then draws its outline
    // without interior legs.
    const core::Value* v = c.params.get(key);
    if (core::is_blank(v)) return 2;
    std::int64_t n = 0;
    // The conversion error is turned into a DrawingFault so that the preview names the tie legs as
    // the input to check, not a general conversion failure.
    try {
        n = core::py_int(*v);
    } catch (const core::Error&) {
        throw DrawingFault(TIE_LEGS_MESSAGE);
    }
    // The limit also bounds the loops in rect_tie, which add one line item per interior leg; a
    // mistyped huge count would otherwise flood the scene.
    if (n > core::section_props::REBAR_MAX) throw DrawingFault(TIE_LEGS_MESSAGE);
    return n;
}

// Swapping the coordinates turns (3, -7) into (-7, 3), so a flange at the top ends up on the left.
// The item closes the outline itself, so the point lists do not repeat their first corner.
QPolygonF polygon(const std::vector<QPointF>& pts, bool rot90) {
    QPolygonF poly;
    for (const QPointF& p : pts) poly << (rot90 ? QPointF(p.y(), p.x()) : p);
    return poly;
}

// Changes A to Z only and leaves other bytes alone, so the result does not depend on the locale.
std::string ascii_lower(std::string s) {
    for (char& ch : s)
        if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
    return s;
}

// Half the gap between the angles of a double angle, in drawing units; a
// name whose spacing part does not read leaves the angles touching.
double half_gap(std::string_view name, bool si) {
    double gap_in = 0.0;
    try {
        gap_in = core::steel_profiles::double_angle_gap_in(name);
    } catch (const core::Error&) {
        gap_in = 0.0;
    }
    // The gap is read in inches and shared between the two angles: 0.375 in gives 0.1875 in an
    // inch project and 0.375 × 25.4 / 2 = 4.76 in an SI one.
    return gap_in * (si ? 25.4 : 1.0) / 2.0;
}

}  // namespace

void rect_tie(const DrawingContext& c, double ha, double hb) {
    // Tested before the leg counts are read, so a tie that is not drawn cannot fail the drawing
    // through a bad count.
    if (ha <= 0.0 || hb <= 0.0 || c.tr_dia <= 0.0) return;
    const std::int64_t nlx = leg_count(c, "n_legs_x");
    const std::int64_t nly = leg_count(c, "n_legs_y");
    c.sc.addRect(QRectF(-ha, -hb, 2.0 * ha, 2.0 * hb), c.tpen, c.nobr);
    // The sides of the rectangle are the two outer legs, so only nlx - 2 lines are added, at equal
    // spacing. With ha = 150 and 4 legs they stand at x = -50 and 50. For 2 legs or fewer the loop
    // does not run, so nlx - 1 is never zero as a divisor.
    for (std::int64_t k = 1; k <= nlx - 2; ++k) {
        const double x = -ha + 2.0 * ha * static_cast<double>(k) / static_cast<double>(nlx - 1);
        c.sc.addLine(QLineF(x, -hb, x, hb), c.tpen);
    }
    for (std::int64_t k = 1; k <= nly - 2; ++k) {
        const double y = -hb + 2.0 * hb * static_cast<double>(k) / static_cast<double>(nly - 1);
        c.sc.addLine(QLineF(-ha, y, ha, y), c.tpen);
    }
}

// Walks the twelve corners clockwise on screen from the top left, centred on the origin. With dy =
// 360 and tf = 18 the top flange lies between y = -180 and -162.
void draw_h(const DrawingContext& c, double dx, double dy, double tf, double tw, const QBrush& brush, bool rot90) {
    const double x = dx / 2.0, y = dy / 2.0, w = tw / 2.0;
    const std::vector<QPointF> pts = {
        {-x, -y},     {x, -y},      {x, -y + tf}, {w, -y + tf},  {w, y - tf},   {x, y - tf},
        {x, y},       {-x, y},      {-x, y - tf}, {-w, y - tf},  {-w, -y + tf}, {-x, -y + tf},
    };
    c.sc.addPolygon(polygon(pts, rot90), c.cpen, brush);
}

// Builds the outline around the middle of the shape's enclosing box, not its centroid. The lips
// (ls, ts) matter to a channel only, fill to a box only and name to a double angle only; a shape
// it does not know draws nothing.
void draw_profile(const DrawingContext& c, std::string_view shape, double bf, double d, double tf, double tw,
                  bool rot90, double ls, double ts, std::optional<QBrush> fill, std::string_view name) {
    double xL = -bf / 2.0, xR = bf / 2.0, yT = -d / 2.0, yB = d / 2.0;
    if (shape == "box") {
        c.sc.addPolygon(polygon({{xL, yT}, {xR, yT}, {xR, yB}, {xL, yB}}, rot90), c.cpen, c.steel);
        // The hollow is a second polygon painted over the steel one, so it must be added after it.
        // It is left out when the walls meet: with bf = 200 and tw = 8 it runs from x = -92 to 92,
        // with tw = 100 the box stays solid.
        if (bf > 2.0 * tw && d > 2.0 * tf)
            c.sc.addPolygon(polygon({{xL + tw, yT + tf}, {xR - tw, yT + tf}, {xR - tw, yB - tf}, {xL + tw, yB - tf}},
                                    rot90),
                            c.cpen, fill ? *fill : QBrush(QColor(0xFF, 0xFF, 0xFF)));
        return;
    }
    std::vector<std::vector<QPointF>> outlines;
    if (shape == "c") {
        // ls is measured from the outer face of the flange, so a lip no longer than tf would not
        // show beyond the flange and the plain channel is drawn. With ls = 20 and tf = 2 the lip
        // stands 18 clear of the flange.
        const bool lips = ls > tf && ts > 0.0;
        std::vector<QPointF> pts = {{xL, yT}, {xR, yT}};
        if (lips)
            pts.insert(pts.end(), {{xR, yT + ls}, {xR - ts, yT + ls}, {xR - ts, yT + tf}});
        else
            pts.push_back({xR, yT + tf});
        pts.insert(pts.end(), {{xL + tw, yT + tf}, {xL + tw, yB - tf}});
        if (lips)
            pts.insert(pts.end(), {{xR - ts, yB - tf}, {xR - ts, yB - ls}, {xR, yB - ls}});
        else
            pts.push_back({xR, yB - tf});
        pts.insert(pts.end(), {{xR, yB}, {xL, yB}});
        outlines.push_back(std::move(pts));
    } else if (shape == "t") {
        outlines.push_back({{xL, yT}, {xR, yT}, {xR, yT + tf}, {tw / 2.0, yT + tf}, {tw / 2.0, yB},
                            {-tw / 2.0, yB}, {-tw / 2.0, yT + tf}, {xL, yT + tf}});
    } else if (shape == "l" || shape == "2l") {
        // The legs are sorted by length, so it does not matter which of bf and d is the longer.
        // The longer leg stands upright, except in a double angle with its short legs back to back
        // (SLBB): legs of 100 and 150 then give upright 100 and flat 150.
        const double longer = std::max(bf, d), shorter = std::min(bf, d);
        double upright = longer, flat = shorter;
        if (shape == "2l" && core::steel_profiles::double_angle_backs(name) == "SLBB") {
            upright = shorter;
            flat = longer;
        }
        yT = -upright / 2.0;
        yB = upright / 2.0;
        // Both legs take tf as their thickness; tw is not used for angles.
        const double t = tf;
        if (shape == "l") {
            xL = -flat / 2.0;
            outlines.push_back({{xL, yT}, {xL + t, yT}, {xL + t, yB - t}, {xL + flat, yB - t}, {xL + flat, yB},
                                {xL, yB}});
        } else {
            // The right angle has its back at x = s and the left one is its mirror image, which
            // leaves a gap of 2s about the centre line.
            const double s = half_gap(name, c.si);
            std::vector<QPointF> right = {{s, yT}, {s + t, yT}, {s + t, yB - t}, {s + flat, yB - t},
                                          {s + flat, yB}, {s, yB}};
            std::vector<QPointF> left;
            // The mirrored copy has to be made before the right outline is moved into the list,
            // which leaves it empty.
            for (const QPointF& p : right) left.push_back({-p.x(), p.y()});
            outlines.push_back(std::move(right));
            outlines.push_back(std::move(left));
        }
    }
    for (const auto& pts : outlines) c.sc.addPolygon(polygon(pts, rot90), c.cpen, c.steel);
}

// Draws either a steel profile or a round core. A profile type whose depth or flange width is not
// above zero goes on to the round core below.
void core_insert(const DrawingContext& c, double D) {
    const std::string ct = c.text("core_type", "steel_pipe");
    const std::string fam = c.text("core_aisc_family", "");
    const bool aisc = ct == "aisc_strong" || ct == "aisc_weak";
    const std::string fam_lower = ascii_lower(fam);
    // Round families have no flanges or web, so they take the round path. The lower-case copy
    // serves this comparison only; the table look-up further down uses the family as it was
    // entered.
    const bool aisc_pipe = aisc && (fam_lower == "pipe" || fam_lower == "hss round");
    const QBrush& inside = core::truthy_at(c.params, "core_filled") ? c.conc : c.void_fill;
    static constexpr std::array<std::string_view, 9> PROFILE_CORES = {
        "h_strong", "h_weak", "aisc_strong", "aisc_weak", "c_strong", "c_weak", "t_strong", "t_weak", "box"};
    if (is_one_of(PROFILE_CORES, ct) && !aisc_pipe) {
        const double cd = c.gd("core_depth", 0.0);
        const double cbf = c.gd("core_bf", 0.0);
        if (cd > 0.0 && cbf > 0.0) {
            // Missing thicknesses are estimated from the depth: a core 300 deep gets tf = 15 and
            // tw = 9.
            const double tf = c.gd("core_tf", 0.05 * cd);
            const double tw = c.gd("core_tw", 0.03 * cd);
            std::optional<std::string_view> shape = look_up(CORE_DRAWING_SHAPES, ct);
            // The family table is asked only for the two aisc types, and only when the core type
            // itself gave no shape. If neither table has an entry, the core is drawn as an H.
            if (!shape && aisc) shape = look_up(AISC_DRAWING_SHAPES, fam);
            const bool turned = ct.ends_with("weak");
            if (shape) {
                const core::Value* size = c.params.get("core_aisc_size");
                const std::string name = size ? core::str(*size) : std::string();
                draw_profile(c, *shape, cbf, cd, tf, tw, turned, 0.0, 0.0, inside, name);
            } else {
                draw_h(c, cbf, cd, tf, tw, c.steel, turned);
            }
            return;
        }
    }
    const double cod = c.gd("core_diameter", 0.4 * D);
    const double rco = cod / 2.0;
    // For D = 600 without further input the core is 240 across with a wall of 14.4, so its inner
    // radius is 105.6. A wall as thick as the radius makes rci zero and leaves a solid disc.
    const double wall = c.gd("core_wall", std::max(0.06 * cod, 1.0));
    const double rci = std::max(rco - wall, 0.0);
    c.sc.addEllipse(QRectF(-rco, -rco, cod, cod), c.cpen, c.steel);
    if (rci > 0.0) c.sc.addEllipse(QRectF(-rci, -rci, 2.0 * rci, 2.0 * rci), c.cpen, inside);
}

}  // namespace kelvara::drawing::canvas::section_drawing::detail
