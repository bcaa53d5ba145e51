// The material and layer-table builders that the soil-profile and layering
// test helpers share; each of them puts its own defaults on top.
#pragma once

#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/soil_profile/layer_table.h"

namespace kelvara::core::soil_profile::testkit {

inline MatRef soil_material(std::string model, Map params, double g_unsat, double g_sat, bool continues) {
    auto m = std::make_shared<SoilMaterial>();
    m->model_key = std::move(model);
    m->params = std::move(params);
    m->gamma_unsat = g_unsat;
    m->gamma_sat = g_sat;
    m->split_continuation = continues;
    return m;
}

// Rows from consecutive (bottom, material) pairs, starting at depth 0.
template <class Pairs>
SoilLayers layers_from_pairs(const Pairs& soil_layer) {
    std::vector<LayerRow> rows;
    double z = 0.0;
    for (const auto& [zb, m] : soil_layer) {
        rows.push_back({z, zb, m});
        z = zb;
    }
    return SoilLayers(std::move(rows));
}
inline SoilLayers layers_from(std::initializer_list<std::pair<double, MatRef>> soil_layer) {
    return layers_from_pairs(soil_layer);
}
inline SoilLayers layers_from(const std::vector<std::pair<double, MatRef>>& soil_layer) {
    return layers_from_pairs(soil_layer);
}

}  // namespace kelvara::core::soil_profile::testkit
