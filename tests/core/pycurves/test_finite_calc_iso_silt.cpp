// The calcareous, ISO clay and cemented silt curves answer a finite
// reaction and modulus for accepted finite input, however small the
// deflection multiplier, on level and on sloping ground.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/base/numtext.h"
#include "core/soil_models/curve_factory.h"

namespace kelvara::core::pycurves {
using soil_models::build_curve;
namespace {

// The key is only a pointer, so it has to refer to text that outlives the model, such as a
// literal.
struct FiniteCalcIsoSiltModel {
    const char* key;
    Map params;
};

TEST(FiniteSpecialCurves, SmallDeflectionMultipliersAndEdgeDeflections) {
    // Repeated keys differ in which parameters are present or zero: rock with and without phi_res,
    // silt with both strengths, with phi zero, and with phi and k but no cu.
    const std::vector<FiniteCalcIsoSiltModel> models = {
        {"calcareous_sand", Map{{"qc", 8000.0}}},
        {"calcareous_rock", Map{{"qu", 1500.0}, {"phi_res", 32.0}}},
        {"calcareous_rock", Map{{"qu", 1500.0}}},
        {"iso_clay", Map{{"cu", 40.0}, {"OCR", 5.0}}},
        {"silt_cemented", Map{{"cu", 30.0}, {"phi", 32.0}}},
        {"silt_cemented", Map{{"cu", 30.0}, {"phi", 0.0}}},
        {"silt_cemented", Map{{"phi", 36.0}, {"k", 1e7}}},
    };
    // 5e-324 is the smallest positive double. Dividing by it overflows for ordinary deflections:
    // 0.05/5e-324 is infinite.
    const double y_mults[] = {5e-324, 1e-300, 1e-12, 1e-6, 1.0, 1e6};
    // The top value overflows under milder multipliers too: 1e300/1e-12 is infinite, while
    // 1e300/1e-6 = 1e306 still fits.
    const double ys[] = {1e-300, 1e-12, 1e-6, 1e-3, 0.05, 1.0, 1e6, 1e300};
    // The loops build 7·2·4·3·2·6 = 2016 curves, each asked at 16 signed deflections.
    for (const FiniteCalcIsoSiltModel& m : models)
        for (Loading loading : {Loading::Static, Loading::Cyclic})
            for (double x : {0.0, 0.3, 3.0, 30.0})
                for (double theta : {0.0, 15.0, -25.0})
                    for (double pm : {1.0, 0.0})
                        for (double ym : y_mults) {
                            // The stress is the unit weight of 10 times the depth, so x = 0 also
                            // tests zero overburden.
                            PyGeom g{.b = 0.6, .x_act = x, .x_eq = x, .sigma_v_eff = 10.0 * x, .gamma_eff_avg = 10.0,
                                     .loading = loading, .p_mult = pm, .y_mult = ym, .theta = theta};
                            SCOPED_TRACE(std::string(m.key) + " " + repr(Value(m.params)) + " x=" + repr_float(x) +
                                         " theta=" + repr_float(theta) + " pm=" + repr_float(pm) +
                                         " ym=" + repr_float(ym));
                            const PyCurve c = build_curve(m.key, m.params, g);
                            // Only NaN fails here; an infinite modulus or ultimate passes.
                            EXPECT_FALSE(std::isnan(c.es_initial));
                            EXPECT_FALSE(std::isnan(c.pu));
                            for (double y : ys)
                                for (double s : {1.0, -1.0}) {
                                    EXPECT_TRUE(std::isfinite(c.p(s * y))) << "p(" << s * y << ")";
                                    EXPECT_FALSE(std::isnan(c.es(s * y))) << "es(" << s * y << ")";
                                    // The signed deflection picks the branch, but the branch
                                    // itself is called with the magnitude y.
                                    EXPECT_TRUE(std::isfinite(c.branch_at(s * y)(y))) << "branch(" << s * y << ")";
                                }
                        }
}

}  // namespace
}  // namespace kelvara::core::pycurves
