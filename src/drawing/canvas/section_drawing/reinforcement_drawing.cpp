// Bars, bundles, strands and the spiral. The preview is where the cover is
// checked by eye, so every bar and strand has an outline, and a bundle on a
// ring keeps its bars on the ring: it never overlaps the tie in the cover.
#include <cmath>
#include <numbers>

#include <QGraphicsScene>

#include "core/base/errors.h"
#include "core/base/lenient.h"
#include "core/fiber_builders/strands.h"
#include "core/section_props/constants.h"
#include "drawing/canvas/section_drawing/drawing_parts.h"

namespace kelvara::drawing::canvas::section_drawing::detail {

namespace {

constexpr double PI = std::numbers::pi;

// A redraw places at most the bars a section may have.
bool too_many_bars(std::int64_t n) { return n > core::section_props::REBAR_MAX; }

void disc(const DrawingContext& c, double x, double y, double dd, Disc kind) {
    c.sc.addEllipse(QRectF(x - dd / 2.0, y - dd / 2.0, dd, dd), c.rpen, kind == Disc::bar ? c.rebar : c.strand);
}

// A manual layout coordinate: blank counts as 0; the rest must be a finite number.
double layout_coordinate(const core::Value& row, std::string_view key) {
    // A row that is no map gives 0 for both coordinates, so it still places a bar, at the centre
    // before the cage offset is applied.
    if (!row.is_map()) return 0.0;
    const core::Value* v = row.as_map().get(key);
    if (core::is_blank(v)) return 0.0;
    double x = 0.0;
    try {
        x = core::py_float(*v);
    } catch (const core::Error&) {
        throw DrawingFault(BAR_POSITIONS_MESSAGE);
    }
    if (!drawable_length(x)) throw DrawingFault(BAR_POSITIONS_MESSAGE);
    return x;
}

}  // namespace

// Strands are never bundled, whatever the bundle size of the bars. A bundle size above three draws
// the same three discs as a bundle of three.
void place(const DrawingContext& c, double cx, double cy, double dd, Disc kind, std::optional<double> th,
           std::optional<double> R) {
    const int bn = kind == Disc::bar ? c.bn : 1;
    if (bn <= 1) {
        disc(c, cx, cy, dd, kind);
        return;
    }
    // Without th the direction is taken from the origin to the point; at the origin itself atan2
    // gives 0, so the bundle is set out along the x axis.
    const double dir = th ? *th : std::atan2(cy, cx);
    // R above dd / 2 keeps the argument of asin below 1; on a smaller ring two touching bars would
    // not fit, and the free bundle below is used.
    if (R && *R > dd / 2.0) {
        const double r = *R;
        // Half the angle between two ring bars whose centres are dd apart: for r = 250 and dd = 25
        // it is asin(0.05), about 2.87 degrees to each side.
        const double alpha = std::asin(std::min(dd / (2.0 * r), 1.0));
        // The ring's centre is found by stepping back from the point by r, so a ring moved by the
        // cage offset keeps its bundles on the moved circle.
        const double ox = cx - r * std::cos(dir);
        const double oy = cy - r * std::sin(dir);
        for (double a : {dir - alpha, dir + alpha}) disc(c, ox + r * std::cos(a), oy + r * std::sin(a), dd, kind);
        if (bn >= 3) {
            // The third bar sits inward of the pair and touches both: from the middle of their
            // chord it goes in by the height of an equilateral triangle. For r = 250 and dd = 25
            // that is 249.69 - 21.65 = 228.04.
            const double rp = r * std::cos(alpha) - dd * std::sqrt(3.0) / 2.0;
            disc(c, ox + rp * std::cos(dir), oy + rp * std::sin(dir), dd, kind);
        }
        return;
    }
    if (bn == 2) {
        const double tx = -std::sin(dir);
        const double ty = std::cos(dir);
        for (double s : {-1.0, 1.0}) disc(c, cx + s * (dd / 2.0) * tx, cy + s * (dd / 2.0) * ty, dd, kind);
        return;
    }
    // Centres on a circle of radius dd / √3 are dd apart, so the three bars touch; one points
    // inward and two outward.
    const double rr = dd / std::sqrt(3.0);
    for (double a : {PI, PI / 3.0, -PI / 3.0})
        disc(c, cx + rr * std::cos(dir + a), cy + rr * std::sin(dir + a), dd, kind);
}

void ring(const DrawingContext& c, double R, std::int64_t n, double dd, Disc kind) {
    if (R <= 0.0 || too_many_bars(n)) return;
    for (std::int64_t i = 0; i < n; ++i) {
        const double theta = 2.0 * PI * static_cast<double>(i) / static_cast<double>(n);
        // The angle and radius are passed on because the shifted point no longer shows them; place
        // needs both to keep a bundle on the ring. Since y runs downward, the bars follow
        // clockwise on screen.
        place(c, R * std::cos(theta), R * std::sin(theta) - c.off, dd, kind, theta, R);
    }
}

void grid_draw(const DrawingContext& c, double ww, double hh, double dd) {
    const std::int64_t nx = std::max<std::int64_t>(c.count("n_x", 3.0), 1);
    const std::int64_t ny = std::max<std::int64_t>(c.count("n_y", 3.0), 2);
    // n_y counts the top and bottom rows too, so 4 × 3 gives 2·4 + 2·1 = 10 bars.
    if (too_many_bars(2 * nx + 2 * (ny - 2))) return;
    const double ax = ww / 2.0 - c.cv_long - dd / 2.0;
    const double by = hh / 2.0 - c.cv_long - dd / 2.0;
    if (ax <= 0.0 || by <= 0.0) return;
    std::vector<double> xs;
    // A single bar per row goes in the middle; the spacing formula would divide by zero.
    if (nx == 1) {
        xs.push_back(0.0);
    } else {
        for (std::int64_t k = 0; k < nx; ++k)
            xs.push_back(-ax + 2.0 * ax * static_cast<double>(k) / static_cast<double>(nx - 1));
    }
    for (double sy : {-by, by})
        for (double x : xs) place(c, x, sy - c.off, dd, Disc::bar);
    // The first and last rows are already placed, so only the rows between get side bars. With by
    // = 180 and ny = 4 they lie at y = -60 and 60.
    for (std::int64_t k = 1; k <= ny - 2; ++k) {
        const double y = -by + 2.0 * by * static_cast<double>(k) / static_cast<double>(ny - 1);
        for (double x : {-ax, ax}) place(c, x, y - c.off, dd, Disc::bar);
    }
}

void manual_draw(const DrawingContext& c, double dd) {
    const core::Value* layout = c.params.get("rebar_layout");
    if (!layout || !layout->is_list()) return;
    const core::List& rows = layout->as_list();
    if (too_many_bars(static_cast<std::int64_t>(rows.size()))) return;
    for (const core::Value& row : rows) {
        const double x = layout_coordinate(row, "x");
        const double y = layout_coordinate(row, "y");
        // Table y points up and scene y down, hence the sign change; the offset then moves the bar
        // further up. A row at y = 100 with an offset of 20 lands at -120.
        place(c, x, -y - c.off, dd, Disc::bar);
    }
}

void place_strands(const DrawingContext& c, double half_center) {
    if (c.ns <= 0 || half_center <= 0.0) return;
    const bool square_section = c.type_key == "square_ps" || c.type_key == "square_ps_void";
    if (square_section && (c.ps_pat == "square" || c.ps_pat == "weaksq")) {
        // The pattern's coordinates have y upward as well, so y is negated for the scene.
        for (const auto& [sx, sy] : core::fiber_builders::square_strand_xy(c.ns, half_center, c.ps_pat == "weaksq"))
            place(c, sx, -sy, c.sdia, Disc::strand);
        return;
    }
    ring(c, half_center, c.ns, c.sdia, Disc::strand);
}

void spiral(const DrawingContext& c, double rr) {
    if (rr <= 0.0 || c.tr_dia <= 0.0) return;
    c.sc.addEllipse(QRectF(-rr, -rr, 2.0 * rr, 2.0 * rr), c.tpen, c.nobr);
}

}  // namespace kelvara::drawing::canvas::section_drawing::detail
