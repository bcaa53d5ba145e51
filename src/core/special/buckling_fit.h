// The hyperbolic fit of a buckling curve (thrust against head deflection):
// the asymptote of the fitted hyperbola is the fitted buckling load.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "core/base/value.h"
#include "core/special/special_result_row.h"

namespace kelvara::core::special {

struct HyperbolicFitResult {
    double a = 0.0;   // slope of the fitted line (1/force)
    double b = 0.0;   // intercept (length/force)
    double y1 = 0.0;  // deflection of the first usable point
    std::int64_t n = 0;
    double r2 = 0.0;
    std::optional<double> pcr_hyp;  // none when a is exactly zero
};

// Rows hold the thrust then the deflection; rows with a NaN in either are
// skipped. None for fewer than three usable points, fewer than two points
// at a thrust other than the first, or a singular line fit.
std::optional<HyperbolicFitResult> hyperbolic_buckling_fit(std::span<const SpecialResultRow> curve);

// The map form: a, b, y1, n, r2, pcr_hyp (None when absent), in this order.
Map fit_map(const HyperbolicFitResult& f);

}  // namespace kelvara::core::special
