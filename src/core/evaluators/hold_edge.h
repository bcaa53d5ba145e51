// The edge of a node's hold band during one pile solution.
//
// Inside its small-deflection band a node keeps a held modulus that can lie
// far below the curve's secant just outside the band (for Matlock soft clay
// 62.9 pu/y50 against about 1077 pu/y50, seventeen times less): the curve
// steps up at the band's edge. Nodes whose deflections straddle the edge can
// then take turns: held, they deflect past the edge; with the stiffer secant
// they come back inside. The iteration cycles between the two states and
// never settles. Such nodes lie where the deflected shape crosses zero, and
// their reactions hardly move the pile.
//
// Read as a graph, a curve that steps holds every reaction between its two
// sides at the step, and that is where such a node's solution lies: at the
// edge itself, with a reaction between the held one and the one just past
// the edge. The guard watches the side of every node with a band. Once the
// iteration has stopped making progress, a node that crossed its edge at
// least twice since the last progress is pinned, and from then on settled
// there: each pass gives it a modulus, between the held one and the
// curve's, that carries it to its edge. A pinned node whose
// curve gives it no step to settle across (well inside its band, or far
// enough outside that its own secant is below the held one) takes its
// curve's modulus, so the settling never leaves the user's curve, and a
// solve that settles nodes has converged only once each stands at its edge
// or on its curve.
//
// Where the solver tells how the deflections answer the nodes' moduli
// (EdgeResponse), the pinned nodes are solved together each pass on that
// answer (core/evaluators/edge_settling.h) and stand at their edges, or on
// their curves, within a few passes at any tolerance; without it each keeps
// its reaction, moved to its edge, alone.
//
// Nothing changes before a node is pinned, and no node is pinned while the
// solve keeps making progress, so a solve that converges by itself keeps its
// bits. One guard per solve; it allocates only when built.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <span>
#include <vector>

#include "core/evaluators/edge_settling.h"
#include "core/evaluators/switches.h"
#include "core/evaluators/vec_reaction.h"

namespace kelvara::core::evaluators {

class HoldEdgeGuard {
public:
    // The guard of the evaluator's nodes; `v` must outlive it. `tol` is the
    // solve's deflection tolerance: a settling node within it of its edge
    // lies on the step.
    explicit HoldEdgeGuard(const SoilModulusEvaluator& v, double tol = 0.0);

    // Notes the band side of every node at the relative deflections yrel
    // (one crossing when it differs from the side last seen), then settles
    // every pinned node, giving it its modulus for the next pass in Es
    // (which holds the curves' own moduli at yrel).
    void observe(std::span<const double> yrel, std::span<double> Es);
    // The iteration made progress: the crossings seen so far stop counting.
    void progress();
    // Pins every node that crossed its edge at least twice since the last
    // progress and gives it its first settling modulus in Es; true when a
    // node was newly pinned.
    bool pin(std::span<const double> yrel, std::span<double> Es);

    // The system's answer to the moduli for the passes to come (null: none).
    // It must outlive the guard's use of it.
    void set_response(const EdgeResponse* r) { response_ = r; }

    bool pinned(std::size_t m) const { return pinned_[m] != 0; }
    // Some node is pinned: a modulus may differ from its curve's.
    bool any_pinned() const { return any_pinned_; }
    // At the deflections last observed, every pinned node lies on its curve
    // read as a graph: its modulus there was its curve's own, or it stands
    // within the tolerance of its edge.
    bool settled() const { return settled_; }

private:
    enum Side : std::uint8_t { NONE, INSIDE, OUTSIDE };
    // A pinned node's settling: the modulus given it for the coming pass and
    // whether that is its curve's own; at the deflections last observed, the
    // modulus they came from and the curve's own there.
    struct Settling {
        double es = 0.0;
        bool own = true;
        double from = 0.0, curve = 0.0;
    };
    // The held modulus of node m at y when the node has one there, else 0.
    // Inline: it runs for every node of every pass.
    double held(std::size_t m, double y) const {
        return held_in(v_->es_hold.data(), v_->es_hold_val.data(), v_->es_hold_val_up.data(), m, y);
    }
    // The same from the evaluator's hold tables as given.
    static double held_in(const double* hold, const double* val_down, const double* val_up, std::size_t m, double y) {
        if (!(hold[m] > 0.0)) return 0.0;
        const double a = std::fabs(y);
        const double val = y < 0.0 ? val_up[m] : val_down[m];
        return (val > 0.0 && a > 0.0 && a >= ES_SEED_Y) ? val : 0.0;
    }
    // The curve's secant just past the edge on each side, once.
    void find_outer_moduli();
    // The next moduli of the pinned nodes at yrel into Es.
    void settle_all(std::span<const double> yrel, std::span<double> Es);
    // Node m's step at y, or none where its curve gives it no step to settle
    // across (it then takes its curve's own modulus).
    bool step_of(std::size_t m, double y, std::span<double> Es, EdgeStep& out);
    // Gives node k the modulus es, kept within its step, for the next pass.
    void give(const EdgeStep& k, double es, std::span<double> Es);

    const SoilModulusEvaluator* v_;
    double tol_ = 0.0;
    bool any_band_ = false;
    // No pass looks for pinned nodes before the first is pinned.
    bool any_pinned_ = false;
    bool settled_ = true;
    std::vector<std::uint8_t> side_, pinned_;
    std::vector<std::uint8_t> crossings_;  // since the last progress
    std::vector<Settling> settling_;
    std::vector<double> outer_, outer_up_, past_;
    VecWorkspace ws_;
    const EdgeResponse* response_ = nullptr;
    std::vector<EdgeStep> steps_;
};

}  // namespace kelvara::core::evaluators
