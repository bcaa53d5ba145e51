// Concentrated loads on the finite-difference grid.
//
// A lateral force goes to the row of its node; a couple becomes two opposite
// forces one element apart, spread over the nodes by the box law (or, with
// CONC_BOX off, by a linear split). The contributions of a load list are
// formed once per solve as an ordered list of (row, value) that every
// iteration adds to its right-hand side in that order.
#pragma once

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace kelvara::core::solver {

// One concentrated load: lateral force and couple at node `node_index`; `t`
// is the couple's fractional node position (depth / h), the node index when
// absent.
struct ConcLoad {
    std::int64_t node_index = 0;
    double lateral = 0.0;
    double moment = 0.0;
    std::optional<double> t;
};

// Node weights of a load spread over a window one element long centred on
// position s (in node units), ascending by node: the share falling on each
// node divided by the node's tributary width, or the share itself when physical.
// The part of the window above the head folds onto the head node; the part
// below the tip is dropped. A non-finite s is a ValueError.
std::vector<std::pair<std::int64_t, double>> conc_box_weights(double s, std::int64_t N, bool physical = false);

namespace detail {
// The right-hand-side contributions of the loads in application order:
// rows (node + 2) and values, already multiplied by h^4.
struct ConcContributions {
    std::vector<std::int64_t> ii;
    std::vector<double> vv;
};
}  // namespace detail
detail::ConcContributions conc_rhs_ordered(const std::vector<ConcLoad>* conc_loads, std::int64_t N, double h);

}  // namespace kelvara::core::solver
