// Ultimate lateral resistance of sand after Reese, Cox and Koop: the passive
// wedge near the surface (level and sloping ground) and the flow around the
// pile at depth. Angles in degrees; lengths and unit weight in one system
// give a resistance per unit length. Pure functions; operation order fixed.
#pragma once

#include <optional>
#include <string_view>

namespace kelvara::core::pycurves {

// Wedge angles in radians and the active coefficient tan^2(45 - alpha).
struct WedgeAngleSet {
    double alpha;
    double beta;
    double KA;
};

// alpha absent: phi/2 (the classic wedge); otherwise the enhanced angle.
WedgeAngleSet wedge_angles(double phi, std::optional<double> alpha = std::nullopt);

// Shallow wedge on level ground.
double sand_wedge_pst(double b, double x_eq, double gamma, double phi, double K0 = 0.4,
                       std::optional<double> alpha = std::nullopt);

namespace detail {
// Shallow wedge on sloping ground: direction "up" is the uphill form (which
// may be +infinity when the wedge does not form), anything else downhill.
double sand_wedge_pst_slope(double b, double x_eq, double gamma, double phi, double theta,
                            std::string_view direction, int up_h_pow = 2, double K0 = 0.4,
                            std::optional<double> alpha = std::nullopt);
}  // namespace detail

// Deep flow-around resistance.
double sand_wedge_psd(double b, double x_act, double gamma, double phi, double K0 = 0.4,
                       std::optional<double> alpha = std::nullopt);

}  // namespace kelvara::core::pycurves
