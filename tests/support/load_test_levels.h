// Load-test levels for tests of large reports: each level brings the report
// two tables, its 40-row moment and deflection profiles.
#pragma once

#include <utility>
#include <vector>

#include "core/project/records.h"

namespace kelvara::testing {

// The level at position i (from 0) of the levels below.
inline core::project::LoadTestLevel load_test_level(int i) {
    core::project::LoadTestLevel level;
    level.x = 10.0 + 0.5 * i;
    level.y = 0.001 * (i + 1);
    std::vector<core::project::CurvePoint> moment, deflection;
    for (int k = 0; k < 40; ++k) {
        moment.push_back({0.5 * k, 0.37 * (i + 1) * k});
        deflection.push_back({0.5 * k, 1e-4 * (i + 1) / (k + 1)});
    }
    level.moment = std::move(moment);
    level.deflection = std::move(deflection);
    return level;
}

inline void add_load_test_levels(core::Project& p, int levels) {
    p.load_test.enabled = p.load_test.has_bending = p.load_test.has_deflection = true;
    p.options.use_load_test_data = true;
    for (int i = 0; i < levels; ++i) p.load_test.points.push_back(load_test_level(i));
}

}  // namespace kelvara::testing
