// The elastic section types: a structural shape, a modulus and either
// dimensions or an entered inertia, possibly tapering from top to bottom.

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>
#include <string>

#include "core/base/errors.h"
#include "core/base/numtext.h"
#include "core/section_props/base_units.h"
#include "core/section_props/constants.h"
#include "core/section_props/dimension_checks.h"
#include "core/section_props/elastic_shape.h"
#include "core/section_props/gross_internal.h"
#include "core/section_props/switches.h"

namespace kelvara::core::section_props::detail {

namespace {

constexpr double PI = std::numbers::pi;

// A stored value as the messages show it: "None" when missing.
std::string stored(const Map& p, std::string_view key) {
    const Value* v = p.get(key);
    return v ? str(*v) : std::string("None");
}

// The finite test is needed because NaN compares false with zero and would otherwise count as
// good.
bool bad(double x) { return !std::isfinite(x) || x <= 0.0; }

double first_nonzero(std::initializer_list<double> xs) {
    for (double x : xs)
        if (x != 0.0) return x;
    return 0.0;
}

}  // namespace

// Modulus and top width are checked before the shape is looked at, so these two errors come first
// for each elastic section. The cases then run from constant shapes through the embedded pole and
// the rectangle to the round or general taper, and whatever is left uses the entered inertia.
EIb gross_elastic(const Section& section, std::string_view units, double frac) {
    const Map& p = section.params;
    const Reader g{p};
    const double E = g("elastic_mod");
    const std::string shape = detail::elastic_shape_name(p);
    const double wt = detail::elastic_py_width(g, shape);
    const std::string name = section_name(section);
    const std::string head = "Elastic section '" + name + "' has a non-positive ";

    if (bad(E))
        throw SectionError(head + "elastic modulus (" + stored(p, "elastic_mod") + "); enter a positive value.");
    if (bad(wt)) throw SectionError(head + "pile width at the top; enter a positive width/diameter/depth.");

    auto prismatic = [&] {
        const double I = detail::inertia_to_base(g("inertia"), units);
        if (bad(I))
            throw SectionError(head + "moment of inertia (" + stored(p, "inertia") + "); enter a positive value.");
        return EIb{E * I, len_to_base(wt, units)};
    };

    if (prismatic_used() && contains(PRISMATIC_ELASTIC_SHAPES, shape)) return prismatic();

    if (prismatic_used() && shape == "embedded_pole") {
        const double It = detail::inertia_to_base(g("inertia"), units);
        // A missing bottom inertia means a constant one, not an error.
        const double Ib = g("inertia_bottom") > 0 ? detail::inertia_to_base(g("inertia_bottom"), units) : It;
        if (bad(It) || bad(Ib))
            throw SectionError(head + "moment of inertia; enter positive top and bottom values.");
        // Inertia itself is interpolated, while b stays at the top width. With It = 1000 and Ib =
        // 3000 the value at 0.25 is 1500.
        return {E * (It + (Ib - It) * frac), len_to_base(wt, units)};
    }

    // Only the first bottom dimension actually entered is tested; a stored 0
    // counts as entered.
    const bool round = shape == "circular" || shape == "pipe" || shape == "embedded_pole";
    // The order decides which bottom dimension is tested when several are stored: the diameter
    // first for round shapes, the width first for the others.
    const auto order = round ? std::array<std::string_view, 3>{"diameter_bottom", "width_bottom", "depth_bottom"}
                             : std::array<std::string_view, 3>{"width_bottom", "depth_bottom", "diameter_bottom"};
    for (std::string_view key : order) {
        const Value* v = p.get(key);
        if (!v || v->is_none() || (v->is_text() && v->as_text().empty())) continue;
        const auto d = as_double(*v);
        // Text that is no number becomes NaN, so it is reported like a zero or negative width
        // instead of being skipped.
        const double bottom_value = d ? *d : std::numeric_limits<double>::quiet_NaN();
        if (bad(bottom_value))
            throw SectionError(head + "pile width at the bottom (" + str(*v) + "); enter a positive value.");
        break;
    }

    const double wb = first_nonzero({g("width_bottom"), g("diameter_bottom"), g("depth_bottom")});
    const double tt = first_nonzero({g("wall_top"), g("wall_thickness")});
    double tb = first_nonzero({g("wall_bottom"), g("wall_thickness_bottom")});
    // No bottom wall means the wall does not taper.
    if (tb == 0.0) tb = tt;

    if (shape == "rectangular" && g("depth") > 0) {
        const double w_top = g("width") != 0.0 ? g("width") : wt;
        const double h_top = g("depth");
        const double w_bot = g("width_bottom") != 0.0 ? g("width_bottom") : w_top;
        double h_bot = g("depth_bottom");
        // The bottom depth can be derived from the bottom area and width, as in the fibre
        // calculation, so that both see the same rectangle.
        if (h_bot <= 0 && g("area_bottom") > 0 && w_bot > 0) h_bot = g("area_bottom") / w_bot;
        if (h_bot == 0.0) h_bot = h_top;
        if (std::fabs(w_bot - w_top) > 1e-09 || std::fabs(h_bot - h_top) > 1e-09) {
            const double W = len_to_base(w_top + (w_bot - w_top) * frac, units);
            const double H = len_to_base(h_top + (h_bot - h_top) * frac, units);
            return {E * ((W * std::pow(H, 3)) / 12.0), W};
        }
        // Equal top and bottom: a prismatic rectangle. Going on to the
        // diameter taper would read the bottom depth as a bottom width
        // (wb looks past an empty width_bottom) and turn the rectangle into
        // a circle that widens from its width to its depth.
        return prismatic();
    }

    // A difference in width or in wall alone is enough for a taper; the tolerance keeps rounding
    // noise from counting as one.
    if (wb > 0 && (std::fabs(wb - wt) > 1e-09 || std::fabs(tb - tt) > 1e-09)) {
        const double D = len_to_base(wt + (wb - wt) * frac, units);
        if (tt > 0) {
            const double tw = len_to_base(tt + (tb - tt) * frac, units);
            // Clamped so that a wall thicker than the radius gives a solid section.
            const double D_inner = std::max(D - 2.0 * tw, 0.0);
            return {E * ((PI / 64.0) * (std::pow(D, 4) - std::pow(D_inner, 4))), D};
        }
        const double at = g("area");
        // With no wall, a solid circle is assumed only if no area was entered or the area matches
        // one within 2 percent. For wt = 24 the circle has 452.4, so areas from about 443.5 to
        // 461.6 pass. Another area, or the general shape, needs the entered inertias.
        if (shape != "general" &&
            (at <= 0 || std::fabs(at - (PI / 4.0) * std::pow(wt, 2)) <= 0.02 * std::max(at, 1e-09)))
            return {E * ((PI / 64.0) * std::pow(D, 4)), D};
        const double It = detail::inertia_to_base(g("inertia"), units);
        const double Ib = detail::inertia_to_base(g("inertia_bottom"), units);
        // Both ends are required here; unlike the embedded pole, the bottom does not fall back to
        // the top value.
        if (bad(It) || bad(Ib))
            throw SectionError("Elastic tapered section '" + name +
                               "' has a non-positive moment of inertia; enter positive top and bottom values.");
        return {E * (It + (Ib - It) * frac), D};
    }

    // Reached when top and bottom agree, so the entered inertia holds at each position.
    return prismatic();
}

}  // namespace kelvara::core::section_props::detail
