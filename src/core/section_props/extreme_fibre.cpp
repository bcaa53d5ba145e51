// Extreme-fibre distance and area. c is not half the p-y width: a strong-axis
// H meets the soil with its flange but bends about its depth.

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "core/base/lenient.h"
#include "core/section_props/base_units.h"
#include "core/section_props/constants.h"
#include "core/section_props/elastic_shape.h"
#include "core/section_props/steel_geometry.h"
#include "core/section_props/stress_geometry.h"
#include "core/section_props/switches.h"

namespace kelvara::core::section_props {

namespace {

constexpr double PI = std::numbers::pi;

// Zero means not entered here; a negative number is kept and left to the later tests.
double or_else(double a, double b) { return a != 0.0 ? a : b; }

// Tries the cases from special to general: rectangle, tapered round or general shape, then
// constant section. Widths and walls stay in stored units until they are interpolated, and only
// the result is converted.
std::optional<FibreArea> elastic(const Map& p, std::string_view units, double frac) {
    auto g = [&p](std::string_view k) { return num_nonzero_or(p, k, 0.0); };
    const std::string shape = detail::elastic_shape_name(p);
    double wt, wb;
    // An entered struct_diameter replaces the shape's own width, and it also switches off the
    // rectangle and H depth rules further down.
    if (g("struct_diameter") > 0) {
        wt = g("struct_diameter");
        wb = or_else(g("struct_diameter_bottom"), wt);
    } else {
        wt = detail::elastic_py_width(g, shape);
        // These shapes keep their top width over the length, so only a difference in wall can
        // still send them into the tapered branch.
        if (contains(WEAK_AXIS_SHAPES, shape) || (prismatic_used() && contains(PRISMATIC_ELASTIC_SHAPES, shape)))
            wb = wt;
        else
            wb = or_else(g("width_bottom"), or_else(g("diameter_bottom"), or_else(g("depth_bottom"), wt)));
    }
    const double tt = or_else(g("wall_top"), g("wall_thickness"));
    const double tb = or_else(g("wall_bottom"), or_else(g("wall_thickness_bottom"), tt));
    if (wt <= 0) return std::nullopt;

    if (shape == "rectangular" && g("depth") > 0 && g("struct_diameter") <= 0) {
        const double w_top = or_else(g("width"), wt);
        const double h_top = g("depth");
        const double w_bot = or_else(g("width_bottom"), w_top);
        double h_bot = g("depth_bottom");
        // A bottom depth that was not entered can come from the bottom area: 720 over a width of
        // 20 gives 36. Failing that, the top depth is kept.
        if (h_bot <= 0 && g("area_bottom") > 0 && w_bot > 0) h_bot = g("area_bottom") / w_bot;
        h_bot = or_else(h_bot, h_top);
        const double W = len_to_base(w_top + (w_bot - w_top) * frac, units);
        const double H = len_to_base(h_top + (h_bot - h_top) * frac, units);
        // Bending is about the depth, so c is half of H, not of W. In base units, width 12 with
        // depth 24 at the top and 36 at the bottom gives H = 30, c = 15 and A = 360 at mid-length.
        return FibreArea{H / 2.0, W * H};
    }

    if (wb > 0 && (std::fabs(wb - wt) > 1e-09 || std::fabs(tb - tt) > 1e-09)) {
        const double D = len_to_base(wt + (wb - wt) * frac, units);
        if (shape == "general" && g("area") > 0) {
            const double at = g("area");
            const double ab = or_else(g("area_bottom"), at);
            // With the 2026 stress rules the area follows the taper; otherwise the top area is
            // used at each position while c still follows D.
            const double A = stress_rules_2026() ? area_to_base(at + (ab - at) * frac, units) : area_to_base(at, units);
            return FibreArea{D / 2.0, A};
        }
        if (tt > 0) {
            const double t = len_to_base(tt + (tb - tt) * frac, units);
            // A wall of half the diameter or more leaves no hole, so the section counts as solid
            // instead of getting a negative inner diameter.
            const double D_inner = std::max(D - 2.0 * t, 0.0);
            return FibreArea{D / 2.0, PI / 4.0 * (D * D - D_inner * D_inner)};
        }
        return FibreArea{D / 2.0, PI / 4.0 * D * D};
    }

    const double D = len_to_base(wt, units);
    double A = area_to_base(g("area"), units);
    // An entered area wins; only without one is it worked out from the diameter and wall. D = 24
    // with a wall of 0.5 gives an inner 23 and A of about 36.9.
    if (A <= 0) {
        if (tt > 0) {
            const double t = len_to_base(tt, units);
            const double inner = std::max(D - 2.0 * t, 0.0);
            A = PI / 4.0 * (D * D - inner * inner);
        } else {
            A = PI / 4.0 * D * D;
        }
    }
    // For H shapes c comes from the dimension across the bending axis, depth for strong and width
    // for weak, because wt is the width facing the soil. The area stays as found above.
    if (stress_rules_2026() && g("struct_diameter") <= 0) {
        if ((shape == "h_strong" || shape == "aisc_strong") && g("depth") > 0)
            return FibreArea{len_to_base(g("depth"), units) / 2.0, A};
        if ((shape == "h_weak" || shape == "aisc_weak") && g("width") > 0)
            return FibreArea{len_to_base(g("width"), units) / 2.0, A};
    }
    return FibreArea{D / 2.0, A};
}

std::optional<FibreArea> pipe(double D, double D_inner) {
    // Written as a negation so that a NaN diameter is refused too.
    if (!(D > 0)) return std::nullopt;
    return FibreArea{D / 2.0, PI / 4.0 * (D * D - D_inner * D_inner)};
}

}  // namespace

// Only the elastic types use frac. The result is nullopt when dimensions are missing or no rule
// covers the type.
std::optional<FibreArea> extreme_fiber_ca(const Section& section, std::string_view units, double frac) {
    const std::string& t = section.type_key;
    const Map& p = section.params;
    auto len = [&](std::string_view k) { return len_to_base(num_nonzero_or(p, k, 0.0), units); };
    if (t == "elastic" || t == "elastic_mcap") return elastic(p, units, frac);
    if (t == "steel_pipe") {
        const double D = len("diameter");
        return pipe(D, std::max(D - 2.0 * len("wall_thickness"), 0.0));
    }
    if (const auto pb = steel_shape_profile(section, units)) {
        const auto s = pb->properties();
        // The centroid need not lie at mid-height, so the farther of the two edges governs: height
        // 10 with c = 3 gives 7.
        return FibreArea{std::max(s.c, pb->h() - s.c), s.A};
    }
    const bool aisc = t == "aisc_strong" || t == "aisc_weak";
    if (aisc || t == "steel_h_strong" || t == "steel_h_weak") {
        if (aisc) {
            // A pipe from the table is handled before the H dimensions are read, since it would
            // fail the flange and web test below.
            if (const auto ids = aisc_pipe_ids(p, units))
                return pipe(len_to_base(ids->first, units), len_to_base(ids->second, units));
        }
        const double d = len("depth");
        const double bf = len("flange_width");
        const double tf = len("flange_thickness");
        const double tw = len("web_thickness");
        if (d <= 0 || bf <= 0 || tf <= 0 || tw <= 0) return std::nullopt;
        // Two flanges plus the web between them, without fillets: bf 10, tf 1, d 12 and tw 0.5
        // give 20 + 5 = 25. A nonzero table area replaces this under the 2026 stress rules.
        double A = 2.0 * bf * tf + (d - 2.0 * tf) * tw;
        if (aisc && stress_rules_2026()) {
            if (const auto cat = detail::aisc_table_area(p, units); cat && *cat != 0.0) A = *cat;
        }
        const bool strong = t == "steel_h_strong" || t == "aisc_strong";
        return FibreArea{strong ? d / 2.0 : bf / 2.0, A};
    }
    if (stress_rules_2026()) {
        if (const auto g = detail::gross_concrete_2026(section, units)) return FibreArea{g->c, g->A};
    }
    return std::nullopt;
}

}  // namespace kelvara::core::section_props
