#include "core/soil_models/soil_law.h"

#include <limits>
#include <optional>
#include <utility>

#include "core/base/lenient.h"

namespace kelvara::core::soil_models {

namespace {

// The stored value as a number, a blank value (missing, None, zero, false,
// empty) as 0.0; nullopt when the conversion fails with a type or value
// error. Other failures (an integer beyond the double range) go on.
std::optional<double> stored_number(const Map& params, const std::string& key) {
    return blank_zero_number(params, key, TooLarge::raise);
}

}  // namespace

SoilLaw::SoilLaw(fieldspec::TypeSpec spec, LawTraits traits, StrengthRules strength)
    : built_(std::move(spec)), traits_(std::move(traits)), strength_(std::move(strength)) {}

std::string SoilLaw::field_label(const std::string& field_key) const {
    for (const fieldspec::FieldSpec& f : spec().fields)
        if (f.key == field_key) return f.label;
    return field_key;
}

std::vector<Finding> SoilLaw::zero_strength_findings(const Map& params, std::string_view) const {
    std::vector<Finding> out;
    for (const std::string& key : required_strengths()) {
        const auto x = stored_number(params, key);
        if (!x || !(*x > 0.0)) out.emplace_back(key, field_label(key));
    }
    return out;
}

std::vector<Finding> SoilLaw::negative_strength_findings(const Map& params) const {
    std::vector<Finding> out;
    for (const std::string& key : required_strengths()) {
        const double x = stored_number(params, key).value_or(std::numeric_limits<double>::quiet_NaN());
        if (x < 0.0 || x != x) out.emplace_back(key, field_label(key));
    }
    return out;
}

Map SoilLaw::default_values(const Map&, const DefaultsGeom&) const { return {}; }

}  // namespace kelvara::core::soil_models
