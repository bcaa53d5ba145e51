/*
 * Finds a model's default by exact key, with 0.33 for a key not listed.
 */
#include "core/soil_physics/law_defaults.h"

namespace kelvara::core::soil_physics {

double enh_n_default(std::string_view model_key) {
    for (const auto& [key, n] : ENH_N_DEFAULT)
        if (key == model_key) return n;
    return 0.33;
}

}  // namespace kelvara::core::soil_physics
