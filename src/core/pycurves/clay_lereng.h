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

namespace kelvara::core::py::detail {

template <class Arah>
struct Lereng {
    Arah turun;
    Arah naik;
    bool pos_turun;
    // The positive branch's info followed by theta, fac_down and fac_up.
    Map info;
    const Arah& pos() const { return pos_turun ? turun : naik; }
    const Arah& neg() const { return pos_turun ? naik : turun; }
};

// make(pu) builds one direction's branch from its effective resistance.
template <class Make>
auto lereng_clay(const PyGeom& g, double pu_shallow, double pu_deep, Make make) {
    using Arah = decltype(make(0.0));
    const auto [fac_down, fac_up] = _clay_slope_factors(g.theta);
    Arah turun = make(std::min(pu_shallow * fac_down, pu_deep));
    Arah naik = make(std::min(pu_shallow * fac_up, pu_deep));
    Lereng<Arah> l{std::move(turun), std::move(naik), g.slope_in_load_dir, {}};
    l.info = l.pos().info;
    l.info.set("theta", g.theta);
    l.info.set("fac_down", fac_down);
    l.info.set("fac_up", fac_up);
    return l;
}

}  // namespace kelvara::core::py::detail
