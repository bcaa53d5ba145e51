// Readers of a built curve's info and the finiteness check shared by the
// p-y curve tests.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/base/value.h"
#include "core/pycurves/py_records.h"

namespace kelvara::core::pycurves::curve_test {

// The print grid of the curve's info; empty when there is none.
inline std::vector<double> grid_of(const PyCurve& c) {
    std::vector<double> out;
    const Value* g = c.info.get("grid_cetak");
    if (g && g->is_list())
        for (const Value& v : g->as_list()) out.push_back(v.to_double());
    return out;
}

inline double num(const PyCurve& c, const char* key) { return c.info.get(key)->to_double(); }

// The info keys in the order the builder wrote them.
inline std::vector<std::string> info_keys(const PyCurve& c) {
    std::vector<std::string> keys;
    for (const auto& [k, v] : c.info) keys.push_back(k);
    return keys;
}

// The deflection multipliers and depths the finiteness sweeps run over.
inline constexpr double SWEEP_Y_MULTS[] = {5e-324, 1e-308, 1e-300, 1e-200, 1e-12, 1e-6, 0.5, 1.0, 1e6};
inline constexpr double SWEEP_DEPTHS[] = {0.0, 0.3, 3.0, 30.0};

// A model key with its parameters, as the curve factory takes them.
struct Model {
    const char* key;
    Map params;
};

// No NaN anywhere on the curve, its branches included, and finite values up
// to a deflection of 1 wherever the deflection multiplier ym is not tiny.
inline void expect_finite_curve(const PyCurve& c, double ym) {
    const double ys[] = {1e-300, 1e-200, 1e-12, 1e-6, 1e-3, 0.05, 1.0, 1e3, 1e6};
    EXPECT_FALSE(std::isnan(c.es_initial)) << c.es_initial;
    for (double y : ys)
        for (double s : {1.0, -1.0}) {
            const double p = c.p(s * y);
            const double es = c.es(s * y);
            EXPECT_FALSE(std::isnan(p)) << "p(" << s * y << ") = " << p;
            EXPECT_FALSE(std::isnan(es)) << "es(" << s * y << ") = " << es;
            // The branches themselves, as grouped evaluators use them.
            EXPECT_FALSE(std::isnan(c.branch_at(s * y)(y))) << "branch(" << s * y << ")";
            if (y <= 1.0 && ym >= 1e-12) {
                EXPECT_TRUE(std::isfinite(p)) << "p(" << s * y << ") = " << p;
                EXPECT_TRUE(std::isfinite(es)) << "es(" << s * y << ") = " << es;
            }
        }
    EXPECT_FALSE(std::isnan(c.es(0.0)));
    if (ym >= 1e-12) {
        EXPECT_TRUE(std::isfinite(c.es(0.0)));
    }
}

}  // namespace kelvara::core::pycurves::curve_test
