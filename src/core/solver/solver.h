// The finite-difference pile solve.
//
// One laterally loaded pile, meshed into N equal elements from the head
// (node 0) to the tip (node N), each node with its flexural stiffness, p-y
// width and p-y curve: a beam-column on secant soil springs,
//     EI y'''' + Px y'' + Es y = w,
// assembled as a nine-diagonal band system and iterated on the secant moduli
// of the p-y curves (and, for nonlinear sections, on EI) until the deflected
// shape converges or a stop rule ends the solve. All quantities are in the
// caller's base units; nothing is converted.
//
// Stops are results, not exceptions: excessive deflection, a singular or
// non-finite system and a zero-stiffness node end a solve with `converged`
// false and an `abort_reason`. What a solve raises: Cancelled when the
// cancel request is set before it starts; ValueError for arguments it cannot
// work with (no element, node arrays of the wrong length, non-finite or
// non-positive EI, a non-positive length); and the errors of the evaluators
// and of the per-pass callback.
//
// With `shear_flex` given the pile is shear-flexible (core/solver/timoshenko.h)
// and the deflection returned is bending plus shear; with `side_resist` given
// the shaft friction adds its couples to the distributed load of every pass
// (core/solver/side_resistance.h).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "core/base/value.h"
#include "core/pycurves/py_records.h"
#include "core/solver/solve_result.h"
#include "core/soil_profile/analysis_records.h"
#include "core/solver/cancel.h"
#include "core/solver/conc_loads.h"
#include "core/solver/switches.h"
#include "core/solver/tip_secant.h"

namespace kelvara::core::solver {


// The head condition: which two head quantities are prescribed.
//   kind 1 shear v1, moment v2        kind 4 deflection v1, moment v2
//   kind 2 shear v1, slope v2         kind 5 deflection v1, slope v2
//   kind 3 shear v1, rotational stiffness v2 (head moment = v2 * head slope)
struct HeadBC {
    int kind = BC_SHEAR_MOMENT;
    double v1 = 0.0;
    double v2 = 0.0;
};

// Called once per measured pass: pass number, head deflection, largest
// deflection change, row of that change (node + 2), the absolute changes.
using IterCb = std::function<void(std::int64_t it, double y0, double max_dy, std::int64_t row,
                                  const std::vector<double>& dy_abs)>;

// A forced first-iteration soil modulus: one value for every node with soil,
// or one value per node.
using EsStart = std::variant<double, std::vector<double>>;

// The arguments of a solve. Per-node arrays run from head to tip with N + 1
// entries; EI fixes N.
struct SolveArgs {
    std::vector<double> EI;
    std::vector<double> b;
    std::vector<pycurves::PyCurve> curves;
    // A list the caller keeps for several solves, read in place of `curves`
    // (then left empty): it is neither copied nor freed with the arguments.
    std::shared_ptr<const std::vector<pycurves::PyCurve>> shared_curves;
    double length = 0.0;
    HeadBC head_bc;
    double Px = 0.0;                                    // axial thrust, compression positive
    std::optional<std::vector<double>> w_dist;          // none: zero
    std::optional<std::vector<ConcLoad>> conc_loads;
    std::optional<std::vector<double>> soil_move;       // none: zero
    std::optional<std::vector<double>> soil_move_force;  // none: soil_move
    double V0 = 0.0;                                    // prescribed tip shear
    std::optional<double> tip_shear_spring;
    std::optional<double> tip_moment_spring;  // only for the shear-deformation mode
    std::optional<TipCurve> tip_shear_curve;
    std::optional<double> max_deflection;     // none (or 0): no limit
    std::int64_t max_iter = 500;
    double tol = 2.54e-07;
    double relax = 1.0;
    // Per node the EI function of its nonlinear section, null for a node of
    // constant EI; none: no node has one.
    std::optional<std::vector<soil_profile::EiFunctionPtr>> ei_of_M;
    std::optional<std::vector<double>> y_init;  // used only with N + 1 entries
    std::optional<std::vector<double>> R_init;  // used only with N + 1 entries
    bool mphi_adaptive = false;
    IterCb iter_cb;
    // Shear flexibility EI / (kappa G A) per node (length^2), 0 where shear
    // deformation does not apply; none: Euler-Bernoulli bending only.
    std::optional<std::vector<double>> shear_flex;
    std::optional<TipCurve> tip_moment_curve;
    // Ultimate unit side friction per node (stress); none: no side resistance.
    std::optional<std::vector<double>> side_resist;
    // Shear flexibility per element (N values), for the element solve only.
    std::optional<std::vector<double>> shear_flex_elem;
    std::optional<std::string> tip_spring_mode;  // none or empty: TIP_SPRING_MODE
    std::optional<EsStart> es_start;
    bool stagnation_brake = true;
    bool require_r_settle = true;
    // Seek the critical axial load of the state the solve ends in, solved or
    // not (the run judging why another case failed asks it of a solved one).
    bool seek_critical = false;

    // The curves the solve reads: the shared list when there is one.
    std::span<const pycurves::PyCurve> curve_list() const {
        if (shared_curves) return *shared_curves;
        return curves;
    }
};

SolveResult solve_pile(const SolveArgs& args);
SolveResult solve_pile_impl(const SolveArgs& args);

namespace detail {
// The forced first-iteration modulus per node: an array as given; one value
// for the nodes whose curve has soil (pu, or es_initial when pu is 0.0, not
// 0.0) and 0.0 elsewhere.
std::vector<double> apply_es_start(const EsStart& es_start, std::span<const pycurves::PyCurve> curves);
}  // namespace detail

}  // namespace kelvara::core::solver
