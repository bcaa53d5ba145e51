// Materials and layer tables for the layering tests.
#pragma once

#include <string>
#include <utility>

#include "core/base/settings.h"
#include "core/soil_profile/base_layer_fixtures.h"
#include "core/soil_profile/layer_table.h"
#include "core/soil_profile/switches.h"

// Holds the soil-profile switch NAME at v for the rest of the scope, under the
// variable var.
#define OVERRIDE_SWITCH(var, NAME, v) ::kelvara::core::settings::ScopedOverride var(::kelvara::core::soil_profile::NAME, v)

namespace kelvara::core::layering::testkit {

using soil_profile::MatRef;
using soil_profile::testkit::layers_from;
using soil_profile::testkit::soil_material;

// Of ordinary soil weights unless given.
inline MatRef mat(std::string model, Map params = {}, double g_unsat = 18.0, double g_sat = 20.0,
                  bool continues = false) {
    return soil_material(std::move(model), std::move(params), g_unsat, g_sat, continues);
}

inline MatRef clay(double cu, double g = 18.0) { return mat("soft_clay", Map{{"cu", Value(cu)}}, g, g + 2.0); }
inline MatRef sand(double phi, double g = 19.0) { return mat("sand_reese", Map{{"phi", Value(phi)}}, g, g + 1.5); }

// A pile of constant width.
struct PileWidth {
    double b;
    double operator()(double) const { return b; }
};

}  // namespace kelvara::core::layering::testkit
