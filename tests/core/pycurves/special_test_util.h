// Checks shared by the tests of the special soil models.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "core/pycurves/curve_fn.h"

namespace kelvara::core::pycurves::special_test {

// No jump at y0: the change across a relative 1e-10 either side is a small
// part of the change across 1e-7 (a slope shrinks with the interval, a jump
// does not).
inline void expect_continuous_at(const CurveFn& f, double y0, const char* where) {
    const double narrow = std::fabs(f(y0 * (1.0 + 1e-10)) - f(y0 * (1.0 - 1e-10)));
    const double wide = std::fabs(f(y0 * (1.0 + 1e-7)) - f(y0 * (1.0 - 1e-7)));
    EXPECT_LE(narrow, 1e-2 * wide + 1e-9 * std::max(1.0, std::fabs(f(y0)))) << where << " at y = " << y0;
}

// A jump of at least `jump` at y0.
inline void expect_jump_at(const CurveFn& f, double y0, double jump, const char* where) {
    const double lo = f(y0 * (1.0 - 1e-10));
    const double hi = f(y0 * (1.0 + 1e-10));
    EXPECT_GE(std::fabs(hi - lo), jump) << where << " at y = " << y0;
}

}  // namespace kelvara::core::pycurves::special_test
