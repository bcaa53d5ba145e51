// The printed forms of the solve's figures in its info map. Internal to the
// solver.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "core/base/value.h"
#include "core/solver/solve_result.h"

namespace kelvara::core::solver::detail {

// The value, or None.
Value optional_value(const std::optional<double>& v);
Value optional_value(const std::optional<std::int64_t>& v);

// One list [it, y0, max_dy, row, delta] per pass.
Value history_value(const std::vector<IterationRecord>& history);

}  // namespace kelvara::core::solver::detail
