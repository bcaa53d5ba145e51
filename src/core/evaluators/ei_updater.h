// The EI updater of one pile solution: from the curvature of the current
// solution, the new secant EI of every nonlinear node, written into the
// solver's stiffness vector R, and the largest relative change.
//
// Nodes fall into three kinds, sorted once: fibre nodes (a TableEIFunction;
// nodes sharing one function object form one group), moment-capacity nodes
// (a McapEIFunction) and scalar nodes (any other function, called per node).
// Node 1 is never handled here: the solver copies node 0's EI into it.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "core/evaluators/ei_functions.h"
#include "core/soil_profile/analysis_records.h"

namespace kelvara::core::evaluators {

class SecantEiUpdater {
public:
    // ei_of_M: N + 1 entries, head to tip; an empty entry is a linear node.
    SecantEiUpdater(std::vector<soil_profile::EiFunctionPtr> ei_of_M, std::int64_t N);

    // EI of the absolute curvatures a by one table into out (no acceptance).
    static void fiber_ei(std::span<const double> a, std::span<const double> xs, std::span<const double> Ms,
                          double ei_lo, std::span<double> out);

    // u: the solution vector (N + 5; entry k + 2 is node k), y_real: the
    // relaxed node deflections (N + 1), R: the EI per node, updated in
    // place; h2 = h * h. Returns max_dR (0.0 when no node is accepted).
    // Allocates nothing; an exception of a scalar node's function passes.
    // Arrays of other lengths are a ValueError.
    double update(std::span<const double> u, std::span<const double> y_real, std::span<double> R, double h2,
                  double ei_relax) const;

    // --- Fixed after construction; the solver's fused loop reads them. ---
    std::vector<soil_profile::EiFunctionPtr> ei_of_M;
    std::int64_t N = 0;
    std::vector<std::int64_t> scalar_idx;
    struct FiberGroup {
        std::vector<std::int64_t> idx;
        std::vector<double> xs, Ms;
        double ei_lo = 0.0;
        bool all_negative = false;  // every moment < 0: negative EI accepted
    };
    std::vector<FiberGroup> fiber_groups;
    std::vector<std::int64_t> mcap_idx;
    std::vector<double> mcap_eigross, mcap_mcap;
    bool nb_kernels = false;
    // Packed fibre groups and moment-capacity nodes.
    std::vector<std::int64_t> packed_f_idx, packed_f_grp, packed_g_len, packed_g_off, packed_c_idx;
    std::vector<double> packed_xs, packed_Ms, packed_ei_lo;
    std::vector<std::uint8_t> packed_all_negative;
};

// The curvature of node m: (u[m+1] - 2*y_real[m] + u[m+3]) / h2, in that order.
inline double node_curvature(std::span<const double> u, std::span<const double> y_real, std::size_t m, double h2) {
    return ((u[m + 1] - 2.0 * y_real[m]) + u[m + 3]) / h2;
}

}  // namespace kelvara::core::evaluators

namespace kelvara::core::evaluators::kernels {

// The fused EI update of the fibre nodes (f_idx order), then the
// moment-capacity nodes (c_idx order); returns their max_dR.
double update_ei_packed(std::span<const double> u, std::span<const double> y_real, std::span<double> R, double h2,
                   double ei_relax, std::span<const std::int64_t> f_idx, std::span<const std::int64_t> f_grp,
                   std::span<const std::int64_t> g_off, std::span<const std::int64_t> g_len,
                   std::span<const double> xs_all, std::span<const double> Ms_all, std::span<const double> ei_lo,
                   std::span<const std::uint8_t> all_negative, std::span<const std::int64_t> c_idx,
                   std::span<const double> c_eg, std::span<const double> c_mc, bool current_moment);

}  // namespace kelvara::core::evaluators::kernels
