#include "core/soil_models/checks.h"

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <utility>

#include "core/base/errors.h"
#include "core/base/lenient.h"
#include "core/soil_models/laws/law_list.h"
#include "core/soil_models/registry.h"

namespace kelvara::core::soil_models {

namespace {

// The stored value as a number, a blank value (missing, None, zero, false,
// empty) as 0.0; nullopt when the conversion fails with a type or value
// error. Other failures (an integer beyond the double range) go on.
std::optional<double> stored_number(const Map& params, const std::string& key) {
    return blank_zero_number(params, key, TooLarge::raise);
}

// The keys of `order` whose law answers yes to `member`; every law that
// answers yes must be in `order` exactly once, else the two have drifted
// apart.
template <class Member>
std::vector<std::string> laws_in_order(const std::vector<std::string_view>& order, Member member) {
    std::vector<std::string> out;
    for (std::string_view key : order) {
        const SoilLaw* l = law(key);
        if (l && member(*l)) out.emplace_back(key);
    }
    for (const SoilLaw* l : laws()) {
        const auto n = std::count(out.begin(), out.end(), l->key());
        if (n != (member(*l) ? 1 : 0)) throw std::logic_error("soil law order list out of step: " + l->key());
    }
    return out;
}

}  // namespace

std::vector<Finding> zero_strength_findings(std::string_view model_key, const Map& params, std::string_view units) {
    const SoilLaw* l = law(model_key);
    return l ? l->zero_strength_findings(params, units) : std::vector<Finding>{};
}

std::vector<Finding> zero_resistance_findings(std::string_view model_key, const Map& params) {
    const SoilLaw* l = law(model_key);
    return l ? l->zero_resistance_findings(params) : std::vector<Finding>{};
}

std::vector<Finding> negative_strength_findings(std::string_view model_key, const Map& params) {
    const SoilLaw* l = law(model_key);
    return l ? l->negative_strength_findings(params) : std::vector<Finding>{};
}

void iso_pi_to_choice(Map& params) {
    const Value* pi = params.get("PI");
    if (!pi) return;
    const auto x = stored_number(params, "PI");
    params.set("pi_class", x && *x > 30.0 ? "gt30" : "le30");
    params.erase("PI");
}

void iso_pi_to_choice(Value& params) {
    if (params.is_map()) iso_pi_to_choice(params.as_map());
}

const DefaultZeros& DEFAULT_ZEROS() {
    static const DefaultZeros t = [] {
        DefaultZeros out;
        for (std::string& key : laws_in_order(law_classes::default_zeros_order(),
                                              [](const SoilLaw& l) { return !l.default_zero_fields().empty(); })) {
            std::vector<std::string> fields = law(key)->default_zero_fields();
            out.emplace_back(std::move(key), std::move(fields));
        }
        return out;
    }();
    return t;
}

const std::vector<std::string>& VORDA_NUMBERED_STRENGTHS() {
    static const std::vector<std::string> keys =
        laws_in_order(law_classes::numbered_strengths_order(), [](const SoilLaw& l) { return l.zero_strength_is_error(); });
    return keys;
}

const std::vector<std::string>& default_zero_fields(std::string_view model_key) {
    static const std::vector<std::string> nothing;
    const SoilLaw* l = law(model_key);
    return l ? l->default_zero_fields() : nothing;
}

const std::vector<std::string>& unit_weight_default_fields(std::string_view model_key) {
    static const std::vector<std::string> nothing;
    const SoilLaw* l = law(model_key);
    return l ? l->unit_weight_default_fields() : nothing;
}

}  // namespace kelvara::core::soil_models
