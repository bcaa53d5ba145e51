// The edge of a node's hold band during one pile solution.
//
// Inside its small-deflection band a node keeps a held modulus that can lie
// far below the curve's secant just outside the band (for Matlock soft clay
// 62.9 pu/y50 against about 1077 pu/y50, seventeen times less). Nodes whose
// deflections straddle the edge can then take turns: held, they deflect past
// the edge; with the stiffer secant they come back inside. The iteration
// cycles between the two states and never settles.
//
// The guard watches the side of every node with a band. Once the iteration
// has stopped making progress, a node that crossed its edge at least twice
// since the last progress is pinned to the held side: from then on it keeps
// its held modulus at any non-zero deflection, as if its band reached past
// it. The solve then settles on the solution of the model whose bands cover
// the pinned nodes; a pinned node's modulus is a constant and its reaction
// stays on the straight line the band stands for. Nothing changes before a
// node is pinned, and no node is pinned while the solve keeps making
// progress, so a solve that converges by itself keeps its bits. One guard
// per solve; it allocates only when built.
#pragma once

#include <cmath>
#include <cstdint>
#include <span>
#include <vector>

#include "core/evaluators/switches.h"
#include "core/evaluators/vec_reaction.h"

namespace kelvara::core::evaluators {

class HoldEdgeGuard {
public:
    // The guard of the evaluator's nodes; `v` must outlive it.
    explicit HoldEdgeGuard(const SoilModulusEvaluator& v);

    // Notes the band side of every node at the relative deflections yrel
    // (one crossing when it differs from the side last seen), then gives
    // every pinned node its held modulus in Es.
    void observe(std::span<const double> yrel, std::span<double> Es);
    // The iteration made progress: the crossings seen so far stop counting.
    void progress();
    // Pins every node that crossed its edge at least twice since the last
    // progress and gives it its held modulus in Es; true when a node was
    // newly pinned.
    bool pin(std::span<const double> yrel, std::span<double> Es);

    bool pinned(std::size_t m) const { return pinned_[m] != 0; }
    // Some node is pinned: a modulus may differ from its curve's.
    bool any_pinned() const { return any_pinned_; }

private:
    enum Side : std::uint8_t { NONE, INSIDE, OUTSIDE };
    // The held modulus of node m at y when the node has one there, else 0.
    // Inline: it runs for every node of every pass.
    double held(std::size_t m, double y) const {
        if (!(v_->es_hold[m] > 0.0)) return 0.0;
        const double a = std::fabs(y);
        const double val = y < 0.0 ? v_->es_hold_val_up[m] : v_->es_hold_val[m];
        return (val > 0.0 && a > 0.0 && a >= ES_SEED_Y) ? val : 0.0;
    }
    void apply(std::span<const double> yrel, std::span<double> Es) const;

    const SoilModulusEvaluator* v_;
    bool any_band_ = false;
    // No pass looks for pinned nodes before the first is pinned.
    bool any_pinned_ = false;
    std::vector<std::uint8_t> side_, pinned_;
    std::vector<std::uint8_t> crossings_;  // since the last progress
};

}  // namespace kelvara::core::evaluators
