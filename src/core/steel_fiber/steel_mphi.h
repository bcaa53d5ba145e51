// The moment-curvature relation of a steel section from the fibre engine:
// the steel profile becomes one steel tube of a fibre section (inside a
// concrete of zero width), and each point is one neutral-axis solution at a
// grid curvature, so that yielding spreads gradually from first yield to the
// plastic moment.
//
// Base units throughout (SI m, kPa, kN, 1/m; US in, psi, lbs, 1/in); here
// only the text "US" selects US, any other text behaves as SI. Thrusts are
// compression positive.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "core/moment_curvature/records.h"
#include "core/project/records.h"
#include "core/steel_fiber/sweep_services.h"

namespace kelvara::core::steel_fiber {

// Yield stress and modulus of a steel section whose field is missing or 0.
inline constexpr double STEEL_FY_US = 36000.0;
inline constexpr double STEEL_FY_SI = 248211.0;
inline constexpr double STEEL_ES_US = 29000000.0;
inline constexpr double STEEL_ES_SI = 199948000.0;

namespace detail {
// The increasing curvatures at which a steel curve is evaluated: fine steps
// (1.7 yield strains over 80 steps across half of b_perp, less the strain of
// the thrust P) coarsening segment by segment, up to the first curvature at
// which pure bending strains the extreme fibre to five yield strains, or
// all 199 values. A geometry the law cannot use gives 120 equal steps up to
// 0.05 / (h / 2).
std::vector<double> steel_mphi_grid(const Section& section, std::string_view units, double h, double fy, double Es,
                                     double P);
}  // namespace detail

// What steel_mphi_pts refuses before it walks a curve: a thrust on a rolled
// Pipe shape (AISC_PIPE_ZERO_CAP), or one beyond 1.02 times the squash load
// A·fy (A the axial steel area, fy as the curve reads it).
struct SteelThrustLimit {
    bool no_axial_capacity = false;  // a rolled Pipe: every thrust but zero
    double A = 0.0;                  // axial steel area; 0.0 for a rolled Pipe
    double fy = 0.0;
    // The squash load A·fy.
    double squash_load() const { return A * fy; }
};

enum class SteelThrustRefusal { none, no_axial_capacity, squash_load };

// Which limit thrust P passes, tested as steel_mphi_pts tests it (|P|, so
// tension and compression alike).
SteelThrustRefusal steel_thrust_refusal(double P, const SteelThrustLimit& limit);

// The limits of a section for which steel_mphi_pts gives points; nullopt
// when it gives none (no usable steel profile), and then refuses no thrust.
// Raises what reading the profile and the inputs raises.
std::optional<SteelThrustLimit> steel_thrust_limit(const Section& section, std::string_view units);

struct SteelCurvePoints {
    std::vector<moment_curvature::MPhiPoint> pts;
    double EI_given = 0.0;  // Es·I from the dimensions
    double eps_stop = 0.0;  // the strain ceiling, 5·fy/Es (0.0 when Es <= 0)
};

// The points of the section's curve at thrust P, walked along the grid until
// the larger extreme-fibre strain plus the axial strain reaches the ceiling
// (the point that reaches it included). nullopt when the section has no
// usable steel profile. `nslices` has no effect: the point solver always
// gets its own slice count. With `ei_only` the grid is the zero-thrust grid
// and the ceiling is tested without the axial strain; the points are still
// solved at P, by the given service. Each point keeps the solver's
// convergence flag. AxialCapacityError for a thrust on a rolled Pipe or
// beyond 1.02 times the squash load; the point solver's errors and
// Cancelled pass through.
std::optional<SteelCurvePoints> steel_mphi_pts(const Section& section, std::string_view units, double P = 0.0,
                                         int nslices = 120, bool ei_only = false,
                                         const SweepServices& service = engine_sweep_services());

}  // namespace kelvara::core::steel_fiber
