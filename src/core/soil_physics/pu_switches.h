// The calibration switches the laws' ultimate resistances read. They sit at
// the bottom of the soil layer so that each law's own code reaches them;
// the analysis fingerprint (soil_profile) still counts them. Registered
// settings switches like the others (core/base/settings.h): readers call
// get() each time they run.
#pragma once

#include "core/base/settings.h"

namespace kelvara::core::soil_physics {

// The API sand ultimate resistance by its closed form instead of its curve.
extern settings::Switch<bool> API_PU_FAST;
// One psf in kPa and in psi: the residual strength of the hybrid liquefied
// sand is given in psf.
extern settings::Switch<double> PSF_KPA;
extern settings::Switch<double> PSF_PSI;

}  // namespace kelvara::core::soil_physics
