// The queries over the section-type registry.
#include <algorithm>

#include "core/base/numtext.h"
#include "core/sections/registry.h"

namespace kelvara::core::sections {

const TypeSpec& get(std::string_view key) {
    const auto& by_key = BY_KEY();
    auto it = by_key.find(key);
    return it != by_key.end() ? *it->second : SECTION_TYPES().front();
}

std::vector<std::pair<std::string, std::string>> labels() {
    std::vector<std::pair<std::string, std::string>> out;
    for (const auto& t : SECTION_TYPES()) out.emplace_back(t.key, t.label);
    return out;
}

namespace {

// A default in SI base units: the US value times the factor, rounded to six
// decimals on the exact product, which removes the product's trailing noise
// (0.75 in -> 19.05 mm, not 19.049999999999997).
Value si_default(const FieldSpec& f) {
    const Value& v = f.default_value;
    if (!v.is_number()) return v;
    auto factor = us_to_si_factor(f.unit);
    if (!factor) return v;
    double x = v.to_double();
    if (x == 0.0) return v;
    return round_half_even(x * *factor, 6);
}

}  // namespace

Map default_params(std::string_view key, std::string_view units) {
    const TypeSpec& spec = get(key);
    const bool si = units == "SI";
    Map out;
    for (const auto& f : spec.fields) out.set(f.key, si ? si_default(f) : f.default_value);
    for (const auto& t : spec.tables) out.set(t.key, List{});
    for (const auto& [k, v] : GLOBAL_OPTION_DEFAULTS()) out.set(k, v);
    return out;
}

std::vector<std::string> groups_for(std::string_view key) {
    std::vector<std::string> out;
    for (const auto& f : get(key).fields) {
        std::string g = f.group.empty() ? std::string(GD) : f.group;
        if (std::find(out.begin(), out.end(), g) == out.end()) out.push_back(std::move(g));
    }
    return out;
}

const FieldSpec* option_field(std::string_view key) {
    for (const auto& f : OPTION_FIELDS())
        if (f.key == key) return &f;
    return nullptr;
}

}  // namespace kelvara::core::sections
