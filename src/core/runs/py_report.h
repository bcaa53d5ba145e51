// The one production path of printed p-y curves: the report, its figure,
// the p-y curve viewer and the `py` command all take them from here.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "core/model/geometry.h"
#include "core/project/records.h"
#include "core/runs/py_sampling.h"
#include "core/model/pile_model.h"
#include "core/runs/load_case_result.h"

namespace kelvara::core::runs {

using PrintedCurves = std::vector<std::pair<double, PyPoints>>;

// (depth below the head, points) at every requested output depth, sorted
// and without repeats, built at that depth itself; without output depths
// one entry per node that has a curve. Depths above the ground surface,
// beyond the tip or without soil give no entry. Massive-rock curves are
// carried over to the printed thrust (the model's two memo maps in its info
// are created when missing and reused). The response of the results is used
// only when the option extend_py_to_max_disp is on.
PrintedCurves py_curves_for_report(const Project& proj, model::PileModel& model,
                                const std::vector<LoadCaseResult>* results = nullptr,
                                std::int64_t n = 80, const model::ProjectAttributes& attrs = {});

}  // namespace kelvara::core::runs
