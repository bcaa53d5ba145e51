/*
 * Measures bar geometry section by section and reports the layouts that break a limit. Manual
 * layouts are checked bar by bar in stored length units, giving the smallest offending cover.
 * Circular layouts are first converted to base units, and their single clear spacing is converted
 * back for the report. Both entry points filter sections by type and pattern before calling their
 * checker, and both number sections by their place in the project.
 */
#include "core/model_check/bar_rules.h"

#include <cmath>
#include <numbers>
#include <optional>
#include <string>

#include "core/base/errors.h"
#include "core/base/lenient.h"
#include "core/base/numtext.h"
#include "core/catalog/bars.h"
#include "core/model_check/readers.h"
#include "core/section_props/base_units.h"
#include "core/section_props/reinforcement.h"
#include "core/sections/eval_services.h"

namespace kelvara::core::model_check {

using catalog::bar_dia_in;

namespace {

using section_props::len_to_base;

// The text form of p[key], `absent` when the key is missing.
std::string param_text(const Map& p, std::string_view key, std::string_view absent) {
    // Only a missing key gives `absent`; a key that is present goes through str, whatever it
    // holds.
    const Value* v = p.get(key);
    return v ? str(*v) : std::string(absent);
}

// The catalogue diameter in inches of a bar name by its text form (nullopt
// for a placeholder); an unknown name raises ValueError.
std::optional<double> dia_in(const Value& name) { return bar_dia_in(str(name)); }

// Diameter of one manual bar in stored length units.
double bar_diameter(const Map& row, const Map& p, double f) {
    // The first positive source wins: the row's diameter, the row's bar_size, the section's
    // bar_dia, then the section's bar_size. Catalogue sizes are in inches and are multiplied by f,
    // while entered diameters are already in stored units. If the last size is a placeholder, 1.0
    // inch is used, which is 25.4 in SI.
    double d = float_blank_zero_or(row, "diameter", 0.0);
    if (d <= 0.0) {
        const Value* size = row.get("bar_size");
        if (!is_blank(size))
            if (const auto in = dia_in(*size)) d = *in * f;
    }
    if (d <= 0.0 && !is_blank(p.get("bar_dia"))) d = py_float(*p.get("bar_dia"));
    if (d <= 0.0) {
        const Value* size = p.get("bar_size");
        const auto in = size ? dia_in(*size) : bar_dia_in("US Std. #8");
        d = in.value_or(1.0) * f;
    }
    return d;
}

// The cover of every readable bar of a manual layout; rows that fail to read
// are left out.
std::optional<BarAtFace> check_manual_layout(std::int64_t ordinal, const Section& sec, double f) {
    const Map& p = sec.params;
    const bool round_section = sec.type_key == "round_concrete";
    const Value* layout = p.get("rebar_layout");
    if (is_blank(layout) || !layout->is_list()) return std::nullopt;

    // The offset moves the bars along y only and counts only while offset_enabled is truthy.
    const double off = truthy_at(p, "offset_enabled") ? float_blank_zero_or(p, "offset", 0.0) : 0.0;
    double D = 0.0, b = 0.0, h = 0.0, scale_factor;
    if (round_section) {
        D = float_blank_zero_or(p, "diameter", 0.0);
        if (D <= 0.0) return std::nullopt;
        scale_factor = D;
    } else {
        b = float_blank_zero_or(p, "width", 0.0);
        h = float_blank_zero_or(p, "depth", 0.0);
        if (b <= 0.0 || h <= 0.0) return std::nullopt;
        scale_factor = max_py(b, h);
    }
    // The tolerance grows with the section but never drops below 1e-10; a diameter of 600 gives
    // 6e-8.
    const double tol = 1e-10 * max_py(scale_factor, 1.0);

    std::int64_t bar_count = 0;
    double min_cover = 0.0;
    for (const Value& bar_entry : layout->as_list()) {
        // Only a map holds the columns of a bar.
        if (!bar_entry.is_map()) continue;
        const Map& row = bar_entry.as_map();
        double x, y, d;
        try {
            x = float_blank_zero_or(row, "x", 0.0);
            y = float_blank_zero_or(row, "y", 0.0) + off;
            d = bar_diameter(row, p, f);
        } catch (const ValueError&) {
            continue;
        } catch (const TypeError&) {
            continue;
        } catch (const OverflowError&) {
            continue;
        }
        const double r = d / 2.0;
        // A round section measures cover along the radius: D = 600 and a 20 bar at (290, 0) give
        // 300 - 290 - 10 = 0, which is counted. A rectangle takes the nearer of its side and top
        // or bottom faces, using absolute coordinates so that all four faces are covered.
        const double bar_cover = round_section ? (D / 2.0 - std::hypot(x, y)) - r
                                   : min_py((b / 2.0 - std::fabs(x)) - r, (h / 2.0 - std::fabs(y)) - r);
        if (bar_cover <= tol) {
            // The first counted bar sets the minimum. Starting from the initial 0.0 instead would
            // hide a tiny positive cover that is still within the tolerance.
            min_cover = bar_count == 0 ? bar_cover : min_py(min_cover, bar_cover);
            ++bar_count;
        }
    }
    if (bar_count == 0) return std::nullopt;
    return BarAtFace{ordinal, bar_count, min_cover};
}

std::optional<OverlappingBars> check_circular_layout(std::int64_t ordinal, const Section& sec,
                                                     const std::string& units, double k) {
    const Map& p = sec.params;
    // A blank count reads as 0, and fewer than two bars have no neighbour to overlap.
    const std::int64_t n = py_int(Value(float_blank_zero_or(p, "num_bars", 0.0)));
    if (n <= 1) return std::nullopt;
    const double db = section_props::bar_dia_base(p, units);
    const double cov = len_to_base(float_blank_zero_or(p, "cover", 0.0), units);
    double dtr = 0.0;
    // A stored transverse diameter takes precedence over the one derived from the section, which
    // is looked up only when n_trans is positive.
    if (const Value* tr = p.get("tr_dia_file"); tr && !tr->is_none()) {
        dtr = len_to_base(py_float(*tr), units);
    } else {
        const Value* nt = p.get("n_trans");
        if (!is_blank(nt) && py_int(*nt) > 0) dtr = sections::eval::transverse_bar_dia(p, units);
    }
    double dim, c;
    if (sec.type_key == "round_concrete") {
        dim = len_to_base(float_blank_zero_or(p, "diameter", 0.0), units);
        c = cov + dtr;
    } else {
        const double b = len_to_base(float_blank_zero_or(p, "width", 0.0), units);
        const double h = len_to_base(float_blank_zero_or(p, "depth", 0.0), units);
        dim = min_py(b, h);
        // A confined rectangle measures its cover to the longitudinal bars.
        c = truthy_at(p, "confined") ? cov : cov + dtr;
    }
    // Radius of the circle through the bar centres: half the governing dimension, less the cover
    // to the bars and half a bar. For a rectangle the shorter side governs.
    const double R = (dim / 2.0 - c) - db / 2.0;
    if (dim <= 0.0 || db <= 0.0 || R <= 0.0) return std::nullopt;
    // Neighbouring centres are a chord of 2R·sin(pi/n) apart. With n = 12, R = 0.2 and db = 0.11
    // the chord is about 0.1035, so s is about -0.0065, reported as about -6.5 mm in SI.
    const double s = 2.0 * R * std::sin(std::numbers::pi / static_cast<double>(n)) - db;
    const double tol = 1e-10 * max_py(max_py(dim, db), 1.0);
    // Bars that just touch pass here, unlike a manual bar touching the face, which is counted.
    if (s < -tol) return OverlappingBars{ordinal, n, s * k};
    return std::nullopt;
}

bool is_simple_reinforced_concrete(const Section& sec) {
    return sec.type_key == "round_concrete" || sec.type_key == "rect_concrete";
}

}  // namespace

std::vector<BarAtFace> detail::manual_bars_at_concrete_face(const Project& proj) {
    const double f = unit_system(proj) == "SI" ? 25.4 : 1.0;
    std::vector<BarAtFace> out;
    std::int64_t ordinal = 0;
    for (const Section& sec : proj.sections) {
        // Counted before any filter, so the number is the section's position in the whole project,
        // not among the concrete ones.
        ++ordinal;
        if (!is_simple_reinforced_concrete(sec) || param_text(sec.params, "pattern", "circle") != "manual") continue;
        if (auto finding = check_manual_layout(ordinal, sec, f)) out.push_back(*finding);
    }
    return out;
}

std::vector<OverlappingBars> detail::circle_bars_overlapping(const Project& proj) {
    const std::string units = unit_system(proj);
    const double k = units == "SI" ? 1000.0 : 1.0;
    std::vector<OverlappingBars> out;
    std::int64_t ordinal = 0;
    for (const Section& sec : proj.sections) {
        ++ordinal;
        const Map& p = sec.params;
        if (!is_simple_reinforced_concrete(sec) || param_text(p, "pattern", "circle") != "circle") continue;
        const Value* bundle = p.get("bundle");
        // A blank bundle entry counts as single bars.
        if ((is_blank(bundle) ? std::string("single") : str(*bundle)) != "single") continue;
        if (truthy_at(p, "plain_no_rebars")) continue;
        // The guard encloses one section at a time, so an unreadable section does not stop the
        // check of those after it.
        try {
            if (auto finding = check_circular_layout(ordinal, sec, units, k)) out.push_back(*finding);
        } catch (const ValueError&) {
        } catch (const TypeError&) {
        } catch (const OverflowError&) {
            // A count or length too large to convert is as unreadable as a
            // text that is no number.
        }
    }
    return out;
}

}  // namespace kelvara::core::model_check
