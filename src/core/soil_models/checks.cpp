#include "core/soil_models/checks.h"

#include <limits>
#include <optional>

#include "core/base/errors.h"
#include "core/base/lenient.h"
#include "core/soil_models/registry.h"
#include "core/soil_physics/piedmont_esi.h"

namespace kelvara::core::soil_models {

using fieldspec::FieldSpec;

namespace {

using FieldTable = std::vector<std::pair<std::string, std::vector<std::string>>>;

// clang-format off
const FieldTable& REQUIRED_STRENGTHS() {
    static const FieldTable t{
        {"soft_clay",          {"cu"}},
        {"api_soft_clay_j",    {"cu"}},
        {"stiff_clay_fw",      {"cu"}},
        {"stiff_clay_nfw",     {"cu"}},
        {"mod_stiff_clay_nfw", {"cu"}},
        {"sand_reese",         {"phi"}},
        {"api_sand",           {"phi"}},
        {"small_strain_sand",  {"phi"}},
        {"weak_rock",          {"qu"}},
        {"strong_rock",        {"qu"}},
        {"massive_rock",       {"sci"}},
        {"loess",              {"qc"}},
        {"elastic_subgrade",   {"Es"}},
        {"silt_cemented",      {"cu", "phi"}},
        {"iso_clay",           {"cu"}},
        {"calcareous_rock",    {"qu", "phi_res"}},
        {"calcareous_sand",    {"qc"}},
    };
    return t;
}
// clang-format on

const std::vector<std::string>& fields_of(const FieldTable& table, std::string_view model_key) {
    static const std::vector<std::string> nothing;
    for (const auto& [key, fields] : table)
        if (key == model_key) return fields;
    return nothing;
}

std::string label_of(std::string_view model_key, const std::string& field_key) {
    for (const FieldSpec& f : get(model_key).fields)
        if (f.key == field_key) return f.label;
    return field_key;
}

// The stored value as a number, a blank value (missing, None, zero, false,
// empty) as 0.0; nullopt when the conversion fails with a type or value
// error. Other failures (an integer beyond the double range) go on.
std::optional<double> stored_number(const Map& params, const std::string& key) {
    return blank_zero_number(params, key, TooLarge::raise);
}

}  // namespace

std::vector<Finding> zero_strength_findings(std::string_view model_key, const Map& params, std::string_view units) {
    std::vector<Finding> out;
    if (model_key == "piedmont") {
        if (soil_physics::piedmont_esi_from_params(params, units) > 0.0) return out;
        const std::string test = soil_physics::detail::piedmont_test_name(params);
        std::string field = test == "spt" ? std::string("spt_n60") : std::string(soil_physics::detail::piedmont_value_key(test));
        if (field.empty()) field = "Em";
        out.emplace_back(field, label_of(model_key, field));
        return out;
    }
    for (const std::string& key : fields_of(REQUIRED_STRENGTHS(), model_key)) {
        const auto x = stored_number(params, key);
        if (!x || !(*x > 0.0)) out.emplace_back(key, label_of(model_key, key));
    }
    return out;
}

std::vector<Finding> negative_strength_findings(std::string_view model_key, const Map& params) {
    std::vector<Finding> out;
    for (const std::string& key : fields_of(REQUIRED_STRENGTHS(), model_key)) {
        const double x = stored_number(params, key).value_or(std::numeric_limits<double>::quiet_NaN());
        if (x < 0.0 || x != x) out.emplace_back(key, label_of(model_key, key));
    }
    return out;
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

// clang-format off
const DefaultZeros& DEFAULT_ZEROS() {
    static const DefaultZeros t{
        {"soft_clay",          {"eps50"}},
        {"api_soft_clay_j",    {"eps50"}},
        {"stiff_clay_fw",      {"eps50", "k"}},
        {"stiff_clay_nfw",     {"eps50"}},
        {"mod_stiff_clay_nfw", {"eps50", "k"}},
        {"sand_reese",         {"k", "alpha", "K0", "m", "n"}},
        {"api_sand",           {"k", "alpha", "K0", "m", "n"}},
        {"silt_cemented",      {"k"}},
        {"iso_clay",           {"te_ratio", "z_rot"}},
        {"calcareous_rock",    {"f_drop"}},
        {"calcareous_sand",    {"sf"}},
    };
    return t;
}

const std::vector<std::string>& VORDA_NUMBERED_STRENGTHS() {
    static const std::vector<std::string> keys{
        "api_sand", "small_strain_sand", "sand_reese", "soft_clay", "api_soft_clay_j", "stiff_clay_nfw",
        "stiff_clay_fw", "weak_rock", "silt_cemented", "calcareous_rock", "calcareous_sand", "iso_clay",
    };
    return keys;
}
// clang-format on

const std::vector<std::string>& default_zero_fields(std::string_view model_key) {
    return fields_of(DEFAULT_ZEROS(), model_key);
}

}  // namespace kelvara::core::soil_models
