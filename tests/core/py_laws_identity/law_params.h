// The parameter sets of the law table: per soil model a set taken from the
// sample run of that model, and a second one that takes the model's other
// branches (defaults put in for zeros, cyclic taper, enhanced sand, rock
// strength classes, option 2 of small-strain sand, a softening user curve,
// a buried liquefied layer, and so on).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/base/value.h"
#include "core/pycurves/py_records.h"

namespace kelvara::core::identity_table {

struct ParamSet {
    std::string name;
    Map params;  // in SI units
    double gamma_unsat = 18.0, gamma_sat = 19.0;  // kN/m³
    // Node context the set needs beyond depth, width and stress; `us` tells
    // the unit system of g.
    std::function<void(pycurves::PyGeom& g, bool us)> context;
};

// The sets of a model key; empty for a key the table does not know.
std::vector<ParamSet> param_sets(const std::string& model_key);

// The SI parameters in US units (psi, pci, in; a user curve's y in in and
// p in lbs/in), by the unit each parameter key carries.
Map to_us(const Map& si);

inline constexpr double KPA_PER_PSI = 6.894757;
inline constexpr double KNM3_PER_PCI = 271.4471;
inline constexpr double IN_PER_M = 39.37008;
inline constexpr double LBIN_PER_KNM = 5.710147;

}  // namespace kelvara::core::identity_table
