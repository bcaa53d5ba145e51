// The ISO clay curve built from a material that carries its layer's context.
#include <gtest/gtest.h>

#include "core/soil_models/curve_factory.h"
#include "core/pycurves/iso_clay.h"
#include "core/soil_profile/iso_context.h"
#include "table_fixtures.h"

namespace kelvara::core::soil_profile {
namespace {

using testkit::mat;
using testkit::layers_from;

// The actual and equivalent depths are both set to z, so no expected value here depends on a
// difference between them.
pycurves::PyGeom node(double b, double z, double sv) {
    return pycurves::PyGeom{.b = b, .x_act = z, .x_eq = z, .sigma_v_eff = sv, .gamma_eff_avg = 8.0};
}

// Sets just the row index and the width; the other arguments keep their defaults.
IsoArgs iso_curve_args(std::size_t li, double b) {
    IsoArgs a;
    a.li = li;
    a.b = b;
    return a;
}

TEST(IsoClayCurve, SandOnTopGivesTheDeepFactorEverywhere) {
    auto clay = mat("iso_clay", {{"cu", 30.0}, {"test_type", "uu"}}, 17.0, 17.0);
    const SoilLayers t = layers_from({{3.0, mat("sand_reese", {}, 18.0, 18.0)}, {20.0, clay}});
    // Index 1 is the clay row, which starts at 3.0 under the sand.
    const MatRef m = iso_mat(clay, t, iso_curve_args(1, 0.6));
    const Map& ktx = m->params.at("_iso").as_map();
    ASSERT_TRUE(ktx.at("pasir_di_atas").as_bool());
    const double alpha = ktx.at("alpha_ave").to_double();
    for (double z : {3.5, 8.0}) {
        const pycurves::PyCurve c = soil_models::build_curve("iso_clay", m->params, node(0.6, z, 8.0 * z));
        // The same factor is expected at 3.5, close under the sand, and at 8.0. The entered 30.0
        // is divided by 1.4 for the "uu" test type, about 21.43.
        EXPECT_EQ(c.info.at("Np").to_double(), 9.0 + 3.0 * alpha);
        EXPECT_EQ(c.info.at("su_dss").to_double(), 30.0 / 1.4);
        // EXPECT_EQ compares doubles exactly, so the product is grouped as factor times strength,
        // then width; another grouping could differ in the last bit.
        EXPECT_EQ(c.pu, ((9.0 + 3.0 * alpha) * (30.0 / 1.4)) * 0.6);
    }
}

TEST(IsoClayCurve, TheUsersGapChoiceReachesTheCurveThroughTheContext) {
    auto clay = mat("iso_clay", {{"cu", 40.0}, {"gapping", "no_gap"}}, 17.0, 17.0);
    const SoilLayers t = layers_from({{20.0, clay}});
    const MatRef m = iso_mat(clay, t, iso_curve_args(0, 0.6));
    const pycurves::PyCurve c = soil_models::build_curve("iso_clay", m->params, node(0.6, 1.0, 7.0));
    EXPECT_FALSE(c.info.at("gap").as_bool());
    // With no gap the factor is twice Np0, but never more than Npd.
    EXPECT_EQ(c.info.at("Np").to_double(), std::min(2.0 * c.info.at("Np0").to_double(), c.info.at("Npd").to_double()));
    // Without the context the same material assumes a gap.
    EXPECT_TRUE(soil_models::build_curve("iso_clay", clay->params, node(0.6, 1.0, 7.0)).info.at("gap").as_bool());
}

}  // namespace
}  // namespace kelvara::core::soil_profile
