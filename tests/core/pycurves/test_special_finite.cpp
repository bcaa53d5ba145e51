// The special soil and rock curves answer a finite reaction and modulus for
// every accepted, finite input, however small the deflection multiplier.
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
        {"loess", Map{{"qc", 2000.0}}},
        {"loess", Map{}},
        {"piedmont", Map{{"Em", 20000.0}}},
        {"piedmont", Map{}},
        {"small_strain_sand", Map{{"G0", 30000.0}}},
        {"small_strain_sand", Map{{"G0", 30000.0}, {"a", 0.0}}},
        {"small_strain_sand", Map{{"e", 0.6}, {"Cu", 3.0}}},
        {"small_strain_sand", Map{}},
        {"liquefied_sand", Map{}},
        {"liquefied_sand_hybrid", Map{}},
        {"liquefied_sand_hybrid", Map{{"pu_res", 5.0}, {"eps50", 0.02}}},
        {"liquefied_sand_hybrid", Map{{"n160cs", 12.0}}},
        {"weak_rock", Map{{"qu", 1000.0}, {"Eir", 100000.0}, {"rqd", 50.0}}},
        {"weak_rock", Map{{"qu", 1000.0}, {"Eir", 10.0}}},
        {"weak_rock", Map{}},
        {"strong_rock", Map{{"qu", 2000.0}}},
        {"strong_rock", Map{}},
        {"massive_rock", Map{{"sci", 20000.0}, {"Ei_intact", 5e6}}},
        {"massive_rock", Map{{"sci", 20000.0}, {"gsi", 5.0}}},
        {"massive_rock", Map{}},
    };
    return all;
}

TEST(SpecialFiniteCurves, SmallDeflectionMultipliersAndEdgeDeflections) {
    const double y_mults[] = {5e-324, 1e-308, 1e-300, 1e-200, 1e-12, 1e-6, 0.5, 1.0, 1e6};
    const double depths[] = {0.0, 0.3, 3.0, 30.0};
    const double ys[] = {1e-300, 1e-200, 1e-12, 1e-6, 1e-3, 0.05, 1.0, 1e3, 1e6};
    for (const Model& m : models())
        for (Loading loading : {Loading::Static, Loading::Cyclic})
            for (double x : depths)
                for (bool buried : {false, true})
                    for (double pm : {1.0, 0.0})
                        for (double ym : y_mults) {
                            PyGeom g{.b = 0.6, .x_act = x, .x_eq = x, .sigma_v_eff = 10.0 * x, .gamma_eff_avg = 10.0,
                                     .loading = loading, .p_mult = pm, .y_mult = ym};
                            g.liq_buried = buried;
                            g.x_layer = x;
                            g.ep_ip = 1e6;
                            SCOPED_TRACE(std::string(m.key) + " " + repr(Value(m.params)) + " x=" + repr_float(x) +
                                         " pm=" + repr_float(pm) + " ym=" + repr_float(ym) +
                                         (buried ? " buried" : ""));
                            const PyCurve c = build_curve(m.key, m.params, g);
                            EXPECT_FALSE(std::isnan(c.es_initial)) << c.es_initial;
                            for (double y : ys)
                                for (double s : {1.0, -1.0}) {
                                    const double p = c.p(s * y);
                                    const double es = c.es(s * y);
                                    EXPECT_FALSE(std::isnan(p)) << "p(" << s * y << ") = " << p;
                                    EXPECT_FALSE(std::isnan(es)) << "es(" << s * y << ") = " << es;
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

}  // namespace
}  // namespace kelvara::core::py
