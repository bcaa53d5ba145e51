// Small builders of materials and layer tables for the soil query tests.
#pragma once

#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/soil_profile/layer_table.h"

namespace kelvara::core::analysis::uji {

inline MatRef mat(std::string model, Map params = {}, double g_unsat = 0.0, double g_sat = 0.0, bool lanjut = false) {
    auto m = std::make_shared<SoilMaterial>();
    m->model_key = std::move(model);
    m->params = std::move(params);
    m->gamma_unsat = g_unsat;
    m->gamma_sat = g_sat;
    m->split_continuation = lanjut;
    return m;
}

// A copy of m marked as the continuation of the file layer above.
inline MatRef lanjut(MatRef m, Map params) {
    auto c = std::make_shared<SoilMaterial>(*m);
    c->params = std::move(params);
    c->split_continuation = true;
    return c;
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

inline double cu_of(const MatRef& m) { return m->params.at("cu").to_double(); }

}  // namespace kelvara::core::analysis::uji
