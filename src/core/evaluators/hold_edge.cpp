#include "core/evaluators/hold_edge.h"

#include <cmath>

#include "core/evaluators/switches.h"

namespace kelvara::core::evaluators {

HoldEdgeGuard::HoldEdgeGuard(const SoilModulusEvaluator& v) : v_(&v), any_band_(v.has_hold) {
    const auto n = static_cast<std::size_t>(v.Nn);
    side_.assign(n, NONE);
    pinned_.assign(n, 0);
    crossings_.assign(n, 0);
}

void HoldEdgeGuard::observe(std::span<const double> yrel, std::span<double> Es) {
    if (!any_band_) return;
    for (const std::int64_t node : v_->hold_nodes) {
        const auto m = static_cast<std::size_t>(node);
        if (!(held(m, yrel[m]) > 0.0)) continue;
        const Side s = (HOLD_BAND_CAP || std::fabs(yrel[m]) <= v_->es_hold[m]) ? INSIDE : OUTSIDE;
        // Only the first two crossings matter; the count stops there.
        if (side_[m] != NONE && side_[m] != s && crossings_[m] < 2) ++crossings_[m];
        side_[m] = s;
    }
    apply(yrel, Es);
}

void HoldEdgeGuard::progress() {
    for (const std::int64_t m : v_->hold_nodes) crossings_[static_cast<std::size_t>(m)] = 0;
}

bool HoldEdgeGuard::pin(std::span<const double> yrel, std::span<double> Es) {
    bool newly = false;
    for (const std::int64_t node : v_->hold_nodes)
        if (const auto m = static_cast<std::size_t>(node); !pinned_[m] && crossings_[m] >= 2) {
            pinned_[m] = 1;
            newly = true;
            any_pinned_ = true;
        }
    if (newly) apply(yrel, Es);
    return newly;
}

void HoldEdgeGuard::apply(std::span<const double> yrel, std::span<double> Es) const {
    if (!any_pinned_) return;
    for (const std::int64_t node : v_->hold_nodes) {
        const auto m = static_cast<std::size_t>(node);
        if (!pinned_[m]) continue;
        const double val = held(m, yrel[m]);
        if (val > 0.0) Es[m] = val;
    }
}

}  // namespace kelvara::core::evaluators
