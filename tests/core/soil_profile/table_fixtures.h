// Small builders of materials and layer tables for the soil query tests.
#pragma once

#include <memory>
#include <string>
#include <utility>

#include "core/soil_profile/base_layer_fixtures.h"
#include "core/soil_profile/layer_table.h"

namespace kelvara::core::soil_profile::testkit {

// Without unit weights unless given.
inline MatRef mat(std::string model, Map params = {}, double g_unsat = 0.0, double g_sat = 0.0, bool continues = false) {
    return soil_material(std::move(model), std::move(params), g_unsat, g_sat, continues);
}

// A copy of m marked as the continuation of the file layer above.
inline MatRef continues(MatRef m, Map params) {
    auto c = std::make_shared<SoilMaterial>(*m);
    c->params = std::move(params);
    c->split_continuation = true;
    return c;
}

inline double cu_of(const MatRef& m) { return m->params.at("cu").to_double(); }

}  // namespace kelvara::core::soil_profile::testkit
