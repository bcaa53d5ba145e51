// The state the Timoshenko element solve shares between its set-up, its
// passes and the recovery of the result.
#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "core/solver/dense.h"
#include "core/solver/iteration.h"
#include "core/solver/solver.h"
#include "core/solver/stability.h"
#include "core/solver/timoshenko_band.h"

namespace kelvara::core::solver::detail {

struct HistoryRow {
    std::int64_t it;
    double y0, max_dy;
    double c;
};

// What stays fixed through the passes: the mesh, the per-node loads and the
// beam's own stiffness band.
struct FemSetup {
    std::size_t n = 0, N = 0;
    std::int64_t Ni = 0;
    double h = 0.0;
    std::vector<double> Phi;
    std::vector<double> wd, sm, smg, trib;
    std::vector<detail::Block4> element_k;
    DenseMatrix ab0;
    // The geometric stiffness per unit axial load in the same band, the
    // prescribed head freedoms taken out as the passes take them out.
    DenseMatrix kg0;
    // Nodal forces: Xb all of them, Xc the concentrated part alone.
    std::vector<double> Xb, Xc;
};

// What the passes carry from one to the next and leave for the recovery.
struct FemState {
    std::vector<double> y, yrel, Es, Es_curve0, Es_matrix, u;
    // Some modulus of the last assembled system may not be its curve's: then
    // where its moduli were taken, for the final check.
    bool matrix_not_from_curves = false;
    std::vector<double> yrel_matrix;
    std::optional<OffCurveNode> off_curve;
    std::optional<std::vector<double>> side_f;
    std::vector<double> bn, Xs;
    bool converged = false;
    std::string abort_reason;
    std::int64_t last_it = 0;
    double max_dy = 0.0;
    double prev_dy = std::numeric_limits<double>::infinity();
    double best_dy = std::numeric_limits<double>::infinity();
    double dy_min_all = std::numeric_limits<double>::infinity();
    std::optional<double> previous_max_dy;
    std::int64_t best_it = 0;
    std::vector<HistoryRow> history;
    AxialStability stability;
    // Buffers of the passes, sized once.
    std::vector<double> y_new, dy_abs, ks;
};

// The passes 1 ... max_iter with their stop rules.
void iterate_passes(const SolveArgs& a, const FemSetup& s, FemState& st, Evaluation& ev);

}  // namespace kelvara::core::solver::detail
