// Both branches of a clay curve on sloping ground, as the three clay models
// build them: the shallow-wedge resistance of each direction scaled by its
// slope factor (downhill first), the positive-deflection branch chosen by
// slope_in_load_dir, and the info entries every model starts from.
#pragma once

#include <algorithm>
#include <utility>

#include "core/base/value.h"
#include "core/pycurves/clay_soft.h"
#include "core/pycurves/py_records.h"

namespace kelvara::core::pycurves::detail {

template <class Direction>
struct SlopeBranches {
    Direction downslope;
    Direction upward;
    bool positive_downslope;
    // The positive branch's info followed by theta, fac_down and fac_up.
    Map info;
    const Direction& pos() const { return positive_downslope ? downslope : upward; }
    const Direction& neg() const { return positive_downslope ? upward : downslope; }
};

// make(pu) builds one direction's branch from its effective resistance.
template <class Make>
auto clay_slope_branches(const PyGeom& g, double pu_shallow, double pu_deep, Make make) {
    using Direction = decltype(make(0.0));
    const auto [fac_down, fac_up] = detail::clay_slope_factors(g.theta);
    Direction downslope = make(std::min(pu_shallow * fac_down, pu_deep));
    Direction upward = make(std::min(pu_shallow * fac_up, pu_deep));
    SlopeBranches<Direction> l{std::move(downslope), std::move(upward), g.slope_in_load_dir, {}};
    l.info = l.pos().info;
    l.info.set("theta", g.theta);
    l.info.set("fac_down", fac_down);
    l.info.set("fac_up", fac_up);
    return l;
}

}  // namespace kelvara::core::pycurves::detail
