/*
 * Supplies the behaviour soil laws share unless they override it: reading pu from a built curve,
 * and checking stored strengths. For pu, the input column becomes a curve node, the curve factory
 * builds the curve there, and one number is taken from the result. The checks read each listed
 * parameter as an optional number and report the failing ones as key and label pairs, in the order
 * the law lists them.
 */
#include "core/soil_models/soil_law.h"

#include <cmath>
#include <limits>
#include <optional>
#include <utility>

#include "core/base/lenient.h"
#include "core/units/units.h"
#include "core/soil_models/curve_factory.h"

namespace kelvara::core::soil_models {

namespace {

// The stored value as a number, a blank value (missing, None, zero, false,
// empty) as 0.0; nullopt when the conversion fails with a type or value
// error. Other failures (an integer beyond the double range) go on.
std::optional<double> soil_law_stored_number(const Map& params, const std::string& key) {
    return blank_zero_number(params, key, TooLarge::raise);
}

}  // namespace

std::optional<double> PuInput::actual_depth() const {
    if (z_act && *z_act > 0 && std::fabs(*z_act - z) > 1e-12) return z_act;
    return std::nullopt;
}

pycurves::PyGeom pu_geom(std::string_view model_key, const PuInput& in) {
    const std::optional<double> za = in.actual_depth();
    pycurves::PyGeom g;
    g.b = in.b;
    // With z = 4 and an actual depth of 5, x_act is 5 for a law with this trait and 4 for one
    // without. x_eq stays 4 in both cases.
    g.x_act = (za && soil_models::traits(model_key).pu_curve_at_actual_depth) ? *za : in.z;
    g.x_eq = in.z;
    g.sigma_v_eff = in.sigma_v;
    g.gamma_eff_avg = in.gamma;
    g.loading = pycurves::loading_from(in.loading);
    g.units = units::system_from(in.units);
    g.pd_print_form = true;
    return g;
}

double curve_pu(std::string_view model_key, const Map& params, const PuInput& in) {
    const pycurves::PyCurve c = build_curve(model_key, &params, pu_geom(model_key, in));
    // Only an infinite pu sends the search on to the info entries, "pu" before "pc". An entry that
    // is missing, not a number or zero is passed over: with info pu = 0 and pc = 250 the result is
    // 250.
    if (c.pu != std::numeric_limits<double>::infinity()) return c.pu;
    for (const char* k : {"pu", "pc"}) {
        const Value* v = c.info.get(k);
        if (!v) continue;
        const std::optional<double> d = as_double(*v);
        if (d && *d != 0.0) return *d;
    }
    return 0.0;
}

double SoilLaw::pu(const Map& params, const PuInput& in) const { return curve_pu(key(), params, in); }

SoilLaw::SoilLaw(fieldspec::TypeSpec spec, LawTraits traits, StrengthRules strength,
                 std::vector<UsualRange> usual_ranges)
    : built_(std::move(spec)),
      traits_(std::move(traits)),
      strength_(std::move(strength)),
      usual_ranges_(std::move(usual_ranges)) {}

// The fields are read through spec() because the registry moves the contents of built_ into its
// own list.
std::string SoilLaw::field_label(const std::string& field_key) const {
    for (const fieldspec::FieldSpec& f : spec().fields)
        if (f.key == field_key) return f.label;
    return field_key;
}

std::vector<Finding> SoilLaw::zero_strength_findings(const Map& params, std::string_view) const {
    std::vector<Finding> out;
    for (const std::string& key : required_strengths()) {
        const auto x = soil_law_stored_number(params, key);
        // The comparison is negated so that not-a-number, which fails every comparison, is
        // reported along with zero and negative values.
        if (!x || !(*x > 0.0)) out.emplace_back(key, field_label(key));
    }
    return out;
}

std::vector<Finding> SoilLaw::zero_resistance_findings(const Map& params) const {
    std::vector<Finding> out;
    for (const std::string& key : strength_.resisting) {
        const auto x = soil_law_stored_number(params, key);
        if (!x || !(*x > 0.0)) out.emplace_back(key, field_label(key));
    }
    return out;
}

std::vector<Finding> SoilLaw::negative_strength_findings(const Map& params) const {
    std::vector<Finding> out;
    for (const std::string& key : required_strengths()) {
        // An unreadable value becomes not-a-number, which the x != x test below catches. A missing
        // or zero value reads as 0.0 and is not reported here, while -5 is.
        const double x = soil_law_stored_number(params, key).value_or(std::numeric_limits<double>::quiet_NaN());
        if (x < 0.0 || x != x) out.emplace_back(key, field_label(key));
    }
    return out;
}

Map SoilLaw::default_values(const Map&, const DefaultsGeom&) const { return {}; }

}  // namespace kelvara::core::soil_models
