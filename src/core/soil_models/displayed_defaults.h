// The defaults that stand in for the fields a material leaves at zero, as
// the soil dialog shows them beside its p-y preview. For display only: the
// values equal those the curve factory uses at the same geometry.
#pragma once

#include <string>
#include <string_view>

#include "core/base/value.h"
#include "core/soil_physics/loading.h"

namespace kelvara::core::soil_models {

// What the displayed defaults read of a node's geometry: the pile width, the
// unit system, the loading and the two effective unit weights (the layer's
// own, and the average above the node, used when the layer's is zero).
struct DefaultsGeom {
    double b = 0.0;
    std::string units = "SI";
    std::string loading = std::string(soil_physics::STATIC);
    double gamma_layer = 0.0;
    double gamma_eff_avg = 0.0;
};

// field key -> default, one entry for every defaulted field (DEFAULT_ZEROS)
// that is zero in params. A cu or phi that is present but no number makes
// the call fail; an unknown model gives an empty map.
Map default_values(std::string_view model_key, const Map& params, const DefaultsGeom& g);

}  // namespace kelvara::core::soil_models
