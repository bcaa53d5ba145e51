// Helpers of the vectorised p-y tests: bit comparison, tagged test
// functions and the deflections at the edges of the safe domain.
#pragma once

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "core/base/numtext.h"
#include "core/pycurves/curve_fn.h"

namespace kelvara::core::pyvec::test {

using pycurves::CurveFn;
using pycurves::CurveFnPtr;
using pycurves::TagFamily;
using pycurves::VecTag;

inline constexpr double INF = std::numeric_limits<double>::infinity();
inline constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

inline std::uint64_t bits(double v) { return std::bit_cast<std::uint64_t>(v); }

// Equal bit patterns, element by element, with the first difference named.
inline ::testing::AssertionResult same_bits(const std::vector<double>& got, const std::vector<double>& want) {
    if (got.size() != want.size())
        return ::testing::AssertionFailure() << "lengths " << got.size() << " and " << want.size();
    for (std::size_t i = 0; i < got.size(); ++i)
        if (bits(got[i]) != bits(want[i]))
            return ::testing::AssertionFailure()
                   << "element " << i << ": " << repr_float(got[i]) << " instead of " << repr_float(want[i]);
    return ::testing::AssertionSuccess();
}

// A curve function given by a callable, tagged as asked.
inline CurveFnPtr tagged(std::function<double(double)> f, TagFamily family, std::initializer_list<double> prm = {},
                         std::vector<CurveFnPtr> sub = {}) {
    auto fn = std::make_shared<pycurves::LambdaFn>(std::move(f));
    fn->set_tag(VecTag{family, pycurves::TagParams(prm), std::move(sub)});
    return fn;
}

inline CurveFnPtr untagged(std::function<double(double)> f) { return std::make_shared<pycurves::LambdaFn>(std::move(f)); }

// Deflections at and beyond the edges of the safe domain, and inside it.
inline std::vector<double> edge_deflections() {
    return {0.0, -0.0, -1.0, NaN, INF, -INF, 1e30, 1e31, std::nextafter(1e30, 0.0), 5e-324, 1e-300, 1e-12};
}

}  // namespace kelvara::core::pyvec::test
