// The material and layer-table builders that the soil-profile and layering
// test helpers share; each of them puts its own defaults on top.
#pragma once

#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/soil_profile/layer_table.h"

namespace kelvara::core::analysis::uji {

inline MatRef bahan_tanah(std::string model, Map params, double g_unsat, double g_sat, bool lanjut) {
    auto m = std::make_shared<SoilMaterial>();
    m->model_key = std::move(model);
    m->params = std::move(params);
    m->gamma_unsat = g_unsat;
    m->gamma_sat = g_sat;
    m->split_continuation = lanjut;
    return m;
}

// Rows from consecutive (bottom, material) pairs, starting at depth 0.
inline TabelLapisan tabel(std::initializer_list<std::pair<double, MatRef>> lapis) {
    std::vector<BarisLapisan> rows;
    double z = 0.0;
    for (const auto& [zb, m] : lapis) {
        rows.push_back({z, zb, m});
        z = zb;
    }
    return TabelLapisan(std::move(rows));
}

}  // namespace kelvara::core::analysis::uji
