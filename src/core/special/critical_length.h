// The sweep of pile lengths under one pile-head load: one solution and one
// row per length (head deflection, largest moment and shear, converged).
#pragma once

#include <vector>

#include "core/base/value.h"
#include "core/project/records.h"
#include "core/special/length_sweep.h"

namespace kelvara::core::special {

// Rows in sweep order: (L, head deflection, max moment, max shear, converged)
// with the extras slope, z_mmax, z_vmax, iterate, outcome. The project's pile
// length is changed while the sweep runs and put back on every way out,
// errors and cancellation included; so is the calling thread's
// equivalent-depth memo. A length whose model or solution fails gives the
// row (L, NaN, NaN, NaN, false) with its error text under "error", and the
// sweep goes on; only cancellation ends it early with an error. A solution
// that does not converge ends a sweep over fractions of the full length.
// What critical_length of the length-sweep services (length_sweep.h) runs.
std::vector<TableEntry> compute_critical_length(Project& proj, const ArgsSweep& arg);

}  // namespace kelvara::core::special
