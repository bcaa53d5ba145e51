/*
 * Proposes the diameter of a circle that stands in for a section's width, mostly by equating
 * areas. proposed_eqd sends the elastic types to elastic_proposal, which works per outline and per
 * end, and handles the other types by their type key. store_eqd_proposals writes the results into
 * the params without asking eqd_allowed, so a caller that cares about permission has to check it
 * first.
 */
#include "core/sections/eq_diameter.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string_view>

#include "core/base/lenient.h"
#include "core/sections/elastic_props.h"
#include "core/sections/param_read.h"

namespace kelvara::core::sections {

namespace {


bool contains(const std::vector<std::string>& v, std::string_view s) {
    return std::find(v.begin(), v.end(), s) != v.end();
}

bool has_top_bottom_eqd(const Section& sec) { return contains(EQD_TOP_BOTTOM_TYPES(), sec.type_key); }

// Diameter of the circle whose area equals that of the b x h rectangle.
double circle_of_rect(double b, double h) { return std::sqrt(((4.0 * b) * h) / std::numbers::pi); }

// The value of the bottom key when it is not zero, else the top one.
double bottom_or_top(const Map& p, const std::string& key) {
    // A bottom value of 0 means the same as the top, as it does for the elastic inertia.
    const double b = num_nonzero_or(p, key + "_bottom", 0.0);
    return b != 0.0 ? b : num_nonzero_or(p, key, 0.0);
}

double elastic_proposal(const Map& p, bool bottom_end) {
    auto g = [&p](const char* k) { return num_nonzero_or(p, k, 0.0); };
    const std::string shape = detail::text_or(p, "structural_shape", "circular");
    // Prismatic outlines use their bounding rectangle and have no bottom proposal. A 10 x 10 box
    // gives sqrt(400 / π), about 11.28.
    if (elastic_shape_without_bottom(shape)) return bottom_end ? 0.0 : circle_of_rect(g("width"), g("depth"));
    if (shape == "rectangular") {
        if (!bottom_end) return circle_of_rect(g("width"), g("depth"));
        return circle_of_rect(bottom_or_top(p, "width"), bottom_or_top(p, "depth"));
    }
    if (shape == "circular" || shape == "pipe") return bottom_end ? bottom_or_top(p, "diameter") : g("diameter");
    return 0.0;
}

const char* const FLANGED_STEEL[] = {"steel_h_strong", "steel_h_weak", "aisc_strong", "aisc_weak",
                                     "steel_c",        "steel_t",      "steel_box"};

}  // namespace

const std::vector<std::string>& EQD_TOP_BOTTOM_TYPES() {
    static const std::vector<std::string> v = {"elastic", "elastic_mcap"};
    return v;
}

// The two outlines refused here, general and embedded_pole, are also ones for which
// elastic_proposal has no formula and returns 0.
bool eqd_allowed(const Section& sec) {
    if (sec.type_key == "user_nonlinear") return false;
    if (has_top_bottom_eqd(sec)) {
        const std::string shape = detail::text_or(sec.params, "structural_shape", "");
        if (shape == "general" || shape == "embedded_pole") return false;
    }
    return true;
}

double proposed_eqd(const Section& sec, bool bottom_end) {
    const Map& p = sec.params;
    auto g = [&p](const char* k) { return num_nonzero_or(p, k, 0.0); };
    const std::string_view type = sec.type_key;
    if (has_top_bottom_eqd(sec)) return elastic_proposal(p, bottom_end);
    // These types store their width as flange_width, so they must be caught before the area rules
    // below, which read width.
    for (const char* t : FLANGED_STEEL)
        if (type == t) return circle_of_rect(g("flange_width"), g("depth"));

    double A;
    if (type == "rect_concrete") {
        A = g("width") * g("depth");
    } else if (type.starts_with("square")) {
        const double w = g("width");
        A = w * w;
    } else if (type.starts_with("oct")) {
        const double w = g("width");
        // Area of a regular octagon from its width across flats, about 0.828 w². A width of 20
        // gives 331.4 and so a diameter of about 20.5.
        A = ((2.0 * (std::sqrt(2.0) - 1.0)) * w) * w;
    } else if (type.starts_with("round") || type == "steel_pipe") {
        // A round section already has its diameter, so it is returned without going through an
        // area.
        return g("diameter");
    } else {
        // Types without a rule of their own use the stored area first and width times depth only
        // when that is not positive.
        A = g("area");
        if (A <= 0.0 && g("width") > 0.0 && g("depth") > 0.0) A = g("width") * g("depth");
    }
    if (A > 0.0) return std::sqrt((4.0 * A) / std::numbers::pi);
    // Reached when no positive area was found; the result may still be 0, which
    // store_eqd_proposals does not store.
    const double D = g("diameter");
    return D != 0.0 ? D : g("width");
}

void store_eqd_proposals(Section& sec) {
    const double v = proposed_eqd(sec);
    // Returning here keeps a value stored earlier, while the bottom value below is overwritten
    // with 0 when it has no proposal.
    if (!(std::isfinite(v) && v > 0.0)) return;
    sec.params.set("eq_diameter_py", v);
    if (has_top_bottom_eqd(sec)) {
        const double vb = proposed_eqd(sec, true);
        sec.params.set("eq_diameter_py_bottom", std::isfinite(vb) && vb > 0.0 ? vb : 0.0);
    }
}

}  // namespace kelvara::core::sections
