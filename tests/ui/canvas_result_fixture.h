// Load-case results made by hand for the result drawings' tests.
#pragma once

#include <cmath>
#include <vector>

#include "core/runs/load_case_result.h"

namespace kelvara::drawing::canvas::test {

// A converged case over nodes 0, 1, ..., n-1 metres deep, its every array
// `scale` times (depth - n/2).
inline core::runs::LoadCaseResult result(int index, int n, double scale = 1.0) {
    core::runs::LoadCaseResult lc;
    lc.index = index;
    lc.solve.converged = true;
    for (int j = 0; j < n; ++j) {
        const double v = scale * (j - n / 2.0);
        lc.solve.depth.push_back(j);
        for (auto* a : {&lc.solve.y, &lc.solve.slope, &lc.solve.moment, &lc.solve.shear, &lc.solve.soil_p, &lc.solve.es})
            a->push_back(v);
    }
    return lc;
}

// A case without a solution whose last iterate is `scale` times (depth -
// n/2) in every array: a diverged run ends as far off as it likes.
inline core::runs::LoadCaseResult diverged(int index, int n, double scale) {
    core::runs::LoadCaseResult lc = result(index, n, scale);
    lc.solve.converged = false;
    lc.solve.abort_reason = "excessive_deflection";
    return lc;
}

// The placeholder of a case whose run flag was off: NaN at every node.
inline core::runs::LoadCaseResult not_run(int index, int n) {
    core::runs::LoadCaseResult lc = result(index, n);
    lc.solve.converged = false;
    lc.solve.abort_reason = "not_run";
    for (auto* a : {&lc.solve.y, &lc.solve.slope, &lc.solve.moment, &lc.solve.shear, &lc.solve.soil_p, &lc.solve.es})
        for (double& v : *a) v = std::nan("");
    return lc;
}

}  // namespace kelvara::drawing::canvas::test
