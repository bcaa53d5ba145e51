/*
 * Works out area and inertia of an elastic outline in closed form for rectangles, circles, pipes
 * and H shapes, and by a steel profile for C, T and box shapes. apply_elastic_properties picks the
 * outline from the section's params, asks auto_elastic_properties for the top end and writes the
 * result back. For a tapered section it builds a second map of bottom dimensions and runs the same
 * formulas on it. An outline without a result leaves the section as it was, since nothing is
 * written before that is known.
 */
#include "core/sections/elastic_props.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/base/lenient.h"
#include "core/base/numtext.h"
#include "core/steel_profiles/builders.h"
#include "core/sections/param_read.h"

namespace kelvara::core::sections {


namespace {

constexpr double PI = std::numbers::pi;

// NaN fails the comparison too, so it also comes out as 0.
double max0(double x) { return x > 0.0 ? x : 0.0; }

// The dimension keys that a tapered section may give at its bottom.
const char* const BOTTOM_KEYS[] = {"width", "depth", "diameter", "wall_thickness"};

// Area and inertia of a steel profile, integrated over its height.
std::pair<double, double> profile_props(const steel_profiles::Profile& prof) {
    const steel_profiles::Properties s = prof.properties();
    return {s.A, s.I};
}

}  // namespace

const std::vector<std::string>& ELASTIC_SHAPES_WITHOUT_BOTTOM() {
    static const std::vector<std::string> v = {"h_strong", "h_weak", "aisc_strong", "aisc_weak",
                                               "c_strong", "t_weak", "box"};
    return v;
}

bool elastic_shape_without_bottom(std::string_view shape) {
    const auto& v = ELASTIC_SHAPES_WITHOUT_BOTTOM();
    return std::find(v.begin(), v.end(), shape) != v.end();
}

std::optional<std::pair<double, double>> auto_elastic_properties(std::string_view shape, const Map& p) {
    if (shape == "rectangular") {
        const double w = num_nonzero_or(p, "width", 0.0), d = num_nonzero_or(p, "depth", 0.0);
        return std::pair{w * d, (w * std::pow(d, 3.0)) / 12.0};
    }
    if (shape == "circular") {
        const double D = num_nonzero_or(p, "diameter", 0.0);
        return std::pair{(PI / 4) * std::pow(D, 2.0), (PI / 64) * std::pow(D, 4.0)};
    }
    if (shape == "pipe") {
        const double D = num_nonzero_or(p, "diameter", 0.0), t = num_nonzero_or(p, "wall_thickness", 0.0);
        // A wall thicker than the radius leaves no bore, and the pipe counts as a solid circle: D
        // = 10 and t = 6 give -2, clamped to 0. Unclamped, the even powers below would turn -2
        // into a positive bore and take it off.
        const double D_inner = max0(D - 2 * t);
        return std::pair{(PI / 4) * (std::pow(D, 2.0) - std::pow(D_inner, 2.0)),
                         (PI / 64) * (std::pow(D, 4.0) - std::pow(D_inner, 4.0))};
    }
    const double bf = num_nonzero_or(p, "width", 0.0), d = num_nonzero_or(p, "depth", 0.0);
    const double tf = num_nonzero_or(p, "flange_thickness", 0.0), tw = num_nonzero_or(p, "web_thickness", 0.0);
    if (shape == "h_strong" || shape == "h_weak") {
        const double hw = max0(d - 2 * tf);
        // The bounding rectangle less the two gaps beside the web. With bf = d = 10 and tf = tw =
        // 1, hw is 8 and the area 100 - 9 * 8 = 28, that is 20 for the flanges and 8 for the web.
        const double area = bf * d - (bf - tw) * hw;
        const double inertia = shape == "h_strong"
                                   ? (bf * std::pow(d, 3.0) - (bf - tw) * std::pow(hw, 3.0)) / 12.0
                                   : ((2 * tf) * std::pow(bf, 3.0) + hw * std::pow(tw, 3.0)) / 12.0;
        return std::pair{area, inertia};
    }
    if (shape == "c_strong" || shape == "t_weak" || shape == "box") {
        if (!(std::min({bf, d, tf, tw}) > 0.0)) return std::nullopt;
        const double r = num_nonzero_or(p, "corner_radius", 0.0);
        if (shape == "c_strong")
            return profile_props(steel_profiles::channel_profile(bf, d, tf, tw, r, num_nonzero_or(p, "stiffener_length", 0.0),
                                                       num_nonzero_or(p, "stiffener_thickness", 0.0)));
        if (shape == "t_weak") return profile_props(steel_profiles::tee_weak_profile(bf, d, tf, tw));
        return profile_props(steel_profiles::box_profile(bf, d, tf, tw, r));
    }
    return std::nullopt;
}

bool apply_elastic_properties(Section& section) {
    if (section.type_key != "elastic" && section.type_key != "elastic_mcap") return false;
    Map& p = section.params;
    // A missing auto_props counts as on; a stored value that is false, zero or empty turns the
    // calculation off.
    if (const Value* a = p.get("auto_props"); a && !truthy(*a)) return false;
    const Value* s = p.get("structural_shape");
    const std::string shape = s ? str(*s) : std::string("circular");
    const auto props = auto_elastic_properties(shape, p);
    if (!props) return false;
    p.set("area", props->first);
    p.set("inertia", props->second);

    bool tapered = false;
    for (const char* k : BOTTOM_KEYS) tapered = tapered || truthy_at(p, std::string(k) + "_bottom");
    if (!elastic_shape_without_bottom(shape) && tapered) {
        Map bottom;
        // A bottom dimension left blank or zero takes the top value, so only the sides that taper
        // need entering. A 20 x 30 top with depth_bottom = 24 gives a 20 x 24 bottom, with inertia
        // 45000 above and 23040 below.
        for (const char* k : BOTTOM_KEYS) {
            const Value* b = p.get(std::string(k) + "_bottom");
            const Value* top = p.get(k);
            bottom.set(k, b && truthy(*b) ? *b : (top ? *top : Value()));
        }
        // The optional holds a value here: of the outlines that got past the check on props, only
        // rectangular, circular and pipe can have a bottom, and their formulas give a result for
        // any dimensions. A new tapered outline that can return nullopt needs a check first.
        p.set("inertia_bottom", auto_elastic_properties(shape, bottom)->second);
    } else {
        // Overwrites a bottom inertia left from a time when the section was tapered.
        p.set("inertia_bottom", 0.0);
    }
    return true;
}

}  // namespace kelvara::core::sections
