// Curves for the evaluator tests: small hand-made ones whose numbers are
// easy to follow, and a table of curves from the real builders.
#pragma once

#include <bit>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/base/value.h"
#include "core/pycurves/curve_fn.h"
#include "core/pycurves/py_records.h"

namespace kelvara::core::evaluators::testkit {

inline pycurves::CurveFnPtr fn(std::function<double(double)> f) { return std::make_shared<pycurves::LambdaFn>(std::move(f)); }

// p = k * y on both sides.
inline pycurves::PyCurve linear(double k, Map info = {}) {
    pycurves::PyCurve c;
    c.p_of_y = fn([k](double y) { return k * y; });
    c.info = std::move(info);
    return c;
}

inline bool same_bits(double a, double b) { return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b); }

struct NamedCurve {
    std::string label;
    pycurves::PyCurve curve;
};

// Curves of the builders (soft clay, stiff clay without free water, Reese
// sand; flat and sloping ground; static, cyclic and modified; tiny
// y-multipliers that overflow the scaled deflection; the zero curve) and a
// few hand-made ones with holds, caps and an initial segment.
std::vector<NamedCurve> curve_table();

// Deflections that cross every threshold of the curves of curve_table(),
// both signs, zero and negative zero included.
std::vector<double> test_deflections(const std::vector<NamedCurve>& named);

}  // namespace kelvara::core::evaluators::testkit
