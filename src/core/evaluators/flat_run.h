// Nodes crawling along a flat run of their moment-curvature law.
//
// Where a section's moment stands still over a range of curvature (the
// cracking plateau of reinforced concrete: the moment held at cracking while
// the curvature grows two or three times over), the secant EI of a node
// there is the flat moment over its curvature, and each pass moves the
// node's curvature by the ratio of the moment the pile gives it to the flat
// one. A node whose moment lies a fraction of a percent off the flat moment
// crawls across the run by that fraction a pass: hundreds of passes, or
// thousands, while the deflections change by a little less each pass, so
// that the solve reads as stalled and stops without a solution at a tight
// tolerance where it reaches one at a looser.
//
// Such a node's solution is not on the run: its law reaches the moment the
// pile gives it only past the run's end (a larger moment) or before its
// start (a smaller one). Once the iteration has stopped making progress,
// each node standing inside a flat run is given the EI that puts it where
// its law reaches that moment, on the rising part of the law next to the
// run; from there the secant rule goes on as before, and where the law does
// not reach the moment (past the section's capacity) the node keeps the
// secant rule. A node sent across its run one way and later the other
// stands at the run itself (its moment is the flat one) and is left to the
// secant rule from then on.
//
// Nothing changes before the iteration stalls, so a solve that converges by
// itself keeps its bits. One per solve; it allocates only when built.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "core/evaluators/ei_updater.h"

namespace kelvara::core::evaluators {

// The curvature, past node's flat segment i of the table (xs, Ms; n points,
// ei_lo at and below xs[0]), at which the law reaches the moment T on the
// rise next to the run: above the run for T above its moment, below it for
// T below; 0 where the law does not reach T there (it turns down first, or
// ends).
double curvature_reaching(double T, std::size_t i, const double* xs, const double* Ms, std::size_t n, double ei_lo);

class FlatRunSettling {
public:
    // The fibre nodes of `upd`, which must outlive this.
    explicit FlatRunSettling(const SecantEiUpdater& upd);

    // The iteration has stalled: flat runs are crossed from the next update on.
    void start() { active_ = true; }
    bool active() const { return active_; }

    // After the update of R (R_before: the EI the curvatures of u and
    // y_real came from): every fibre node standing inside a flat run gets
    // the EI that carries it to where its law reaches the moment R_before
    // gave it, relaxed by ei_relax as the update is. Returns max_dR raised
    // by those changes.
    double apply(std::span<const double> u, std::span<const double> y_real, std::span<const double> R_before,
                 std::span<double> R, double h2, double ei_relax, double max_dR);

private:
    enum Sent : std::int8_t { NOT_SENT = 0, SENT_UP = 1, SENT_DOWN = -1, AT_RUN = 2 };
    const SecantEiUpdater* upd_;
    bool active_ = false;
    std::vector<std::int8_t> sent_;
};

}  // namespace kelvara::core::evaluators
