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

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// A stored dimension: nullopt when not entered (missing, none, empty text),
// NaN when it does not read as a number.
std::optional<double> nilai(const Map& p, std::string_view key) {
    const Value* v = p.get(key);
    if (!v || v->is_none() || (v->is_text() && v->as_text().empty())) return std::nullopt;
    const auto d = as_double(*v);
    return d ? *d : NaN;
}

// nilai with a missing value or zero taken as 0.0.
double nilai_or_zero(const Map& p, std::string_view key) {
    const auto v = nilai(p, key);
    return v ? *v : 0.0;
}

std::string general(double v) {
    if (std::isnan(v)) return "nan";
    return format_float(v, "g");
}

std::string cacah(long long n) { return n <= 1000000000LL ? std::to_string(n) : "more than 10^9"; }

std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Catches the errors of the bar resolvers named by the rules; others pass.
template <class F>
double or_zero(F f, bool overflow_too) {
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

std::string nama_penampang(const Section& section) { return section.name.empty() ? "?" : section.name; }

std::vector<DimensiSalah> dimensi_tak_sah(const Section& section) {
    const std::string& t = section.type_key;
    const Map& p = section.params;
    Keys kunci = DIMENSI_WAJIB(t);
    if ((t == "aisc_strong" || t == "aisc_weak") && !aisc_get(aisc_name(p.get("aisc_size"))))
        kunci = {"depth", "inertia"};
    std::vector<DimensiSalah> out;
    for (std::string_view key : kunci) {
        const auto v = nilai(p, key);
        if (!v || !(*v > 0.0)) out.push_back({std::string(key), v, "positif"});
    }
    if (t == "square_ps" || t == "square_ps_void") {
        const auto w = nilai(p, "width");
        const auto c = nilai(p, "chamfer");
        if (w && *w > 0.0 && c && *c > 0.5 * *w) out.push_back({"chamfer", c, "chamfer"});
    }
    if (const auto luar = _VOID_LUAR(t)) {
        const double d = nilai_or_zero(p, "void_diameter");
        const double L = nilai_or_zero(p, *luar);
        if (L > 0.0 && d >= L) out.push_back({"void_diameter", d, "rongga"});
    }
    if (t == "round_casing" || t == "round_casing_core") {
        const auto D = nilai(p, "diameter");
        const auto w = nilai(p, "casing_wall");
        if (D && *D > 0.0 && w && *w >= 0.5 * *D) out.push_back({"casing_wall", w, "casing"});
    }
    return out;
}

std::string label_field(std::string_view type_key, std::string_view key) {
    for (const FieldSpec& f : sections::get(type_key).fields)
        if (f.key == key) return f.label;
    return std::string(key);
}

std::optional<Mustahil> penampang_mustahil(const Section& section, std::string_view units) {
    const Map& p = section.params;
    const std::int64_t nb = cacah_batang(section);
    if (nb > REBAR_MAKS)
        return Mustahil{"REBAR-MAX", cacah(nb) + " longitudinal bars; at most " + std::to_string(REBAR_MAKS) +
                                         " are allowed"};
    const std::int64_t ns = cacah_strand(section);
    if (ns > STRAND_MAKS)
        return Mustahil{"STRAND-MAX", cacah(ns) + " prestressing strands; at most " +
                                          std::to_string(STRAND_MAKS) + " are allowed"};
    std::vector<double> dims;
    for (std::string_view key :
         {"diameter", "width", "depth", "diameter_bottom", "width_bottom", "depth_bottom"}) {
        double v = num_nonzero_or(p, key, 0.0);
        if (v > 0.0) v = _len_to_base(v, units);
        if (v > 0.0) dims.push_back(v);
    }
    if (dims.empty()) return std::nullopt;
    const double kecil = *std::min_element(dims.begin(), dims.end());
    if (nb > 0) {
        const double d_bar = or_zero([&] { return _bar_dia_base(p, units); }, false);
        if (d_bar > kecil) return Mustahil{"BAR-GT-SECTION", "the bar diameter is larger than the section"};
        const double a_bar = or_zero([&] { return _bar_area_base(p, units); }, true);
        const double besar = *std::max_element(dims.begin(), dims.end());
        if (!std::isfinite(a_bar) || a_bar > besar * besar)
            return Mustahil{"BAR-AREA-GT-SECTION", "a reinforcing bar area is larger than the section"};
    }
    if (ns > 0) {
        const auto d_str = _strand_dia_dasar(p, units);
        if (d_str && *d_str > kecil)
            return Mustahil{"STRAND-GT-SECTION", "the strand diameter is larger than the section"};
    }
    return std::nullopt;
}

void _cek_dimensi(const Section& section, std::optional<std::string_view> units) {
    const auto salah = dimensi_tak_sah(section);
    const std::string nama = nama_penampang(section);
    if (salah.empty()) {
        if (units && !units->empty()) {
            if (const auto m = penampang_mustahil(section, *units))
                throw SectionError("Section '" + nama + "': " + m->reason + ".");
        }
        return;
    }
    const DimensiSalah& e = salah.front();
    const std::string& t = section.type_key;
    if (e.kind == "rongga")
        throw SectionError("Section '" + nama + "': the core void diameter (" + general(*e.value) +
                           ") must be smaller than the " + lower(label_field(t, *_VOID_LUAR(t))) + ".");
    if (e.kind == "chamfer")
        throw SectionError("Section '" + nama + "': the corner chamfer (" + general(*e.value) +
                           ") must not exceed half of the width.");
    if (e.kind == "casing")
        throw SectionError("Section '" + nama + "': the casing wall thickness (" + general(*e.value) +
                           ") must be less than half of the casing diameter.");
    const std::string tampil = e.value ? general(*e.value) : "not entered";
    throw SectionError("Section '" + nama + "': " + label_field(t, e.key) + " must be greater than zero (" +
                       tampil + ").");
}

}  // namespace kelvara::core::section_props
