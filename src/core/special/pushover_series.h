// The head-deflection series and the load-factor series of the pushover.
#pragma once

#include <vector>

#include "core/base/value.h"
#include "core/project/records.h"

namespace kelvara::core::special {

namespace detail {
// Head deflections: the user list for dist 2 (when it has entries), else
// logarithmic (dist 0) or arithmetic, n values from dmin to dmax.
std::vector<double> gen_pushover_disps(double dmin, double dmax, double n, std::int64_t dist, const List* user);
}  // namespace detail

// Load factors of the load-case-1 method, read from the settings.
std::vector<double> pushover_factors(const SpecialAnalyses& sp);

}  // namespace kelvara::core::special
