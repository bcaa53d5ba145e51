// The result of one pile solve. The load-case run completes a few fields
// after the solve, so they are marked as its own.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/base/value.h"

namespace kelvara::core::solver {

// Arrays run from the head (index 0) to the tip, one entry per node.
struct SolveResult {
    bool converged = false;
    std::int64_t iterations = 0;
    double h = 0.0;
    std::vector<double> depth;
    std::vector<double> y;
    std::vector<double> slope;
    std::vector<double> moment;
    std::vector<double> shear;
    std::vector<double> soil_p;
    std::vector<double> es;
    // Set afterwards by the load-case run, never by the solver.
    Value stress;
    Value curvature;
    Value ei;
    std::optional<std::vector<double>> w_dist;
    double max_dy = 0.0;
    // Empty when the solve ended normally; "excessive_deflection", "singular",
    // "ei_nol" from the solver; "unstable" and "not_run" from the load-case run.
    std::string abort_reason;
    Map info;
};

}  // namespace kelvara::core::solver
