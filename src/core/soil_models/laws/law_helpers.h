// What the laws' displayed defaults share.
#pragma once

#include <string_view>

#include "core/base/value.h"
#include "core/soil_models/displayed_defaults.h"

namespace kelvara::core::soil_models::law_classes {

// A field counts as zero when its number (blank as 0.0) is not above 0.0;
// a value that reads as no number counts as not zero.
bool counts_as_zero(const Map& params, std::string_view key);

// The effective unit weight of the layer, or the mean above the node when
// the layer's is zero.
double defaults_gamma(const DefaultsGeom& g);

// The displayed defaults of a stiff clay that defaults both ε50 and k from
// its cohesion.
Map stiff_clay_defaults(const Map& params, const DefaultsGeom& g);

}  // namespace kelvara::core::soil_models::law_classes
