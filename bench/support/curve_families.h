// The node a curve benchmark builds its curves at, and the row of a table of
// curve families to build there.
#pragma once

#include "core/base/value.h"
#include "core/soil_models/curve_factory.h"

namespace kelvara_bench {

// One family: the model key, the loading text, the model's parameters and
// the ground slope in degrees.
struct Family {
    const char* model;
    const char* loading;
    kelvara::core::Map params;
    double theta = 0.0;
};

// A 0.6 m pile at 3 m depth in soil of 10 kN/m3, with the family's loading
// and slope.
inline kelvara::core::pycurves::PyGeom node_of(const Family& f) {
    kelvara::core::pycurves::PyGeom g{.b = 0.6, .x_act = 3.0, .x_eq = 3.0, .sigma_v_eff = 30.0, .gamma_eff_avg = 10.0};
    g.loading = kelvara::core::pycurves::loading_from(f.loading);
    g.theta = f.theta;
    return g;
}

inline kelvara::core::pycurves::PyCurve curve_of(const Family& f) {
    return kelvara::core::soil_models::build_curve(f.model, f.params, node_of(f));
}

}  // namespace kelvara_bench
