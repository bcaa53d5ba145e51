#include "core/soil_models/registry.h"

#include <map>
#include <utility>

#include "core/soil_models/models_table.h"

namespace kelvara::core::soil_models {

using fieldspec::default_params_for;

namespace {

// The model list as two columns in list order: the fields and the traits.
struct ModelTable {
    std::vector<TypeSpec> specs;
    std::vector<LawTraits> traits;
};

const ModelTable& TABLE() {
    static const ModelTable table = [] {
        ModelTable t;
        for (detail::ModelRow& row : detail::build_soil_models()) {
            t.specs.push_back(std::move(row.spec));
            t.traits.push_back(row.traits);
        }
        return t;
    }();
    return table;
}

const std::map<std::string, std::size_t, std::less<>>& ROWS_BY_KEY() {
    static const auto by_key = [] {
        std::map<std::string, std::size_t, std::less<>> m;
        const auto& specs = TABLE().specs;
        for (std::size_t i = 0; i < specs.size(); ++i) m[specs[i].key] = i;
        return m;
    }();
    return by_key;
}

}  // namespace

const std::vector<TypeSpec>& SOIL_MODELS() { return TABLE().specs; }

const TypeSpec& get(std::string_view key) {
    const auto& by_key = ROWS_BY_KEY();
    auto it = by_key.find(key);
    return SOIL_MODELS().at(it != by_key.end() ? it->second : 0);
}

const LawTraits& traits(std::string_view key) {
    static const LawTraits none;
    const auto& by_key = ROWS_BY_KEY();
    auto it = by_key.find(key);
    return it != by_key.end() ? TABLE().traits[it->second] : none;
}

std::vector<std::pair<std::string, std::string>> labels() {
    std::vector<std::pair<std::string, std::string>> out;
    for (const TypeSpec& t : SOIL_MODELS()) out.emplace_back(t.key, t.label);
    return out;
}

Map default_params(std::string_view key) { return default_params_for(get(key)); }

const std::string& category(std::string_view key) { return get(key).category; }

}  // namespace kelvara::core::soil_models
