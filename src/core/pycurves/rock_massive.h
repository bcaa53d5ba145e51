// Massive rock after Hoek-Brown: the hyperbola p = y/(1/Ki + y/pu), whose
// ultimate is the lesser of a shallow wedge resistance and a deep
// flow-around resistance, each from the instantaneous Mohr-Coulomb
// parameters of the rock mass at its own stress level, and whose initial
// modulus follows from the rock-mass modulus and the pile/rock stiffness
// ratio.
#pragma once

#include "core/pycurves/py_records.h"

namespace kelvara::core::pycurves {

// Exponent of the pile/rock stiffness ratio in Ki; model building rescales
// built curves with it when the pile EI changes.
inline constexpr double MASSIVE_EI_EXPONENT = 0.284;
// Ki when no rock-mass modulus is available, in the project's base units.
inline constexpr double KI_FALLBACK = 1000000.0;

namespace detail {
// The instantaneous friction angle (radians) and cohesion of the Hoek-Brown
// rock mass at the minor principal stress s3, and the major principal
// stress at failure.
struct HoekMc {
    double phi, c, s1;
};
HoekMc hoek_mc_instant(double sci, double mb, double s, double aexp, double s3);
}  // namespace detail

// The curve of a massive-rock node. EpIp, when positive, takes the place of
// the node's pile stiffness ep_ip. sci or mi not above zero gives the zero
// curve.
PyCurve massive_rock(const PyGeom& g, double sci, double mi, double nu, double gsi, double Ei, double Erm,
                     double EpIp = 0.0);

}  // namespace kelvara::core::pycurves
