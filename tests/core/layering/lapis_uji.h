// Materials and layer tables for the layering tests.
#pragma once

#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/soil_profile/layer_table.h"
#include "core/soil_profile/switches.h"

// Holds the analysis switch NAME at v for the rest of the scope, under the
// variable var.
#define TAHAN_SAKLAR(var, NAME, v) \
    ::kelvara::core::analysis::GantiSaklar var(::kelvara::core::analysis::Saklar::NAME, v)

namespace kelvara::core::analysis::uji {

inline MatRef mat(std::string model, Map params = {}, double g_unsat = 18.0, double g_sat = 20.0,
                  bool lanjut = false) {
    auto m = std::make_shared<SoilMaterial>();
    m->model_key = std::move(model);
    m->params = std::move(params);
    m->gamma_unsat = g_unsat;
    m->gamma_sat = g_sat;
    m->split_continuation = lanjut;
    return m;
}

inline MatRef clay(double cu, double g = 18.0) { return mat("soft_clay", Map{{"cu", Value(cu)}}, g, g + 2.0); }
inline MatRef sand(double phi, double g = 19.0) { return mat("sand_reese", Map{{"phi", Value(phi)}}, g, g + 1.5); }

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

// A pile of constant width.
struct Lebar {
    double b;
    double operator()(double) const { return b; }
};

}  // namespace kelvara::core::analysis::uji
