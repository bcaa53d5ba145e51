// The inputs every solve of the stiffness matrix and the pushover shares,
// prepared once per call, and one solve of the pile from rest.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "core/project/records.h"
#include "core/runs/runs_ei.h"
#include "core/model/pile_model.h"
#include "core/solver/solve_result.h"
#include "core/special/shared_inputs.h"

namespace kelvara::core::special {

namespace detail {
struct PushShearFlex {
    std::optional<std::vector<double>> shear_flex;
    std::optional<std::vector<double>> shear_flex_elem;
};

// Everything of a prepared special analysis besides the head condition.
struct SpecialInput {
    std::vector<pycurves::PyCurve> curves;
    runs::EIPerNode ei_of_M;
    bool mphi_adaptive = false;
    std::int64_t mi = 500;
    double tol = 0.0;
    LoadsAlongPile applied_load;
    PushShearFlex shear_deformation;
    LimitFeatures bound;
    // Whether the loads are those left behind by the last length sweep.
    bool residual_load = false;
};

// The iteration limit of the options: 500 when it is 0.
std::int64_t iteration_cap(const Project& proj);

// Node curves: absent ones as the zero curve, then carried to thrust Px.
std::vector<pycurves::PyCurve> base_curves(const Project& proj, model::PileModel& model, double Px);

// Loads along the pile of the special analyses (with those the length sweep
// of `service` left behind), soil movement applied to the curves, shear
// flexibility and boundary features.
void prepare_loads(Project& proj, model::PileModel& model, SpecialInput& m, const LengthService& service = {});

// One solve from rest: zero starting deflections, the uniform first-iteration
// modulus, no stagnation stop, no stiffness-settling condition.
solver::SolveResult solve_disp_step(const model::PileModel& model, const std::vector<pycurves::PyCurve>& curves,
                                    int kind, double yt, double Px, std::int64_t mi, double tol,
                                    const runs::EIPerNode& ei_of_M, bool mphi_adaptive,
                                    const LoadsAlongPile& applied_load, const PushShearFlex& shear_deformation, const LimitFeatures& bound,
                                    std::optional<double> max_defl_limit, double v2);
}  // namespace detail

}  // namespace kelvara::core::special
