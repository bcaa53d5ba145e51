/*
 * Turns the stored dimensions of steel sections into pipe diameters, numeric profiles and plastic
 * moduli. The plastic modulus first asks for a numeric profile, then tries the pipe formulas, and
 * treats what is left as an I-shape. Rolled sections can fill gaps from the shape table, whose
 * errors pass through to the caller. Pipe diameters stay in the stored length unit, while profiles
 * and moduli are in base units, so a value crossing from one to the other must be converted.
 */
#include "core/section_props/steel_geometry.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <numbers>
#include <string>

#include "core/base/lenient.h"
#include "core/base/numtext.h"
#include "core/steel_profiles/builders.h"
#include "core/steel_profiles/rolled_families.h"
#include "core/section_props/base_units.h"
#include "core/section_props/constants.h"
#include "core/section_props/shape_table.h"

namespace kelvara::core::section_props {

namespace {

double g(const Map& p, std::string_view key) { return num_nonzero_or(p, key, 0.0); }

// A text parameter: its text form, the empty text when the key is missing.
std::string text_of(const Map& p, std::string_view key) {
    const Value* v = p.get(key);
    return v ? str(*v) : std::string();
}

std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

bool is_aisc(std::string_view t) { return t == "aisc_strong" || t == "aisc_weak"; }

}  // namespace

std::optional<std::pair<double, double>> aisc_pipe_ids(const Map& p, std::optional<std::string_view> units) {
    const double D = g(p, "depth");
    const double A = g(p, "area");
    const std::string family = text_of(p, "aisc_family");
    // Families with a numeric profile leave here, before the test by dimensions below could take
    // one of them for a pipe.
    if (steel_profiles::is_profile_family(family)) return std::nullopt;
    // A section also counts as a pipe without the family name if it has a depth and an area but no
    // flange or web dimensions.
    const bool pipe_like = lower(family) == "pipe" ||
                           (D > 0 && A > 0 && g(p, "flange_width") <= 0 && g(p, "flange_thickness") <= 0 &&
                            g(p, "web_thickness") <= 0);
    if (!pipe_like || D <= 0) return std::nullopt;
    if (AISC_PIPE_WALL_THICKNESS) {
        double t = g(p, "wall_thickness");
        // The table wall is in mm or in, matching the stored unit, so the unit system must be
        // known to choose it; without one, the area decides below.
        if (t <= 0 && units && (*units == "SI" || *units == "US")) {
            const auto rec = aisc_get(aisc_name(p.get("aisc_size")));
            if (rec && rec->family == "Pipe") t = is_si(*units) ? rec->si.t : rec->us.t;
        }
        // The wall is used when it leaves a real bore: D = 10 and t = 0.5 give 9. A wall of D/2 or
        // more falls through to the area.
        if (0.0 < t && t < D / 2.0) return std::pair{D, D - 2.0 * t};
    }
    if (A <= 0) return std::nullopt;
    // Solves A = π/4·(D² - d²) for d, so D = 10 and A = 14.92 give about 9. The clamp turns an
    // area larger than the full circle into a bore of 0 instead of the root of a negative number.
    return std::pair{D, std::sqrt(std::max(D * D - 4.0 * A / std::numbers::pi, 0.0))};
}

bool is_aisc_pipe(const Section& section) {
    return is_aisc(section.type_key) && aisc_pipe_ids(section.params).has_value();
}

std::optional<steel_profiles::Profile> steel_shape_profile(const Section& section, std::string_view units) {
    using namespace steel_profiles;
    const Map& p = section.params;
    const std::string& t = section.type_key;
    auto len = [&](std::string_view key) { return len_to_base(g(p, key), units); };
    double d = len("depth");
    double bf = len("flange_width");
    double tf = len("flange_thickness");
    double tw = len("web_thickness");
    if (contains(STEEL_PROFILE_TYPES_2026, t)) {
        if (d <= 0 || bf <= 0 || tf <= 0 || tw <= 0) return std::nullopt;
        if (t == "steel_c")
            return channel_profile(bf, d, tf, tw, len("corner_radius"), len("stiffener_length"),
                            len("stiffener_thickness"));
        if (t == "steel_t") return tee_weak_profile(bf, d, tf, tw);
        return box_profile(bf, d, tf, tw, len("corner_radius"));
    }
    const std::string family = text_of(p, "aisc_family");
    if (!is_aisc(t) || !is_profile_family(family)) return std::nullopt;
    double tt = len("wall_thickness");
    if (tt == 0) tt = tf;
    const std::string name = aisc_name(p.get("aisc_size"));
    // The table steps in when depth or wall is missing, and then it fills just the dimensions that
    // are exactly 0; entered ones stay. A missing flange or web alone does not trigger it.
    if (const auto rec = aisc_get(name); rec && (d <= 0 || tt <= 0)) {
        const AiscDims& src = is_si(units) ? rec->si : rec->us;
        if (d == 0) d = len_to_base(src.d, units);
        if (bf == 0) bf = len_to_base(src.bf, units);
        if (tf == 0) tf = len_to_base(src.tf, units);
        if (tw == 0) tw = len_to_base(src.tw, units);
        if (tt == 0) {
            tt = len_to_base(src.t, units);
            if (tt == 0) tt = tf;
        }
    }
    if (d <= 0) return std::nullopt;
    double clear_spacing = 0.0;
    if (family == "2L") {
        const Value* size = p.get("aisc_size");
        const double s_in = double_angle_gap_in(size ? str(*size) : std::string());
        // The gap comes in inches and goes to mm for SI before the usual conversion to base units,
        // so 0.375 in passes through as 9.525 mm.
        clear_spacing = len_to_base(s_in * (is_si(units) ? 25.4 : 1.0), units);
    }
    return aisc_profile(family, t == "aisc_strong", d, bf, tf, tw, tt, clear_spacing, name);
}

double steel_plastic_modulus(const Section& section, std::string_view units) {
    if (const auto pb = steel_shape_profile(section, units)) return pb->properties().Z;
    const Map& p = section.params;
    const std::string& t = section.type_key;
    auto len = [&](std::string_view key) { return len_to_base(g(p, key), units); };
    if (t == "steel_pipe") {
        const double D = len("diameter");
        const double D_inner = std::max(0.0, D - 2.0 * len("wall_thickness"));
        // Plastic modulus of a tube, (D³ - d³)/6: diameters 10 and 9 give 271 / 6 = 45.17.
        return (std::pow(D, 3) - std::pow(D_inner, 3)) / 6.0;
    }
    if (is_aisc(t)) {
        if (const auto ids = aisc_pipe_ids(p, units)) {
            const double D = len_to_base(ids->first, units);
            const double D_inner = len_to_base(ids->second, units);
            return (std::pow(D, 3) - std::pow(D_inner, 3)) / 6.0;
        }
    }
    const double d = len("depth");
    const double bf = len("flange_width");
    const double tf = len("flange_thickness");
    const double tw = len("web_thickness");
    const double web = std::max(0.0, d - 2.0 * tf);
    // About the strong axis the two flanges act with lever arm d - tf and the web adds tw·web²/4.
    // With d = bf = 10 and tf = tw = 1 that is 90 + 16 = 106; the weak-axis formula below gives 50
    // + 2 = 52 for the same shape.
    if (t == "steel_h_strong" || t == "aisc_strong") return (bf * tf) * (d - tf) + ((tw * web) * web) / 4.0;
    return ((tf * bf) * bf) / 2.0 + ((web * tw) * tw) / 4.0;
}

}  // namespace kelvara::core::section_props
