// Settling several nodes at the edges of their hold bands together.
//
// Such nodes lie a few increments apart where the deflected shape passes
// the edge of their bands, and the pile between them is far stiffer than
// their springs: raising one node's modulus moves its neighbours almost as
// much as itself. A rule on each node alone then either crawls (keeping a
// node's reaction and moving it to its edge contracts by about 0.998 a pass
// in soft clay) or overshoots and cycles (a secant on each node alone).
//
// On the system's own answer to the moduli (how the deflections of the
// system last solved move for a change of the nodes' moduli, which the
// solver knows from its factors), the nodes are solved together as one
// small problem each pass. Each node's modulus lies within its step, from
// its held modulus to its curve's just past its edge: at the low end it
// must lie inside its edge, at the high end outside, and in between at the
// edge itself. On the linear answer that is the minimum of a convex
// quadratic within the steps' bounds, found by moving nodes on and off
// their bounds one at a time. The pile answers its springs almost linearly,
// so the nodes stand at their edges, or on their curves, within a few
// passes, at any tolerance.
#pragma once

#include <cstddef>
#include <span>

namespace kelvara::core::evaluators {

// How the deflections of the system last solved answer the nodes' soil
// moduli: the solver's own factors, asked while nodes settle.
class EdgeResponse {
public:
    virtual ~EdgeResponse() = default;
    // The change of every node's deflection for the changes des of the
    // nodes' moduli, to first order, into out (one entry per node each);
    // false when it cannot tell.
    virtual bool deflection_change(std::span<const double> des, std::span<double> out) const = 0;
};

// One node to settle, at the deflections observed.
struct EdgeStep {
    std::size_t node = 0;
    double from = 0.0;               // the modulus those deflections came from
    double low = 0.0, high = 0.0;    // its held modulus, its curve's past the edge
    double miss = 0.0;               // |y| - edge
    double target = 0.0;             // the modulus it is to take next
};

// The most nodes solved together; those further from their edges keep the
// targets they were given.
inline constexpr std::size_t EDGE_NODES_TOGETHER = 128;

// New targets for the steps (node indices into yrel, the relative
// deflections observed), solved together on `response`; false, the targets
// left as they were, where the answer is not known or gives no solution.
// Its scratch is kept by the thread and grows only when more nodes than
// before settle, never within a pass that repeats one before it.
bool settle_together(std::span<EdgeStep> steps, std::span<const double> yrel, const EdgeResponse& response);

}  // namespace kelvara::core::evaluators
