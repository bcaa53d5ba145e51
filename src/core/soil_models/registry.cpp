#include "core/soil_models/registry.h"

#include <map>

#include "core/soil_models/models_table.h"

namespace kelvara::core::soil_models {

using fieldspec::default_params_for;

namespace {

const std::map<std::string, const TypeSpec*, std::less<>>& SPECS_BY_KEY() {
    static const auto by_key = [] {
        std::map<std::string, const TypeSpec*, std::less<>> m;
        for (const TypeSpec& t : SOIL_MODELS()) m[t.key] = &t;
        return m;
    }();
    return by_key;
}

}  // namespace

const std::vector<TypeSpec>& SOIL_MODELS() {
    static const std::vector<TypeSpec> models = detail::build_soil_models();
    return models;
}

const TypeSpec& get(std::string_view key) {
    const auto& by_key = SPECS_BY_KEY();
    auto it = by_key.find(key);
    return it != by_key.end() ? *it->second : SOIL_MODELS().front();
}

std::vector<std::pair<std::string, std::string>> labels() {
    std::vector<std::pair<std::string, std::string>> out;
    for (const TypeSpec& t : SOIL_MODELS()) out.emplace_back(t.key, t.label);
    return out;
}

Map default_params(std::string_view key) { return default_params_for(get(key)); }

const std::string& category(std::string_view key) { return get(key).category; }

}  // namespace kelvara::core::soil_models
