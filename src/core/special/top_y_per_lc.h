// Top deflection against pile length for every load case that asks for it.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "core/base/settings.h"
#include "core/project/records.h"
#include "core/special/length_sweep.h"

namespace kelvara::core::special {

// The sweeps of one call share one map from length to pile model.
extern settings::Switch<bool> TOPY_MODEL_MEMO;

// Whether some load case qualifies for the sweep (never in LRFD mode).
bool has_topy_lc(const Project& proj);

// Load-case number (from 1) to the rows of its sweep, for every qualifying
// load case in table order. kw: the sweep settings; frac_min and mode are
// filled in when the caller left them at their defaults (see
// ArgsSweepPerLc). Cancellation and errors of a sweep end the whole call.
struct ArgsSweepPerLc {
    std::optional<double> frac_min;
    double frac_step = 0.05;
    std::optional<double> top, bottom, increment;
    std::optional<std::int64_t> count;
    std::optional<std::int64_t> mode;
    Map* recorder = nullptr;
};
// Each sweep is the critical_length of `service`.
std::map<std::int64_t, std::vector<TableEntry>> top_y_vs_length_per_lc(Project& proj, ArgsSweepPerLc& kw,
                                                                       const LengthService& service = {});

}  // namespace kelvara::core::special
