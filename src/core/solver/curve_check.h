// Whether the state a solve ends in is a solution of the user's soil: every
// node's reaction on its own p-y curve at its deflection.
//
// A secant pass solves the pile with the moduli Es taken at the deflections
// y_q the pass started from, and shows the reaction Es * y at the deflections
// y it found. When Es is the curve's own secant at y_q, the shown reaction
// differs from the curve's reaction p(y) by at most what the secant line and
// the curve move between y_q and y:
//
//     |Es y - p(y)| <= |Es y - Es y_q| + |p(y_q) - p(y)|,   p(y_q) = Es y_q,
//
// and a converged pass keeps |y - y_q| within the solver's tolerance t.
// So a node is on its curve when its reaction lies within Es t of the
// reactions the curve takes over [y - t, y + t] (t the larger of the
// tolerance and |y - y_q|): every honest node passes, y_q being one of those
// deflections. The curves are continuous but at the edge of a hold band, so
// their range there is that of the interval's ends, y_q, y and the band's
// edge where it lies inside. The check asks it of every node, with the
// curves' own moduli, whatever way the iteration reached the state: a node
// held at a modulus its curve does not give there (the hold-band guard's
// pinned node past its band, for one) fails it, and so the state is no
// solution of the user's model.
//
// Where every modulus of the state is its curve's own secant at the
// deflection its pass started from, the bound holds by the inequality
// above, node by node; the check is then known to pass without evaluating
// a curve, and a solve asks for it only where something else may have set
// a modulus (a pinned node, the given starting moduli of a first pass).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "core/solver/iteration.h"
#include "core/solver/solve_result.h"

namespace kelvara::core::solver::detail {

// The relative deflections of the state (shown and where its moduli were
// taken) and the moduli it was solved with, node 0 at the head.
struct CurveCheckInput {
    std::span<const double> y_shown;
    std::span<const double> y_taken;
    std::span<const double> es_solved;
    double h = 0.0;
    double tol = 0.0;  // the solver's deflection tolerance
};

// The check's scratch, kept by a caller between its solves so that a solve
// that checks its state allocates no more than one that does not.
struct CurveCheckBuffers {
    std::vector<double> y, yq, p_here, p_taken, t, lo, hi, edge_in, edge_out, p_lo, p_hi, p_in, p_out, shown;
    std::vector<std::size_t> doubtful;
};

// The node that misses its curve by the most reaction, or none when every
// node lies on its curve. Evaluates the curves through `ev` without the
// hold-band guard.
std::optional<OffCurveNode> node_off_curve(Evaluation& ev, const CurveCheckInput& in, CurveCheckBuffers& b);

// A converged state off its curves is no solution: converged is cleared and
// the reason "off_curve" set. A state that ended without converging and
// without another reason keeps its verdict and the node is only recorded, so
// that a later acceptance of its limit cycle can refuse it.
void judge_on_curves(Evaluation& ev, const CurveCheckInput& in, CurveCheckBuffers& b, bool& converged,
                     std::string& abort_reason, std::optional<OffCurveNode>& off_curve);

}  // namespace kelvara::core::solver::detail
