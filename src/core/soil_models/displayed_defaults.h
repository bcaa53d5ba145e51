// The defaults that stand in for the fields a material leaves at zero, as
// the soil dialog shows them beside its p-y preview. For display only: the
// values equal those the curve factory uses at the same geometry.
#pragma once

#include <string>
#include <string_view>

#include "core/base/value.h"
#include "core/soil_models/loading.h"

namespace kelvara::core::soil_models {

// Default depth exponent m of the enhanced-sand initial modulus.
inline constexpr double ENH_M_DEFAULT = 0.6;
// Default diameter exponent n of the enhanced-sand initial modulus of a
// model; 0.33 for a model without the enhanced options.
double enh_n_default(std::string_view model_key);
// Default TE/DSS strength ratio of ISO clay.
inline constexpr double ISO_TE_DSS = 0.9;

// What the displayed defaults read of a node's geometry: the pile width, the
// unit system, the loading and the two effective unit weights (the layer's
// own, and the average above the node, used when the layer's is zero).
struct DefaultsGeom {
    double b = 0.0;
    std::string units = "SI";
    std::string loading = std::string(STATIC);
    double gamma_layer = 0.0;
    double gamma_eff_avg = 0.0;
};

// field key -> default, one entry for every defaulted field (DEFAULT_ZEROS)
// that is zero in params, as the model's law gives it. A cu or phi that is present but no number makes
// the call fail; an unknown model gives an empty map.
Map default_values(std::string_view model_key, const Map& params, const DefaultsGeom& g);

}  // namespace kelvara::core::soil_models
