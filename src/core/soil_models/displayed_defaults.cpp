#include "core/soil_models/displayed_defaults.h"

#include "core/base/lenient.h"
#include "core/soil_models/registry.h"

namespace kelvara::core::soil_models {

Map default_values(std::string_view model_key, const Map& p, const DefaultsGeom& g) {
    // Read for every law, so that a cu or phi that is no number fails the
    // call whichever law the material has.
    (void)float_blank_zero_or(p, "cu", 0.0);
    (void)float_blank_zero_or(p, "phi", 30.0);
    const SoilLaw* l = law(model_key);
    return l ? l->default_values(p, g) : Map{};
}

}  // namespace kelvara::core::soil_models
