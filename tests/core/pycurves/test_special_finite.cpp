// The special soil and rock curves answer a finite reaction and modulus for
// every accepted, finite input, however small the deflection multiplier.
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

// Each model comes with an empty map as well as, for all but liquefied_sand, sets that steer it to
// other inputs or to edge values such as a = 0. The list is built on the first call and lives
// until the program ends, so the reference stays valid.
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

// Runs the full product of the lists: 20 parameter sets, two loadings, buried or not, and p
// multipliers of 1 and 0 make 160 curves for each pair of depth and y multiplier. A new entry in
// any list multiplies the run time.
TEST(SpecialFiniteCurves, SmallDeflectionMultipliersAndEdgeDeflections) {
    for (const Model& m : models())
        for (Loading loading : {Loading::Static, Loading::Cyclic})
            for (double x : curve_test::SWEEP_DEPTHS)
                for (bool buried : {false, true})
                    for (double pm : {1.0, 0.0})
                        for (double ym : curve_test::SWEEP_Y_MULTS) {
                            // Stress follows depth at 10 per unit length, so x = 2 gives 20 and x
                            // = 0 gives a node without any overburden.
                            PyGeom g{.b = 0.6, .x_act = x, .x_eq = x, .sigma_v_eff = 10.0 * x, .gamma_eff_avg = 10.0,
                                     .loading = loading, .p_mult = pm, .y_mult = ym};
                            // These fields are set for every model alike, whether or not its law
                            // reads them.
                            g.liq_buried = buried;
                            g.x_layer = x;
                            g.ep_ip = 1e6;
                            SCOPED_TRACE(std::string(m.key) + " " + repr(Value(m.params)) + " x=" + repr_float(x) +
                                         " pm=" + repr_float(pm) + " ym=" + repr_float(ym) +
                                         (buried ? " buried" : ""));
                            // Nothing catches an exception here, so a model that refuses one
                            // combination fails the test and ends the sweep.
                            curve_test::expect_finite_curve(build_curve(m.key, m.params, g), ym);
                        }
}

}  // namespace
}  // namespace kelvara::core::pycurves
