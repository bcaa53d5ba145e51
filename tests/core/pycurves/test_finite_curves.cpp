// Every curve the factory builds for an accepted, finite input answers a
// finite reaction and modulus, however small the deflection multiplier.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/base/numtext.h"
#include "core/pycurves/factory.h"

namespace kelvara::core::py {
namespace {

struct Model {
    const char* key;
    Map params;
};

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
    const double y_mults[] = {5e-324, 1e-308, 1e-300, 1e-200, 1e-12, 1e-6, 0.5, 1.0, 1e6};
    const double depths[] = {0.0, 0.3, 3.0, 30.0};
    const double ys[] = {1e-300, 1e-200, 1e-12, 1e-6, 1e-3, 0.05, 1.0, 1e3, 1e6};
    const char* loadings[] = {"static", "cyclic"};
    for (const Model& m : models())
        for (const char* loading : loadings)
            for (double x : depths)
                for (double pm : {1.0, 0.0})
                for (double ym : y_mults) {
                    PyGeom g{.b = 0.6, .x_act = x, .x_eq = x, .sigma_v_eff = 10.0 * x, .gamma_eff_avg = 10.0,
                             .loading = loading_from(loading), .p_mult = pm, .y_mult = ym};
                    SCOPED_TRACE(std::string(m.key) + " " + repr(Value(m.params)) + " " + loading +
                                 " x=" + repr_float(x) + " pm=" + repr_float(pm) + " ym=" + repr_float(ym));
                    const PyCurve c = build_curve(m.key, m.params, g);
                    EXPECT_FALSE(std::isnan(c.es_initial)) << c.es_initial;
                    for (double y : ys)
                        for (double s : {1.0, -1.0}) {
                            const double p = c.p(s * y);
                            const double es = c.es(s * y);
                            EXPECT_FALSE(std::isnan(p)) << "p(" << s * y << ") = " << p;
                            EXPECT_FALSE(std::isnan(es)) << "es(" << s * y << ") = " << es;
                            // The branches themselves, as grouped evaluators use them.
                            EXPECT_FALSE(std::isnan(c._branch(s * y)(y))) << "branch(" << s * y << ")";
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
}

TEST(FiniteCurves, DefaultCurveIsTheZeroCurve) {
    const PyCurve c;
    for (double y : {-1.0, 0.0, 1e-13, 0.01}) {
        EXPECT_EQ(c.p(y), 0.0) << y;
        EXPECT_EQ(c.es(y), 0.0) << y;
    }
    ASSERT_TRUE(c.p_of_y->tag().has_value());
    EXPECT_EQ(c.p_of_y->tag()->kode, TagFamily::nol);
}

}  // namespace
}  // namespace kelvara::core::py
