#include "core/evaluators/hold_edge.h"

#include <cmath>

#include "core/evaluators/switches.h"

namespace kelvara::core::evaluators {

HoldEdgeGuard::HoldEdgeGuard(const SoilModulusEvaluator& v, double tol)
    : v_(&v), tol_(tol), any_band_(v.has_hold) {
    const auto n = static_cast<std::size_t>(v.Nn);
    side_.assign(n, NONE);
    pinned_.assign(n, 0);
    crossings_.assign(n, 0);
    if (!any_band_) return;
    settling_.assign(n, Settling{});
    outer_.assign(n, 0.0);
    outer_up_.assign(n, 0.0);
    past_.assign(n, 0.0);
    ws_.grow_to(n);
    steps_.reserve(v.hold_nodes.size());
}

void HoldEdgeGuard::observe(std::span<const double> yrel, std::span<double> Es) {
    if (!any_band_) return;
    // The tables are read through pointers taken once: a write to a byte
    // table may alias anything, and the start of every table was fetched
    // again for each node.
    const double* const hold = v_->es_hold.data();
    const double* const val_down = v_->es_hold_val.data();
    const double* const val_up = v_->es_hold_val_up.data();
    std::uint8_t* const side = side_.data();
    std::uint8_t* const crossings = crossings_.data();
    for (const std::int64_t node : v_->hold_nodes) {
        const auto m = static_cast<std::size_t>(node);
        const double y = yrel[m];
        if (!(held_in(hold, val_down, val_up, m, y) > 0.0)) continue;
        const Side s = (HOLD_BAND_CAP || std::fabs(y) <= hold[m]) ? INSIDE : OUTSIDE;
        // Only the first two crossings matter; the count stops there.
        if (side[m] != NONE && side[m] != s && crossings[m] < 2) ++crossings[m];
        side[m] = s;
    }
    if (!any_pinned_) return;
    // The deflections observed came from the moduli given at the last
    // observation: a node given a modulus that is not its curve's own lies
    // on its curve only at its edge.
    settled_ = true;
    for (const std::int64_t node : v_->hold_nodes) {
        const auto m = static_cast<std::size_t>(node);
        if (!pinned_[m]) continue;
        Settling& s = settling_[m];
        if (!s.own && held(m, yrel[m]) > 0.0 && !(std::fabs(std::fabs(yrel[m]) - v_->es_hold[m]) <= tol_))
            settled_ = false;
        s.from = s.es;
        s.curve = Es[m];
    }
    settle_all(yrel, Es);
}

void HoldEdgeGuard::progress() {
    for (const std::int64_t m : v_->hold_nodes) crossings_[static_cast<std::size_t>(m)] = 0;
}

bool HoldEdgeGuard::pin(std::span<const double> yrel, std::span<double> Es) {
    bool newly = false;
    for (const std::int64_t node : v_->hold_nodes) {
        const auto m = static_cast<std::size_t>(node);
        if (pinned_[m] || crossings_[m] < 2) continue;
        if (!any_pinned_) find_outer_moduli();
        pinned_[m] = 1;
        newly = true;
        any_pinned_ = true;
        // A node cycling across its edge came to the side it is on with the
        // modulus of the other side.
        const double y = yrel[m];
        const bool outside = std::fabs(y) > v_->es_hold[m];
        const double from = outside ? held(m, y) : (y < 0.0 ? outer_up_[m] : outer_[m]);
        settling_[m] = Settling{from, false, from, Es[m]};
    }
    // The nodes pinned before settle again beside the new ones, from the
    // same deflections.
    if (newly) settle_all(yrel, Es);
    return newly;
}

void HoldEdgeGuard::find_outer_moduli() {
    for (const std::int64_t node : v_->hold_nodes) {
        const auto m = static_cast<std::size_t>(node);
        past_[m] = std::nextafter(v_->es_hold[m], std::numeric_limits<double>::infinity());
    }
    v_->es_all(past_, outer_, ws_);
    for (const std::int64_t node : v_->hold_nodes) past_[static_cast<std::size_t>(node)] *= -1.0;
    v_->es_all(past_, outer_up_, ws_);
}

bool HoldEdgeGuard::step_of(std::size_t m, double y, std::span<double> Es, EdgeStep& out) {
    Settling& s = settling_[m];
    const double val = held(m, y);
    const double edge = v_->es_hold[m], a = std::fabs(y);
    // Between the held modulus and the larger of the two the curve takes
    // beside the edge, a modulus can carry the node to its edge.
    const double high = a > edge ? s.curve : (y < 0.0 ? outer_up_[m] : outer_[m]);
    if (!(val > 0.0) || !(high > val)) {
        s.es = s.curve;
        s.own = true;
        Es[m] = s.curve;
        return false;
    }
    // It keeps its reaction, moved to the edge: a contraction for a node
    // whose deflection falls as its modulus rises.
    out = EdgeStep{m, s.from, val, high, a - edge, s.from * (a / edge)};
    return true;
}

void HoldEdgeGuard::give(const EdgeStep& k, double es, std::span<double> Es) {
    if (!(es > k.low))
        es = k.low;
    else if (!(es < k.high))
        es = k.high;
    Settling& s = settling_[k.node];
    s.es = es;
    s.own = es == s.curve;
    Es[k.node] = es;
}

void HoldEdgeGuard::settle_all(std::span<const double> yrel, std::span<double> Es) {
    steps_.clear();
    for (const std::int64_t node : v_->hold_nodes) {
        const auto m = static_cast<std::size_t>(node);
        EdgeStep k;
        if (pinned_[m] && step_of(m, yrel[m], Es, k)) steps_.push_back(k);
    }
    // Together where the system tells how it answers them; else each alone.
    if (response_) settle_together(steps_, yrel, *response_);
    for (const EdgeStep& k : steps_) give(k, k.target, Es);
}

}  // namespace kelvara::core::evaluators
