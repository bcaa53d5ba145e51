// Shear demand along depth: for each trial slip depth (section length) the
// soil above it moves by the prescribed profile and the pile is solved once.
#pragma once

#include <cstdint>
#include <vector>

#include "core/project/records.h"
#include "core/special/rows.h"
#include "core/special/sd_lengths.h"

namespace kelvara::core::special {

struct ShearDemandResult {
    // (Ls, head y, head slope, head shear, head moment, M at Ls, V at Ls,
    // |M|max) with the extras converged, z_mmax, abort_reason.
    std::vector<SpecialResultRow> rows;
    // The movement table before any cut, ascending by depth.
    std::vector<MovementPoint> movement;
    // The control load that was solved.
    std::int64_t load_type = 1;
    double v1 = 0.0, v2 = 0.0, axial = 0.0;
};

// Works on a deep copy; the caller's project is never changed. Every error,
// cancellation included, propagates with no partial result.
ShearDemandResult shear_demand(const Project& proj);

// The map rows, movement, load.
Map shear_demand_map(const ShearDemandResult& h);

}  // namespace kelvara::core::special
