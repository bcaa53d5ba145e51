/*
 * Works out bar and strand sizes in base units and counts bars and strands from a section's
 * parameters, without placing them. The size functions go through their sources in a fixed order
 * and the first usable one wins. The count functions check the section type first, then the
 * pattern or layout, and read numbers through shared helpers that turn an unreadable entry into a
 * count of 0. Size readings can throw, except for the strand diameter, which turns a reading error
 * into nullopt.
 */
#include "core/section_props/reinforcement.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>

#include "core/base/errors.h"
#include "core/base/lenient.h"
#include "core/base/numtext.h"
#include "core/catalog/bars.h"
#include "core/catalog/custom_rebar.h"
#include "core/catalog/strands.h"
#include "core/section_props/base_units.h"
#include "core/section_props/constants.h"
#include "core/sections/eval_services.h"

namespace kelvara::core::section_props {

using catalog::CustomBar;
using catalog::CustomBarCatalog;
using catalog::bar_area_in2;
using catalog::cfcc_area_in2;
using catalog::cfcc_dia_in;
using catalog::custom_bar_catalog;
using catalog::is_catalog_bar;
using catalog::is_non_catalog_bar;
using catalog::key_text;
using catalog::strand_area_in2;

namespace {

constexpr double PI = std::numbers::pi;

// A stored number for the counts: a value that is not set takes the default;
// anything that does not read as a finite number ends the count (nullopt).
std::optional<double> count_number(const Map& p, std::string_view key, double dflt) {
    const Value* v = p.get(key);
    if (is_blank(v)) return dflt;
    const auto d = as_double(*v);
    if (!d || !std::isfinite(*d)) return std::nullopt;
    return d;
}

// Truncates toward zero, so 7.9 bars count as 7; callers clamp negative results themselves.
std::optional<double> trunc_or(const Map& p, std::string_view key, double dflt) {
    const auto d = count_number(p, key, dflt);
    if (!d) return std::nullopt;
    return std::trunc(*d);
}

// Converting a double beyond the 64-bit range is undefined behaviour, so values from 9.2e18, just
// under 2^63, are capped. The input must not be NaN, which count_number has already turned away.
std::int64_t as_count(double n) {
    if (n >= 9.2e18) return INT64_MAX;
    return static_cast<std::int64_t>(n);
}

std::size_t rows_of(const Value* v) {
    if (!v || !v->is_list()) return 0;
    return v->as_list().size();
}

// The number of a set value, converted strictly: an unreadable one throws.
double strict_number(const Map& p, std::string_view key) {
    const Value* v = p.get(key);
    if (is_blank(v)) return 0.0;
    return py_float(*v);
}

}  // namespace

double bar_dia_base(const Map& p, std::string_view units) { return sections::eval::bar_dia_base(p, units); }

double bar_area_base(const Map& p, std::string_view units) {
    const Value* size = p.get("bar_size");
    const std::string key = size ? key_text(*size) : std::string();
    const std::string name(strip(key));
    // A name that belongs to neither built-in group is looked up among the user's bars. If it is
    // not found there, the entered values below still get their turn.
    if (!name.empty() && !is_catalog_bar(name) && !is_non_catalog_bar(name)) {
        const CustomBarCatalog custom = custom_bar_catalog();
        if (const CustomBar* bar = custom.find(name)) return bar->area_in2 * (is_si(units) ? IN2_TO_M2 : 1.0);
    }
    const Value* manual = p.get("bar_area_manual");
    const Value* dia = p.get("bar_dia");
    const bool dia_set = dia && truthy(*dia);
    // The size "custom" with the manual-area flag stored as false means that the diameter rules,
    // so it is used even when an area is also entered. The flag must be a real boolean; a missing
    // one leaves the entered area in front.
    if (key == "custom" && manual && manual->is_bool() && !manual->as_bool() && dia_set) {
        const double d = len_to_base(py_float(*dia), units);
        return PI * d * d / 4.0;
    }
    // An entered area is in mm² for SI, so 500 becomes 0.0005 m²; in US units it is already in².
    if (const Value* area = p.get("bar_area"); area && truthy(*area))
        return py_float(*area) * (is_si(units) ? 1e-6 : 1.0);
    if (dia_set) {
        const double d = len_to_base(py_float(*dia), units);
        return PI * d * d / 4.0;
    }
    const double a_in2 = bar_area_in2(size ? key : std::string("US Std. #8"), 0.79);
    return a_in2 * (is_si(units) ? IN2_TO_M2 : 1.0);
}

double detail::parse_frac(std::string_view s) {
    std::string_view t = strip(s);
    while (!t.empty() && t.back() == '"') t.remove_suffix(1);
    // The dash is handled before the slash, because a mixed number holds both: "1-1/4" splits into
    // 1 and "1/4", and the recursive call adds 0.25 to give 1.25.
    if (const auto dash = t.find('-'); dash != std::string_view::npos) {
        const auto whole = parse_float(t.substr(0, dash));
        if (!whole) return 0.0;
        return *whole + detail::parse_frac(t.substr(dash + 1));
    }
    if (const auto slash = t.find('/'); slash != std::string_view::npos) {
        const auto a = parse_float(t.substr(0, slash));
        const auto b = parse_float(t.substr(slash + 1));
        if (!a || !b || *b == 0.0) return 0.0;
        return *a / *b;
    }
    const auto v = parse_float(t);
    return v ? *v : 0.0;
}

std::pair<double, double> strand_props(const Value& strand_size, std::string_view units,
                                        const Value& strand_type) {
    const std::string s = strand_size.is_none() ? std::string() : str(strand_size);
    const std::string type = strand_type.is_none() ? std::string() : str(strand_type);
    double area = strand_area_in2(type, s);
    // The first blank-separated word.
    std::string_view rest = s;
    const auto is_blank_char = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
    while (!rest.empty() && is_blank_char(rest.front())) rest.remove_prefix(1);
    std::size_t n = 0;
    while (n < rest.size() && !is_blank_char(rest[n])) ++n;
    double dia = detail::parse_frac(rest.substr(0, n));
    // When the size text gives no diameter, the circle of equal area stands in: 0.153 in² gives
    // about 0.441 in.
    if (dia == 0.0) dia = std::sqrt(area / PI) * 2.0;
    if (type == "cfcc") {
        // The area has to be converted first, since it needs the diameter as it was before the
        // next line replaces it.
        area = cfcc_area_in2(area, dia, units);
        dia = cfcc_dia_in(dia, units);
    }
    if (is_si(units)) return {area * IN2_TO_M2, dia * 0.0254};
    return {area * 1.0, dia * 1.0};
}

std::int64_t detail::second_ring_count(std::string_view type_key, const Map& p) {
    // The second ring exists just for round concrete with its flag set, and it also needs a
    // positive distance; a bar count alone adds nothing.
    if (type_key != "round_concrete" || is_blank(p.get("ring2"))) return 0;
    const auto dist = count_number(p, "ring2_dist", 0.0);
    if (!dist || !(*dist > 0.0)) return 0;
    const auto n = trunc_or(p, "ring2_num_bars", 0.0);
    if (!n) return 0;
    return as_count(std::max(*n, 0.0));
}

std::int64_t bar_count(const Section& section) {
    const std::string& t = section.type_key;
    const Map& p = section.params;
    if (!contains(REINFORCED_CONCRETE_TYPES, t) || !is_blank(p.get("plain_no_rebars"))) return 0;
    const Value* pv = p.get("pattern");
    const std::string pattern = pv ? str(*pv) : std::string("circle");
    if (pattern == "manual") return static_cast<std::int64_t>(rows_of(p.get("rebar_layout")));
    if (pattern == "rect" && (t == "rect_concrete" || t == "round_concrete")) {
        const auto nx = trunc_or(p, "n_x", 3.0);
        const auto ny = trunc_or(p, "n_y", 3.0);
        if (!nx || !ny) return 0;
        // Two full rows along x hold the corners, and the two sides add their bars between them:
        // n_x = 4 and n_y = 5 give 8 + 6 = 14. The lower limits of 1 and 2 keep either term from
        // going negative.
        return as_count(2.0 * std::max(*nx, 1.0) + 2.0 * (std::max(*ny, 2.0) - 2.0));
    }
    const auto n = trunc_or(p, "num_bars", 0.0);
    if (!n) return 0;
    // The second ring is added on this path alone; manual and rectangular layouts have returned
    // before.
    return as_count(std::max(*n, 0.0)) + detail::second_ring_count(t, p);
}

std::int64_t strand_count(const Section& section) {
    if (!contains(PS_TYPES, section.type_key)) return 0;
    const Map& p = section.params;
    const Value* autov = p.get("ps_auto");
    // A missing flag means automatic placement. With the flag off, a layout that has rows sets the
    // count, and an empty one falls back to the entered number.
    const bool ps_auto = !autov || truthy(*autov);
    if (!ps_auto) {
        if (const std::size_t rows = rows_of(p.get("strand_layout")); rows > 0)
            return static_cast<std::int64_t>(rows);
    }
    const auto n = trunc_or(p, "n_strands", 0.0);
    if (!n) return 0;
    return as_count(std::max(*n, 0.0));
}

std::optional<double> detail::strand_dia_base(const Map& p, std::string_view units) {
    try {
        // Blank entries read as 0 and pass on to the next source, but an unreadable one throws and
        // ends the search with nullopt, even if a later source could have answered.
        if (const double d = strict_number(p, "strand_diameter"); d > 0.0) return d;
        if (const double a = strict_number(p, "strand_area"); a > 0.0) return 2.0 * std::sqrt(a / PI);
        const Value* size = p.get("strand_size");
        const Value* type = p.get("strand_type");
        return strand_props(size ? *size : Value(), units, type ? *type : Value()).second;
    } catch (const Error&) {
        return std::nullopt;
    }
}

}  // namespace kelvara::core::section_props
