// Every curve the factory builds for an accepted, finite input answers a
// finite reaction and modulus, however small the deflection multiplier.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/base/numtext.h"
#include "core/soil_models/curve_factory.h"
#include "curve_test_util.h"

namespace kelvara::core::pycurves {
using soil_models::build_curve;
namespace {

using curve_test::Model;

// The list is built on the first call and lives until the program ends, so callers may keep the
// reference. A key appears again where an optional parameter, such as k, J or enhanced, or a zero
// modulus changes the input.
const std::vector<Model>& models() {
    static const std::vector<Model> all = {
        {"soft_clay", Map{{"cu", 20.0}}},
        {"api_soft_clay_j", Map{{"cu", 20.0}, {"J", 0.25}}},
        {"stiff_clay_fw", Map{{"cu", 120.0}}},
        {"stiff_clay_nfw", Map{{"cu", 120.0}}},
        {"stiff_clay_nfw", Map{{"cu", 120.0}, {"k", 50000.0}}},
        {"mod_stiff_clay_nfw", Map{{"cu", 120.0}}},
        {"sand_reese", Map{{"phi", 34.0}}},
        {"sand_reese", Map{{"phi", 34.0}, {"enhanced", true}}},
        {"api_sand", Map{{"phi", 34.0}}},
        {"api_sand", Map{{"phi", 34.0}, {"enhanced", true}}},
        {"elastic_subgrade", Map{{"Es", 20000.0}}},
        {"elastic_subgrade", Map{{"Es", 0.0}}},
        {"user_py", Map{{"points", Value(List{Value(List{Value(0.0), Value(0.0)}), Value(List{Value(0.005), Value(30.0)}),
                                              Value(List{Value(0.03), Value(70.0)})})}}},
    };
    return all;
}

TEST(FiniteCurves, SmallDeflectionMultipliersAndEdgeDeflections) {
    // Loading is kept as text here so that the same word serves both loading_from and the trace.
    const char* loadings[] = {"static", "cyclic"};
    for (const Model& m : models())
        for (const char* loading : loadings)
            for (double x : curve_test::SWEEP_DEPTHS)
                for (double pm : {1.0, 0.0})
                for (double ym : curve_test::SWEEP_Y_MULTS) {
                    // Stress follows depth at 10 per unit, so both depths and the stress change
                    // together from node to node.
                    PyGeom g{.b = 0.6, .x_act = x, .x_eq = x, .sigma_v_eff = 10.0 * x, .gamma_eff_avg = 10.0,
                             .loading = loading_from(loading), .p_mult = pm, .y_mult = ym};
                    // One test covers the whole sweep, so this trace is what identifies the
                    // failing combination of material and node.
                    SCOPED_TRACE(std::string(m.key) + " " + repr(Value(m.params)) + " " + loading +
                                 " x=" + repr_float(x) + " pm=" + repr_float(pm) + " ym=" + repr_float(ym));
                    // The multiplier goes to the check as well as into the geometry, because the
                    // curve alone is not all the check is given.
                    curve_test::expect_finite_curve(build_curve(m.key, m.params, g), ym);
                }
}

TEST(FiniteCurves, DefaultCurveIsTheZeroCurve) {
    // A default-constructed curve already owns a callable branch, so it can be evaluated before
    // any builder has filled it.
    const PyCurve c;
    for (double y : {-1.0, 0.0, 1e-13, 0.01}) {
        EXPECT_EQ(c.p(y), 0.0) << y;
        EXPECT_EQ(c.es(y), 0.0) << y;
    }
    // The assertion stops the test before the next line dereferences the optional, which would be
    // undefined if it were empty.
    ASSERT_TRUE(c.p_of_y->tag().has_value());
    EXPECT_EQ(c.p_of_y->tag()->family, TagFamily::zero_case);
}

}  // namespace
}  // namespace kelvara::core::pycurves
