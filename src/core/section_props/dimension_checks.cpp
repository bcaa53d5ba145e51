/*
 * Decides whether a section's entered numbers can describe a real section, and turns the first
 * problem into an error message. invalid_dimensions looks at single dimensions and their ratios in
 * stored units, while find_impossibility compares bars and strands with the section in base units.
 * check_dimensions runs the first and goes on to the second only when nothing was found and units
 * were given. The kind text in each InvalidDimension links the finding to its message, so both
 * ends must change together.
 */
#include "core/section_props/dimension_checks.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>

#include "core/base/errors.h"
#include "core/base/lenient.h"
#include "core/base/numtext.h"
#include "core/sections/registry.h"
#include "core/section_props/base_units.h"
#include "core/section_props/constants.h"
#include "core/section_props/reinforcement.h"
#include "core/section_props/shape_table.h"

namespace kelvara::core::section_props {

using fieldspec::FieldSpec;

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// A stored dimension: nullopt when not entered (missing, none, empty text),
// NaN when it does not read as a number.
std::optional<double> entered_dimension(const Map& p, std::string_view key) {
    // Missing and unreadable stay distinct because the final message prints "not entered" for one
    // and "nan" for the other.
    const Value* v = p.get(key);
    if (!v || v->is_none() || (v->is_text() && v->as_text().empty())) return std::nullopt;
    const auto d = as_double(*v);
    return d ? *d : NaN;
}

// entered_dimension with a missing value or zero taken as 0.0.
double param_or_zero(const Map& p, std::string_view key) {
    const auto v = entered_dimension(p, key);
    return v ? *v : 0.0;
}

std::string general(double v) {
    if (std::isnan(v)) return "nan";
    return format_float(v, "g");
}

std::string count_text(long long n) { return n <= 1000000000LL ? std::to_string(n) : "more than 10^9"; }

std::string lower(std::string s) {
    // The cast to unsigned char is needed because std::tolower is undefined for negative char
    // values other than EOF.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Catches the errors of the bar resolvers named by the rules; others pass.
template <class F>
double or_zero(F f, bool overflow_too) {
    // A zero result makes the size comparisons in find_impossibility pass, so a bar that cannot be
    // resolved is not reported as too large. An overflow is swallowed only when the caller asks
    // for it.
    try {
        return f();
    } catch (const TypeError&) {
        return 0.0;
    } catch (const ValueError&) {
        return 0.0;
    } catch (const KeyError&) {
        return 0.0;
    } catch (const OverflowError&) {
        if (overflow_too) return 0.0;
        throw;
    }
}

}  // namespace

std::string section_name(const Section& section) { return section.name.empty() ? "?" : section.name; }

std::vector<InvalidDimension> invalid_dimensions(const Section& section) {
    const std::string& t = section.type_key;
    const Map& p = section.params;
    // Taken by value because the AISC case replaces it. AISC types have no table entry, so a size
    // found in the shape table requires nothing, while an unknown size must come with its own
    // depth and inertia.
    Keys lookup_key = REQUIRED_DIMENSIONS(t);
    if ((t == "aisc_strong" || t == "aisc_weak") && !aisc_get(aisc_name(p.get("aisc_size"))))
        lookup_key = {"depth", "inertia"};
    std::vector<InvalidDimension> out;
    for (std::string_view key : lookup_key) {
        const auto v = entered_dimension(p, key);
        // The negated test also rejects NaN, which a plain <= 0 would let through.
        if (!v || !(*v > 0.0)) out.push_back({std::string(key), v, "positif"});
    }
    if (t == "square_ps" || t == "square_ps_void") {
        const auto w = entered_dimension(p, "width");
        const auto c = entered_dimension(p, "chamfer");
        // Exactly half is allowed: at width 400 a chamfer of 200 passes and 201 is reported. A
        // width that is not positive is skipped, having been reported above already.
        if (w && *w > 0.0 && c && *c > 0.5 * *w) out.push_back({"chamfer", c, "chamfer"});
    }
    if (const auto outer = VOID_OUTER_DIMENSION(t)) {
        const double d = param_or_zero(p, "void_diameter");
        const double L = param_or_zero(p, *outer);
        if (L > 0.0 && d >= L) out.push_back({"void_diameter", d, "rongga"});
    }
    if (t == "round_casing" || t == "round_casing_core") {
        const auto D = entered_dimension(p, "diameter");
        const auto w = entered_dimension(p, "casing_wall");
        // Here half is already too much: a 600 diameter with a wall of 300 is reported, as no core
        // would remain.
        if (D && *D > 0.0 && w && *w >= 0.5 * *D) out.push_back({"casing_wall", w, "casing"});
    }
    return out;
}

std::string label_field(std::string_view type_key, std::string_view key) {
    // A key without a field of its own in the registry is shown as it stands.
    for (const FieldSpec& f : sections::get(type_key).fields)
        if (f.key == key) return f.label;
    return std::string(key);
}

std::optional<Impossibility> find_impossibility(const Section& section, std::string_view units) {
    const Map& p = section.params;
    // The count limits come before the dimensions are read, so they hold even for a section with
    // no positive dimension.
    const std::int64_t nb = bar_count(section);
    if (nb > REBAR_MAX)
        return Impossibility{"REBAR-MAX", count_text(nb) + " longitudinal bars; at most " + std::to_string(REBAR_MAX) +
                                         " are allowed"};
    const std::int64_t ns = strand_count(section);
    if (ns > STRAND_MAX)
        return Impossibility{"STRAND-MAX", count_text(ns) + " prestressing strands; at most " +
                                          std::to_string(STRAND_MAX) + " are allowed"};
    std::vector<double> dims;
    for (std::string_view key :
         {"diameter", "width", "depth", "diameter_bottom", "width_bottom", "depth_bottom"}) {
        double v = num_nonzero_or(p, key, 0.0);
        // Tested again after conversion because dividing a tiny value by 1000 can underflow to
        // zero.
        if (v > 0.0) v = len_to_base(v, units);
        if (v > 0.0) dims.push_back(v);
    }
    if (dims.empty()) return std::nullopt;
    // Bars and strands are held against the smallest dimension, bottom ones included: with 600 mm
    // at the top and 450 mm at the bottom, a diameter above 0.45 m is impossible.
    const double small_value = *std::min_element(dims.begin(), dims.end());
    if (nb > 0) {
        const double d_bar = or_zero([&] { return bar_dia_base(p, units); }, false);
        if (d_bar > small_value) return Impossibility{"BAR-GT-SECTION", "the bar diameter is larger than the section"};
        const double a_bar = or_zero([&] { return bar_area_base(p, units); }, true);
        const double large = *std::max_element(dims.begin(), dims.end());
        // The area limit is the square of the largest dimension, a generous bound: with 0.6 m it
        // is 0.36 m². An infinite or NaN area is refused as well.
        if (!std::isfinite(a_bar) || a_bar > large * large)
            return Impossibility{"BAR-AREA-GT-SECTION", "a reinforcing bar area is larger than the section"};
    }
    if (ns > 0) {
        const auto d_str = detail::strand_dia_base(p, units);
        if (d_str && *d_str > small_value)
            return Impossibility{"STRAND-GT-SECTION", "the strand diameter is larger than the section"};
    }
    return std::nullopt;
}

void check_dimensions(const Section& section, std::optional<std::string_view> units) {
    const auto is_invalid = invalid_dimensions(section);
    const std::string name = section_name(section);
    if (is_invalid.empty()) {
        if (units && !units->empty()) {
            if (const auto m = find_impossibility(section, *units))
                throw SectionError("Section '" + name + "': " + m->reason + ".");
        }
        return;
    }
    // Only the first finding is reported. Required dimensions are listed first, so a missing
    // diameter is named before any ratio that depends on it.
    const InvalidDimension& e = is_invalid.front();
    const std::string& t = section.type_key;
    // The value can be dereferenced for this kind and the next two, because invalid_dimensions
    // records them only with a value present. The outer dimension exists too, since this kind
    // arises only for voided types.
    if (e.kind == "rongga")
        throw SectionError("Section '" + name + "': the core void diameter (" + general(*e.value) +
                           ") must be smaller than the " + lower(label_field(t, *VOID_OUTER_DIMENSION(t))) + ".");
    if (e.kind == "chamfer")
        throw SectionError("Section '" + name + "': the corner chamfer (" + general(*e.value) +
                           ") must not exceed half of the width.");
    if (e.kind == "casing")
        throw SectionError("Section '" + name + "': the casing wall thickness (" + general(*e.value) +
                           ") must be less than half of the casing diameter.");
    const std::string display = e.value ? general(*e.value) : "not entered";
    throw SectionError("Section '" + name + "': " + label_field(t, e.key) + " must be greater than zero (" +
                       display + ").");
}

}  // namespace kelvara::core::section_props
