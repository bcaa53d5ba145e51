/*
 * Defines the switches with their starting values; the psi factor is 1/144, from square feet to
 * square inches.
 */
#include "core/soil_physics/pu_switches.h"

namespace kelvara::core::soil_physics {

settings::Switch<bool> API_PU_FAST{"_API_PU_CEPAT", true};
settings::Switch<double> PSF_KPA{"_PSF_KPA", 0.0478802589803};
settings::Switch<double> PSF_PSI{"_PSF_PSI", 0.006944444444444444};

}  // namespace kelvara::core::soil_physics
