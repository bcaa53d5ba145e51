// How the deflections of a pass answer the nodes' soil moduli, from the
// factors of the band the pass solved: what the hold-band guard asks to
// settle several nodes at their bands' edges together
// (core/evaluators/edge_settling.h). Internal to the solver.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "core/evaluators/edge_settling.h"
#include "core/solver/dense.h"
#include "core/solver/iteration.h"

namespace kelvara::core::solver::detail {

class BandEdgeResponse final : public evaluators::EdgeResponse {
public:
    // The state s of a solve on the finite-difference band; it must outlive
    // this answer.
    explicit BandEdgeResponse(SolveContext& s) : s_(&s) {}

    // Node j's modulus enters its row as Es_j trib_j h^4 on the diagonal and
    // as the same times the soil's movement on the right-hand side, so
    // rises dEs move the solution by -A^-1 r, r_j = dEs_j trib_j h^4 (u_j - s_j).
    // Reads the last pass's factors; its scratch is the solve's own.
    bool deflection_change(std::span<const double> des, std::span<double> out) const override;

private:
    SolveContext* s_;
};

struct FemSetup;
struct FemState;

class FemEdgeResponse final : public evaluators::EdgeResponse {
public:
    // The set-up and state of a Timoshenko element solve, and the band its
    // passes assemble into (with the head freedoms fixed); all must outlive
    // this answer.
    FemEdgeResponse(const FemSetup& s, const FemState& st, const DenseMatrix& ab) : s_(&s), st_(&st), ab_(&ab) {}

    // Node j's modulus enters the diagonal of its deflection as Es_j trib_j h
    // and its load as the same times the soil's movement. The band is
    // factored once a pass, at the first question of the pass.
    bool deflection_change(std::span<const double> des, std::span<double> out) const override;

private:
    const FemSetup* s_;
    const FemState* st_;
    const DenseMatrix* ab_;
    mutable std::int64_t factored_pass_ = -1;
    mutable bool factored_ = false;
    mutable std::vector<double> lu_, x_;
    mutable std::vector<int> ipiv_;
};

}  // namespace kelvara::core::solver::detail
