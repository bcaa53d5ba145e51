/*
 * Reads numbers, flags, text and transverse bar dimensions out of loosely typed maps for the
 * section builders. The readers differ mainly in which stored values count as absent and in
 * whether bad input throws or comes back empty, so swapping one for another changes results. Bar
 * dimensions come from file entries or from the catalogue and leave in base units, except for
 * custom catalogue bars, which stay in inches.
 */
#include "core/fiber_builders/readers.h"

#include <cmath>

#include "core/base/errors.h"
#include "core/base/lenient.h"
#include "core/base/numtext.h"
#include "core/catalog/bars.h"
#include "core/catalog/custom_rebar.h"
#include "core/section_props/base_units.h"
#include "core/section_props/constants.h"

namespace kelvara::core::fiber_builders {

using catalog::CustomBar;
using catalog::CustomBarCatalog;
using catalog::bar_area_in2;
using catalog::bar_dia_in;
using catalog::custom_bar_catalog;
using catalog::is_catalog_bar;
using catalog::is_non_catalog_bar;
using catalog::key_text;
using section_props::area_to_base;
using section_props::is_si;
using section_props::len_to_base;

double nonblank_number_or(const Map& p, std::string_view k, double d) { return float_nonblank_or(p, k, d); }

// Empty text is caught first, so it gives the default and never reaches num_or.
double present_number_or(const Map& p, std::string_view k, double d) {
    const Value* v = p.get(k);
    if (v && v->is_text() && v->as_text().empty()) return d;
    return num_or(p, k, d);
}

double Reader::operator()(std::string_view k, double d) const { return num_nonzero_or(p, k, d); }

bool flag(const Map& p, std::string_view k) { return truthy_at(p, k); }

// The default serves only a missing key; a stored null is turned into text like any other value.
std::string text_of(const Map& p, std::string_view k, std::string_view dflt) {
    const Value* v = p.get(k);
    if (!v) return std::string(dflt);
    return str(*v);
}

std::int64_t trunc_int(double x) {
    // NaN must be tested first, since the next check would also catch it and throw the other error
    // type.
    if (std::isnan(x)) throw ValueError("cannot convert float NaN to integer");
    // The limit lies just under 2^63, about 9.22e18, so the cast cannot overflow.
    if (!std::isfinite(x) || std::fabs(x) >= 9.2e18) throw OverflowError("cannot convert float infinity to integer");
    return static_cast<std::int64_t>(std::trunc(x));
}

// Where trunc_int throws on an unusable real, this returns nullopt. Reals are cut toward zero, so
// 2.9 gives 2 and -0.5 gives 0.
std::optional<std::int64_t> whole_number(const Value& v) {
    switch (v.kind()) {
        case Value::Kind::Bool: return v.as_bool() ? 1 : 0;
        case Value::Kind::Int: return v.as_int();
        case Value::Kind::Real: {
            const double x = v.as_real();
            if (!std::isfinite(x) || std::fabs(x) >= 9.2e18) return std::nullopt;
            return static_cast<std::int64_t>(std::trunc(x));
        }
        case Value::Kind::Text: {
            const std::optional<Value> n = parse_int(v.as_text());
            if (n && n->is_small_int()) return n->as_int();
            return std::nullopt;
        }
        default: return std::nullopt;
    }
}

// A null stored in the row is returned as it is; the default covers just a missing key or a row
// that is not a map.
Value detail::row_field(const Value& r, std::string_view k, const Value& d) {
    if (!r.is_map()) return d;
    const Value* v = r.as_map().get(k);
    return v ? *v : d;
}

std::pair<double, double> transverse_bar_dims(const Map& p, std::string_view units) {
    const double d_f = nonblank_number_or(p, "tr_dia_file", 0.0);
    const double a_f = nonblank_number_or(p, "tr_area_file", 0.0);
    // Both file values must be positive to be used; one alone is ignored and the named size
    // decides.
    if (d_f > 0 && a_f > 0) return {len_to_base(d_f, units), area_to_base(a_f, units)};
    const Value* v = p.get("tr_bar_size");
    const std::string name = v ? key_text(*v) : std::string("US Std. #4");
    // Diameter and area fall back separately, to 0.5 and 0.2, the same figures as a #4 bar. In SI
    // that diameter becomes 0.0127 m.
    const std::optional<double> d_in_opt = bar_dia_in(name);
    const double d_in = d_in_opt ? *d_in_opt : 0.5;
    const double a_in2 = bar_area_in2(name, 0.2);
    if (is_si(units)) return {d_in * 0.0254, a_in2 * section_props::IN2_TO_M2};
    return {d_in * 1.0, a_in2 * 1.0};
}

double transverse_bar_dia(const Map& p, std::string_view units) { return transverse_bar_dims(p, units).first; }

double detail::transverse_inset(const Map& p, std::string_view units) {
    const Value* tdf = p.get("tr_dia_file");
    if (truthy_at(p, "plain_no_rebars")) return 0.0;
    // A stored file diameter is used here without an area beside it and whatever n_trans says.
    if (tdf && !tdf->is_none()) return len_to_base(py_float(*tdf), units);
    std::int64_t nt = 0;
    // A missing count means no transverse bar here, whereas the confinement functions read it as
    // one set.
    if (const Value* v = p.get("n_trans"); v && truthy(*v)) nt = whole_number(*v).value_or(0);
    return nt > 0 ? transverse_bar_dia(p, units) : 0.0;
}

// Built-in names win over custom ones. The pair is area then diameter, the reverse of
// transverse_bar_dims.
std::optional<std::pair<double, double>> detail::custom_catalog_bar(const Value& size_key) {
    const std::string s(strip(key_text(size_key)));
    if (s.empty() || is_catalog_bar(s) || is_non_catalog_bar(s)) return std::nullopt;
    const CustomBarCatalog cat = custom_bar_catalog();
    // The figures are copied out because the catalogue is a local object that ends with this call.
    if (const CustomBar* b = cat.find(s)) return std::make_pair(b->area_in2, b->od_in);
    return std::nullopt;
}

}  // namespace kelvara::core::fiber_builders
