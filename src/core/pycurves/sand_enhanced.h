// The enhanced-sand option of the Reese and API sand curves: wedge angle
// alpha, at-rest coefficient K0 and the initial modulus as a power law of
// depth and width, Epy = k*z_ref*(x/z_ref)^m*(D/D_ref)^n. Option values of
// zero, negative, NaN or unreadable take their defaults (those of m and n in
// core/soil_physics/law_defaults.h).
#pragma once

#include <optional>
#include <string_view>
#include <utility>

#include "core/base/value.h"
#include "core/pycurves/py_records.h"

namespace kelvara::core::pycurves {

namespace detail {
// Reference depth z_ref and width D_ref of a unit system (m; in).
struct EnhRef {
    double z_ref;
    double D_ref;
};
}  // namespace detail
inline constexpr detail::EnhRef ENH_REF_SI{2.5, 0.61};
inline constexpr detail::EnhRef ENH_REF_US{98.0, 24.0};
namespace detail {
// "US" exactly selects the US references, anything else the SI ones.
inline constexpr EnhRef ENH_REF(std::string_view units) { return units == "US" ? ENH_REF_US : ENH_REF_SI; }
inline constexpr EnhRef ENH_REF(units::System units) { return units == units::System::US ? ENH_REF_US : ENH_REF_SI; }
}  // namespace detail

// K0 of the option (default 0.4).
double enh_k0(const Map& p);
// The wedge angle in degrees, or nullopt for phi/2.
std::optional<double> enh_alpha(const Map& p);
namespace detail {
// (m, n) with their defaults; n_default is the law's own.
std::pair<double, double> enh_mn(const Map& p, double n_default);

struct EnhRatio {
    double r_z, r_D, m, n;
};
// x/z_ref and D/D_ref (x >= 0, D >= 1e-12) with the exponents.
EnhRatio enh_ratio(const PyGeom& g, const Map& p, double n_default);
}  // namespace detail

// The enhanced initial modulus Epy; n_default is the diameter exponent the
// law takes when n is zero.
double epy_enhanced(const PyGeom& g, double k, const Map& p, double n_default);
// The factor on the Reese characteristic deflections, k*x/Epy (1.0 at and
// above the ground surface).
double yscale_enhanced(const PyGeom& g, const Map& p, double n_default);

}  // namespace kelvara::core::pycurves
